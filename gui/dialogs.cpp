// Notices, OK/Cancel questions, the open and save file dialogs with their filter built from a
// compact pattern, and small text and integer helpers.
#include <windows.h>

#include <commdlg.h>

#include <cstring>
#include <string>

#include "gui/gui.h"
#include "gui/internal.h"

namespace {

// The filter's characters must stay below this offset; only its zero bytes may go past it.
constexpr std::size_t filterlimit = 200;

// Copies at most size - 1 characters and a zero byte.
void copycut(char* to, std::size_t size, const std::string& from)
{
    std::size_t n = from.size() < size - 1 ? from.size() : size - 1;
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

class filterwriter {
public:
    explicit filterwriter(char (&buffer)[256])
        : buffer(buffer)
    {
    }
    // False, writing nothing more, as soon as a character would reach the limit.
    bool text(const std::string& s)
    {
        for (char c : s) {
            if (at >= filterlimit)
                return false;
            buffer[at++] = c;
        }
        return true;
    }
    void zero()
    {
        if (at < sizeof buffer)
            buffer[at++] = '\0';
    }

private:
    char (&buffer)[256];
    std::size_t at = 0;
};

// The toolkit window that owns the dialogs of this thread: the thread's active window when it
// is a toolkit window, else its first open toolkit window. An owned dialog opens over its
// owner, disables it while shown, takes no task bar entry and gives it back the focus.
HWND dialogowner()
{
    HWND active = GetActiveWindow();
    for (int slot = 1; slot <= guireg.nguiwindow; slot++)
        if (active && guireg.windows[slot].handle == active)
            return active;
    for (int slot = 1; slot <= guireg.nguiwindow; slot++) {
        HWND window = guireg.windows[slot].handle;
        if (window && IsWindow(window) && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
            return window;
    }
    return nullptr;
}

// Centres each dialog of this thread over its owner the first time it is activated, kept on
// the screen: left to themselves, dialogs open where the system puts them, the screen's corner.
class overowner {
public:
    explicit overowner(HWND owner)
    {
        if (owner)
            hook = SetWindowsHookExA(WH_CBT, activated, nullptr, GetCurrentThreadId());
        previous = current;
        current = this;
    }
    ~overowner()
    {
        current = previous;
        if (hook)
            UnhookWindowsHookEx(hook);
    }
    overowner(const overowner&) = delete;
    overowner& operator=(const overowner&) = delete;

private:
    static LRESULT CALLBACK activated(int code, WPARAM wparam, LPARAM lparam)
    {
        if (code == HCBT_ACTIVATE && current) {
            HWND dialog = reinterpret_cast<HWND>(wparam);
            HWND owner = GetWindow(dialog, GW_OWNER);
            char name[16] = {};
            GetClassNameA(dialog, name, sizeof name);
            if (owner && std::strcmp(name, "#32770") == 0 && !current->placed(dialog)) {
                centre(dialog, owner);
                if (!current->extension.empty() && !GetDlgItem(dialog, 0xFFFF) && !openproc) {
                    openextension = current->extension;
                    openproc = reinterpret_cast<WNDPROC>(
                        SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(withextension)));
                }
            }
        }
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }
    bool placed(HWND dialog)
    {
        for (HWND done : seen)
            if (done == dialog)
                return true;
        if (count < sizeof seen / sizeof seen[0])
            seen[count++] = dialog;
        return false;
    }
    static void centre(HWND dialog, HWND owner)
    {
        RECT d, o;
        if (!GetWindowRect(dialog, &d) || !GetWindowRect(owner, &o))
            return;
        int w = d.right - d.left, h = d.bottom - d.top;
        int x = (o.left + o.right - w) / 2, y = (o.top + o.bottom - h) / 2;
        int screenw = GetSystemMetrics(SM_CXSCREEN), screenh = GetSystemMetrics(SM_CYSCREEN);
        x = x > screenw - w ? screenw - w : x;
        y = y > screenh - h ? screenh - h : y;
        x = x < 0 ? 0 : x;
        y = y < 0 ? 0 : y;
        SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

public:
    std::string extension; // an open dialog's default extension, "" for none

private:
    // The open dialog finds "name" as "name.mora" when only that exists: the name in its field
    // gets the extension as its OK is pressed (the system's own default extension applies to
    // the save dialog only, the open dialog refusing the bare name first).
    static LRESULT CALLBACK withextension(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
    {
        WNDPROC next = openproc;
        if (message == WM_COMMAND && LOWORD(wparam) == IDOK)
            addextension(dialog);
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(next));
            openproc = nullptr;
        }
        return CallWindowProcA(next, dialog, message, wparam, lparam);
    }
    static void addextension(HWND dialog)
    {
        char typed[MAX_PATH] = {}, folder[MAX_PATH] = {};
        if (SendMessageA(dialog, CDM_GETSPEC, sizeof typed, reinterpret_cast<LPARAM>(typed)) <= 0
            || SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder)) <= 0)
            return;
        std::string name = typed;
        if (name.empty() || name.find_first_of(".*?\\/:\"") != std::string::npos)
            return;
        std::string path = std::string(folder) + "\\" + name;
        std::string withext = path + "." + openextension;
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES
            || GetFileAttributesA(withext.c_str()) == INVALID_FILE_ATTRIBUTES)
            return;
        if (HWND field = namefield(dialog))
            SetWindowTextA(field, (name + "." + openextension).c_str());
    }
    // The dialog's visible edit field: the file name.
    static HWND namefield(HWND dialog)
    {
        struct search {
            HWND found = nullptr;
            static BOOL CALLBACK each(HWND child, LPARAM param)
            {
                char name[16] = {};
                GetClassNameA(child, name, sizeof name);
                if (lstrcmpiA(name, "Edit") == 0 && IsWindowVisible(child)) {
                    reinterpret_cast<search*>(param)->found = child;
                    return FALSE;
                }
                return TRUE;
            }
        } s;
        EnumChildWindows(dialog, search::each, reinterpret_cast<LPARAM>(&s));
        return s.found;
    }

    static WNDPROC openproc;
    static std::string openextension;
    static overowner* current;
    overowner* previous = nullptr;
    HHOOK hook = nullptr;
    HWND seen[16] = {};
    std::size_t count = 0;
};
overowner* overowner::current = nullptr;
WNDPROC overowner::openproc = nullptr;
std::string overowner::openextension;

// A file dialog of this thread is open: a second one is not opened from under it.
bool choosing = false;

// The extension of a filter's first pattern when it names one ("*.mora" gives "mora"), so that
// a name typed without it is found (open) or given it (save).
std::string defaultextension(const std::string& list)
{
    std::string files = guifield(guifield(list, 1, ";"), 1, ",");
    if (files.size() < 3 || files.compare(0, 2, "*.") != 0)
        return std::string();
    std::string extension = files.substr(2);
    if (extension.find_first_of("*?.;") != std::string::npos)
        return std::string();
    return extension;
}

} // namespace

void guinotice(const std::string& message, const std::string& title)
{
    HWND owner = dialogowner();
    {
        overowner place(owner);
        MessageBoxA(owner, message.c_str(), title.c_str(), MB_TASKMODAL | MB_OK);
    }
    Sleep(200);
}

void guiconfirm(const std::string& message, const std::string& title, std::string& answer)
{
    HWND owner = dialogowner();
    int pressed;
    {
        overowner place(owner);
        pressed = MessageBoxA(owner, message.c_str(), title.c_str(), MB_TASKMODAL | MB_OKCANCEL);
    }
    answer = pressed == IDOK ? "yes" : "no";
    Sleep(200);
}

std::string guifield(const std::string& text, int n, const std::string& separator)
{
    if (n == 0)
        return std::string();
    std::string rest = text;
    for (int i = 1; i < n && !rest.empty(); i++) {
        std::string::size_type at = rest.find(separator);
        rest = at == std::string::npos ? std::string() : rest.substr(at + separator.size());
    }
    std::string::size_type at = rest.find(separator);
    if (at != std::string::npos)
        rest.resize(at);
    return rest;
}

bool preparefiledialog(const std::string& title, const std::string& pattern, filedialogsetup& setup)
{
    std::string::size_type slash = pattern.rfind('\\');
    std::string list = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    std::string directory = pattern.substr(0, pattern.size() - list.size());
    if (directory.empty())
        directory = currentdirectory();

    filterwriter filter(setup.filter);
    for (int k = 1;; k++) {
        std::string entry = guifield(list, k, ";");
        if (entry.empty())
            break;
        std::string files = guifield(entry, 1, ",");
        std::string description = guifield(entry, 2, ",");
        if (!filter.text(description + " (" + files + ")"))
            return false;
        filter.zero();
        if (!filter.text(files))
            return false;
        filter.zero();
    }
    if (!filter.text("All  (*.*)"))
        return false;
    filter.zero();
    if (!filter.text("*.*"))
        return false;
    filter.zero();
    filter.zero();

    copycut(setup.title, sizeof setup.title, title);
    copycut(setup.extension, sizeof setup.extension, defaultextension(list));
    copycut(setup.directory, sizeof setup.directory, directory);
    setup.file[0] = '\0';
    setup.save = title.find("save") != std::string::npos;

    OPENFILENAMEA& dialog = setup.dialog;
    dialog = OPENFILENAMEA{};
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A; // the 76-byte form
    dialog.hwndOwner = dialogowner();
    dialog.hInstance = guisetup.instance;
    dialog.lpstrFilter = setup.filter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = setup.file;
    dialog.nMaxFile = sizeof setup.file;
    dialog.lpstrInitialDir = setup.directory;
    dialog.lpstrTitle = setup.title;
    dialog.lpstrDefExt = setup.extension[0] ? setup.extension : nullptr;
    // A save dialog that insists on an existing file could never save a new one.
    dialog.Flags = setup.save ? OFN_EXPLORER | OFN_PATHMUSTEXIST : OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    return true;
}

std::string guifiledialog(const std::string& title, const std::string& pattern)
{
    if (choosing)
        return std::string();
    filedialogsetup setup;
    if (!preparefiledialog(title, pattern, setup))
        return std::string();
    BOOL chosen;
    {
        choosing = true;
        overowner place(setup.dialog.hwndOwner);
        if (!setup.save)
            place.extension = setup.extension;
        chosen = setup.save ? GetSaveFileNameA(&setup.dialog) : GetOpenFileNameA(&setup.dialog);
        choosing = false;
    }
    if (!chosen)
        return std::string();
    setup.file[sizeof setup.file - 1] = '\0';
    return setup.file;
}

int imax(int a, int b) { return a >= b ? a : b; }

int imin(int a, int b) { return a <= b ? a : b; }
