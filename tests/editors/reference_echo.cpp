/*
 * Gives the echo its parameters in one guarded update, and runs samples.
 */
#include "common/writerlock.h"
#include "echo/instance.h"
#include "tests/editors/reference.h"

void echoreference(const echoparams& p)
{
    writeguard guard;
    echo = p;
    updateecho();
}

float echosample(float x) { return echoinstance.process(x); }
