// The settings every benchmark runs, written once in the effects' own words (the tables'
// symbols and units, as makesettings --params prints them and the LV2 ports take them): the
// echo's four taps and the equalizer's three bands. The in-process benchmarks, plughost's
// bench mode and the scripts (through benchsettings) all take them from here.
#pragma once
#include <string>

#include "echo/engine.h"
#include "equalizer/params.h"

// Taps of 100, 150, 200 and 250 ms at volumes 100, 80, 60 and 40 %, feedback 50 % each.
extern const char* const benchtaps;
// Low +6 dB, mid 0 dB, high -6 dB around 800 Hz (crossovers at 337 and 1560 Hz), gain 0 dB.
extern const char* const benchbands;

// The echo with those taps and a type by its list position (0 off, 1 combine, 2 serial).
echoparams benchecho(int type);
// The equalizer with those bands, an order (1 to 5) and a type by its list position (0 off,
// 1 equal, 2 cross).
eqparams bencheq(int order, int type);

// The same as whole settings files, every other value at an empty file's default.
std::string benchechoini(int type);
std::string bencheqini(int order, int type);
