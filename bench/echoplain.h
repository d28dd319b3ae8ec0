// The echo engine written down plainly over its formulas (echo/taps.h), for the benchmark to
// time the engine against: module-wide arrays, lines cleared by the update itself, and nothing
// else (no hand-over to another thread, no logical clear).
#pragma once
#include "echo/engine.h"

// Takes the parameters, derives the delays and volumes, and clears all four lines.
void plainupdate(const echoparams& p);

// One sample, as pluginproc.
float plainproc(float sample);
