// Module start-up of an effect library and the path of its own file.
#include <windows.h>

#include <string>

#include "paths.h"
#include "plugin.h"
#include "writerlock.h"

namespace {

HMODULE module;

void modulestartup()
{
    // The C run-time is already set up: the CRT's own entry point runs before DllMain.
    // Looking ourselves up by address takes one reference that is never given back, so the
    // library stays loaded until the process ends.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCSTR>(&module), &module))
        module = GetModuleHandleA(nullptr);
    writeguard guard;
    pluginstartup();
    inipath = settingsname;
}

// The full path of this library, however long: the buffer grows until the name fits.
std::string modulepath()
{
    std::string path(260, '\0');
    for (;;) {
        DWORD n = GetModuleFileNameA(module, &path[0], static_cast<DWORD>(path.size()));
        if (n == 0)
            return std::string();
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

std::string findinipath()
{
    std::string path = modulepath();
    writeguard guard;
    setpaths(path, settingsname);
    return inipath;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        modulestartup();
    return TRUE;
}
