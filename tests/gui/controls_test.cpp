// The standard controls: each kind's class and style, operations by name, the string-array
// rules of combo and list boxes, texts cut at 3999 characters, fonts, and the colours the
// window procedure hands to the controls.
#include <windows.h>

#include <string>
#include <vector>

#include "gui/gui.h"
#include "tests/gui/fixture.h"

using fixture::box;
using fixture::notices;

namespace {

// Set by main before the cases run. File names are appended to it directly, so whatever main
// stores must end in a separator; when it is empty, the names are relative to the current
// directory.
std::string galleryfolder;

void nothing() { }

// The cases declare their "win." controls first and call this afterwards. They fetch the control
// handles only once it has returned.
HWND openwin()
{
    openwindow("win", "controls", 20, 20, 400, 300, WS_OVERLAPPEDWINDOW, 0);
    return guihandle("win");
}

// Asks the native control itself rather than the toolkit's getters, so a mistake in how the
// toolkit counts positions cannot hide here. The flag must match the class of the handle, because
// combo and list boxes answer different messages. An error count of -1 gives an empty vector.
std::vector<std::string> items(HWND box, bool combo)
{
    std::vector<std::string> out;
    int n = static_cast<int>(SendMessageA(box, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; i++) {
        // Neither message takes a buffer size, so this helper is for short items only. The case
        // with long items reads them through listgetitem instead.
        char text[256] = {};
        SendMessageA(box, combo ? CB_GETLBTEXT : LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        out.push_back(text);
    }
    return out;
}

// The brackets make empty items visible: "x", "y" and "" give [x][y][], while no items at all give
// an empty string.
std::string joined(const std::vector<std::string>& texts)
{
    std::string s;
    for (const std::string& t : texts)
        s += "[" + t + "]";
    return s;
}

// Native selection, counted from 0, with -1 for none. The toolkit's positions count from 1 and use
// 0 for none, so native 1 is position 2.
int cursel(HWND box, bool combo)
{
    return static_cast<int>(SendMessageA(box, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
}

// A memory device context to hand to the colour messages.
struct memorydc {
    // The colours, background mode and font that a handler sets stay in the context after the
    // message returns, which is what lets the colour case read them back.
    HDC dc = CreateCompatibleDC(nullptr);
    ~memorydc() { DeleteDC(dc); }
};

// The description starts zeroed, so a handle that is not a font gives height 0 and an empty face
// name rather than stray values.
LOGFONTA fontof(HGDIOBJ font)
{
    LOGFONTA description = {};
    GetObjectA(font, sizeof description, &description);
    return description;
}

} // namespace

TEST_CASE(every_kind_has_its_class_and_default_style)
{
    guiinit();
    button("win.button", "push", nothing, 0, 0, 60, 20, 0);
    radiobutton("win.radio", "radio", nothing, 0, 20, 60, 20);
    checkbox("win.check", "check", nothing, 0, 40, 60, 20);
    // The image kinds get an empty file name here. The table below expects the two image buttons
    // to carry the part of their name after the dot as their text.
    iconbutton("win.iconbutton", "", nothing, 0, 60, 40, 40);
    bmpbutton("win.bmpbutton", "", nothing, 40, 60, 40, 40);
    staticicon("win.staticicon", "", 80, 60, 40, 40);
    staticbmp("win.staticbmp", "", 120, 60, 40, 40);
    statictext("win.static", "label", 0, 100, 60, 16, 0);
    editbox("win.edit", "edit", nothing, 0, 120, 100, 40, 0);
    combobox("win.combo", nothing, 0, 170, 100, 120);
    listbox("win.list", nothing, 120, 170, 100, 80, 0);
    // The same kind as win.static, but with a style given instead of 0, to check that the caller's
    // style reaches the control.
    statictext("win.right", "right", 0, 260, 60, 16, SS_RIGHT);
    openwin();
    struct row {
        const char* name;
        const char* classname;
        DWORD style;
        const char* text; // nullptr: not checked (image kinds keep no caption of their own)
    };
    // Each row names only what its kind adds; the loop adds the bits that all the child windows
    // share.
    const row rows[] = {
        {"win.button", "Button", WS_BORDER | BS_PUSHBUTTON, "push"},
        {"win.radio", "Button", BS_RADIOBUTTON, "radio"},
        {"win.check", "Button", BS_CHECKBOX, "check"},
        {"win.iconbutton", "Button", BS_ICON, "iconbutton"},
        {"win.bmpbutton", "Button", BS_BITMAP, "bmpbutton"},
        {"win.staticicon", "Static", SS_ICON | SS_CENTERIMAGE, nullptr},
        {"win.staticbmp", "Static", SS_BITMAP | SS_CENTERIMAGE, nullptr},
        {"win.static", "Static", SS_LEFT, "label"},
        {"win.edit", "Edit", ES_MULTILINE | ES_WANTRETURN, "edit"},
        {"win.combo", "ComboBox", WS_VSCROLL | CBS_DROPDOWN, nullptr},
        {"win.list", "ListBox", WS_VSCROLL | LBS_NOTIFY, nullptr},
        {"win.right", "Static", SS_RIGHT, "right"},
    };
    for (const row& r : rows) {
        HWND control = guihandle(r.name);
        EXPECT_TRUE(control != nullptr) << r.name;
        // Window class names do not depend on case, so the spelling the system reports may differ
        // from the table's.
        EXPECT_EQ(lstrcmpiA(fixture::classof(control).c_str(), r.classname), 0)
            << r.name << " is " << fixture::classof(control);
        // A list shows its scroll bar (WS_VSCROLL) only once it has more items than room.
        DWORD expected = (r.style & ~WS_VSCROLL) | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
        DWORD style = fixture::style(control);
        // Only the required bits are tested, so extra ones are allowed. For numbered kinds that is
        // not enough: a button of kind 6 holds the bits of both BS_CHECKBOX (2) and BS_RADIOBUTTON
        // (4) and would pass for either, hence the exact comparison of the low five bits that
        // follows.
        EXPECT_EQ(style & expected, expected) << r.name << " style " << std::hex << style;
        // The low bits of a button or static are one kind number, not flags.
        if (lstrcmpiA(r.classname, "ComboBox") != 0 && lstrcmpiA(r.classname, "ListBox") != 0
            && lstrcmpiA(r.classname, "Edit") != 0)
            EXPECT_EQ(style & 0x1F, r.style & 0x1F) << r.name;
        if (r.text)
            EXPECT_EQ(screen::text(control), std::string(r.text)) << r.name;
    }
    // Forty items in a list 80 pixels high leave two pixels for each, so it has to scroll, and the
    // style bit masked out above must now be set.
    for (int i = 0; i < 40; i++)
        listadd("win.list", "item");
    EXPECT_TRUE(fixture::style(guihandle("win.list")) & WS_VSCROLL);
    guiclose("nomsg");
}

TEST_CASE(combo_and_list_boxes_fill_by_the_string_array_rules)
{
    // The texts are the array handed to both fill functions; shown is the result in the form
    // joined() gives, the same for both kinds of box.
    struct row {
        std::vector<std::string> texts;
        std::string shown;
    };
    // An empty element 0 is skipped, and after that the first empty element ends the list. So "",
    // "a", "", "b" gives only "a", and "x", "", "y" gives only "x".
    const row rows[] = {
        {{"", "a", "b"}, "[a][b]"},
        {{"x", "", "y"}, "[x]"},
        {{"x", "y"}, "[x][y]"},
        {{"", "a", "", "b"}, "[a]"},
        {{""}, ""},
        {{}, ""},
    };
    guiinit();
    combobox("win.combo", nothing, 0, 0, 100, 150);
    listbox("win.list", nothing, 120, 0, 100, 100, 0);
    openwin();
    HWND combo = guihandle("win.combo");
    HWND list = guihandle("win.list");
    for (const row& r : rows) {
        // Added natively before each fill to prove that filling empties the box first. For the
        // rows that show nothing, this is the only thing that tells a cleared box from an
        // untouched one.
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("left over"));
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("left over"));
        combofill("win.combo", r.texts);
        listfill("win.list", r.texts);
        EXPECT_EQ(joined(items(combo, true)), r.shown) << "combofill " << joined(r.texts);
        EXPECT_EQ(joined(items(list, false)), r.shown) << "listfill " << joined(r.texts);
    }

    // The two arrays differ in element 0. In withgap it is empty and not shown, so "b" is element
    // 2 but native item 1; in plain it is shown, so "x" is element 0 and native item 0.
    const std::vector<std::string> withgap = {"", "a", "b"};
    const std::vector<std::string> plain = {"x", "y"};
    // The same steps run for both boxes; the lambdas choose the combo or the list function, so one
    // set of expectations holds for both.
    for (bool iscombo : {true, false}) {
        HWND box = iscombo ? combo : list;
        auto fill
            = [&](const std::vector<std::string>& t) { iscombo ? combofill("win.combo", t) : listfill("win.list", t); };
        auto select = [&](const std::string& text, const std::vector<std::string>& t) {
            iscombo ? comboselecttext("win.combo", text, t) : listselecttext("win.list", text, t);
        };
        auto index = [&] {
            // Starts at a value no step expects, so a getter that leaves its output alone is told
            // apart from one that reports 0.
            int position = 99;
            iscombo ? combogetindex("win.combo", position) : listgetindex("win.list", position);
            return position;
        };
        const char* what = iscombo ? "combo box" : "list box";
        fill(withgap);
        EXPECT_EQ(index(), 0) << what << ": nothing selected";
        select("b", withgap);
        EXPECT_EQ(cursel(box, iscombo), 1) << what;
        // Native item 1 is reported as position 2, which for withgap is also the index of "b" in
        // the array.
        EXPECT_EQ(index(), 2) << what;
        select("nothere", withgap);
        EXPECT_EQ(cursel(box, iscombo), 1) << what << ": a text not in the list changes nothing";
        fill(plain);
        // Here the array index is the native index. Subtracting one, as withgap needs, would give
        // -1 and clear the selection instead.
        select("x", plain);
        EXPECT_EQ(cursel(box, iscombo), 0) << what << ": element 0 is shown when not empty";
        iscombo ? comboselect("win.combo", 2) : listselect("win.list", 2);
        EXPECT_EQ(cursel(box, iscombo), 1) << what;
        // Position 0 corresponds to native index -1, the value that clears a selection.
        iscombo ? comboselect("win.combo", 0) : listselect("win.list", 0);
        EXPECT_EQ(cursel(box, iscombo), -1) << what << ": position 0 clears the selection";
    }

    // The combo box's getter reads the array, the list box's the item.
    combofill("win.combo", withgap);
    comboselecttext("win.combo", "b", withgap);
    EXPECT_EQ(combogettext("win.combo", withgap), std::string("b"));
    // The second item is still selected. Since plain has no empty element 0, that item stands for
    // plain[1], "y", although the box itself shows "b"; this proves the text comes from the array
    // passed in.
    EXPECT_EQ(combogettext("win.combo", plain), std::string("y")) << "no empty element 0: index = position";
    comboadd("win.combo", "beyond");
    comboadd("win.combo", "");
    EXPECT_EQ(joined(items(combo, true)), std::string("[a][b][beyond]")) << "an empty text is not added";
    // The third item was added on its own and has no element in withgap, whose last index is 2, so
    // the getter has nothing to read.
    comboselect("win.combo", 3);
    EXPECT_EQ(combogettext("win.combo", withgap), std::string("")) << "beyond the upper bound";
    comboselect("win.combo", 0);
    EXPECT_EQ(combogettext("win.combo", withgap), std::string(""));
    // Deleting counts from 1 as well: position 1 removes "a", the first item shown.
    combodelete("win.combo", 1);
    EXPECT_EQ(joined(items(combo, true)), std::string("[b][beyond]"));
    // The second argument is an arbitrary number; the box is emptied all the same.
    comboclear("win.combo", 12345);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);

    listfill("win.list", plain);
    listadd("win.list", "");
    EXPECT_EQ(joined(items(list, false)), std::string("[x][y][]")) << "listadd adds an empty text too";
    EXPECT_EQ(listgettext("win.list"), std::string("")) << "nothing selected";
    listselect("win.list", 2);
    EXPECT_EQ(listgettext("win.list"), std::string("y"));
    // Items are counted from 1, so 9 is past the end and 0 is before the first; both give an empty
    // text.
    EXPECT_EQ(listgetitem("win.list", 1), std::string("x"));
    EXPECT_EQ(listgetitem("win.list", 9), std::string("")) << "no such item";
    EXPECT_EQ(listgetitem("win.list", 0), std::string(""));

    // Without a handle every operation is a no-op and the outputs stay as they were.
    int position = 77;
    combogetindex("win.none", position);
    listgetindex("win.none", position);
    EXPECT_EQ(position, 77);
    EXPECT_EQ(combogettext("win.none", withgap), std::string(""));
    EXPECT_EQ(listgettext("win.none"), std::string(""));
    guiclose("nomsg");
}

TEST_CASE(texts_read_back_are_cut_at_3999_characters)
{
    guiinit();
    statictext("win.long", "", 0, 0, 100, 20, 0);
    listbox("win.list", nothing, 0, 30, 100, 100, 0);
    openwin();
    std::string text;
    // The letters cycle through the alphabet, so a result that starts at the wrong character does
    // not match.
    for (int i = 0; i < 5000; i++)
        text += static_cast<char>('a' + i % 26);
    settext("win.long", text);
    // The window holds all 5000 characters; the cut happens when the text is read back, not when
    // it is set.
    EXPECT_EQ(GetWindowTextLengthA(guihandle("win.long")), 5000);
    EXPECT_EQ(gettext("win.long"), text.substr(0, 3999));
    EXPECT_EQ(gettexth(guihandle("win.long")), text.substr(0, 3999));
    // An item longer than the 4000-byte buffer is read whole and then cut, never overrunning.
    for (std::size_t length : {3998u, 3999u, 4000u, 5000u, 70000u}) {
        std::string item(length, 'q');
        item[0] = 'p';
        // Emptied natively on each round, so the new item is at position 1 every time.
        SendMessageA(guihandle("win.list"), LB_RESETCONTENT, 0, 0);
        listadd("win.list", item);
        listselect("win.list", 1);
        std::string expected = item.substr(0, length < 3999 ? length : 3999);
        EXPECT_EQ(listgetitem("win.list", 1) == expected, true) << "item of " << length;
        EXPECT_EQ(listgettext("win.list") == expected, true) << "selected item of " << length;
    }
    EXPECT_EQ(gettext("win.none"), std::string(""));
    guiclose("nomsg");
}

TEST_CASE(operations_by_name_change_the_native_windows)
{
    guiinit();
    button("win.button", "push", nothing, 10, 10, 60, 20, 0);
    checkbox("win.check", "check", nothing, 10, 40, 80, 20);
    HWND window = openwin();
    HWND buttonh = guihandle("win.button");
    HWND check = guihandle("win.check");

    // A name without a dot reaches the window itself, and its text is the caption.
    settext("win", "new caption");
    EXPECT_EQ(screen::text(window), std::string("new caption"));
    EXPECT_EQ(gettext("win"), std::string("new caption"));
    // The variants ending in h take a native handle where the others take a name; both must act on
    // the same control.
    settexth(buttonh, "pushed");
    EXPECT_EQ(gettext("win.button"), std::string("pushed"));

    guidisable("win.button");
    EXPECT_TRUE(!IsWindowEnabled(buttonh));
    guienable("win.button");
    EXPECT_TRUE(IsWindowEnabled(buttonh));
    guidisableh(buttonh);
    EXPECT_TRUE(!IsWindowEnabled(buttonh));
    guienableh(buttonh);
    guihide("win.button");
    EXPECT_TRUE(!IsWindowVisible(buttonh));
    guishow("win.button");
    // IsWindowVisible also requires the parent to be visible, so this holds only while the window
    // is on screen.
    EXPECT_TRUE(IsWindowVisible(buttonh));
    // Hidden again, so that the next call has something to show.
    guihideh(buttonh);
    guishownoactivate("win.button");
    EXPECT_TRUE(IsWindowVisible(buttonh));

    guicheck("win.check");
    EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    guiuncheck("win.check");
    EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);

    guimove("win", 50, 60, 350, 250);
    int x = 0, y = 0, w = 0, h = 0;
    guigetpos("win", x, y, w, h);
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 60);
    EXPECT_EQ(w, 350);
    EXPECT_EQ(h, 250);
    EXPECT_EQ(r.left, 50);

    guimovecontrol("win.button", 100, 110, 0, 0);
    GetWindowRect(buttonh, &r);
    // GetWindowRect gives screen coordinates while controls are placed relative to the window's
    // client area. The rectangle is converted as two points; its width and height do not change.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 110);
    EXPECT_EQ(r.right - r.left, 60) << "w = 0 keeps the registered width";
    EXPECT_EQ(r.bottom - r.top, 20);
    guimovecontrol("win.button", 5, 6, 70, 30);
    // The sizes of 0 now keep the 70 given one call earlier, not the 60 from the declaration.
    guimovecontrol("win.button", 7, 8, 0, 0);
    GetWindowRect(buttonh, &r);
    EXPECT_EQ(r.right - r.left, 70) << "the record keeps the last size given";
    // The window keeps the width of 350 that guimove gave it.
    guimovecontrol("win", 0, 0, 10, 10);
    GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, 350) << "guimovecontrol moves controls only";

    // Unknown names: no-ops, outputs unchanged.
    x = y = w = h = -7;
    guigetpos("win.none", x, y, w, h);
    EXPECT_EQ(x + y + w + h, -28);
    settext("win.none", "x");
    guicheck("win.none");
    redraw("win.none");
    redrawwindow("win.button"); // window names only
    redrawall();
    redrawh(buttonh);
    guiclose("nomsg");
}

TEST_CASE(guimakefont_makes_a_font_from_a_stock_one)
{
    HGDIOBJ defaultgui = GetStockObject(DEFAULT_GUI_FONT);
    // The stock fonts used below are numbered 10 to 17, with 15 missing because it is a palette. 9
    // and 18 lie just outside that range. For refused numbers the shared stock font itself comes
    // back, so it is not deleted here.
    for (int refused : {15, 0, 9, 18, -1})
        EXPECT_TRUE(guimakefont(refused, 20, 1) == defaultgui) << refused;
    for (int stock : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                      SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT}) {
        // Even for DEFAULT_GUI_FONT a new font is made, and the caller must delete it.
        HFONT font = guimakefont(stock, 20, 1);
        EXPECT_TRUE(font != defaultgui) << stock;
        LOGFONTA made = fontof(font);
        LOGFONTA original = fontof(GetStockObject(stock));
        // A negative height asks for that character height rather than cell height, so 20 becomes
        // -20.
        EXPECT_EQ(made.lfHeight, -20) << stock;
        EXPECT_EQ(made.lfItalic, 1) << stock;
        EXPECT_EQ(std::string(made.lfFaceName), std::string(original.lfFaceName)) << stock;
        DeleteObject(font);
        font = guimakefont(stock, 0, 0);
        EXPECT_EQ(fontof(font).lfHeight, original.lfHeight) << "height 0 keeps the stock height";
        DeleteObject(font);
    }
}

TEST_CASE(the_colour_messages_hand_out_the_colours_fonts_and_brushes_set)
{
    guiinit();
    editbox("win.edit", "e", nothing, 0, 0, 50, 20, 0);
    listbox("win.list", nothing, 0, 30, 50, 50, 0);
    statictext("win.static", "s", 0, 90, 50, 20, 0);
    button("win.button", "b", nothing, 0, 120, 50, 20, 0);
    HWND window = openwin();
    memorydc memory;
    HDC dc = memory.dc;
    // Imitates what a control does before it paints: its parent gets the device context and the
    // control's handle, and answers with the background brush. One context serves all the
    // messages, so whatever a handler leaves alone is still there from before.
    auto send = [&](UINT message, const char* control) {
        return SendMessageA(window, message, reinterpret_cast<WPARAM>(dc),
                            reinterpret_cast<LPARAM>(guihandle(control)));
    };

    // Defaults: white edit and list box brushes from guiinit, black texts.
    LRESULT brush = send(WM_CTLCOLOREDIT, "win.edit");
    EXPECT_EQ(fixture::brushcolour(reinterpret_cast<HBRUSH>(brush)), RGB(255, 255, 255));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));

    setedittextcolor(1, 2, 3);
    seteditbkcolor(4, 5, 6);
    // Each kind gets a height of its own (17, 19, 21 and 23), so a handler that selects another
    // kind's font is noticed.
    seteditfont(ANSI_VAR_FONT, 17, 0);
    brush = send(WM_CTLCOLOREDIT, "win.edit");
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkColor(dc), RGB(4, 5, 6));
    EXPECT_EQ(fixture::brushcolour(reinterpret_cast<HBRUSH>(brush)), RGB(4, 5, 6));
    EXPECT_EQ(fontof(GetCurrentObject(dc, OBJ_FONT)).lfHeight, -17);

    setlistboxtextcolor(7, 8, 9);
    setlistboxbkcolor(10, 11, 12);
    setlistboxfont(ANSI_VAR_FONT, 19, 1);
    // Set to the opposite first, so that TRANSPARENT afterwards can only come from the handler.
    SetBkMode(dc, OPAQUE);
    brush = send(WM_CTLCOLORLISTBOX, "win.list");
    EXPECT_EQ(GetTextColor(dc), RGB(7, 8, 9));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    EXPECT_EQ(fixture::brushcolour(reinterpret_cast<HBRUSH>(brush)), RGB(10, 11, 12));
    EXPECT_EQ(fontof(GetCurrentObject(dc, OBJ_FONT)).lfHeight, -19);

    setstatictextcolor(13, 14, 15);
    setstaticfont(SYSTEM_FONT, 21, 0);
    // A marker colour: it must survive the message, because a window colour of 0, 0, 0 counts as
    // none.
    SetBkColor(dc, RGB(99, 99, 99));
    setwindowcolor(0, 0, 0);
    brush = send(WM_CTLCOLORSTATIC, "win.static");
    EXPECT_TRUE(reinterpret_cast<HGDIOBJ>(brush) == GetStockObject(NULL_BRUSH));
    EXPECT_EQ(GetTextColor(dc), RGB(13, 14, 15));
    EXPECT_EQ(GetBkColor(dc), RGB(99, 99, 99)) << "no window colour: the background is left alone";
    EXPECT_EQ(fontof(GetCurrentObject(dc, OBJ_FONT)).lfHeight, -21);
    // The parts are combined without masking: 256 red is 1 green.
    setwindowcolor(256, 0, 0);
    send(WM_CTLCOLORSTATIC, "win.static");
    EXPECT_EQ(GetBkColor(dc), static_cast<COLORREF>(0x100));
    setwindowcolor(16, 32, 64); // static texts follow at once, the class background does not
    send(WM_CTLCOLORSTATIC, "win.static");
    EXPECT_EQ(GetBkColor(dc), RGB(16, 32, 64));

    setbuttonfont(ANSI_VAR_FONT, 23, 0);
    send(WM_CTLCOLORBTN, "win.button");
    EXPECT_EQ(fontof(GetCurrentObject(dc, OBJ_FONT)).lfHeight, -23);

    // After guiclose the brushes are gone: the stock white brush stands in.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    guiclose("nomsg");
    // The test window is gone, so the procedure is called directly with another valid window
    // handle and no control.
    LRESULT none = guiwindowproc(GetDesktopWindow(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), 0);
    EXPECT_TRUE(reinterpret_cast<HGDIOBJ>(none) == GetStockObject(WHITE_BRUSH));
    none = guiwindowproc(GetDesktopWindow(), WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), 0);
    EXPECT_TRUE(reinterpret_cast<HGDIOBJ>(none) == GetStockObject(WHITE_BRUSH));
    // Back to the black texts and white backgrounds this case began with, so that its colours do
    // not reach other cases.
    setwindowcolor(0, 0, 0);
    setedittextcolor(0, 0, 0);
    setlistboxtextcolor(0, 0, 0);
    setstatictextcolor(0, 0, 0);
    seteditbkcolor(255, 255, 255);
    setlistboxbkcolor(255, 255, 255);
}

TEST_CASE(icon_and_bitmap_controls_show_their_files)
{
    guiinit();
    std::string icon = galleryfolder + "gallery.ico";
    std::string bitmap = galleryfolder + "gallery.bmp";
    // Checked first because missing files are ignored silently, so a wrong folder would otherwise
    // show up only in the image checks further down.
    EXPECT_TRUE(screen::fileexists(icon)) << icon;
    std::vector<box> seen = notices([&] {
        iconbutton("win.iconbutton", icon, nothing, 0, 0, 40, 40);
        staticicon("win.staticicon", icon, 40, 0, 40, 40);
        bmpbutton("win.bmpbutton", bitmap, nothing, 80, 0, 40, 40);
        staticbmp("win.staticbmp", bitmap, 120, 0, 40, 40);
        iconbutton("win.noicon", galleryfolder + "missing.ico", nothing, 0, 50, 40, 40);
        staticbmp("win.nobitmap", galleryfolder + "missing.bmp", 40, 50, 40, 40);
        // A missing file later keeps what the control had.
        staticicon("win.staticicon", galleryfolder + "missing.ico", 40, 0, 40, 40);
    });
    EXPECT_EQ(seen, std::vector<box>{}) << "missing files are ignored silently";
    // Unlike a missing file, one that exists but is not a bitmap brings a notice, here an icon
    // given to a bitmap button.
    seen = notices([&] { bmpbutton("win.notabitmap", icon, nothing, 80, 50, 40, 40); });
    EXPECT_EQ(seen, (std::vector<box>{{"guiloadbmpdib", "erreur loadbmp :" + icon}}));
    openwin();
    // Buttons and statics answer different messages for their image, so the class decides which is
    // sent. A result of zero means the control has no image.
    auto image = [](const char* name, UINT type) {
        bool isbutton = fixture::classof(guihandle(name)) == "Button";
        return SendMessageA(guihandle(name), isbutton ? BM_GETIMAGE : STM_GETIMAGE, type, 0) != 0;
    };
    EXPECT_TRUE(image("win.iconbutton", IMAGE_ICON));
    EXPECT_TRUE(image("win.staticicon", IMAGE_ICON));
    EXPECT_TRUE(image("win.bmpbutton", IMAGE_BITMAP));
    EXPECT_TRUE(image("win.staticbmp", IMAGE_BITMAP));
    EXPECT_TRUE(!image("win.noicon", IMAGE_ICON));
    EXPECT_TRUE(!image("win.nobitmap", IMAGE_BITMAP));
    EXPECT_TRUE(!image("win.notabitmap", IMAGE_BITMAP));
    // The controls are not declared again before reopening, so the new native button must get its
    // icon from what the toolkit kept.
    closewindow("win");
    openwin();
    EXPECT_TRUE(image("win.iconbutton", IMAGE_ICON)) << "handed over again on reopening";
    guiclose("nomsg");
}

int main(int argc, char** argv)
{
    // Hands the program's module to the toolkit before any case creates a window.
    guistartup(GetModuleHandleA(nullptr));
    galleryfolder = argc > 1 ? check::winpath(argv[1]) : std::string();
    return check::runall(argc, argv);
}
