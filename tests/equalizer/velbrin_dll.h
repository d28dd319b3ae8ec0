// velbrin.dll loaded the way a host loads it: a copy in a folder of its own (a library stays
// loaded, so each folder is loaded once per process), with its exports as they really are.
#pragma once
#include <windows.h>

#include <string>

struct velbrin {
    HMODULE dll = nullptr;
    std::string folder;
    int(__cdecl* plugininit)() = nullptr;
    float(__stdcall* pluginproc)(float) = nullptr;
    float(__cdecl* mypluginproc)(const float*) = nullptr;
};

template <class function>
function exported(HMODULE dll, const char* name)
{
    return reinterpret_cast<function>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

inline bool writebytes(const std::string& path, const std::string& bytes)
{
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    return CloseHandle(f) && ok;
}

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
