// The equalizer's parameters: the texts the editor and the files hold, and the numbers that
// follow from them. Only the writers (plugininit, the editor) touch them, under the writer
// lock; the audio thread sees them through what designfilters publishes.
#pragma once
#include <cstdint>
#include <string>

struct eqparams {
    std::string lowtext; // band gains in dB, as text
    std::string midtext;
    std::string hightext;
    std::string midfreqtext; // Hz, as text
    std::string gaintext; // output gain in dB, as text
    float lowg; // linear band gains
    float midg;
    float highg;
    float outgain; // linear output gain
    int32_t midfreq; // Hz
    int32_t order; // sections per cascade, 1 to eqsections; anything else is silence
    int32_t type; // eqtypes::off or cross; anything else is equal
};

extern eqparams eq;

// 10 raised to (db / 20), stored as single precision.
float dbgain(double db);

// lowg, midg, highg, outgain and midfreq from their texts; an unreadable text counts as 0.
void numericfromtexts(eqparams& p);

// The values of module start: empty texts, outgain 1.0, order 1, type 2; the other numbers 0.
eqparams eqstartvalues();

// Sets eq to the values of module start. The design is not run, so until one is every
// filtered sample is 0.0.
void eqstartup();
