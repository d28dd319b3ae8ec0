// The layouts of "velbrin.ini" and ".brin" files, as text only: nothing here touches the
// filter bank, so the host and the tools write files with these without carrying one.
#include "equalizer/settings.h"

#include "common/values.h"

namespace {

// The part both files share, in the same order.
void readbands(linereader& in, eqparams& p)
{
    in.readtext(p.lowtext, "0");
    in.readtext(p.midtext, "0");
    in.readtext(p.hightext, "0");
    in.readtext(p.midfreqtext, "800");
    in.readtext(p.gaintext, "0");
    in.readinteger(p.order, 1);
    in.readinteger(p.type, 2);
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
    // Line 1 is read for its place only: the output gain always follows from line 8.
    in.readsingle(p.outgain, 1.0f);
    in.readinteger(w.winx, 200);
    in.readinteger(w.winy, 100);
    readbands(in, p);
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
    readbands(in, p);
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
