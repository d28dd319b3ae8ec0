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
    explicit filterwriter(char (&buffer)[256]) : buffer(buffer) {}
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

} // namespace

void guinotice(const std::string& message, const std::string& title)
{
    MessageBoxA(nullptr, message.c_str(), title.c_str(), MB_TASKMODAL | MB_OK);
    Sleep(200);
}

void guiconfirm(const std::string& message, const std::string& title, std::string& answer)
{
    int pressed = MessageBoxA(nullptr, message.c_str(), title.c_str(), MB_TASKMODAL | MB_OKCANCEL);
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
    copycut(setup.directory, sizeof setup.directory, directory);
    setup.file[0] = '\0';
    setup.save = title.find("save") != std::string::npos;

    OPENFILENAMEA& dialog = setup.dialog;
    dialog = OPENFILENAMEA{};
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A; // the 76-byte form
    dialog.hwndOwner = nullptr;
    dialog.hInstance = guisetup.instance;
    dialog.lpstrFilter = setup.filter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = setup.file;
    dialog.nMaxFile = sizeof setup.file;
    dialog.lpstrInitialDir = setup.directory;
    dialog.lpstrTitle = setup.title;
    // A save dialog that insists on an existing file could never save a new one.
    dialog.Flags = setup.save ? OFN_EXPLORER | OFN_PATHMUSTEXIST
                              : OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    return true;
}

std::string guifiledialog(const std::string& title, const std::string& pattern)
{
    filedialogsetup setup;
    if (!preparefiledialog(title, pattern, setup))
        return std::string();
    BOOL chosen = setup.save ? GetSaveFileNameA(&setup.dialog) : GetOpenFileNameA(&setup.dialog);
    if (!chosen)
        return std::string();
    setup.file[sizeof setup.file - 1] = '\0';
    return setup.file;
}

int imax(int a, int b) { return a >= b ? a : b; }

int imin(int a, int b) { return a <= b ? a : b; }
