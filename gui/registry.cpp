// The registry of named windows and controls, opening and closing windows, the toolkit's
// start-up, guiclose and guiinit. guiclose releases exactly what guiinit, openwindow and the
// controls made: windows, menus, icons, bitmaps, images, brushes and fonts.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "gui/gui.h"
#include "gui/hooks.h"
#include "gui/internal.h"

// Keeps two tables, one of windows and one of controls, in which a name finds a slot and the
// slot's record holds the live handle. Slots count from 1, so 0 means "none" in every lookup.
// Opening a window goes from openwindow, which fills the record, through guicreatewindow, which
// reads it back by way of guicur.window and guisetup. Closing clears the handles but keeps names
// and slots, so the same window can be opened again; resettables is what empties the tables. The
// globals have no locking of their own.
guiregistry guireg;
guicurrentstate guicur;
guieventrecord guievent;
guiinputstate guiinput;
guilookstate guilook;
guisetupstate guisetup;

namespace {

// The class background is either our own brush of guiwindowcolor or a system colour, which
// is not ours to delete.
bool ownwindowbrush = false;

// A directory of that name does not count, so loadwindowicon then falls back to the host program.
bool fileexists(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The first icon of a file; ExtractIconA gives 1 for a file that holds no icons.
HICON firsticon(const std::string& path)
{
    HICON icon = ExtractIconA(guisetup.instance, path.c_str(), 0);
    return reinterpret_cast<UINT_PTR>(icon) <= 1 ? nullptr : icon;
}

// Returning FALSE ends the enumeration after one name. Resources with a numeric id have no string
// to copy, so the id is written in the "#" form that LoadImageA understands: id 101 becomes
// "#101".
BOOL CALLBACK firstname(HMODULE, LPCSTR, LPSTR name, LONG_PTR found)
{
    auto* first = reinterpret_cast<std::string*>(found);
    *first = IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<UINT_PTR>(name)) : std::string(name);
    return FALSE;
}

// The host program's first icon from its own resources, as ExtractIconA would give it.
HICON hostfirsticon()
{
    HMODULE host = GetModuleHandleA(nullptr);
    std::string first;
    EnumResourceNamesA(host, RT_GROUP_ICON, firstname, reinterpret_cast<LONG_PTR>(&first));
    if (first.empty())
        return nullptr;
    // Loaded without LR_SHARED, so the icon belongs to the caller and can be released with
    // DestroyIcon, just like one from firsticon.
    return static_cast<HICON>(LoadImageA(host, first.c_str(), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
}

void loadwindowicon()
{
    bool host = false;
    if (!fileexists(guisetup.iconpath)) {
        guisetup.iconpath = hostprogrampath();
        host = true;
    }
    if (guisetup.icon)
        DestroyIcon(guisetup.icon);
    guisetup.icon = firsticon(guisetup.iconpath);
    // ExtractIconA opens no path of MAX_PATH characters or more; the host's own icon is in
    // its resources anyway.
    if (!guisetup.icon && host && guisetup.iconpath.size() >= MAX_PATH)
        guisetup.icon = hostfirsticon();
}

// The old brushes go first, so this can be called again after a colour change without leaking
// them.
void remakebrushes()
{
    if (guilook.editbrush)
        DeleteObject(guilook.editbrush);
    guilook.editbrush = CreateSolidBrush(guilook.editbkcolor);
    if (guilook.listboxbrush)
        DeleteObject(guilook.listboxbrush);
    guilook.listboxbrush = CreateSolidBrush(guilook.listboxbkcolor);
}

// Empties both tables and the user procedures, without freeing: guiclose has freed.
void resettables()
{
    guireg.ngui = 0;
    guireg.nguiwindow = 0;
    for (guiwindowrecord& window : guireg.windows)
        window = guiwindowrecord{};
    for (guicontrolrecord& control : guireg.controls)
        control = guicontrolrecord{};
    for (guiproc& proc : guireg.usersubs)
        proc = nullptr;
    for (int key = 0; key < 256; key++) {
        guiinput.pressed[key] = false;
        guiinput.taken[key] = false;
    }
    guiinput.enterat = nullptr;
}

// Controls belong to a window by name alone, not by handle, so this also reaches controls whose
// window is closed or was not opened yet.
template <class F> void forcontrolsof(const std::string& window, F f)
{
    for (int slot = 1; slot <= guireg.ngui; slot++)
        if (guireg.controls[slot].windowname == window)
            f(guireg.controls[slot]);
}

// A control of class "menu" keeps its HMENU in the handle field that holds an HWND for other
// controls. Check classname before treating the field as either.
HMENU menuof(const guicontrolrecord& control) { return reinterpret_cast<HMENU>(control.handle); }

} // namespace

std::string hostprogrampath()
{
    std::string path(260, '\0');
    for (;;) {
        // When the buffer is too small the call fills it and returns its full size, so only a
        // result below the size is a whole path. Otherwise the buffer doubles, 260 to 520 to 1040,
        // and the call is repeated.
        DWORD n = GetModuleFileNameA(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (n == 0)
            return std::string();
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string currentdirectory()
{
    DWORD n = GetCurrentDirectoryA(0, nullptr);
    if (n == 0)
        return std::string();
    std::string path(n, '\0');
    n = GetCurrentDirectoryA(n, &path[0]);
    // The first call counts the closing NUL and the second does not: for a path of 6 characters
    // they give 7 and then 6. If the directory changed to a longer one in between, the second
    // result is not below the size and the path comes back empty.
    path.resize(n < path.size() ? n : 0);
    return path;
}

// A closed window is still found, because its record keeps the name; use windowopened to learn
// whether it is on screen.
int findwindow(const std::string& name)
{
    for (int slot = 1; slot <= guireg.nguiwindow; slot++)
        if (guireg.windows[slot].name == name)
            return slot;
    return 0;
}

int findcontrol(const std::string& name)
{
    for (int slot = 1; slot <= guireg.ngui; slot++)
        if (guireg.controls[slot].name == name)
            return slot;
    return 0;
}

// "main.ok" gives "main", and "main.box.ok" does too, as the first dot decides. A name with no
// dot, or one that starts with a dot, gives an empty string, which guiaddcontrol rejects.
std::string windowpart(const std::string& name)
{
    std::string::size_type dot = name.find('.');
    return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

void guistartup(HINSTANCE module)
{
    guisetup.instance = module;
    guisetup.deskw = GetSystemMetrics(SM_CXSCREEN);
    guisetup.deskh = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    guisetup.deskdepth = screen ? GetDeviceCaps(screen, BITSPIXEL) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    drawingstartup();
    guisetup.iconpath = currentdirectory() + "/gui_tarvo.ico";
    resettables();
    // ExtractIconA may load libraries, which the loader lock forbids here: the icon and the
    // brushes come with the first guiinit or openwindow.
    guisetup.started = false;
}

void finishstartup()
{
    if (guisetup.started)
        return;
    // Set before the work, so the icon and brushes are made here once at most.
    guisetup.started = true;
    loadwindowicon();
    remakebrushes();
}

void guiinit()
{
    // The old windows and objects must be released while the tables still hold their handles;
    // after resettables nothing would know them.
    if (guisetup.classregistered)
        guiclose("nomsg");
    loadwindowicon();
    remakebrushes();
    guisetup.started = true;
    resettables();
}

// A name already in the table gets its record overwritten in place, so its slot stays the same and
// its handle and images are left alone. The highest slot handed out is guimaxslots itself.
int guiaddcontrol(const std::string& name, const std::string& text, guiproc proc, int x, int y, int w, int h,
                  DWORD style)
{
    int slot = findcontrol(name);
    if (slot == 0) {
        if (guireg.ngui >= guimaxslots) {
            guinotice(std::to_string(guimaxslots) + " max ngui reached !", "guinotice");
            guicur.control = 0;
            return 0;
        }
        slot = ++guireg.ngui;
    }
    guicontrolrecord& control = guireg.controls[slot];
    control.classname = guireg.nextclass;
    // Style 0 stands for "not given" and takes the preset nextstyle.
    control.style = style != 0 ? style : guireg.nextstyle;
    control.name = name;
    control.windowname = windowpart(name);
    control.text = text;
    control.proc = proc;
    control.x = x;
    control.y = y;
    control.w = w;
    control.h = h;
    if (control.windowname.empty()) {
        guinotice("invalid window control name : " + name + " !", "guiaddcontrol");
        guicur.control = 0;
        return 0;
    }
    guicur.control = slot;
    return slot;
}

// Window and control slots are numbered separately, so slot 3 may be either: guicur.kind tells
// which table the result belongs to. A window wins over a control of the same name.
int guiindex(const std::string& name)
{
    if (int slot = findwindow(name)) {
        guicur.hwnd = guireg.windows[slot].handle;
        guicur.kind = "window";
        return slot;
    }
    if (int slot = findcontrol(name)) {
        guicur.hwnd = guireg.controls[slot].handle;
        guicur.kind = "control";
        return slot;
    }
    guicur.hwnd = nullptr;
    guicur.kind = "";
    return 0;
}

// Searches in the same order as guiindex but leaves guicur.kind as it was. An unknown name sets
// guicur.hwnd to null.
HWND guihandle(const std::string& name)
{
    HWND handle = nullptr;
    if (int slot = findwindow(name))
        handle = guireg.windows[slot].handle;
    else if (int slot = findcontrol(name))
        handle = guireg.controls[slot].handle;
    guicur.hwnd = handle;
    return handle;
}

std::string guiname(HWND handle)
{
    // Every closed window and uncreated control has handle 0: that names none of them.
    if (!handle)
        return std::string();
    for (int slot = 1; slot <= guireg.nguiwindow; slot++)
        if (guireg.windows[slot].handle == handle)
            return guireg.windows[slot].name;
    for (int slot = 1; slot <= guireg.ngui; slot++)
        if (guireg.controls[slot].handle == handle)
            return guireg.controls[slot].name;
    return std::string();
}

void openwindow(const std::string& name, const std::string& title, int x, int y, int w, int h, DWORD style,
                DWORD exstyle)
{
    finishstartup();
    // Cleared first, so that after a refused call the current window is 0 and not the one opened
    // before.
    guicur.window = 0;
    int slot = findwindow(name);
    if (slot == 0) {
        if (guireg.nguiwindow >= guimaxslots) {
            guinotice(std::to_string(guimaxslots) + " max number of window reached !", "guinotice");
            return;
        }
        slot = ++guireg.nguiwindow;
    }
    guiwindowrecord& window = guireg.windows[slot];
    // Checked before any field is written, so a second open leaves the running window's record
    // untouched.
    if (window.opened) {
        guinotice(name + " window yet opened !", "guinotice");
        return;
    }
    guisetup.x = x;
    guisetup.y = y;
    guisetup.w = w;
    guisetup.h = h;
    window.name = name;
    window.title = title;
    window.style = style;
    window.exstyle = exstyle;
    // guicreatewindow takes its record from this slot and its position and size from guisetup, so
    // both must be set before the call.
    guicur.window = slot;
    guicreatewindow(guisetup.instance);
    // Icons and bitmaps stay in the control records when a window closes, so a reopened window's
    // new controls are handed them again. This relies on the control handles being set by the time
    // guicreatewindow returns.
    forcontrolsof(name, [](guicontrolrecord& control) {
        UINT setimage = control.classname == "button" ? BM_SETIMAGE : STM_SETIMAGE;
        if (control.icon)
            SendMessageA(control.handle, setimage, IMAGE_ICON, reinterpret_cast<LPARAM>(control.icon));
        if (control.bitmap)
            SendMessageA(control.handle, setimage, IMAGE_BITMAP, reinterpret_cast<LPARAM>(control.bitmap));
    });
}

// The return value is 0 in every case; success shows in the record's opened field.
int guicreatewindow(HINSTANCE instance)
{
    if (!guisetup.classregistered) {
        guisetup.classregistered = 1;
        // The background is settled when the class is registered, so a later change of windowcolor
        // shows only after guiclose has dropped the class.
        if (!guilook.windowbrush) {
            // Colour 0 selects the system's button face, not black. COLOR_BTNFACE + 1 is a number
            // that Windows accepts in place of a brush, not a GDI object, which is why ownership
            // is recorded.
            ownwindowbrush = guilook.windowcolor != 0;
            guilook.windowbrush
                = ownwindowbrush ? CreateSolidBrush(guilook.windowcolor) : reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        }
        WNDCLASSEXA windowclass = {};
        windowclass.cbSize = sizeof windowclass;
        windowclass.style = CS_HREDRAW | CS_VREDRAW;
        windowclass.lpfnWndProc = guiwindowproc;
        windowclass.cbWndExtra = 30;
        windowclass.hInstance = instance;
        windowclass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
        windowclass.hIconSm = windowclass.hIcon;
        windowclass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowclass.hbrBackground = guilook.windowbrush;
        windowclass.lpszClassName = guisetup.classname;
        RegisterClassExA(&windowclass);
    }
    guiwindowrecord& window = guireg.windows[guicur.window];
    HWND handle = CreateWindowExA(window.exstyle, guisetup.classname, window.title.c_str(), window.style, guisetup.x,
                                  guisetup.y, guisetup.w, guisetup.h, nullptr, nullptr, instance, nullptr);
    // CreateWindowExA sends WM_CREATE before it returns, so guiwindowproc handles that message
    // before the handle is stored here.
    window.handle = handle;
    // A failed creation leaves the window marked closed, so the same name can be tried again.
    window.opened = handle ? 1 : 0;
    ShowWindow(handle, SW_SHOWNORMAL);
    UpdateWindow(handle);
    guicur.hwnd = handle;
    return 0;
}

// Must run before the window is destroyed and before closewindow clears the control handles, since
// it needs both to find the menus.
void releasewindowmenus(int slot)
{
    guiwindowrecord& window = guireg.windows[slot];
    // A window destroyed by other means took its menu bar and the bar's drop-downs with it;
    // what is left is released only if it still is a menu.
    bool windowgone = window.handle && !IsWindow(window.handle);
    // Drop-downs are noted before the bar is destroyed, because they die with it and destroying
    // them again below would hit dead handles.
    std::vector<HMENU> withbar;
    if (window.menubar && !windowgone) {
        // Detached first, so that destroying the window does not release the bar as well.
        if (window.handle && GetMenu(window.handle) == window.menubar)
            SetMenu(window.handle, nullptr);
        // On failure the count is -1 and the loop does not run.
        int items = GetMenuItemCount(window.menubar);
        for (int i = 0; i < items; i++)
            if (HMENU dropdown = GetSubMenu(window.menubar, i))
                withbar.push_back(dropdown);
        DestroyMenu(window.menubar); // and with it every drop-down appended to it
    }
    window.menubar = nullptr;
    forcontrolsof(window.name, [&](guicontrolrecord& control) {
        if (control.classname != "menu" || !control.handle)
            return;
        HMENU dropdown = menuof(control);
        bool released = false;
        for (HMENU m : withbar)
            released = released || m == dropdown;
        // A drop-down that was never appended to the bar is not released with it and needs its own
        // DestroyMenu.
        if (!released && (!windowgone || IsMenu(dropdown)))
            DestroyMenu(dropdown);
        control.handle = nullptr;
    });
}

// An unknown name is ignored. A known window that is not open brings a notice, yet the rest still
// runs, so menus made for it are released.
void closewindow(const std::string& name)
{
    int slot = findwindow(name);
    if (slot == 0)
        return;
    guiwindowrecord& window = guireg.windows[slot];
    if (!window.opened)
        guinotice(name + " window yet closed !", "guinotice");
    releasewindowmenus(slot);
    if (window.handle)
        DestroyWindow(window.handle);
    // DestroyWindow took the child windows along, so their handles are stale from here on.
    forcontrolsof(name, [](guicontrolrecord& control) { control.handle = nullptr; });
    window.handle = nullptr;
    window.opened = 0;
}

int windowopened(const std::string& name)
{
    int slot = findwindow(name);
    return slot ? guireg.windows[slot].opened : 0;
}

int guiopened(const std::string& name) { return windowopened(name); }

// Windows go first, then what they used: the class cannot be unregistered while one of its windows
// exists, and brushes and fonts should not be deleted while controls still draw with them. Each
// handle is nulled once released, so a second call finds nothing to free. The records keep their
// names.
void guiclose(const std::string& mode)
{
    for (int slot = 1; slot <= guireg.nguiwindow; slot++) {
        if (!guireg.windows[slot].opened)
            continue;
        // A copy: the notice's message loop may run procedures that touch the table.
        std::string name = guireg.windows[slot].name;
        if (mode != "nomsg")
            guinotice(name + " : window closed by guiclose !", "guinotice");
        closewindow(name);
    }
    if (guisetup.icon)
        DestroyIcon(guisetup.icon);
    guisetup.icon = nullptr;
    for (int slot = 1; slot <= guireg.ngui; slot++) {
        guicontrolrecord& control = guireg.controls[slot];
        if (control.icon)
            DestroyIcon(control.icon);
        control.icon = nullptr;
        if (control.bitmap)
            DeleteObject(control.bitmap);
        control.bitmap = nullptr;
        if (control.image)
            freecontrolimage(slot);
        control.image = nullptr;
        // Only a drop-down of a window that was never open can be left; IsMenu keeps a
        // handle the system already released from being destroyed again.
        if (control.handle && control.classname == "menu" && IsMenu(menuof(control)))
            DestroyMenu(menuof(control));
        control.handle = nullptr;
    }
    UnregisterClassA(guisetup.classname, guisetup.instance);
    // The system colour value is only forgotten, not deleted.
    if (guilook.windowbrush && ownwindowbrush)
        DeleteObject(guilook.windowbrush);
    guilook.windowbrush = nullptr;
    ownwindowbrush = false;
    for (HBRUSH* brush : {&guilook.editbrush, &guilook.listboxbrush}) {
        if (*brush)
            DeleteObject(*brush);
        *brush = nullptr;
    }
    for (HFONT* font : {&guilook.editfont, &guilook.staticfont, &guilook.listboxfont, &guilook.buttonfont}) {
        if (*font)
            DeleteObject(*font);
        *font = nullptr;
    }
    // Lets the next guicreatewindow register the class again, with the window colour of that
    // moment.
    guisetup.classregistered = 0;
}

// Does not return: ExitProcess ends the whole host program, with exit code 0.
void guiend(const std::string& mode)
{
    if (guisetup.classregistered)
        guiclose(mode);
    PostQuitMessage(0);
    ExitProcess(0);
}
