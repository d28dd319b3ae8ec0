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
