// Menus. Each operation first checks the window the name belongs to, then works on the native
// menus; a failure shows its notice and leaves what was registered in the registry.
#include "gui/menus.h"

#include <cstddef>
#include <cstring>

#include "gui/internal.h"

namespace {

// The short form of MENUITEMINFOA, without the item bitmap, that every version of Windows takes.
constexpr UINT menuiteminfobytes = offsetof(MENUITEMINFOA, hbmpItem);
static_assert(sizeof(void*) != 4 || menuiteminfobytes == 44, "the 44-byte MENUITEMINFOA");

HMENU menuof(const guicontrolrecord& control) { return reinterpret_cast<HMENU>(control.handle); }

// "win.file" of "win.file.open"; "" when the name has fewer than two dots.
std::string menupart(const std::string& name)
{
    std::string::size_type first = name.find('.');
    if (first == std::string::npos)
        return std::string();
    std::string::size_type second = name.find('.', first + 1);
    return second == std::string::npos ? std::string() : name.substr(0, second);
}

// The slot of the open window named window; 0 after the notice that says why there is none.
int openwindowslot(const std::string& window, const char* title, bool needsbar)
{
    int slot = guiindex(window);
    if (slot == 0 || guicur.kind != "window") {
        guinotice("window not found : " + window, title);
        return 0;
    }
    const guiwindowrecord& record = guireg.windows[slot];
    if (!record.opened) {
        guinotice("window not opened : " + window, title);
        return 0;
    }
    if (needsbar && !record.menubar) {
        guinotice("window has no menu opened : " + window, title);
        return 0;
    }
    return slot;
}

// The drop-down of the menu named menu, 0 when that name is no menu built in its window. A
// control of another kind of that name is no menu: its window handle is no menu handle.
HMENU dropdownof(const std::string& menu)
{
    HWND handle = menu.empty() ? nullptr : guihandle(menu);
    int slot = handle ? findcontrol(menu) : 0;
    if (slot == 0 || guireg.controls[slot].classname != "menu")
        return nullptr;
    return menuof(guireg.controls[slot]);
}

// The drop-down of an item operation's menu after the checks every such operation makes;
// 0 after the notice.
HMENU checkeddropdown(const std::string& menu, int position, const char* title)
{
    if (position == 0)
        return nullptr;
    if (guiindex(menu) == 0) {
        guinotice("menu not found : " + menu, title);
        return nullptr;
    }
    if (!openwindowslot(windowpart(menu), title, true))
        return nullptr;
    HMENU dropdown = dropdownof(menu);
    if (!dropdown)
        guinotice("menu not found : " + menu, title);
    return dropdown;
}

// Registers name as a control of kind with flags; its slot, or 0 when the registry refused it
// (its notice has been shown) or when it is already built (after the "yet exists" notice).
int registermenupart(const char* kind, const std::string& name, const std::string& caption, guiproc proc, UINT flags,
                     const char* title)
{
    guireg.nextclass = kind;
    guireg.nextstyle = flags;
    guiaddcontrol(name, caption, proc, 0, 0, 0, 0, 0);
    int slot = guicur.control;
    if (slot == 0)
        return 0;
    if (guireg.controls[slot].handle) {
        guinotice(name + " : yet exists !", title);
        return 0;
    }
    return slot;
}

} // namespace

void addmenu(const std::string& name, const std::string& caption, UINT flags)
{
    int slot = registermenupart("menu", name, caption, nullptr, flags, "addmenu");
    if (slot == 0)
        return;
    int window = openwindowslot(windowpart(name), "addmenu", false);
    if (window == 0)
        return;
    guiwindowrecord& record = guireg.windows[window];
    if (!record.menubar)
        record.menubar = CreateMenu();
    HMENU dropdown = CreatePopupMenu();
    guireg.controls[slot].handle = reinterpret_cast<HWND>(dropdown);
    AppendMenuA(record.menubar, flags, reinterpret_cast<UINT_PTR>(dropdown), caption.c_str());
    SetMenu(record.handle, record.menubar);
}

void addmenuitem(const std::string& name, const std::string& caption, guiproc proc, UINT flags)
{
    int slot = registermenupart("menuitem", name, caption, proc, flags, "addmenuitem");
    if (slot == 0)
        return;
    int window = openwindowslot(windowpart(name), "addmenuitem", true);
    if (window == 0)
        return;
    std::string menu = menupart(name);
    HMENU dropdown = dropdownof(menu);
    if (!dropdown) {
        guinotice("menu not found : " + menu, "addmenuitem");
        return;
    }
    const guiwindowrecord& record = guireg.windows[window];
    AppendMenuA(dropdown, flags, static_cast<UINT_PTR>(slot), caption.c_str());
    guireg.controls[slot].handle = reinterpret_cast<HWND>(1);
    SetMenu(record.handle, record.menubar);
}

void setmenuitemstate(const std::string& menu, int position, UINT state)
{
    HMENU dropdown = checkeddropdown(menu, position, "setmenuitemstate");
    if (!dropdown)
        return;
    MENUITEMINFOA info = {};
    info.cbSize = menuiteminfobytes;
    info.fMask = MIIM_STATE;
    info.fState = state;
    SetMenuItemInfoA(dropdown, static_cast<UINT>(position - 1), TRUE, &info);
}

void checkmenuitem(const std::string& menu, int position) { setmenuitemstate(menu, position, MFS_CHECKED); }

void uncheckmenuitem(const std::string& menu, int position) { setmenuitemstate(menu, position, 0); }

void enablemenuitem(const std::string& menu, int position) { setmenuitemstate(menu, position, 0); }

void greymenuitem(const std::string& menu, int position) { setmenuitemstate(menu, position, MFS_GRAYED); }

void setmenutext(const std::string& menu, int position, const std::string& caption)
{
    HMENU dropdown = checkeddropdown(menu, position, "setmenutext");
    if (!dropdown)
        return;
    char text[256] = {};
    std::strncpy(text, caption.c_str(), 254);
    MENUITEMINFOA info = {};
    info.cbSize = menuiteminfobytes;
    info.fMask = MIIM_TYPE;
    info.fType = MFT_STRING;
    info.dwTypeData = text;
    info.cch = static_cast<UINT>(std::strlen(text));
    SetMenuItemInfoA(dropdown, static_cast<UINT>(position - 1), TRUE, &info);
}
