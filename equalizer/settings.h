// "velbrin.ini" (10 lines) and ".brin" preset files (7 lines).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/windowplace.h"
#include "equalizer/params.h"

// Where the editor window was last closed. Guarded by the writer lock.
extern windowplace eqwindow;

// Every value first takes its default; a line, while the bytes last, replaces it. Only the
// file's own values change: the numbers that follow from the texts are left to the caller.
void readeqsettings(std::string_view bytes, eqparams& p, windowplace& w);
std::string eqsettingstext(const eqparams& p, const windowplace& w);

// A whole "velbrin.ini" with these bands, order and type, every other value at the default
// that reading an empty file gives. For the tools and tests that write settings files.
struct eqbands {
    std::string low, mid, high, midfreq, gain;
    int32_t order;
    int32_t type;
};
std::string eqsettingstext(const eqbands& b);

// The five texts, the order and the type; the preset's other fields stay as they were.
void readbrin(std::string_view bytes, eqparams& p);
std::string brintext(const eqparams& p);

// plugininit's reading: true when the file was read, which then takes effect with a new
// design; false when it could not be read. A missing file resets only the output gain to 1.0;
// a file that exists but cannot be read (held open by another program, a folder) reads as an
// empty one, every value at its default. The editor then never writes over it unread.
bool loadeqsettings(const std::string& path);

// Writes the settings file at inipath from the current values, whole or not at all: the old
// file stays as it was when the new one cannot be written. False then. For the editor's end,
// after it has set eqwindow.
bool saveeqsettings();

// A preset's load and save, after the editor has chosen the file. A preset that cannot be
// read changes nothing and gives false; one that was read takes effect with a new design.
bool loadbrin(const std::string& path);
bool savebrin(const std::string& path);
