#include "equalizer/params.h"

#include "common/values.h"

#include <cmath>

eqparams eq = {{}, {}, {}, {}, {}, 0.0f, 0.0f, 0.0f, 1.0f, 0, 1, 2};

float dbgain(double db)
{
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

void numericfromtexts(eqparams& p)
{
    p.lowg = dbgain(textvalue(p.lowtext));
    p.midg = dbgain(textvalue(p.midtext));
    p.highg = dbgain(textvalue(p.hightext));
    p.outgain = dbgain(textvalue(p.gaintext));
    p.midfreq = tointeger(textvalue(p.midfreqtext));
}

void eqstartup()
{
    eq = eqparams{{}, {}, {}, {}, {}, 0.0f, 0.0f, 0.0f, 1.0f, 0, 1, 2};
}
