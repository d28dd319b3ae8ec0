// velbrin's settings file as the cases write and read it: the parameters and the window's
// place, each default as an empty file gives it.
#pragma once
#include <string>

#include "equalizer/params.h"
#include "equalizer/settings.h"
#include "tests/editors/host.h"

namespace host {

struct eqsettings {
    eqparams p;
    windowplace w;
};

inline eqsettings eqdefaults()
{
    eqsettings s{eqparams{}, windowplace{0, 0}};
    readeqsettings("", s.p, s.w);
    return s;
}

inline std::string eqbytes(const eqsettings& s) { return eqsettingstext(s.p, s.w); }

// What the library's settings file holds, over the defaults.
inline eqsettings readeq(const effect& e)
{
    eqsettings s = eqdefaults();
    readeqsettings(readbytes(e.ini), s.p, s.w);
    return s;
}

} // namespace host
