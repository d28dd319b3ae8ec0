// A stand-in for winmm.dll, beside the test program that needs it and loaded only with
// WINEDLLOVERRIDES=winmm=n: its device count is whatever the test last set, so the count
// can change within one process, which Wine's own winmm never does.
static unsigned int devices = 0;

extern "C" {

unsigned int __stdcall waveOutGetNumDevs() { return devices; }

void __stdcall setdevicecount(unsigned int count) { devices = count; }
}
