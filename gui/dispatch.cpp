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
        control.handle = CreateWindowExA(0, control.classname.c_str(), control.text.c_str(),
                                         control.style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                         control.x, control.y, control.w, control.h, hwnd,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(slot)),
                                         guisetup.instance, nullptr);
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

void command(HWND hwnd, WPARAM wparam, LPARAM lparam)
{
    int code = HIWORD(wparam);
    int id = LOWORD(wparam);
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

// The control whose procedure Enter calls: the one with the keyboard focus, or the combo box
// whose edit field has it.
int focusedcontrol()
{
    HWND focus = GetFocus();
    if (!focus)
        return 0;
    for (int slot = 1; slot <= guireg.ngui; slot++)
        if (guireg.controls[slot].handle == focus)
            return slot;
    HWND parent = GetParent(focus);
    for (int slot = 1; slot <= guireg.ngui; slot++)
        if (parent && guireg.controls[slot].handle == parent && guireg.controls[slot].classname == "combobox")
            return slot;
    return 0;
}

void enterrule()
{
    if (!(GetKeyState(VK_RETURN) & 0x8000)) {
        guiinput.enterlatch = 0;
        return;
    }
    if (guiinput.enterlatch)
        return;
    guiinput.enterlatch = 1;
    int slot = focusedcontrol();
    if (slot == 0 || !guireg.controls[slot].proc)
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
        if (got != -1) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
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
    if (got != 0 && got != -1) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

int guikeystate(int key) { return (GetKeyState(key) & 0x8000) ? -1 : 0; }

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
    case WM_CREATE:
        createcontrols(hwnd);
        break;
    case WM_DESTROY:
        return 0;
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
    case WM_COMMAND:
        command(hwnd, wparam, lparam);
        break;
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
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}
