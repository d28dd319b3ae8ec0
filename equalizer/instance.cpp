/*
 * Feeds the shared eq to one bank through one writer.
 */
#include "equalizer/instance.h"

filterbank eqbank;
eqdesigner eqwriter;

void designfilters() { eqwriter.design(eq, eqbank); }

// Other changes in eq stay unpublished.
void applyoutgain() { eqwriter.applyoutgain(eq, eqbank); }
