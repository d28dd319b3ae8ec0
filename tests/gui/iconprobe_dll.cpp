// A DLL built on the toolkit as the effect plug-ins are: its module start-up runs the
// toolkit's under the loader lock, and it opens a window on request.
#include <windows.h>

#include "gui/gui.h"

extern "C" __declspec(dllexport) HWND probeopen()
{
    guiinit();
    openwindow("win", "icon probe", 30, 30, 240, 120, WS_OVERLAPPEDWINDOW, 0);
    return guihandle("win");
}

extern "C" __declspec(dllexport) void probeclose() { guiclose("nomsg"); }

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        guistartup(module);
    return TRUE;
}
