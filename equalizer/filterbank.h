// The filter bank: each sample split into low, mid and high bands by two cascades of one to
// five one-pole low-pass sections, weighted, added and scaled by the output gain. Two
// channel records serve the two channels of an interleaved stereo stream in turn.
// No Win32 here: the shell wraps it, and the tests drive it natively.
#pragma once
#include <cstdint>

// velbrin's pluginproc removes its own argument (standard call) on 32-bit Windows; elsewhere
// there is only the one convention.
#if defined(_WIN32) && defined(__i386__)
#define eqstdcall __stdcall
#else
#define eqstdcall
#endif

constexpr double eqoffset = 0.00001; // added in the first section of each cascade

// What the audio thread reads, as one designfilters (or an output gain change) left it.
struct eqfilter {
    float lowcoef;
    float highcoef;
    float gainlow;
    float gainmid;
    float gainhigh;
    float outgain;
    int32_t order;
    int32_t type;
    uint32_t design; // counts the designs; a new count restarts the filter memory
};

// Hands a whole filter to the audio thread, which takes it at its next sample. The caller
// holds the writer lock.
void publishfilter(const eqfilter& f);

// One sample. The host's audio thread is the only caller.
extern "C" float eqstdcall pluginproc(float sample);
