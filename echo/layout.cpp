// The layouts of "velmora.ini" and ".mora" files, as text only: nothing here touches the
// engine, so the host and the tools write files with these without carrying an engine.
#include "echo/settings.h"

#include "common/values.h"
#include "echo/description.h"

namespace {

// The defaults come from the parameters' table: what an empty settings file and an empty
// preset give. The taps' are the same in both; the type differs.
const echoparams& filedefaults()
{
    static const echoparams d = echodefaults(&parameter::filedefault);
    return d;
}

const echoparams& presetdefaults()
{
    static const echoparams d = echodefaults(&parameter::presetdefault);
    return d;
}

void readtaps(linereader& in, echoparams& p, const echoparams& d)
{
    for (int t = 1; t <= 4; t++) {
        in.readsingle(p.tapvol[t], d.tapvol[t]);
        in.readsingle(p.tapdelay[t], d.tapdelay[t]);
        in.readsingle(p.tapfeedback[t], d.tapfeedback[t]);
        in.readinteger(p.tapon[t], d.tapon[t]);
    }
}

void writetaps(linewriter& out, const echoparams& p)
{
    for (int t = 1; t <= 4; t++) {
        out.single(p.tapvol[t]);
        out.single(p.tapdelay[t]);
        out.single(p.tapfeedback[t]);
        out.integer(p.tapon[t]);
    }
}

} // namespace

echosettings readechosettings(std::string_view bytes)
{
    echosettings s{};
    linereader in(bytes);
    echopresets& ps = s.presets;
    in.readinteger(ps.winx, 200);
    in.readinteger(ps.winy, 100);
    const echoparams& d = filedefaults();
    readtaps(in, s.params, d);
    // A slot holds what a preset does: the taps' defaults, but every tap off.
    for (int t = 1; t <= 4; t++) {
        for (int slot = 1; slot <= 4; slot++) {
            in.readsingle(ps.presetvol[t][slot], d.tapvol[t]);
            in.readsingle(ps.presetdelay[t][slot], d.tapdelay[t]);
            in.readsingle(ps.presetfeedback[t][slot], d.tapfeedback[t]);
            in.readsingle(ps.preseton[t][slot], 0.0f);
        }
    }
    in.readinteger(ps.presetnum, 1);
    in.readinteger(s.params.echotype, d.echotype);
    for (int slot = 1; slot <= 4; slot++)
        in.readinteger(ps.presettype[slot], presetdefaults().echotype);
    return s;
}

std::string echosettingstext(const echosettings& s)
{
    linewriter out;
    const echopresets& ps = s.presets;
    out.integer(ps.winx);
    out.integer(ps.winy);
    writetaps(out, s.params);
    for (int t = 1; t <= 4; t++) {
        for (int slot = 1; slot <= 4; slot++) {
            out.single(ps.presetvol[t][slot]);
            out.single(ps.presetdelay[t][slot]);
            out.single(ps.presetfeedback[t][slot]);
            out.single(ps.preseton[t][slot]);
        }
    }
    out.integer(ps.presetnum);
    out.integer(s.params.echotype);
    for (int slot = 1; slot <= 4; slot++)
        out.integer(ps.presettype[slot]);
    return out.bytes();
}

void readmora(std::string_view bytes, echoparams& p)
{
    linereader in(bytes);
    const echoparams& d = presetdefaults();
    readtaps(in, p, d);
    in.readinteger(p.echotype, d.echotype);
}

std::string moratext(const echoparams& p)
{
    linewriter out;
    writetaps(out, p);
    out.integer(p.echotype);
    return out.bytes();
}
