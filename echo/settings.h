// "velmora.ini" (88 lines) and ".mora" preset files (17 lines).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "echo/instance.h"

// The preset slots and the editor window's place. Tap and slot run 1 to 4; index 0 unused.
// Guarded by the writer lock, like the parameters.
struct echopresets {
    float presetvol[5][5]; // [tap][slot]
    float presetdelay[5][5];
    float presetfeedback[5][5];
    float preseton[5][5]; // 0.0 or 1.0
    int32_t presettype[5];
    int32_t presetnum;
    int32_t winx, winy;
};

extern echopresets presets;

// Everything the settings file holds.
struct echosettings {
    echoparams params;
    echopresets presets;
};

// Every value first takes its default; a line, while the bytes last, replaces it.
echosettings readechosettings(std::string_view bytes);
std::string echosettingstext(const echosettings& s);

// Only the taps and the type; an existing record keeps its other fields.
void readmora(std::string_view bytes, echoparams& p);
std::string moratext(const echoparams& p);

// plugininit's reading: false when the file cannot be opened or read, leaving everything as
// it was; otherwise the whole file takes effect as one update.
bool loadechosettings(const std::string& path);

// Writes the settings file at inipath, whole or not at all: the old file stays as it was when
// the new one cannot be written. False then.
bool saveechosettings();
