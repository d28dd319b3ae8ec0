// velmora's plug-ins' table: the DLL's parameters, then what only the plug-ins offer (each tap's
// sync, the mix), with a fresh instance's values as the defaults: the Windows package's starter
// setting. The plug-in tells hosts these, and its editor returns a control there on a double
// click.
#pragma once
#include <string>
#include <vector>

#include "echo/description.h"
#include "formats/velmora/starter.h"

inline const std::vector<parameter>& velmoratable()
{
    static const std::vector<parameter> table = [] {
        std::vector<parameter> t = echopluginparameters();
        for (parameter& p : t)
            for (const velmorastartervalue& s : velmorastarter)
                if (std::string(s.symbol) == p.symbol)
                    p.filedefault = s.value;
        return t;
    }();
    return table;
}
