/*
 * Stands between the program's UTF-8 strings and the wide-character calls of Windows: the command
 * line, full paths, opening files, file identity and system error messages. Paths are widened just
 * before a call and results turned back into UTF-8 after it, while folderof and nameof work on
 * wide paths alone.
 */
#include "host/widepath.h"

#include <shellapi.h>

#include "common/paths.h"

void readarguments(utf8arguments& args)
{
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    args.texts.clear();
    for (int i = 0; wide && i < count; i++)
        args.texts.push_back(utf8text(wide[i]));
    if (wide)
        LocalFree(wide);
    // Pointers are taken only once texts is complete, since a growing vector moves its strings.
    // They stay valid only while texts is left unchanged.
    args.pointers.clear();
    for (std::string& text : args.texts)
        args.pointers.push_back(&text[0]);
    // The closing null mirrors argv, so pointers holds one entry more than there are arguments.
    args.pointers.push_back(nullptr);
}

std::wstring widefullpath(const std::string& path)
{
    std::wstring wide = widetext(path);
    DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return wide;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(wide.c_str(), n, &full[0], nullptr);
    // The first call counts the terminating null, a successful second one does not: "C:\a" gives
    // 5, then 4. A result that is not smaller means the path no longer fits.
    if (n == 0 || n >= full.size())
        return wide;
    full.resize(n);
    return full;
}

std::string utf8fullpath(const std::string& path) { return utf8text(widefullpath(path)); }

std::wstring folderof(const std::wstring& path)
{
    size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return std::wstring(L".");
    // "C:" alone would name the drive's current folder, not its root.
    if (slash > 0 && path[slash - 1] == L':')
        return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

std::wstring nameof(const std::wstring& path)
{
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

FILE* openfile(const std::string& path, const wchar_t* mode) { return _wfopen(widetext(path).c_str(), mode); }

bool identify(const std::wstring& path, fileidentity& id)
{
    // No access asked for, only the attributes: this opens files that others hold open
    // without sharing, and folders too (backup semantics).
    HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    bool ok = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    if (!ok)
        return false;
    // Volume and index together tell whether two spellings name one file. id is written only on
    // success.
    id.volume = info.dwVolumeSerialNumber;
    id.high = info.nFileIndexHigh;
    id.low = info.nFileIndexLow;
    id.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    id.readonly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    return true;
}

std::string errortext(DWORD error)
{
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the call stores a pointer to its own buffer in text, hence the cast and
    // the LocalFree.
    DWORD n
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring wide = n && text ? std::wstring(text, n) : std::wstring();
    if (text)
        LocalFree(text);
    while (!wide.empty()
           && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ' || wide.back() == L'.'))
        wide.pop_back();
    std::string utf8 = utf8text(wide);
    return (utf8.empty() ? "Windows error" : utf8) + " (" + std::to_string(error) + ")";
}
