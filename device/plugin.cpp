// plug-tesh.dll: the six PLUG_* exports over the portable core. The only state that changes
// after load is last_error; the one lock below guards every copy into and out of it.
#include <windows.h>
#include <mmsystem.h>

#include "device/record.h"

namespace {

// device_name is set at load and never changes; last_error is written by a failed
// PLUG_ISANY and read by PLUG_ERROR, on any thread, and only while textlock is held.
struct devicestate {
    char device_name[64];
    char last_error[128];
};

devicestate state = {"vsti", ""};

CRITICAL_SECTION textlock;

// PLUG_ERROR's 12-byte descriptor lives here, one per thread (libgcc's emulated thread-local
// storage, given back when the thread ends). With a single shared descriptor, a second
// thread's call could overwrite the words that the first thread's caller has not read yet,
// and both callers would take over, and free, the same characters while the first text
// leaked. A thread's descriptor stays valid until that thread calls PLUG_ERROR again, which
// is as long as the receiver needs it: it takes the three words over at once.
thread_local textdescriptor errortext;

} // namespace

extern "C" {

// No C++ exception may leave an export (the sound library cannot catch one, and it would end
// its process). The core allocates only with malloc and throws nothing today; the guards
// keep it so whatever the core becomes, each turning a failure into the export's own answer.
int32_t __stdcall PLUG_ISANY(device_record* record)
{
    try {
        offerdevice(*record, state.device_name);
        if (waveOutGetNumDevs() >= 1)
            return 1;
        EnterCriticalSection(&textlock);
        copytext(state.last_error, sizeof state.last_error, "mm:error no devices!");
        LeaveCriticalSection(&textlock);
    } catch (...) {
    }
    return 0;
}

int32_t __stdcall PLUG_INIT(device_record* record)
{
    try {
        opendevice(*record, state.device_name);
    } catch (...) {
    }
    return 1;
}

// Nothing is ever opened, so starting, stopping and closing have nothing to do.
int32_t __stdcall PLUG_START() { return 1; }
int32_t __stdcall PLUG_STOP() { return 1; }
int32_t __stdcall PLUG_EXIT() { return 1; }

textdescriptor* __stdcall PLUG_ERROR()
{
    textdescriptor text = {nullptr, temporarytext, 0}; // an empty text
    EnterCriticalSection(&textlock);
    try {
        text = newtext(state.last_error);
    } catch (...) {
    }
    LeaveCriticalSection(&textlock);
    errortext = text;
    return &errortext;
}

// The C run-time is set up by its own entry point before this runs.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH)
        InitializeCriticalSection(&textlock);
    // On FreeLibrary the lock goes with the library; at process exit other threads may have
    // been stopped anywhere, so it is left alone.
    if (reason == DLL_PROCESS_DETACH && !reserved)
        DeleteCriticalSection(&textlock);
    return TRUE;
}

} // extern "C"
