// The standard control kinds, the operations on windows and controls by name, the items of
// combo and list boxes, fonts and colours. A name that gives no handle makes an operation a
// no-op; getters then give "" or leave their outputs as they were.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "gui/gui.h"
#include "gui/hooks.h"
#include "gui/internal.h"

namespace {

// Texts read back from controls are at most this long (a 4000-byte buffer with its zero).
constexpr int maxtext = 3999;

// The class and its style travel through guireg, since guiaddcontrol has no parameter for them;
// they must be set right before the call, or the control would be taken for another kind.
void registerkind(const char* classname, DWORD style, const std::string& name, const std::string& text, guiproc proc,
                  int x, int y, int w, int h, DWORD givenstyle)
{
    guireg.nextclass = classname;
    guireg.nextstyle = style;
    guiaddcontrol(name, text, proc, x, y, w, h, givenstyle);
}

bool fileexists(const std::string& path)
{
    // INVALID_FILE_ATTRIBUTES has every bit set, so it is tested by itself. A directory does not
    // count as a file.
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The icon of the control just registered, from the first icon of a file that exists.
void takeicon(const std::string& file)
{
    int slot = guicur.control;
    if (slot == 0 || !fileexists(file))
        return;
    guicontrolrecord& control = guireg.controls[slot];
    if (control.icon)
        DestroyIcon(control.icon);
    // ExtractIconA returns 1 for a file that is no program, library or icon file and null when
    // there is no icon in it; neither is a handle, so both are stored as nullptr.
    HICON icon = ExtractIconA(guisetup.instance, file.c_str(), 0);
    control.icon = reinterpret_cast<UINT_PTR>(icon) <= 1 ? nullptr : icon;
}

void takebitmap(const std::string& file)
{
    int slot = guicur.control;
    if (slot == 0 || !fileexists(file))
        return;
    if (guireg.controls[slot].bitmap)
        DeleteObject(guireg.controls[slot].bitmap);
    // Cleared before the load, so that a procedure run meanwhile does not find the handle just
    // deleted.
    guireg.controls[slot].bitmap = nullptr;
    // The loader may show a notice, whose message loop may run procedures: look the slot up again.
    HBITMAP bitmap = guiloadbmpdib(file);
    guireg.controls[slot].bitmap = bitmap;
}

LRESULT send(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    return SendMessageA(handle, message, wparam, lparam);
}

// The pointer is good only while the string lives. SendMessageA returns after the message is
// handled, so a temporary lasts long enough.
LPARAM textparam(const std::string& text) { return reinterpret_cast<LPARAM>(text.c_str()); }

// Fills a combo or list box: an empty element 0 is skipped, the first later empty one ends.
void fill(HWND handle, UINT reset, UINT add, const stringarray& texts)
{
    send(handle, reset, 0, 0);
    for (std::size_t i = 0; i < texts.size(); i++) {
        // For example, "", "low", "high", "", "off" fills the box with low and high: item 0 is
        // then element 1 of the array, a shift that selecttext and combogettext undo.
        if (!texts[i].empty())
            send(handle, add, 0, textparam(texts[i]));
        else if (i > 0)
            break;
    }
}

bool firstempty(const stringarray& texts) { return texts.size() > 0 && texts[0].empty(); }

// The array must be the one the box was filled from, since the item number is worked out from it.
// With "", "low", "high", the text "high" is found at 2 and selects item 1. An empty text that
// matches the empty element 0 gives -1, which clears the selection; a text not found leaves it
// alone.
void selecttext(HWND handle, UINT setcursel, const std::string& text, const stringarray& texts)
{
    for (std::size_t i = 0; i < texts.size(); i++) {
        if (texts[i] == text) {
            int position = static_cast<int>(i) - (firstempty(texts) ? 1 : 0);
            send(handle, setcursel, static_cast<WPARAM>(position), 0);
            return;
        }
    }
}

// Positions are counted from 1 for the program, with 0 for no selection; -1 is both CB_ERR and
// LB_ERR, so one test serves both kinds of box.
void getindex(HWND handle, UINT getcursel, int& position)
{
    LRESULT selected = send(handle, getcursel, 0, 0);
    position = selected == -1 ? 0 : static_cast<int>(selected) + 1;
}

// A list box item whole, then cut: LB_GETTEXT knows no buffer size, so the buffer is sized
// from the item's own length.
std::string listitem(HWND handle, int position)
{
    LRESULT length = send(handle, LB_GETTEXTLEN, static_cast<WPARAM>(position - 1), 0);
    if (length == LB_ERR || length < 0)
        return std::string();
    // One byte more than the length, for the zero that LB_GETTEXT writes after the text.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    LRESULT got = send(handle, LB_GETTEXT, static_cast<WPARAM>(position - 1), reinterpret_cast<LPARAM>(buffer.data()));
    if (got == LB_ERR)
        return std::string();
    std::string text(buffer.data());
    if (text.size() > static_cast<std::size_t>(maxtext))
        text.resize(maxtext);
    return text;
}

// A choice the program makes ends what the user was typing into a combo box.
void endtyping(const std::string& name)
{
    if (int slot = findcontrol(name))
        guireg.controls[slot].typing = false;
}

// Red is in the lowest byte, as in a COLORREF: 255, 128, 0 gives 255 + 32768 = 33023. Each part
// must be 0 to 255, as a larger one would spill into the next.
COLORREF colour(int red, int green, int blue) { return static_cast<COLORREF>(red + 256 * green + 65536 * blue); }

void replacefont(HFONT& setting, int stockfont, int height, int italic)
{
    HFONT font = guimakefont(stockfont, height, italic);
    HFONT old = setting;
    // Set before the loop, because controlfont reads these settings: a control belongs to this one
    // when controlfont gives back the new font.
    setting = font;
    // The controls already made take the new font before the old one goes.
    for (int slot = 1; slot <= guireg.ngui; slot++) {
        const guicontrolrecord& control = guireg.controls[slot];
        if (control.handle && control.classname != "menu" && control.classname != "menuitem"
            && controlfont(control.classname) == font)
            SendMessageA(control.handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    // Both handles are the same when guimakefont fell back to the same stock font twice.
    if (old && old != font)
        DeleteObject(old); // a stock font is left alone by DeleteObject
    redrawall();
}

// Each CreateSolidBrush makes a new GDI object, so without the deletion every change of colour
// would leave one behind.
void replacebrush(HBRUSH& brush, COLORREF colour)
{
    if (brush)
        DeleteObject(brush);
    brush = CreateSolidBrush(colour);
}

} // namespace

HFONT controlfont(const std::string& classname)
{
    // Edit and combo boxes share one font, so fitfonts also changes the edit boxes when it shrinks
    // the font for the combo boxes. A class with no setting of its own gives nullptr.
    if (classname == "edit" || classname == "combobox")
        return guilook.editfont;
    if (classname == "static")
        return guilook.staticfont;
    if (classname == "listbox")
        return guilook.listboxfont;
    if (classname == "button")
        return guilook.buttonfont;
    return nullptr;
}

void button(const std::string& name, const std::string& text, guiproc proc, int x, int y, int w, int h, DWORD style)
{
    registerkind("button", WS_BORDER, name, text, proc, x, y, w, h, style);
}

void radiobutton(const std::string& name, const std::string& text, guiproc proc, int x, int y, int w, int h)
{
    // BS_RADIOBUTTON, like BS_CHECKBOX below, is not an automatic style: Windows does not change
    // the mark on a click or clear the other buttons of a group. guicheck and guiuncheck set it.
    registerkind("button", BS_RADIOBUTTON, name, text, proc, x, y, w, h, 0);
}

void checkbox(const std::string& name, const std::string& text, guiproc proc, int x, int y, int w, int h)
{
    registerkind("button", BS_CHECKBOX, name, text, proc, x, y, w, h, 0);
}

void iconbutton(const std::string& name, const std::string& iconfile, guiproc proc, int x, int y, int w, int h)
{
    registerkind("button", BS_ICON, name, "iconbutton", proc, x, y, w, h, 0);
    // Must follow the registration directly, since takeicon finds the control through
    // guicur.control; the same holds for the other picture controls.
    takeicon(iconfile);
}

void bmpbutton(const std::string& name, const std::string& bitmapfile, guiproc proc, int x, int y, int w, int h)
{
    registerkind("button", BS_BITMAP, name, "bmpbutton", proc, x, y, w, h, 0);
    takebitmap(bitmapfile);
}

void staticicon(const std::string& name, const std::string& iconfile, int x, int y, int w, int h)
{
    // SS_CENTERIMAGE keeps the control at its given size with the picture in the middle; otherwise
    // a static control takes on the size of its picture.
    registerkind("static", SS_ICON | SS_CENTERIMAGE, name, "staticicon", nullptr, x, y, w, h, 0);
    takeicon(iconfile);
}

void staticbmp(const std::string& name, const std::string& bitmapfile, int x, int y, int w, int h)
{
    registerkind("static", SS_BITMAP | SS_CENTERIMAGE, name, "staticbmp", nullptr, x, y, w, h, 0);
    takebitmap(bitmapfile);
}

void statictext(const std::string& name, const std::string& text, int x, int y, int w, int h, DWORD style)
{
    registerkind("static", SS_LEFT, name, text, nullptr, x, y, w, h, style);
}

void editbox(const std::string& name, const std::string& text, guiproc proc, int x, int y, int w, int h, DWORD style)
{
    registerkind("edit", ES_MULTILINE | ES_WANTRETURN, name, text, proc, x, y, w, h, style);
}

void combobox(const std::string& name, guiproc proc, int x, int y, int w, int h)
{
    // CBS_DROPDOWN has an edit field, so the user can type as well as choose; the typing and shown
    // fields of the control's record are there for this.
    registerkind("combobox", WS_VSCROLL | CBS_DROPDOWN, name, "combo", proc, x, y, w, h, 0);
}

void listbox(const std::string& name, guiproc proc, int x, int y, int w, int h, DWORD style)
{
    // Without LBS_NOTIFY the parent window would hear nothing of clicks and double clicks in the
    // list.
    registerkind("listbox", WS_VSCROLL | LBS_NOTIFY, name, "listebox", proc, x, y, w, h, style);
}

void settext(const std::string& name, const std::string& text) { settexth(guihandle(name), text); }

void settexth(HWND handle, const std::string& text)
{
    if (!handle)
        return;
    // What a combo box's Enter rule returns to when a typed text is none of its items.
    int combo = 0;
    // The caller may have only a handle, so the record is found by searching the slots, which
    // count from 1; combo stays 0 for anything but a combo box.
    for (int slot = 1; slot <= guireg.ngui; slot++)
        if (guireg.controls[slot].handle == handle && guireg.controls[slot].classname == "combobox")
            combo = slot;
    SetWindowTextA(handle, text.c_str());
    if (combo) {
        // Written after SetWindowTextA, so that whatever the call sets off cannot leave the typing
        // mark on.
        guireg.controls[combo].shown = text;
        guireg.controls[combo].typing = false;
    }
}

std::string gettext(const std::string& name) { return gettexth(guihandle(name)); }

std::string gettexth(HWND handle)
{
    if (!handle)
        return std::string();
    char buffer[maxtext + 1];
    // GetWindowTextA cuts the text to fit and counts it without its zero. It gives 0 for an empty
    // text and for a failure alike, so both come back as "".
    int n = GetWindowTextA(handle, buffer, sizeof buffer);
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

void redrawall()
{
    // This only marks the windows, background included, as needing paint; the painting comes with
    // their next WM_PAINT, so several calls in a row cost little.
    for (int slot = 1; slot <= guireg.nguiwindow; slot++)
        if (HWND handle = guireg.windows[slot].handle)
            InvalidateRect(handle, nullptr, TRUE);
}

void redrawwindow(const std::string& window)
{
    if (int slot = findwindow(window))
        if (HWND handle = guireg.windows[slot].handle)
            RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE);
}

void redraw(const std::string& name) { redrawh(guihandle(name)); }

void redrawh(HWND handle)
{
    if (handle)
        RedrawWindow(handle, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
}

void guienable(const std::string& name) { guienableh(guihandle(name)); }

void guienableh(HWND handle)
{
    if (handle)
        EnableWindow(handle, TRUE);
}

void guidisable(const std::string& name) { guidisableh(guihandle(name)); }

void guidisableh(HWND handle)
{
    if (handle)
        EnableWindow(handle, FALSE);
}

void guishow(const std::string& name) { guishowh(guihandle(name)); }

void guishowh(HWND handle)
{
    if (handle)
        ShowWindow(handle, SW_SHOW);
}

void guihide(const std::string& name) { guihideh(guihandle(name)); }

void guihideh(HWND handle)
{
    if (handle)
        ShowWindow(handle, SW_HIDE);
}

void guishownoactivate(const std::string& name)
{
    if (HWND handle = guihandle(name))
        ShowWindow(handle, SW_SHOWNOACTIVATE);
}

void guigetpos(const std::string& name, int& x, int& y, int& w, int& h)
{
    HWND handle = guihandle(name);
    if (!handle)
        return;
    // Asking for the position also shows the window or control if it was hidden, without
    // activating it.
    ShowWindow(handle, SW_SHOWNOACTIVATE);
    RECT r;
    if (!GetWindowRect(handle, &r))
        return;
    // These are screen coordinates, while MoveWindow places a control relative to its parent's
    // client area, so a control's x and y from here cannot go straight back into guimove.
    x = r.left;
    y = r.top;
    w = r.right - r.left;
    h = r.bottom - r.top;
}

void guimove(const std::string& name, int x, int y, int w, int h)
{
    // The control's record keeps its old position and size here; guimovecontrol is the one that
    // updates it.
    if (HWND handle = guihandle(name))
        MoveWindow(handle, x, y, w, h, TRUE);
}

void guimovecontrol(const std::string& name, int x, int y, int w, int h)
{
    int slot = guiindex(name);
    // The lookup by guiindex is followed by reads of guicur.kind and guicur.hwnd, so no other name
    // may be looked up in between. Windows are turned away: only controls have a record here.
    if (slot == 0 || guicur.kind != "control" || !guicur.hwnd)
        return;
    guicontrolrecord& control = guireg.controls[slot];
    // A width or height of 0 keeps the recorded one: a control of 120 by 24 moved with w 0 and h
    // 30 becomes 120 by 30. The new values are recorded below for the next such call.
    if (w == 0)
        w = control.w;
    if (h == 0)
        h = control.h;
    MoveWindow(control.handle, x, y, w, h, TRUE);
    control.x = x;
    control.y = y;
    control.w = w;
    control.h = h;
}

void guisetfocus(const std::string& name)
{
    if (HWND handle = guihandle(name))
        SetFocus(handle);
}

void guisetfocush(HWND handle)
{
    if (!handle)
        return;
    SetFocus(handle);
    // Set after SetFocus, which sends its focus messages before it returns: a procedure they run
    // may change guicur.hwnd, and the focused handle has to stand in the end.
    guicur.hwnd = handle;
}

void guicheck(const std::string& name)
{
    if (HWND handle = guihandle(name))
        send(handle, BM_SETCHECK, 1, 0);
}

void guiuncheck(const std::string& name)
{
    if (HWND handle = guihandle(name))
        send(handle, BM_SETCHECK, 0, 0);
}

void combofill(const std::string& name, const stringarray& texts)
{
    endtyping(name);
    // The handle used below is the one this lookup leaves in guicur.hwnd.
    if (guiindex(name) == 0 || !guicur.hwnd)
        return;
    fill(guicur.hwnd, CB_RESETCONTENT, CB_ADDSTRING, texts);
}

void comboadd(const std::string& name, const std::string& text)
{
    HWND handle = guihandle(name);
    // An empty text is left out, as it is in fill.
    if (handle && !text.empty())
        send(handle, CB_ADDSTRING, 0, textparam(text));
}

void comboselecttext(const std::string& name, const std::string& text, const stringarray& texts)
{
    endtyping(name);
    if (HWND handle = guihandle(name))
        selecttext(handle, CB_SETCURSEL, text, texts);
}

void comboselect(const std::string& name, int position)
{
    endtyping(name);
    // Position 0 becomes -1, which clears the selection and the edit field. CB_SETCURSEL sends no
    // selection notice, so the procedure is not run by it.
    if (HWND handle = guihandle(name))
        send(handle, CB_SETCURSEL, static_cast<WPARAM>(position - 1), 0);
}

void combogetindex(const std::string& name, int& position)
{
    if (HWND handle = guihandle(name))
        getindex(handle, CB_GETCURSEL, position);
}

void combodelete(const std::string& name, int position)
{
    if (HWND handle = guihandle(name))
        send(handle, CB_DELETESTRING, static_cast<WPARAM>(position - 1), 0);
}

// The second argument is not used; the whole box is emptied whatever its value.
void comboclear(const std::string& name, int)
{
    if (HWND handle = guihandle(name))
        send(handle, CB_RESETCONTENT, 0, 0);
}

std::string combogettext(const std::string& name, const stringarray& texts)
{
    HWND handle = guihandle(name);
    if (!handle)
        return std::string();
    LRESULT selected = send(handle, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR)
        return std::string();
    // The text comes from the caller's array, not from the box. With "", "low", "high", item 1 is
    // element 2, "high". A typed text with no item selected has already given "", and an array
    // shorter than the box gives "" here.
    std::size_t index = static_cast<std::size_t>(selected) + (firstempty(texts) ? 1 : 0);
    return index < texts.size() ? texts[index] : std::string();
}

void listfill(const std::string& name, const stringarray& texts)
{
    if (HWND handle = guihandle(name))
        fill(handle, LB_RESETCONTENT, LB_ADDSTRING, texts);
}

void listselecttext(const std::string& name, const std::string& text, const stringarray& texts)
{
    if (HWND handle = guihandle(name))
        selecttext(handle, LB_SETCURSEL, text, texts);
}

void listadd(const std::string& name, const std::string& text)
{
    if (HWND handle = guihandle(name))
        send(handle, LB_ADDSTRING, 0, textparam(text));
}

void listselect(const std::string& name, int position)
{
    if (HWND handle = guihandle(name))
        send(handle, LB_SETCURSEL, static_cast<WPARAM>(position - 1), 0);
}

void listgetindex(const std::string& name, int& position)
{
    if (HWND handle = guihandle(name))
        getindex(handle, LB_GETCURSEL, position);
}

std::string listgetitem(const std::string& name, int position)
{
    HWND handle = guihandle(name);
    return handle ? listitem(handle, position) : std::string();
}

std::string listgettext(const std::string& name)
{
    HWND handle = guihandle(name);
    if (!handle)
        return std::string();
    // Starts at 0, the value for no selection. The text is then read from the list box itself, so
    // no array is needed, unlike in combogettext.
    int position = 0;
    getindex(handle, LB_GETCURSEL, position);
    return position == 0 ? std::string() : listitem(handle, position);
}

HFONT guimakefont(int stockfont, int height, int italic)
{
    HFONT font = nullptr;
    // Only the numbers of stock fonts are let through: GetStockObject also hands out brushes and
    // pens, which have no font description. Any other number ends in the default font below.
    switch (stockfont) {
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT: {
        // Stock objects need no deleting: the font made from this one is the only new object.
        HGDIOBJ stock = GetStockObject(stockfont);
        LOGFONTA description;
        if (stock && GetObjectA(stock, sizeof description, &description) == sizeof description) {
            if (height != 0)
                description.lfHeight = -height;
            description.lfItalic = static_cast<BYTE>(italic);
            font = CreateFontIndirectA(&description);
        }
        break;
    }
    default: break;
    }
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

namespace {

int widthin(HDC dc, HFONT font, const std::string& text)
{
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The old font goes back into the device context, since a font still selected there cannot be
    // deleted, and fitfonts deletes the ones it has tried.
    SelectObject(dc, old);
    return size.cx;
}

// The width a control has for its text: a button's caption keeps clear of its edge, a check
// box's of its box, a combo box's items are as wide as its selection field.
int room(const guicontrolrecord& control)
{
    RECT r = {};
    if (control.classname == "combobox") {
        COMBOBOXINFO info = {};
        // GetComboBoxInfo fails unless the size is filled in first.
        info.cbSize = sizeof info;
        GetComboBoxInfo(control.handle, &info);
        return info.rcItem.right - info.rcItem.left;
    }
    GetClientRect(control.handle, &r);
    if (control.classname == "button")
        return (control.style & BS_CHECKBOX) ? r.right - GetSystemMetrics(SM_CXMENUCHECK) - 4 : r.right - 4;
    return r.right;
}

// Whether every text of the window's controls of one class fits them in the font.
bool fits(const std::string& window, const std::string& classname, HFONT font)
{
    HDC dc = GetDC(nullptr);
    bool all = true;
    for (int slot = 1; slot <= guireg.ngui && all; slot++) {
        const guicontrolrecord& control = guireg.controls[slot];
        // Controls without a handle are passed over, so the window's controls must exist before
        // fitfonts is called. With none to measure the answer is true and the font is not shrunk.
        if (!control.handle || control.windowname != window || control.classname != classname)
            continue;
        std::vector<std::string> texts;
        if (classname == "combobox") {
            // All items of a combo box are measured, not just the selected one, so that any later
            // choice fits too.
            LRESULT n = send(control.handle, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < n; i++) {
                LRESULT length = send(control.handle, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
                if (length <= 0)
                    continue;
                std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
                send(control.handle, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()));
                texts.push_back(buffer.data());
            }
        } else {
            // The text is measured as a single line, so a static text meant to wrap counts as too
            // wide.
            texts.push_back(gettexth(control.handle));
        }
        int width = room(control);
        for (const std::string& text : texts)
            all = all && widthin(dc, font, text) <= width;
    }
    ReleaseDC(nullptr, dc);
    return all;
}

// The font one pixel smaller than the given one, else nullptr when it is at the least height.
HFONT smaller(HFONT font, int least)
{
    LOGFONTA description;
    if (GetObjectA(font, sizeof description, &description) != sizeof description)
        return nullptr;
    // The sign only tells character height from cell height, so the size is compared without it.
    LONG height = description.lfHeight < 0 ? -description.lfHeight : description.lfHeight;
    if (height == 0) {
        // The font's own height: what the screen gives it.
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICA metrics = {};
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        // The cell height less the internal leading is the character height, which is what a
        // negative lfHeight means: 16 less 3 gives 13, and the next font is made with -12.
        height = metrics.tmHeight - metrics.tmInternalLeading;
    }
    if (height <= least)
        return nullptr;
    description.lfHeight = -(height - 1);
    return CreateFontIndirectA(&description);
}

} // namespace

// Shrinks the fonts of static texts, buttons and combo boxes one pixel at a time until the
// window's texts fit or the least height is reached; in the latter case the smallest font is kept
// even if some text is still too wide. The settings are shared, so controls of these classes in
// other windows change as well.
void fitfonts(const std::string& window, int least)
{
    struct kind {
        const char* classname;
        HFONT* setting;
    };
    for (kind k : {kind{"static", &guilook.staticfont}, kind{"button", &guilook.buttonfont},
                   kind{"combobox", &guilook.editfont}}) {
        HFONT font = *k.setting ? *k.setting : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        bool changed = false;
        while (!fits(window, k.classname, font)) {
            HFONT next = smaller(font, least);
            if (!next)
                break;
            // Fonts made on the way are deleted once a smaller one exists. The font in the setting
            // is kept for now, as controls still use it; a stock font is not harmed by
            // DeleteObject.
            if (font != *k.setting)
                DeleteObject(font);
            font = next;
            changed = true;
        }
        // Nothing to do when the set font already fits. With no font set, the default one is
        // stored and sent out even if it was not shrunk, so that the controls really have the font
        // that was measured.
        if (!changed && *k.setting)
            continue;
        HFONT old = *k.setting;
        *k.setting = font;
        // As in replacefont, the setting is changed first and the controls get the new font before
        // the old one is deleted.
        for (int slot = 1; slot <= guireg.ngui; slot++) {
            const guicontrolrecord& control = guireg.controls[slot];
            if (control.handle && control.classname != "menu" && control.classname != "menuitem"
                && controlfont(control.classname) == font)
                SendMessageA(control.handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
        if (old && old != font)
            DeleteObject(old);
    }
    redrawall();
}

void seteditfont(int stockfont, int height, int italic) { replacefont(guilook.editfont, stockfont, height, italic); }

void setstaticfont(int stockfont, int height, int italic)
{
    replacefont(guilook.staticfont, stockfont, height, italic);
}

void setlistboxfont(int stockfont, int height, int italic)
{
    replacefont(guilook.listboxfont, stockfont, height, italic);
}

void setbuttonfont(int stockfont, int height, int italic)
{
    replacefont(guilook.buttonfont, stockfont, height, italic);
}

// Only stores the colour: unlike the setters below, it redraws nothing, so windows already on the
// screen are not repainted by this call.
void setwindowcolor(int red, int green, int blue) { guilook.windowcolor = colour(red, green, blue); }

void seteditbkcolor(int red, int green, int blue)
{
    guilook.editbkcolor = colour(red, green, blue);
    // The brush is made from the colour just stored, so the two must change together, and before
    // the redraw that shows them.
    replacebrush(guilook.editbrush, guilook.editbkcolor);
    redrawall();
}

void setlistboxbkcolor(int red, int green, int blue)
{
    guilook.listboxbkcolor = colour(red, green, blue);
    replacebrush(guilook.listboxbrush, guilook.listboxbkcolor);
    redrawall();
}

void setedittextcolor(int red, int green, int blue)
{
    // A text colour needs no brush, so storing it and redrawing is enough.
    guilook.edittextcolor = colour(red, green, blue);
    redrawall();
}

void setlistboxtextcolor(int red, int green, int blue)
{
    guilook.listboxtextcolor = colour(red, green, blue);
    redrawall();
}

void setstatictextcolor(int red, int green, int blue)
{
    guilook.statictextcolor = colour(red, green, blue);
    redrawall();
}
