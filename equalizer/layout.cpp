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

// The part both files share, in the same order.
void readbands(linereader& in, eqparams& p, const eqparams& d)
{
    in.readtext(p.lowtext, d.lowtext);
    in.readtext(p.midtext, d.midtext);
    in.readtext(p.hightext, d.hightext);
    in.readtext(p.midfreqtext, d.midfreqtext);
    in.readtext(p.gaintext, d.gaintext);
    in.readinteger(p.order, d.order);
    in.readinteger(p.type, d.type);
}

void writebands(linewriter& out, const eqparams& p)
{
    out.line(p.lowtext);
    out.line(p.midtext);
    out.line(p.hightext);
    out.line(p.midfreqtext);
    out.line(p.gaintext);
    out.integer(p.order);
    out.integer(p.type);
}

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
    readbands(in, p, d);
}

std::string eqsettingstext(const eqparams& p, const windowplace& w)
{
    linewriter out;
    out.single(p.outgain);
    out.integer(w.winx);
    out.integer(w.winy);
    writebands(out, p);
    return out.bytes();
}

void readbrin(std::string_view bytes, eqparams& p)
{
    linereader in(bytes);
    readbands(in, p, presetdefaults());
}

std::string brintext(const eqparams& p)
{
    linewriter out;
    writebands(out, p);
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
