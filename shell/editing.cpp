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
// between the two here. A text that is not UTF-8 is taken as ANSI.
std::wstring wide(const std::string& text, UINT page = CP_UTF8)
{
    DWORD flags = page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
    int n = MultiByteToWideChar(page, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0)
        return page == CP_UTF8 && !text.empty() ? wide(text, CP_ACP) : std::wstring();
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(page, flags, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

std::string narrow(const std::wstring& text, UINT page)
{
    int n = WideCharToMultiByte(page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(page, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr,
                        nullptr);
    return out;
}

std::string ansi(const std::string& utf8) { return narrow(wide(utf8), CP_ACP); }
std::string utf8(const std::string& ansitext) { return narrow(wide(ansitext, CP_ACP), CP_UTF8); }

std::string choose(const std::string& title, const std::string& pattern)
{
    return utf8(guifiledialog(title, ansi(pattern)));
}

bool confirm(const std::string& message, const std::string& title)
{
    std::string answer;
    guiconfirm(ansi(message), title, answer);
    return answer == "yes";
}

void notice(const std::string& message, const std::string& title)
{
    guinotice(ansi(message), title);
}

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
    DWORD attributes = GetFileAttributesW(wide(save).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::string();
    return save;
}

const presetdialogs& toolkitdialogs() { return dialogs; }
