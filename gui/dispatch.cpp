// Event dispatch: the window procedure of every toolkit window, the traps that bind
// procedures to windows and controls, the user procedure table, guiscan and the Enter rule.
#include <windows.h>

#include <string>

#include "gui/gui.h"
#include "gui/hooks.h"
#include "gui/internal.h"

namespace {

// The window slot whose native window is hwnd, 0 when hwnd is no toolkit window.
int windowofhandle(HWND hwnd)
{
    if (!hwnd)
        return 0;
    for (int slot = 1; slot <= guireg.nguiwindow; slot++)
        if (guireg.windows[slot].handle == hwnd)
            return slot;
    return 0;
}

void writeevent(HWND hwnd, WPARAM wparam, LPARAM lparam)
{
    guievent.window = hwnd;
    guievent.lparam = lparam;
    guievent.wparam = wparam;
}

void bindwindow(const char* label, const std::string& name, guiproc proc, guiproc guiwindowrecord::*field)
{
    guicur.window = findwindow(name);
    if (guicur.window == 0) {
        guinotice(std::string(label) + name + " not fount !", "warning");
        return;
    }
    guireg.windows[guicur.window].*field = proc;
}

void bindcontrol(const char* label, const std::string& name, guiproc proc, guiproc guicontrolrecord::*field)
{
    guicur.control = findcontrol(name);
    if (guicur.control == 0) {
        guinotice(std::string(label) + name + " not fount !", "warning");
        return;
    }
    guireg.controls[guicur.control].*field = proc;
}

void createcontrols(HWND hwnd)
{
    if (guisetup.icon)
        SendMessageA(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(guisetup.icon));
    if (guicur.window == 0)
        return;
    const std::string& window = guireg.windows[guicur.window].name;
    for (int slot = 1; slot <= guireg.ngui; slot++) {
        guicontrolrecord& control = guireg.controls[slot];
        if (control.windowname != window || control.classname == "menuitem" || control.classname == "menu")
            continue;
        control.handle = CreateWindowExA(
            0, control.classname.c_str(), control.text.c_str(), control.style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
            control.x, control.y, control.w, control.h, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(slot)),
            guisetup.instance, nullptr);
        if (HFONT font = controlfont(control.classname))
            SendMessageA(control.handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
}

void paintimages(HWND hwnd, int window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    const std::string& name = guireg.windows[window].name;
    for (int slot = 1; slot <= guireg.ngui; slot++)
        if (guireg.controls[slot].image && guireg.controls[slot].windowname == name)
            paintcontrolimage(slot, dc);
    EndPaint(hwnd, &paint);
}

// Typing into a combo box's edit field clears its choice; the choice it had when the typing
// began is kept for the Enter rule. A choice made since ends the typing.
void notetyping(int id, int code, LPARAM lparam)
{
    if (id < 1 || id > guireg.ngui)
        return;
    guicontrolrecord& control = guireg.controls[id];
    if (control.classname != "combobox" || reinterpret_cast<HWND>(lparam) != control.handle)
        return;
    if (code == CBN_EDITUPDATE && !control.typing) {
        control.typing = true;
        control.chosenbefore = static_cast<int>(SendMessageA(control.handle, CB_GETCURSEL, 0, 0));
    } else if (code == CBN_SELCHANGE) {
        control.typing = false;
    }
}

void command(HWND hwnd, WPARAM wparam, LPARAM lparam)
{
    int code = HIWORD(wparam);
    int id = LOWORD(wparam);
    notetyping(id, code, lparam);
    if (code != 0 && code != 1)
        return;
    if (id >= 1 && id <= guireg.ngui) {
        guicontrolrecord& control = guireg.controls[id];
        // Menu commands carry no control handle in lparam.
        if (reinterpret_cast<HWND>(lparam) != control.handle && control.classname != "menuitem")
            return;
        guicur.control = id;
        guicur.hwnd = control.handle;
        guiinput.notify = code;
        writeevent(hwnd, wparam, lparam);
        if (control.proc)
            control.proc();
    } else if (id >= 1000 && id <= guimaxusersub && guireg.usersubs[id]) {
        guireg.usersubs[id]();
    }
}

guiproc guicontrolrecord::*mouseprocfor(UINT message)
{
    switch (message) {
    case WM_MOUSEMOVE: return &guicontrolrecord::moveproc;
    case WM_LBUTTONDOWN: return &guicontrolrecord::leftdownproc;
    case WM_LBUTTONUP: return &guicontrolrecord::leftupproc;
    case WM_RBUTTONDOWN: return &guicontrolrecord::rightdownproc;
    default: return &guicontrolrecord::rightupproc;
    }
}

void mouse(int window, UINT message, LPARAM lparam)
{
    guiproc guicontrolrecord::*field = mouseprocfor(message);
    int x = LOWORD(lparam);
    int y = HIWORD(lparam);
    const std::string& name = guireg.windows[window].name;
    for (int slot = 1; slot <= guireg.ngui; slot++) {
        guicontrolrecord& control = guireg.controls[slot];
        if (!(control.*field) || control.windowname != name)
            continue;
        if (control.x <= x && x <= control.x + control.w && control.y <= y && y <= control.y + control.h) {
            guiinput.mousex = x - control.x;
            guiinput.mousey = y - control.y;
            (control.*field)();
            return;
        }
    }
}

// The control slot a key message for hwnd belongs to: the control itself, or the combo box
// whose edit field it is; 0 when none.
int controlofhandle(HWND hwnd)
{
    if (!hwnd)
        return 0;
    for (int slot = 1; slot <= guireg.ngui; slot++)
        if (guireg.controls[slot].handle == hwnd)
            return slot;
    HWND parent = GetParent(hwnd);
    for (int slot = 1; slot <= guireg.ngui; slot++)
        if (parent && guireg.controls[slot].handle == parent && guireg.controls[slot].classname == "combobox")
            return slot;
    return 0;
}

// Whether hwnd is a toolkit window or lies inside one (a control, a combo box's edit field).
bool intoolkitwindow(HWND hwnd) { return hwnd && windowofhandle(GetAncestor(hwnd, GA_ROOT)) != 0; }

bool listdropped()
{
    for (int slot = 1; slot <= guireg.ngui; slot++) {
        const guicontrolrecord& control = guireg.controls[slot];
        if (control.handle && control.classname == "combobox"
            && SendMessageA(control.handle, CB_GETDROPPEDSTATE, 0, 0) != 0)
            return true;
    }
    return false;
}

// A key press as guiscan retrieves it, before it is dispatched. Only fresh presses in the
// toolkit's own windows count: a key that a dialog, notice or question answered was retrieved
// by the dialog's own loop, never here; Escape and Enter while a list is dropped down close
// the list and count for nothing else. Returns false when the key is the application's own
// (guitakekey) and is not to be dispatched, so that no control sees it as typed text.
bool notekey(const MSG& message)
{
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        return true;
    int key = static_cast<int>(message.wParam & 0xFF);
    if (!intoolkitwindow(message.hwnd))
        return true;
    bool repeat = (message.lParam & (1L << 30)) != 0;
    if ((key == VK_ESCAPE || key == VK_RETURN) && listdropped())
        return true;
    if (!repeat) {
        guiinput.pressed[key] = 1;
        if (key == VK_RETURN)
            guiinput.enterat = message.hwnd;
    }
    return !guiinput.taken[key] || message.message != WM_KEYDOWN;
}

void dispatch(MSG& message)
{
    if (!notekey(message))
        return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

std::string trimmed(const std::string& text)
{
    std::string::size_type first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Enter in an editable combo box: a typed text that is one of the items becomes the
// selection; any other text gives way to what the box showed, and the procedure is not called.
bool takecombotext(int slot)
{
    guicontrolrecord& control = guireg.controls[slot];
    std::string typed = trimmed(gettexth(control.handle));
    LRESULT count = SendMessageA(control.handle, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; i++) {
        LRESULT n = SendMessageA(control.handle, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        if (n < 0 || static_cast<std::size_t>(n) != typed.size())
            continue;
        std::string item(static_cast<std::size_t>(n) + 1, '\0');
        SendMessageA(control.handle, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item[0]));
        item.resize(static_cast<std::size_t>(n));
        if (item == typed) {
            SendMessageA(control.handle, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            control.typing = false;
            return true;
        }
    }
    LRESULT selected = control.typing ? control.chosenbefore : SendMessageA(control.handle, CB_GETCURSEL, 0, 0);
    if (selected >= 0)
        SendMessageA(control.handle, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    else
        SetWindowTextA(control.handle, control.shown.c_str());
    control.typing = false;
    return false;
}

// One call of the procedure of the control that had the keyboard focus for each fresh Enter
// press that guiscan retrieved; a held Enter does not repeat it.
void enterrule()
{
    if (!guiinput.pressed[VK_RETURN])
        return;
    guiinput.pressed[VK_RETURN] = 0;
    int slot = controlofhandle(guiinput.enterat);
    guiinput.enterat = nullptr;
    if (slot == 0 || !guireg.controls[slot].proc)
        return;
    if (guireg.controls[slot].classname == "combobox" && !takecombotext(slot))
        return;
    // As for a command: the procedure may ask whose it is (guicontrolname).
    guicur.control = slot;
    guicur.hwnd = guireg.controls[slot].handle;
    guireg.controls[slot].proc();
}

} // namespace

void trapclose(const std::string& window, guiproc proc)
{
    bindwindow("trapclose :", window, proc, &guiwindowrecord::closeproc);
}

void trapresize(const std::string& window, guiproc proc)
{
    bindwindow("trapresize :", window, proc, &guiwindowrecord::resizeproc);
}

void trapkeyboard(const std::string& window, guiproc proc)
{
    bindwindow("trapkeyboard :", window, proc, &guiwindowrecord::keyproc);
}

void trapleftmouse(const std::string& control, guiproc proc)
{
    bindcontrol("trapleftmouse :", control, proc, &guicontrolrecord::leftdownproc);
}

void traprightmouse(const std::string& control, guiproc proc)
{
    bindcontrol("traprightmouse :", control, proc, &guicontrolrecord::rightdownproc);
}

void trapleftmouseup(const std::string& control, guiproc proc)
{
    bindcontrol("trapleftmouseup :", control, proc, &guicontrolrecord::leftupproc);
}

void traprightmouseup(const std::string& control, guiproc proc)
{
    bindcontrol("traprightmouseup :", control, proc, &guicontrolrecord::rightupproc);
}

void trapmovemouse(const std::string& control, guiproc proc)
{
    bindcontrol("trapmovemouse :", control, proc, &guicontrolrecord::moveproc);
}

void addusersub(unsigned index, guiproc proc)
{
    if (index < 1000)
        guinotice("usersub index must be >= 1000\rindex asked : " + std::to_string(index), "addusersub");
    else if (index > guimaxusersub)
        guinotice("usersub index max = " + std::to_string(guimaxusersub) + " , asked= " + std::to_string(index),
                  "addusersub");
    else if (guireg.usersubs[index])
        guinotice("usersub index : " + std::to_string(index) + "  yet used !", "addusersub");
    else
        guireg.usersubs[index] = proc;
}

void changeusersub(unsigned index, guiproc proc)
{
    if (index <= guimaxusersub)
        guireg.usersubs[index] = proc;
    else
        guinotice("usersub index max = " + std::to_string(guimaxusersub) + " , asked= " + std::to_string(index),
                  "changeusersub");
}

void guiscan()
{
    if (guiinput.quit)
        return;
    MSG message;
    BOOL got = 1;
    for (int i = 0; i < 1000; i++) {
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE))
            break;
        got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0)
            break;
        if (got != -1)
            dispatch(message);
    }
    if (got == 0)
        guiinput.quit = 1;
    enterrule();
}

void guiwaitevent()
{
    guiscan();
    MSG message;
    BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got != 0 && got != -1)
        dispatch(message);
}

int guikeystate(int key) { return (GetKeyState(key) & 0x8000) ? -1 : 0; }

int guikeypressed(int key)
{
    if (key < 0 || key > 255 || !guiinput.pressed[key])
        return 0;
    guiinput.pressed[key] = 0;
    return -1;
}

void guitakekey(int key, int take)
{
    if (key >= 0 && key <= 255)
        guiinput.taken[key] = take != 0;
}

std::string guicontrolname()
{
    int slot = guicur.control;
    return slot >= 1 && slot <= guimaxslots ? guireg.controls[slot].name : std::string();
}

void guisleep(int milliseconds)
{
    Sleep(static_cast<DWORD>(milliseconds < 1 ? 1 : milliseconds > 30000 ? 30000 : milliseconds));
}

LRESULT CALLBACK guiwindowproc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    HDC dc = reinterpret_cast<HDC>(wparam);
    switch (message) {
    case WM_CREATE: createcontrols(hwnd); break;
    case WM_DESTROY: return 0;
    case WM_SIZE:
        if (int window = windowofhandle(hwnd))
            if (guiproc proc = guireg.windows[window].resizeproc) {
                writeevent(hwnd, wparam, lparam);
                proc();
            }
        return 0;
    case WM_PAINT:
        if (int window = windowofhandle(hwnd)) {
            paintimages(hwnd, window);
            return 0;
        }
        break;
    case WM_CLOSE:
        // Without a close procedure the close box does nothing.
        if (int window = windowofhandle(hwnd))
            if (guiproc proc = guireg.windows[window].closeproc) {
                writeevent(hwnd, wparam, lparam);
                proc();
            }
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (int window = windowofhandle(hwnd))
            if (guiproc proc = guireg.windows[window].keyproc) {
                writeevent(hwnd, wparam, lparam);
                guievent.key = static_cast<int>(wparam);
                guievent.message = message;
                proc();
            }
        break;
    case WM_COMMAND: command(hwnd, wparam, lparam); break;
    case WM_CTLCOLOREDIT:
        if (guilook.editfont)
            SelectObject(dc, guilook.editfont);
        SetTextColor(dc, guilook.edittextcolor);
        SetBkColor(dc, guilook.editbkcolor);
        return reinterpret_cast<LRESULT>(guilook.editbrush ? guilook.editbrush : GetStockObject(WHITE_BRUSH));
    case WM_CTLCOLORLISTBOX:
        if (guilook.listboxfont)
            SelectObject(dc, guilook.listboxfont);
        SetTextColor(dc, guilook.listboxtextcolor);
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(guilook.listboxbrush ? guilook.listboxbrush : GetStockObject(WHITE_BRUSH));
    case WM_CTLCOLORBTN:
        if (guilook.buttonfont)
            SelectObject(dc, guilook.buttonfont);
        break;
    case WM_CTLCOLORSTATIC:
        if (guilook.staticfont)
            SelectObject(dc, guilook.staticfont);
        SetTextColor(dc, guilook.statictextcolor);
        if (guilook.windowcolor)
            SetBkColor(dc, guilook.windowcolor);
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        if (int window = windowofhandle(hwnd))
            mouse(window, message, lparam);
        break;
    default: break;
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}
