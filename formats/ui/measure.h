// What the editors draw, measured through the effects' own engines (never the audio thread's:
// each measurement makes an engine of its own), from the parameters' values in the order of
// each effect's table. Portable: no UI here, so a test measures exactly what an editor draws.
#pragma once
#include <vector>

// count frequencies from 20 Hz to 20 kHz, evenly spaced on a logarithmic axis.
std::vector<double> logfrequencies(int count);

// velbrin's magnitude in dB at each frequency for those values at that rate, as plughost plot
// measures the DLL: the response to an impulse on the left channel over one second, less the
// output of a run of zeros (the bank's small offset), transformed directly at each frequency.
// Frequencies at or above half the rate are left out of the result.
std::vector<double> eqresponse(const std::vector<double>& values, int rate, const std::vector<double>& frequencies);

// The peak of velbrin's impulse response, in samples after the impulse: the delay the bank
// adds to what it passes.
int eqlatency(const std::vector<double>& values, int rate);

// velmora's output for an impulse on the left channel, frames long, less a run of zeros:
// the louder of the two channels at each frame.
std::vector<float> echotrain(const std::vector<double>& values, int rate, int frames);
