// The echo's ".mora" preset files as the editor's "save" and "load" commands see them.
#pragma once
#include "shell/presets.h"

// Its text is the current taps and type; taking one sets the taps and the type, leaving the
// preset slots and presetnum alone, as one update of the engine.
extern const presetkind morakind;
