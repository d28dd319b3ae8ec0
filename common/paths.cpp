/*
 * Derives the library's folder and settings path from the module's path and, on Windows, converts
 * between UTF-8 and UTF-16 with a measuring call followed by a converting one.
 */
#include "common/paths.h"

#ifdef _WIN32
#include <windows.h>
#endif

std::string plugindir;
std::string inipath;

void setpaths(const std::string& modulepath, const char* settingsname)
{
    auto slash = modulepath.rfind('\\');
    // With the settings name velmora.ini, C:\fx\velmora.dll gives the folder C:\fx and the
    // settings path C:\fx/velmora.ini.
    plugindir = slash == std::string::npos ? std::string() : modulepath.substr(0, slash);
    inipath = plugindir + "/" + settingsname;
}

#ifdef _WIN32
std::wstring widetext(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    for (UINT page : {static_cast<UINT>(CP_UTF8), static_cast<UINT>(CP_ACP)}) {
        // The flag makes malformed UTF-8 fail instead of being converted with replacement
        // characters, and that failure is what moves the loop on to the ANSI code page.
        DWORD flags = page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
        int n = MultiByteToWideChar(page, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
        if (n <= 0)
            continue;
        std::wstring wide(static_cast<size_t>(n), L'\0');
        MultiByteToWideChar(page, flags, text.data(), static_cast<int>(text.size()), &wide[0], n);
        return wide;
    }
    return std::wstring();
}

std::string utf8text(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string utf8(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], n, nullptr, nullptr);
    return utf8;
}
#endif
