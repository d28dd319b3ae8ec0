// A factory preset as formats/presets.cmake writes each plug-in's from package/presets.txt:
// the values makesettings gives its preset file, by the table's symbols.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/description.h"

struct presetvalue {
    const char* symbol;
    float value;
};

struct factorypreset {
    const char* name; // the preset file's name without its extension
    const presetvalue* values;
    uint32_t count;
};

// Calls set(index, value) for each of p's values, index its parameter's place in table; a
// symbol the table does not have is passed over.
template <typename setter> void eachpresetvalue(const factorypreset& p, const std::vector<parameter>& table, setter set)
{
    for (uint32_t v = 0; v < p.count; ++v)
        for (size_t i = 0; i < table.size(); ++i)
            if (std::strcmp(table[i].symbol, p.values[v].symbol) == 0)
                set(i, p.values[v].value);
}
