// gui_tarvo: a small GUI layer over Win32 that addresses every window and control by a text
// name ("win", "win.vol") and calls the procedures an application bound to them. Each DLL
// links its own copy.
//
// This header offers:
//  - the registry of windows and controls, opening and closing windows, start-up and reset;
//  - event dispatch: guiscan, the traps, the user procedure table, the key state;
//  - the standard controls and the operations on windows and controls by name;
//  - notices, OK/Cancel questions, the open and save file dialogs, small text helpers.
// Menus are in gui/menus.h, graphic boxes and drawing in gui/drawing.h.
//
// Every operation, and every procedure the toolkit calls, runs on the one thread that opened
// the toolkit's windows. Failures are never returned: an operation that cannot do its work
// shows a notice (guinotice) and does nothing more.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// A procedure bound to a window or control; nullptr means none.
using guiproc = void (*)();

constexpr int guimaxslots = 900; // window slots and control slots, each 1..900
constexpr int guimaxusersub = 10000; // user procedures 0..10000, reachable from 1000

struct pixelimage; // an image of the 2D graphics layer (gui/drawing.h)

struct guiwindowrecord {
    HWND handle = nullptr; // 0 while not open
    std::string name;
    DWORD style = 0;
    DWORD exstyle = 0;
    HMENU menubar = nullptr; // created by the first addmenu
    guiproc closeproc = nullptr;
    guiproc resizeproc = nullptr;
    guiproc keyproc = nullptr;
    std::string title;
    int opened = 0;
};

struct guicontrolrecord {
    // The child window; for a "menu" its drop-down (an HMENU), for a "menuitem" the value 1
    // once appended; 0 while not created.
    HWND handle = nullptr;
    guiproc proc = nullptr;
    std::string name; // "win.vol"
    std::string windowname; // "win"
    std::string classname; // "button", "static", "edit", "combobox", "listbox", "menu", "menuitem"
    std::string text; // caption, or the kind word for kinds that show none
    DWORD style = 0;
    int x = 0, y = 0, w = 0, h = 0;
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
    pixelimage* image = nullptr;
    std::string shown; // a combo box's text as settext last gave it, shown with no item chosen
    // A combo box whose edit field the user is typing into, and the item chosen when the typing
    // began (typing clears the choice): what Enter returns to when the text is no item.
    bool typing = false;
    int chosenbefore = -1;
    guiproc leftdownproc = nullptr;
    guiproc rightdownproc = nullptr;
    guiproc moveproc = nullptr;
    guiproc leftupproc = nullptr;
    guiproc rightupproc = nullptr;
};

// The registry: slots are handed out in increasing order and only guiinit empties it.
struct guiregistry {
    guiwindowrecord windows[guimaxslots + 1]; // guiwindows, slot 0 never used
    guicontrolrecord controls[guimaxslots + 1]; // guicontrols, slot 0 never used
    int ngui = 0; // control slots in use
    int nguiwindow = 0; // window slots in use
    guiproc usersubs[guimaxusersub + 1] = {}; // guiusersubs
    // What the next guiaddcontrol stores; every control kind sets both before registering.
    std::string nextclass;
    DWORD nextstyle = 0;
};
extern guiregistry guireg;

// What the last lookup, registration or dispatched command found.
struct guicurrentstate {
    int window = 0; // guiwindow
    int control = 0; // guicontrol
    HWND hwnd = nullptr; // guihwnd
    std::string kind; // guikind: "window", "control" or ""
};
extern guicurrentstate guicur;

// Written before the toolkit calls a window's or control's procedure; fields not written for
// an event keep the values of an earlier one.
struct guieventrecord {
    HWND window = nullptr; // the toolkit window that received the message
    LPARAM lparam = 0;
    WPARAM wparam = 0;
    int key = 0; // virtual key code of a key message
    UINT message = 0; // WM_KEYDOWN or WM_KEYUP
};
extern guieventrecord guievent;

struct guiinputstate {
    int notify = 0; // guinotify: notification code of the command (0 or 1)
    int mousex = 0; // guimousex: relative to the control's top-left corner
    int mousey = 0; // guimousey
    int quit = 0; // guiquit: a quit message was seen by guiscan; never cleared
    // Fresh key presses (not repeats) that guiscan retrieved for the toolkit's windows and
    // their controls, by virtual key, until read; Enter's is the Enter rule's own.
    bool pressed[256] = {};
    HWND enterat = nullptr; // where the last fresh Enter press went
    bool taken[256] = {}; // keys the application takes (guitakekey): not dispatched
};
extern guiinputstate guiinput;

// Colours (red + 256 * green + 65536 * blue), fonts and brushes the controls are drawn with.
struct guilookstate {
    COLORREF windowcolor = 0; // 0 = none: the window class then uses the button face colour
    COLORREF editbkcolor = 0xFFFFFF;
    COLORREF listboxbkcolor = 0xFFFFFF;
    COLORREF statictextcolor = 0;
    COLORREF edittextcolor = 0;
    COLORREF listboxtextcolor = 0;
    HFONT editfont = nullptr; // 0 = the control's own font
    HFONT staticfont = nullptr;
    HFONT listboxfont = nullptr;
    HFONT buttonfont = nullptr;
    HBRUSH windowbrush = nullptr; // background of the window class, made at registration
    HBRUSH editbrush = nullptr;
    HBRUSH listboxbrush = nullptr;
};
extern guilookstate guilook;

// What start-up recorded and what the window class and the next window are made with.
struct guisetupstate {
    HINSTANCE instance = nullptr; // the module the toolkit is linked into
    const char* classname = "GUITARVO";
    int classregistered = 0;
    int x = 10, y = 10, w = 200, h = 100; // rectangle of the next window creation
    HICON icon = nullptr; // window icon, 0 if none
    std::string iconpath;
    int deskw = 0, deskh = 0, deskdepth = 0; // the desktop at start-up
    bool started = false; // the first guiinit (or openwindow) finished what start-up left
};
extern guisetupstate guisetup;

// A choice list: texts indexed from 0 to its upper bound. An empty element 0 is not shown,
// and the first empty element after it ends the list.
class stringarray {
public:
    stringarray(const std::vector<std::string>& texts)
        : first(texts.data())
        , count(texts.size())
    {
    }
    template <std::size_t n>
    stringarray(const std::array<std::string, n>& texts)
        : first(texts.data())
        , count(n)
    {
    }
    template <std::size_t n>
    stringarray(const std::string (&texts)[n])
        : first(texts)
        , count(n)
    {
    }
    std::size_t size() const { return count; }
    const std::string& operator[](std::size_t i) const { return first[i]; }

private:
    const std::string* first;
    std::size_t count;
};

// ---- Start-up, registry and windows ----

// The toolkit's share of module start-up, under the loader lock: records the module handle
// (used for the window class, the controls, icons and dialogs), the desktop and the icon path
// only. The window icon and the brushes follow at the first guiinit (or openwindow), since
// extracting an icon may load libraries.
void guistartup(HINSTANCE module);

int guiaddcontrol(const std::string& name, const std::string& text, guiproc proc, int x, int y, int w, int h,
                  DWORD style);
int guiindex(const std::string& name);
HWND guihandle(const std::string& name);
std::string guiname(HWND handle);
void openwindow(const std::string& name, const std::string& title, int x, int y, int w, int h, DWORD style,
                DWORD exstyle);
void closewindow(const std::string& name);
int windowopened(const std::string& name);
int guiopened(const std::string& name);
void guiclose(const std::string& mode); // "nomsg": no notices
[[noreturn]] void guiend(const std::string& mode);
void guiinit();
int guicreatewindow(HINSTANCE instance);

// ---- Event dispatch ----

void trapclose(const std::string& window, guiproc proc);
void trapresize(const std::string& window, guiproc proc);
void trapkeyboard(const std::string& window, guiproc proc);
void trapleftmouse(const std::string& control, guiproc proc);
void traprightmouse(const std::string& control, guiproc proc);
void trapleftmouseup(const std::string& control, guiproc proc);
void traprightmouseup(const std::string& control, guiproc proc);
void trapmovemouse(const std::string& control, guiproc proc);
void addusersub(unsigned index, guiproc proc);
void changeusersub(unsigned index, guiproc proc);
void guiscan();
void guiwaitevent();
int guikeystate(int key); // -1 while the key is down, else 0
// -1 when the key was pressed in one of the toolkit's windows (or a control of one) since the
// last call, as guiscan retrieved the press, else 0; the call clears it. However short the
// press, it counts once; a repeat of a held key does not count again. A press that a dialog,
// notice or question answered never counts, nor an Escape or Enter that closed a dropped-down
// list. guiinit clears every press.
int guikeypressed(int key);
// take = 1: the key's presses in the toolkit's windows are the application's alone: guiscan
// notes them (guikeypressed) and dispatches them to no window, so no control sees them as
// typed text. take = 0 gives them back. guiinit gives every key back.
void guitakekey(int key, int take);
std::string guicontrolname();
void guisleep(int milliseconds); // clamped to 1..30000
LRESULT CALLBACK guiwindowproc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// ---- Standard controls ----

void button(const std::string& name, const std::string& text, guiproc proc, int x, int y, int w, int h, DWORD style);
void radiobutton(const std::string& name, const std::string& text, guiproc proc, int x, int y, int w, int h);
void checkbox(const std::string& name, const std::string& text, guiproc proc, int x, int y, int w, int h);
void iconbutton(const std::string& name, const std::string& iconfile, guiproc proc, int x, int y, int w, int h);
void bmpbutton(const std::string& name, const std::string& bitmapfile, guiproc proc, int x, int y, int w, int h);
void staticicon(const std::string& name, const std::string& iconfile, int x, int y, int w, int h);
void staticbmp(const std::string& name, const std::string& bitmapfile, int x, int y, int w, int h);
void statictext(const std::string& name, const std::string& text, int x, int y, int w, int h, DWORD style);
void editbox(const std::string& name, const std::string& text, guiproc proc, int x, int y, int w, int h, DWORD style);
void combobox(const std::string& name, guiproc proc, int x, int y, int w, int h);
void listbox(const std::string& name, guiproc proc, int x, int y, int w, int h, DWORD style);

void settext(const std::string& name, const std::string& text);
void settexth(HWND handle, const std::string& text);
std::string gettext(const std::string& name); // at most 3999 characters
std::string gettexth(HWND handle);
void redrawall();
void redrawwindow(const std::string& window);
void redraw(const std::string& name);
void redrawh(HWND handle);
void guienable(const std::string& name);
void guienableh(HWND handle);
void guidisable(const std::string& name);
void guidisableh(HWND handle);
void guishow(const std::string& name);
void guishowh(HWND handle);
void guihide(const std::string& name);
void guihideh(HWND handle);
void guishownoactivate(const std::string& name);
void guigetpos(const std::string& name, int& x, int& y, int& w, int& h);
void guimove(const std::string& name, int x, int y, int w, int h);
void guimovecontrol(const std::string& control, int x, int y, int w, int h);
void guisetfocus(const std::string& name);
void guisetfocush(HWND handle);
void guicheck(const std::string& name);
void guiuncheck(const std::string& name);

void combofill(const std::string& name, const stringarray& texts);
void comboadd(const std::string& name, const std::string& text);
void comboselecttext(const std::string& name, const std::string& text, const stringarray& texts);
void comboselect(const std::string& name, int position); // 1 = first item, 0 = none
void combogetindex(const std::string& name, int& position); // 0 = none
void combodelete(const std::string& name, int position);
void comboclear(const std::string& name, int ignored);
std::string combogettext(const std::string& name, const stringarray& texts);

void listfill(const std::string& name, const stringarray& texts);
void listselecttext(const std::string& name, const std::string& text, const stringarray& texts);
void listadd(const std::string& name, const std::string& text);
void listselect(const std::string& name, int position);
void listgetindex(const std::string& name, int& position);
std::string listgetitem(const std::string& name, int position); // at most 3999 characters
std::string listgettext(const std::string& name);

HFONT guimakefont(int stockfont, int height, int italic);
void seteditfont(int stockfont, int height, int italic);
void setstaticfont(int stockfont, int height, int italic);
void setlistboxfont(int stockfont, int height, int italic);
void setbuttonfont(int stockfont, int height, int italic);
// Makes the fonts of the window's static texts, buttons and combo boxes smaller, a pixel at a
// time and no smaller than least pixels, until every caption and list item fits its control
// (a class without a font of its own starts from DEFAULT_GUI_FONT): Wine gives whatever font its
// prefix and the machine hold, and the controls' places stay as they are.
void fitfonts(const std::string& window, int least);
void setwindowcolor(int red, int green, int blue);
void seteditbkcolor(int red, int green, int blue);
void setlistboxbkcolor(int red, int green, int blue);
void setedittextcolor(int red, int green, int blue);
void setlistboxtextcolor(int red, int green, int blue);
void setstatictextcolor(int red, int green, int blue);

// ---- Dialogs ----

void guinotice(const std::string& message, const std::string& title);
void guiconfirm(const std::string& message, const std::string& title, std::string& answer);
// The chosen full path, or "" when cancelled, failed, or when the filter does not fit.
// The pattern is an optional folder and entries "pattern,description" separated by ";".
std::string guifiledialog(const std::string& title, const std::string& pattern);
std::string guifield(const std::string& text, int n, const std::string& separator);
int imax(int a, int b);
int imin(int a, int b);
