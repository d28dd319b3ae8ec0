#include "common/writerlock.h"
#include "echo/engine.h"
#include "tests/editors/reference.h"

void echoreference(const echoparams& p)
{
    writeguard guard;
    echo = p;
    updateecho();
}

float echosample(float x) { return pluginproc(x); }
