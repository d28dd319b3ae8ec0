// The echo engine: four taps over static delay lines, one sample per call.
// No Win32 here: the shell wraps it, and the tests drive it natively.
#pragma once
#include <cstdint>

constexpr int32_t linelength = 192000;  // samples per delay line; positions wrap
constexpr int32_t longestdelay = 191996; // line length minus 4
constexpr int32_t shortestdelay = 2;
constexpr double tapconstant = 0.0000001; // added to every tap output

// The parameters. Taps are numbered 1 to 4; slot 0 is never read. Writers change them only
// while they hold the writer lock, and then call updateecho before letting go of it.
struct echoparams {
    float tapvol[5];      // linear volume, 1.0 = 100 %
    float tapdelay[5];    // milliseconds
    float tapfeedback[5];
    int32_t tapon[5];     // 1 = on, anything else = off
    int32_t echotype;     // 1 off, 2 combine, 3 serial; anything else is silence
};

// What updateecho derives from the parameters.
struct echoderived {
    int32_t tapsamples[5]; // delay in samples (calls), always even, 2..191996
    float maxvol;          // greatest volume of a tap that is on, at least 0.001
    float sumvol;          // 0.001 plus the volumes of the taps that are on
    int32_t activetaps;
};

extern echoparams echo;
extern echoderived derived; // as of the last updateecho

// Derives the values above and publishes them with the parameters to the audio thread,
// which takes the whole update at its next sample and from then on reads every line as
// freshly cleared. The caller holds the writer lock.
void updateecho();

// The start values of module start-up: every tap off at volume 1.0, 100 ms, feedback 0.5.
void echostartup();

// One sample. The host's audio thread is the only caller.
extern "C" float pluginproc(float sample);
