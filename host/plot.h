// "plughost plot <plugin.dll> <out.svg> [title]": a picture of what an effect does with the
// settings file beside it, measured through the DLL's own pluginproc. The equalizer's is the
// magnitude response of each channel over 20 Hz to 20 kHz, the echo's its impulse response,
// level over time. The measuring and the pictures are offered here for the tests as well.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "common/rates.h"
#include "echo/engine.h"

constexpr double framerate = rates::standard; // the DLLs' frames per second

// The interleaved stream's answer to an impulse 1.0 on one channel: stream[c][k] is the output
// k calls after the impulse, which is call c of a fresh start (c = 0 the left channel, 1 the
// right one; zeros everywhere else), less the output at the same call of a run of zeros, so
// that the small constants the effects add to every output fall away. Even k are the
// impulse's own channel, odd k the other one.
struct impulseresponses {
    std::vector<double> stream[2];
    bool finite = true; // false when some output was infinite or not a number
};

using sampleproc = std::function<float(float)>;
using restartproc = std::function<void()>; // plugininit: the settings reread, the state cleared

// Below this an echo counts as gone: -90 dB.
constexpr double quietlevel = 3.1622776601683795e-5;

// Each run starts with restart(). With quietcalls 0 every response is maxcalls long;
// otherwise the left channel's run ends once quietcalls calls in a row stayed below
// quietlevel, and the right channel's run is made as long.
impulseresponses measureresponses(const sampleproc& proc, const restartproc& restart, size_t maxcalls,
                                  size_t quietcalls);

// The equalizer's runs: one second per channel. The echo's: until quiet for longer than the
// longest delay a tap can read, or 10 s.
constexpr size_t eqcalls = tapstride * rates::standard;
constexpr size_t echocalls = 10 * tapstride * rates::standard;
constexpr size_t echoquietcalls = longestdelay + 2; // a tap reads its delay + 1 calls back

// 20 log10 of a magnitude; -infinity for 0.
double todb(double magnitude);

// One channel's response to its own impulse, one value per frame.
std::vector<double> ownchannel(const impulseresponses& r, int channel);

// 20 log10 |H(f)| of a response sampled at 44100 Hz, by a direct transform at f; -infinity
// when the response is zero there.
double gainat(const std::vector<double>& h, double f);

// points frequencies from low to high, evenly spaced on a logarithmic axis.
std::vector<double> loggrid(double low, double high, int points);

struct eqcurves {
    std::vector<double> freqs;
    std::vector<double> db[2]; // left, right
};
eqcurves eqresponse(const impulseresponses& r, const std::vector<double>& freqs);

// The loudest level in dB (-infinity when none) of each output channel in each of bins equal
// spans of the first seconds after an impulse on the left channel. Channel 0 is the left
// output (even calls), 1 the right one.
struct echolevels {
    double seconds = 0;
    std::vector<double> db[2];
};
echolevels echobins(const impulseresponses& r, double seconds, int bins);
// The bin of a frame, as echobins counts them.
size_t echobin(size_t frame, double seconds, int bins);

// The time in seconds of the last output at or above quietlevel, on either channel, after an
// impulse on the left; -1 when there is none.
double lastsounding(const impulseresponses& r);

// The level in dB of stream[0][call]: an impulse on the left, the output call calls later.
double levelafter(const impulseresponses& r, size_t call);

int plotmode(int argc, char** argv);
