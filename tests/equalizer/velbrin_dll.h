// velbrin.dll loaded the way a host loads it: a copy in a folder of its own (a library stays
// loaded, so each folder is loaded once per process), with its exports as they really are.
#pragma once
#include <windows.h>

#include <string>

#include "host/exported.h"
#include "common/values.h"

struct velbrin {
    HMODULE dll = nullptr;
    std::string folder;
    int(__cdecl* plugininit)() = nullptr;
    float(__stdcall* pluginproc)(float) = nullptr;
    float(__cdecl* mypluginproc)(const float*) = nullptr;
};

// An empty folder: no settings file and nothing in its place.
inline std::string freshfolder(const std::string& path)
{
    CreateDirectoryA(path.c_str(), nullptr);
    std::string ini = path + "\\velbrin.ini";
    DeleteFileA(ini.c_str());
    RemoveDirectoryA(ini.c_str());
    return path;
}

inline velbrin loadcopy(const std::string& dllpath, const std::string& folder)
{
    velbrin v;
    v.folder = folder;
    std::string copy = folder + "\\velbrin.dll";
    if (!CopyFileA(dllpath.c_str(), copy.c_str(), FALSE))
        return v;
    v.dll = LoadLibraryA(copy.c_str());
    if (v.dll) {
        v.plugininit = exported<int(__cdecl*)()>(v.dll, "plugininit");
        v.pluginproc = exported<float(__stdcall*)(float)>(v.dll, "pluginproc@4");
        v.mypluginproc = exported<float(__cdecl*)(const float*)>(v.dll, "mypluginproc");
    }
    return v;
}
