#include "shell/editing.h"

#include <windows.h>

#include "common/paths.h"
#include "common/writerlock.h"
#include "gui/gui.h"

namespace {

std::string folder()
{
    writeguard guard;
    return plugindir;
}

// The library's paths are UTF-8 and the toolkit speaks the ANSI code page: texts cross
// between the two here.
std::string narrow(const std::wstring& text, UINT page)
{
    int n = WideCharToMultiByte(page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(page, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::string ansi(const std::string& utf8) { return narrow(widetext(utf8), CP_ACP); }
std::string utf8(const std::string& ansitext)
{
    int n = MultiByteToWideChar(CP_ACP, 0, ansitext.data(), static_cast<int>(ansitext.size()), nullptr, 0);
    if (n <= 0)
        return std::string();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansitext.data(), static_cast<int>(ansitext.size()), &wide[0], n);
    return utf8text(wide);
}

// The dialog is given its folder and never needs the current folder changed. The common
// dialog itself makes the folder it shows the current one while it is open (Wine at once,
// Windows as the user browses) and leaves it at the chosen file's folder: it is put back.
std::string choose(const std::string& title, const std::string& pattern)
{
    std::wstring current(32768, L'\0');
    DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(current.size()), &current[0]);
    current.resize(n < current.size() ? n : 0);
    std::string chosen = utf8(guifiledialog(title, ansi(pattern)));
    if (!current.empty())
        SetCurrentDirectoryW(current.c_str());
    return chosen;
}

bool confirm(const std::string& message, const std::string& title)
{
    std::string answer;
    guiconfirm(ansi(message), title, answer);
    return answer == "yes";
}

void notice(const std::string& message, const std::string& title) { guinotice(ansi(message), title); }

const presetdialogs dialogs = {choose, confirm, notice};

} // namespace

std::string editorcaption(const std::string& filename)
{
    std::string dir = folder();
    return ansi(dir.substr(dir.rfind('\\') + 1) + "/" + filename);
}

std::string presetfolder()
{
    std::string save = folder() + "\\save";
    DWORD attributes = GetFileAttributesW(widetext(save).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::string();
    return save;
}

const presetdialogs& toolkitdialogs() { return dialogs; }

void extrarow(const parameter& p, const std::string& control, guiproc proc, int y)
{
    if (p.kind == paramkind::toggle) {
        checkbox(control, p.name, proc, 20, y, 200, 20);
        return;
    }
    statictext(control + ".name", p.name, 20, y + 3, 120, 16, 0);
    combobox(control, proc, 150, y, 80, 300);
}
