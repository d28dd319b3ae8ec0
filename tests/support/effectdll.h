// An effect DLL with its exports as they really are, for the Windows-side tests of both
// effects: velmora's pluginproc takes the C convention, velbrin's ("pluginproc@4") the standard
// call, and both read their settings file from the DLL's own folder.
#pragma once
#include <windows.h>

#include <string>

#include "common/paths.h"
#include "common/values.h"
#include "host/exported.h"
#include "tests/support/check.h"
#include "tests/support/plugincopy.h"

namespace effectdll {

struct velmora {
    using procedure = float(__cdecl*)(float);
    static constexpr const char* dll = "velmora.dll";
    static constexpr const char* ini = "velmora.ini";
    static constexpr const char* proc = "pluginproc";
};

struct velbrin {
    using procedure = float(__stdcall*)(float);
    static constexpr const char* dll = "velbrin.dll";
    static constexpr const char* ini = "velbrin.ini";
    static constexpr const char* proc = "pluginproc@4";
};

template <class effect> struct library {
    HMODULE dll = nullptr;
    std::string folder;
    int(__cdecl* plugininit)() = nullptr;
    typename effect::procedure pluginproc = nullptr;
    float(__cdecl* mypluginproc)(const float*) = nullptr;
    int(__cdecl* startpluginmain)() = nullptr;
    int(__cdecl* closepluginmain)() = nullptr;
};

// The exports of a loaded DLL; all null when dll is.
template <class effect> library<effect> exports(HMODULE dll, const std::string& folder)
{
    library<effect> v;
    v.folder = folder;
    v.dll = dll;
    if (dll) {
        v.plugininit = exported<int(__cdecl*)()>(dll, "plugininit");
        v.pluginproc = exported<typename effect::procedure>(dll, effect::proc);
        v.mypluginproc = exported<float(__cdecl*)(const float*)>(dll, "mypluginproc");
        v.startpluginmain = exported<int(__cdecl*)()>(dll, "startpluginmain");
        v.closepluginmain = exported<int(__cdecl*)()>(dll, "closepluginmain");
    }
    return v;
}

// The folder, made if need be, with no settings file and nothing in its place.
template <class effect> std::string freshfolder(const std::string& folder)
{
    return plugincopy::freshfolder(folder, effect::ini);
}

// A copy of the DLL in the folder, under the given name, loaded as a host loads it.
template <class effect>
library<effect> loadcopy(const std::string& dllpath, const std::string& folder, const std::string& name = effect::dll)
{
    return exports<effect>(plugincopy::load(dllpath, folder, name), folder);
}

// A folder named in letters outside the ANSI code page, under parent: the DLL, copied there
// by its wide name, reads the settings there (whose type reads as the value that passes 0.125
// through unchanged) and writes them back there when its editor closes, ending in typeline.
// Skips when the ANSI code page holds the name's letters after all.
template <class effect>
void outsideansi(const std::string& dllpath, const std::wstring& parent, const wchar_t* name,
                 const std::string& settings, const std::string& typeline)
{
    BOOL lossy = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name, -1, nullptr, 0, nullptr, &lossy);
    if (!lossy)
        check::skip("the ANSI code page " + std::to_string(GetACP()) + " holds these letters");
    const std::wstring folder = parent + L"\\" + name;
    const std::wstring dll = folder + L"\\" + widetext(effect::dll);
    const std::string ini = utf8text(folder) + "\\" + effect::ini;
    CreateDirectoryW(folder.c_str(), nullptr);
    EXPECT_TRUE(CopyFileW(widetext(dllpath).c_str(), dll.c_str(), FALSE) && writefile(ini, settings))
        << "cannot make " << utf8text(folder);
    library<effect> v = exports<effect>(LoadLibraryW(dll.c_str()), utf8text(folder));
    EXPECT_TRUE(v.dll != nullptr) << "LoadLibraryW, error " << GetLastError();
    if (!v.dll)
        return;
    EXPECT_EQ(v.plugininit(), 0) << v.folder;
    EXPECT_EQ(v.pluginproc(0.125f), 0.125f) << "the type read from " << ini;
    v.startpluginmain();
    v.closepluginmain();
    std::string after;
    EXPECT_TRUE(readfile(ini, after)) << ini;
    EXPECT_EQ(after.substr(after.size() - typeline.size()), typeline) << "the editor did not write " << ini;
}

} // namespace effectdll
