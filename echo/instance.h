// velmora's one echo engine and the module-wide names its writers use: the parameters as the
// editor and the settings files change them, and what the last update derived from them.
#pragma once
#include "echo/engine.h"

extern echoparams echo;
extern echoderived derived; // as of the last updateecho
extern echoengine echoinstance; // at the default rate, as the DLL's host runs it

// Derives from echo and publishes it to echoinstance's audio side (echoengine::update). The
// caller holds the writer lock.
void updateecho();

// The start values of module start-up: every tap off at volume 1.0, 100 ms, feedback 0.5.
void echostartup();
