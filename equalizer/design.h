// The coefficient design: from the mid frequency and the band gains to the two cascades'
// coefficients and the three mixing gains.
#pragma once
#include <cstdint>

#include "equalizer/params.h"

constexpr double samplerate = 44100;
constexpr int32_t crosslimit = 12971; // round(44100 / 3.4), the highest crossover used

// What one design gives both channel records.
struct eqdesign {
    int32_t lowf;  // crossover frequencies in Hz, as used for the coefficients
    int32_t highf;
    float lowcoef;
    float highcoef;
    float gainlow;
    float gainmid;
    float gainhigh;
};

// 2 sin(f / 44100 x 3.1416): the coefficient of a section tuned to f Hz.
float crosscoef(int32_t f);

eqdesign designcoefficients(const eqparams& p);

// Designs from eq and hands the result, with eq's order, type and output gain, to the audio
// thread, whose next sample restarts every state and delay cell from 0.00001. The caller
// holds the writer lock.
void designfilters();

// Hands eq's output gain to the audio thread on its own, keeping the filter memory: the
// output gain needs no new design. The caller holds the writer lock.
void applyoutgain();
