// The equalizer's ".brin" preset files as the editor's "S" and "L" keys see them.
#pragma once
#include "shell/presets.h"

// Its text is the five texts, the order and the type; taking one sets those and the numbers
// that follow from the texts, and designs the filters anew.
extern const presetkind brinkind;
