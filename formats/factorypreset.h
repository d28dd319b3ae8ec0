// A factory preset as formats/presets.cmake writes each plug-in's from package/presets.txt:
// the values makesettings gives its preset file, by the table's symbols.
#pragma once
#include <cstdint>

struct presetvalue {
    const char* symbol;
    float value;
};

struct factorypreset {
    const char* name; // the preset file's name without its extension
    const presetvalue* values;
    uint32_t count;
};
