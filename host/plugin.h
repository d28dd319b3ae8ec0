// An effect DLL loaded by its path (UTF-8, made whole by utf8fullpath), as plughost's modes
// load it, with its two ways of taking a sample: velmora exports a C-convention "pluginproc",
// velbrin a standard-call "pluginproc@4" that removes its own argument; which one is found
// decides how every sample is passed. The messages are the ones every mode gives.
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>

#include "common/paths.h"
#include "host/exported.h"
#include "host/widepath.h"

struct plugin {
    using cproc = float(__cdecl*)(float);
    using stdproc = float(__stdcall*)(float);
    using initproc = int(__cdecl*)();

    HMODULE dll = nullptr;
    initproc init = nullptr;
    cproc c = nullptr;
    stdproc std = nullptr;

    float operator()(float sample) const { return c ? c(sample) : std(sample); }
};

inline bool loadplugin(const std::string& path, plugin& p)
{
    p.dll = LoadLibraryW(widetext(path).c_str());
    if (!p.dll) {
        std::fprintf(stderr, "plughost: cannot load %s: %s\n", path.c_str(),
                     errortext(GetLastError()).c_str());
        return false;
    }
    p.init = exported<plugin::initproc>(p.dll, "plugininit");
    p.c = exported<plugin::cproc>(p.dll, "pluginproc");
    if (!p.c)
        p.std = exported<plugin::stdproc>(p.dll, "pluginproc@4");
    if (!p.c && !p.std) {
        std::fprintf(stderr, "plughost: %s exports neither pluginproc nor pluginproc@4\n",
                     path.c_str());
        return false;
    }
    return true;
}

// The settings file the plug-in reads: beside the library, named after the effect (a renamed
// velmora.dll still reads velmora.ini).
inline std::string settingspath(const std::string& dllpath, const plugin& p)
{
    std::string folder = utf8text(folderof(widetext(dllpath)));
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    return folder + (p.c ? "velmora.ini" : "velbrin.ini");
}

// This program's own file, which no output may replace.
inline std::string selfpath()
{
    std::wstring path(32768, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    path.resize(n < path.size() ? n : 0);
    return utf8text(path);
}
