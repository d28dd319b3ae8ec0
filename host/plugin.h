// An effect DLL loaded by its path (UTF-8, made whole by utf8fullpath), as plughost's modes
// load it. Which effect it is follows from the name its export table gives it (a renamed copy
// keeps it), else from its file name; the effect's description names its settings file and
// its per-sample export: velmora's C-convention "pluginproc", velbrin's standard-call
// "pluginproc@4" that removes its own argument. The messages are the ones every mode gives.
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>

#include "common/description.h"
#include "common/paths.h"
#include "host/effects.h"
#include "host/exported.h"
#include "host/widepath.h"

struct plugin {
    using cproc = float(__cdecl*)(float);
    using stdproc = float(__stdcall*)(float);
    using initproc = int(__cdecl*)();

    HMODULE dll = nullptr;
    const effectdescription* effect = nullptr;
    initproc init = nullptr;
    cproc c = nullptr;
    stdproc std = nullptr;

    float operator()(float sample) const { return c ? c(sample) : std(sample); }
    bool echo() const { return effect && std::string(effect->name) == "velmora"; }
};

// The effect a loaded DLL is, or null.
inline const effectdescription* effectof(HMODULE dll, const std::string& path)
{
    const effectdescription* e = effectnamed(exportname(dll));
    return e ? e : effectnamed(path);
}

// Any DLL by its full path (a bare name would make Windows search its folders, plughost's own
// first, and load whatever DLL of that name it finds there), or null with the message.
inline HMODULE loaddll(const std::string& path)
{
    HMODULE dll = LoadLibraryW(widetext(path).c_str());
    if (!dll)
        std::fprintf(stderr, "plughost: cannot load %s: %s\n", path.c_str(), errortext(GetLastError()).c_str());
    return dll;
}

inline bool loadplugin(const std::string& path, plugin& p)
{
    p.dll = loaddll(path);
    if (!p.dll)
        return false;
    p.init = exported<plugin::initproc>(p.dll, "plugininit");
    p.effect = effectof(p.dll, path);
    if (p.effect && p.effect->stdcallsample)
        p.std = exported<plugin::stdproc>(p.dll, p.effect->sampleexport);
    else if (p.effect)
        p.c = exported<plugin::cproc>(p.dll, p.effect->sampleexport);
    if (!p.effect) {
        std::fprintf(stderr,
                     "plughost: %s exports neither pluginproc nor pluginproc@4: it is "
                     "neither velmora.dll nor velbrin.dll\n",
                     path.c_str());
        return false;
    }
    if (!p.c && !p.std) {
        std::fprintf(stderr, "plughost: %s is %s but exports no %s\n", path.c_str(), p.effect->dllname,
                     p.effect->sampleexport);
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
    return folder + p.effect->settingsname;
}

// This program's own file, which no output may replace.
inline std::string selfpath()
{
    std::wstring path(32768, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    path.resize(n < path.size() ? n : 0);
    return utf8text(path);
}
