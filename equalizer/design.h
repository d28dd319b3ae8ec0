// The coefficient design: from the mid frequency and the band gains to the two cascades'
// coefficients and the three mixing gains, at the rate of the bank they are for.
#pragma once
#include <cstdint>

#include "common/rates.h"
#include "equalizer/filterbank.h"
#include "equalizer/params.h"

// What one design gives both channel records.
struct eqdesign {
    int32_t lowf; // crossover frequencies in Hz, as used for the coefficients
    int32_t highf;
    float lowcoef;
    float highcoef;
    float gainlow;
    float gainmid;
    float gainhigh;
};

// 2 sin(f / rate x 3.1416): the coefficient of a section tuned to f Hz.
float crosscoef(double f, int32_t rate = rates::standard);

// round(rate / 3.4), the highest crossover used: 12971 at 44100.
int32_t crosslimit(int32_t rate = rates::standard);

eqdesign designcoefficients(const eqparams& p, int32_t rate = rates::standard);

// The plug-ins' design, with p's order, type and output gain: a fractional mid frequency (p's
// own is not read) puts each crossover between those of the whole frequencies either side,
// so that the crossovers move smoothly with it and at a whole frequency the design is the
// DLL's.
eqfilter livefilter(const eqparams& p, double midfreq, int32_t rate);

// The writer side of one bank: keeps the filter it last published and the count of designs.
// One writer at a time; the caller serialises.
class eqdesigner {
public:
    explicit eqdesigner(int32_t rate = rates::standard); // bounded to the served rates (rates::bounded)
    int32_t rate() const { return samplerate; }

    // New coefficients from p, with p's order, type and output gain; the bank's next sample
    // restarts every state and delay cell from 0.00001.
    void design(const eqparams& p, filterbank& bank);

    // Only p's output gain, keeping the filter memory: the output gain needs no new design.
    void applyoutgain(const eqparams& p, filterbank& bank);

private:
    int32_t samplerate;
    // The filter as last published, for an output gain change to publish again with its own
    // gain. Before the first design there is no filter to run: order 0 makes every filtered
    // sample 0.0 whatever comes in (zero coefficients alone would turn an infinite input into
    // a NaN that stays in the states).
    eqfilter published = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0, 2, 0};
};
