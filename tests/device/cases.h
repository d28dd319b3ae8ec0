// Requests and what PLUG_INIT must make of them, shared by the core's tests and the tests of
// the DLL's export.
#pragma once
#include <cstdint>

struct buffercase {
    int32_t count, frames; // asked for
    int32_t grantedcount, grantedframes, bytes; // what comes back
};

// Both limits of the count and of the length, just inside and outside each, and the ends of
// the 32-bit range: bytes must always be 4 x frames and never wrap.
inline const buffercase buffercases[] = {
    {0, 10, 3, 64, 256},
    {2, 1024, 3, 1024, 4096},
    {3, 100000, 3, 100000, 400000},
    {512, 64, 512, 64, 256},
    {1000, 63, 512, 64, 256},
    {-1, -1, 3, 64, 256},
    {INT32_MIN, INT32_MIN, 3, 64, 256},
    {INT32_MAX, 536870911, 512, 536870911, 2147483644},
    {4, 536870912, 4, 536870911, 2147483644},
    {4, 1073741824, 4, 536870911, 2147483644},
    {4, INT32_MAX, 4, 536870911, 2147483644},
};
