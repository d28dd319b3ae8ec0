/*
 * Feeds the equalizer its parameters under the writer guard, numbers taken from their texts, then
 * either designs the filters or applies the output gain.
 */
#include "common/writerlock.h"
#include "equalizer/design.h"
#include "equalizer/filterbank.h"
#include "equalizer/instance.h"
#include "equalizer/params.h"
#include "tests/editors/reference.h"

void eqreference(const eqparams& p)
{
    writeguard guard;
    eq = p;
    numericfromtexts(eq);
    designfilters();
}

void eqreferencegain(const eqparams& p)
{
    writeguard guard;
    eq = p;
    numericfromtexts(eq);
    applyoutgain();
}

float eqsample(float x) { return eqbank.process(x); }
