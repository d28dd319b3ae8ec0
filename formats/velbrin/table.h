// velbrin's plug-ins' table: the DLL's parameters with a fresh instance's values as the
// defaults (flat: type equal, every gain at 0 dB). The plug-in tells hosts these, and its
// editor returns a control there on a double click.
#pragma once
#include <vector>

#include "equalizer/description.h"

inline const std::vector<parameter>& velbrintable()
{
    static const std::vector<parameter> table = [] {
        std::vector<parameter> t = eqparameters();
        for (size_t i = 0; i < t.size(); ++i)
            t[i].filedefault = eqplugindefault(static_cast<int>(i));
        return t;
    }();
    return table;
}
