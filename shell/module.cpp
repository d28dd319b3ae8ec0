// Module start-up of an effect library, the path of its own file, and plugininit.
#include <windows.h>

#include <atomic>
#include <string>

#include "common/paths.h"
#include "common/writerlock.h"
#include "gui/gui.h"
#include "shell/effect.h"
#include "shell/exports.h"
#include "shell/module.h"

namespace {

HMODULE module;

// The settings file was there when plugininit last looked, but could not be read (held open
// by another program for a moment, as virus scanners and backup tools do, or a folder).
std::atomic<bool> unread{false};

// Only a file that is surely not there counts as missing.
bool present(const std::string& path)
{
    if (GetFileAttributesW(widetext(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

// Runs under the loader lock: nothing here loads a library or waits for a thread.
void modulestartup()
{
    // The C run-time is already set up: the CRT's own entry point runs before DllMain.
    // Looking ourselves up by address takes one reference that is never given back, so the
    // library stays loaded until the process ends.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&module), &module))
        module = GetModuleHandleA(nullptr);
    guistartup(module);
    writeguard guard;
    effectstartup();
    editorlists();
    inipath = settingsname;
}

// The full path of this library, however long (the buffer grows until the name fits), in
// UTF-8: the ANSI form would turn every letter outside the code page into "?", and the
// settings file beside the library would never be found.
std::string modulepath()
{
    std::wstring path(260, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(module, &path[0], static_cast<DWORD>(path.size()));
        if (n == 0)
            return std::string();
        if (n < path.size()) {
            path.resize(n);
            return utf8text(path);
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

HMODULE pluginmodule() { return module; }

std::string findinipath()
{
    std::string path = modulepath();
    writeguard guard;
    setpaths(path, settingsname);
    return inipath;
}

bool settingsunread() { return unread.load(); }

// No C++ exception may leave an export: the host is not written in C++ and cannot catch it,
// so one would end the host's process. A failure that throws (memory, say) reads as no
// readable settings file, and one that may be there as unread.
extern "C" int plugininit()
{
    try {
        std::string path = findinipath();
        settingsresult result = loadsettings(path);
        unread.store(result == nosettings && present(path));
        return result;
    } catch (...) {
        unread.store(true);
        return nosettings;
    }
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        try {
            modulestartup();
        } catch (...) {
            // What was set up stays; the rest keeps its static start (silence).
        }
    }
    return TRUE;
}
