// The layouts of "velmora.ini" and ".mora" files, as text only: nothing here touches the
// engine, so the host and the tools write files with these without carrying an engine.
#include "echo/settings.h"

#include "common/values.h"

namespace {

void readtaps(linereader& in, echoparams& p)
{
    for (int t = 1; t <= 4; t++) {
        in.readsingle(p.tapvol[t], 1.0f);
        in.readsingle(p.tapdelay[t], 100.0f);
        in.readsingle(p.tapfeedback[t], 0.5f);
        in.readinteger(p.tapon[t], 1);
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
    readtaps(in, s.params);
    for (int t = 1; t <= 4; t++) {
        for (int slot = 1; slot <= 4; slot++) {
            in.readsingle(ps.presetvol[t][slot], 1.0f);
            in.readsingle(ps.presetdelay[t][slot], 100.0f);
            in.readsingle(ps.presetfeedback[t][slot], 0.5f);
            in.readsingle(ps.preseton[t][slot], 0.0f);
        }
    }
    in.readinteger(ps.presetnum, 1);
    in.readinteger(s.params.echotype, 2);
    for (int slot = 1; slot <= 4; slot++)
        in.readinteger(ps.presettype[slot], 1);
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
    readtaps(in, p);
    in.readinteger(p.echotype, 1);
}

std::string moratext(const echoparams& p)
{
    linewriter out;
    writetaps(out, p);
    out.integer(p.echotype);
    return out.bytes();
}
