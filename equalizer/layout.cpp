// The layouts of "velbrin.ini" and ".brin" files, as text only: nothing here touches the
// filter bank, so the host and the tools write files with these without carrying one.
#include "equalizer/settings.h"

#include "common/values.h"
#include "equalizer/description.h"

namespace {

// The defaults come from the parameters' table: what an empty settings file and an empty
// preset give (the same values in both).
const eqparams& filedefaults()
{
    static const eqparams d = eqdefaults(&parameter::filedefault);
    return d;
}

const eqparams& presetdefaults()
{
    static const eqparams d = eqdefaults(&parameter::presetdefault);
    return d;
}

// The lines the table's rows hold, from first on: the part both files share.
int readheld(linereader& in, int parameter::*line, int first, eqparams& p, const eqparams& d)
{
    return readrecord(in, eqparameters(), line, first, p, d, eqfields);
}

int writeheld(linewriter& out, int parameter::*line, int first, const eqparams& p)
{
    return writerecord(out, eqparameters(), line, first, p, eqfields);
}

// velbrin.ini: the output gain's linear form and the window's place, then the table's lines.
constexpr int ownlines = 3;

} // namespace

void readeqsettings(std::string_view bytes, eqparams& p, windowplace& w)
{
    linereader in(bytes);
    // Line 1 is read for its place only: the output gain always follows from line 8, and its
    // default is the linear form of that line's.
    const eqparams& d = filedefaults();
    in.readsingle(p.outgain, d.outgain);
    in.readinteger(w.winx, 200);
    in.readinteger(w.winy, 100);
    readheld(in, &parameter::iniline, 1 + ownlines, p, d);
}

std::string eqsettingstext(const eqparams& p, const windowplace& w)
{
    linewriter out;
    out.single(p.outgain);
    out.integer(w.winx);
    out.integer(w.winy);
    writeheld(out, &parameter::iniline, 1 + ownlines, p);
    return out.bytes();
}

void readbrin(std::string_view bytes, eqparams& p)
{
    linereader in(bytes);
    readheld(in, &parameter::presetline, 1, p, presetdefaults());
}

std::string brintext(const eqparams& p)
{
    linewriter out;
    writeheld(out, &parameter::presetline, 1, p);
    return out.bytes();
}

std::string eqsettingstext(const eqbands& b)
{
    eqparams p{};
    windowplace w{};
    readeqsettings({}, p, w);
    p.lowtext = b.low;
    p.midtext = b.mid;
    p.hightext = b.high;
    p.midfreqtext = b.midfreq;
    p.gaintext = b.gain;
    p.order = b.order;
    p.type = b.type;
    return eqsettingstext(p, w);
}
