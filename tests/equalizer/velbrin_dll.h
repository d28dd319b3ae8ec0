// velbrin.dll loaded the way a host loads it, with its exports as they really are.
#pragma once
#include <windows.h>

#include <string>

#include "host/exported.h"
#include "tests/support/plugincopy.h"

struct velbrin {
    HMODULE dll = nullptr;
    std::string folder;
    int(__cdecl* plugininit)() = nullptr;
    float(__stdcall* pluginproc)(float) = nullptr;
    float(__cdecl* mypluginproc)(const float*) = nullptr;
};

// An empty folder: no settings file and nothing in its place.
inline std::string freshfolder(const std::string& path) { return plugincopy::freshfolder(path, "velbrin.ini"); }

inline velbrin loadcopy(const std::string& dllpath, const std::string& folder)
{
    velbrin v;
    v.folder = folder;
    v.dll = plugincopy::load(dllpath, folder, "velbrin.dll");
    if (v.dll) {
        v.plugininit = exported<int(__cdecl*)()>(v.dll, "plugininit");
        v.pluginproc = exported<float(__stdcall*)(float)>(v.dll, "pluginproc@4");
        v.mypluginproc = exported<float(__cdecl*)(const float*)>(v.dll, "mypluginproc");
    }
    return v;
}
