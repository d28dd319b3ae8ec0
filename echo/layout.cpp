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

// The lines the table's rows hold, from first on (what they are follows from the rows).
int readheld(linereader& in, int parameter::*line, int first, echoparams& p, const echoparams& d)
{
    return readrecord(in, echoparameters(), line, first, p, d, echofields);
}

int writeheld(linewriter& out, int parameter::*line, int first, const echoparams& p)
{
    return writerecord(out, echoparameters(), line, first, p, echofields);
}

// velmora.ini: the window's place, the taps' lines, the four preset slots, the slot in use, the
// type, each slot's type; whatever the table adds goes after them.
constexpr int placelines = 2, slotlines = 4 * 4 * 4, slottypelines = 4;

} // namespace

echosettings readechosettings(std::string_view bytes)
{
    echosettings s{};
    linereader in(bytes);
    echopresets& ps = s.presets;
    in.readinteger(ps.winx, 200);
    in.readinteger(ps.winy, 100);
    const echoparams& d = filedefaults();
    int line = readheld(in, &parameter::iniline, 1 + placelines, s.params, d);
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
    line = readheld(in, &parameter::iniline, line + slotlines + 1, s.params, d);
    for (int slot = 1; slot <= 4; slot++)
        in.readinteger(ps.presettype[slot], presetdefaults().echotype);
    readheld(in, &parameter::iniline, line + slottypelines, s.params, d);
    return s;
}

std::string echosettingstext(const echosettings& s)
{
    linewriter out;
    const echopresets& ps = s.presets;
    out.integer(ps.winx);
    out.integer(ps.winy);
    int line = writeheld(out, &parameter::iniline, 1 + placelines, s.params);
    for (int t = 1; t <= 4; t++) {
        for (int slot = 1; slot <= 4; slot++) {
            out.single(ps.presetvol[t][slot]);
            out.single(ps.presetdelay[t][slot]);
            out.single(ps.presetfeedback[t][slot]);
            out.single(ps.preseton[t][slot]);
        }
    }
    out.integer(ps.presetnum);
    line = writeheld(out, &parameter::iniline, line + slotlines + 1, s.params);
    for (int slot = 1; slot <= 4; slot++)
        out.integer(ps.presettype[slot]);
    writeheld(out, &parameter::iniline, line + slottypelines, s.params);
    return out.bytes();
}

// A preset is the table's lines alone.
void readmora(std::string_view bytes, echoparams& p)
{
    linereader in(bytes);
    readheld(in, &parameter::presetline, 1, p, presetdefaults());
}

std::string moratext(const echoparams& p)
{
    linewriter out;
    writeheld(out, &parameter::presetline, 1, p);
    return out.bytes();
}
