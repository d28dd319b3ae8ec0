#include "settings.h"

#include "design.h"
#include "shell/paths.h"
#include "shell/values.h"
#include "shell/writerlock.h"

#include <cerrno>

eqwindowplace eqwindow = {0, 0};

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

void readeqsettings(std::string_view bytes, eqparams& p, eqwindowplace& w)
{
    linereader in(bytes);
    // Line 1 is read for its place only: the output gain always follows from line 8.
    in.readsingle(p.outgain, 1.0f);
    in.readinteger(w.winx, 200);
    in.readinteger(w.winy, 100);
    readbands(in, p);
}

std::string eqsettingstext(const eqparams& p, const eqwindowplace& w)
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

int loadeqsettings(const std::string& path)
{
    std::string bytes;
    errno = 0;
    if (!readfile(path, bytes)) {
        if (errno == ENOENT) {
            writeguard guard;
            eq.outgain = 1.0f;
            applyoutgain();
        }
        return 1;
    }
    writeguard guard;
    eqparams p = eq;
    eqwindowplace w = eqwindow;
    readeqsettings(bytes, p, w);
    numericfromtexts(p);
    eq = p;
    eqwindow = w;
    designfilters();
    return 0;
}

void saveeqsettings()
{
    std::string path, bytes;
    {
        writeguard guard;
        path = inipath;
        bytes = eqsettingstext(eq, eqwindow);
    }
    writefile(path, bytes);
}

bool loadbrin(const std::string& path)
{
    std::string bytes;
    if (!readfile(path, bytes))
        return false;
    writeguard guard;
    eqparams p = eq;
    readbrin(bytes, p);
    numericfromtexts(p);
    eq = p;
    designfilters();
    return true;
}

bool savebrin(const std::string& path)
{
    std::string bytes;
    {
        writeguard guard;
        bytes = brintext(eq);
    }
    return writefile(path, bytes);
}
