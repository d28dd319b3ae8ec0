// velbrin's one filter bank and the module-wide names its writers use (the parameters
// themselves, eq, are in equalizer/params.h).
#pragma once
#include "equalizer/design.h"
#include "equalizer/filterbank.h"

extern filterbank eqbank; // at the default rate, as the DLL's host runs it
extern eqdesigner eqwriter; // eqbank's writer side

// Designs from eq and hands the result, with eq's order, type and output gain, to eqbank,
// whose next sample restarts every state and delay cell from 0.00001. The caller holds the
// writer lock.
void designfilters();

// Hands eq's output gain to eqbank on its own, keeping the filter memory. The caller holds
// the writer lock.
void applyoutgain();
