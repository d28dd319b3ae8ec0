/*
 * Holds the equalizer's one shared parameter set and turns its texts into the numbers the filters
 * need.
 */
#include "equalizer/params.h"

#include "common/values.h"

#include <cmath>

eqparams eqstartvalues()
{
    eqparams p{};
    p.outgain = 1.0f;
    p.order = 1;
    p.type = 2;
    return p;
}

eqparams eq = eqstartvalues();

// 0 dB gives 1.0, 20 dB gives 10.0 and -20 dB gives 0.1.
float dbgain(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }

void numericfromtexts(eqparams& p)
{
    p.lowg = dbgain(textvalue(p.lowtext));
    p.midg = dbgain(textvalue(p.midtext));
    p.highg = dbgain(textvalue(p.hightext));
    p.outgain = dbgain(textvalue(p.gaintext));
    p.midfreq = tointeger(textvalue(p.midfreqtext));
}

void eqstartup() { eq = eqstartvalues(); }
