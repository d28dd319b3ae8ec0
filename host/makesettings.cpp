// makesettings: writes one settings or preset file of either effect from name=value arguments,
// every value not named keeping the default that reading an empty file gives. The files are
// written by the effects' own writers, so scripts and the factory presets never spell out a
// layout by hand. The layout follows from the file's name; the names are the symbols of the
// effect's table, in its units (those of "--params" and of the other plug-in formats):
//
//   velmora.ini, *.mora   type=off|combine|serial|<list position>  tap<t>on= tap<t>vol= (percent)
//                         tap<t>delay= (ms) tap<t>feedback= (percent)
//                         velmora.ini only: winx= winy= presetnum= slot<s>=<type's number>
//                                           slot<s>.tap<t>=vol,delay,feedback,on
//   velbrin.ini, *.brin   low= mid= high= midfreq= gain= (kept as the texts given)
//                         order=<n> type=off|equal|cross|<n>
//                         velbrin.ini only: outgain= winx= winy=
//
// The older form of a tap is read too, so that scripts written for it keep working:
// tap<t>=vol,delay,feedback[,on] with volume and feedback as factors (1.6 for 160 percent), or
// tap<t>=off. Where it is used, a numeric type is the file's own number, as it was in that
// form (type=0 is silence, type=2 combine).
//
// Values are not limited to what the editors offer: a file may hold anything, and so may
// what this writes. Nothing is written when an argument is refused.
//
//   makesettings --params <velmora.ini|*.mora|velbrin.ini|*.brin>
//
// reads such a file as the DLL does and prints one symbol=value line per parameter, in the
// effect's table's order and units, so a setting carries over and a test can set a host. A
// value outside what the editor offers is printed as it is, with a note on the error output.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/description.h"
#include "common/values.h"
#include "common/windowplace.h"
#include "echo/description.h"
#include "echo/settings.h"
#include "equalizer/description.h"
#include "equalizer/settings.h"

namespace {

enum class layout { none, echoini, mora, eqini, brin };

std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool endswith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

layout layoutof(const std::string& path)
{
    std::string name = lower(path.substr(path.find_last_of("\\/") + 1));
    if (name == "velmora.ini")
        return layout::echoini;
    if (name == "velbrin.ini")
        return layout::eqini;
    if (endswith(name, ".mora") && name.size() > 5)
        return layout::mora;
    if (endswith(name, ".brin") && name.size() > 5)
        return layout::brin;
    return layout::none;
}

// Every refusal names the argument; the program then stops without writing.
struct refusal {
    std::string text;
};

[[noreturn]] void refuse(const std::string& arg, const std::string& why) { throw refusal{"\"" + arg + "\": " + why}; }

double number(const std::string& arg, const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(begin, &end);
    if (text.empty() || *end != '\0' || errno == ERANGE)
        refuse(arg, "\"" + text + "\" is not a number");
    return v;
}

float single(const std::string& arg, const std::string& text)
{
    double v = number(arg, text);
    if (std::isfinite(v) && std::fabs(v) > 3.4028234663852886e38)
        refuse(arg, "\"" + text + "\" is beyond single precision");
    return static_cast<float>(v);
}

int32_t integer(const std::string& arg, const std::string& text)
{
    double v = number(arg, text);
    if (v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0)
        refuse(arg, "\"" + text + "\" is not a 32-bit integer");
    return static_cast<int32_t>(v);
}

// A choice by its editor name (any case), or a number.
double tablevalue(const std::string& arg, const parameter& p, const std::string& text)
{
    for (size_t i = 0; i < p.items.size(); i++)
        if (lower(text) == p.items[i])
            return static_cast<double>(i);
    return number(arg, text);
}

// A type by its editor name or the file's own number: the name's list position plus first.
int32_t typevalue(const std::string& arg, const std::string& text, const parameter& type, int32_t first)
{
    for (size_t i = 0; i < type.items.size(); i++)
        if (lower(text) == type.items[i])
            return first + static_cast<int32_t>(i);
    return integer(arg, text);
}

std::vector<std::string> fields(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
            return out;
        start = comma + 1;
    }
}

// "tap3" -> 3, for the numbers 1 to 4 only; 0 when the key is something else.
int indexafter(const std::string& key, const std::string& prefix)
{
    if (key.size() != prefix.size() + 1 || key.compare(0, prefix.size(), prefix) != 0)
        return 0;
    char c = key.back();
    return c >= '1' && c <= '4' ? c - '0' : 0;
}

// tap<t>=vol,delay,feedback[,on] or tap<t>=off.
void settap(const std::string& arg, const std::string& value, echoparams& p, int t)
{
    if (lower(value) == "off") {
        p.tapon[t] = 0;
        return;
    }
    std::vector<std::string> f = fields(value);
    if (f.size() < 3 || f.size() > 4)
        refuse(arg, "a tap is vol,delay,feedback[,on]");
    p.tapvol[t] = single(arg, f[0]);
    p.tapdelay[t] = single(arg, f[1]);
    p.tapfeedback[t] = single(arg, f[2]);
    p.tapon[t] = f.size() == 4 ? integer(arg, f[3]) : 1;
}

void setslottap(const std::string& arg, const std::string& value, echopresets& ps, int slot, int t)
{
    std::vector<std::string> f = fields(value);
    if (f.size() != 4)
        refuse(arg, "a slot's tap is vol,delay,feedback,on");
    ps.presetvol[t][slot] = single(arg, f[0]);
    ps.presetdelay[t][slot] = single(arg, f[1]);
    ps.presetfeedback[t][slot] = single(arg, f[2]);
    ps.preseton[t][slot] = single(arg, f[3]);
}

const parameter& echotype = echoparameters()[echotypeparameter];

// Whether the arguments use the older form of a tap (tap<t>=..., slot<s>.tap<t>=...).
bool olderform(const std::vector<std::string>& args)
{
    return std::any_of(args.begin(), args.end(), [](const std::string& arg) {
        std::string key = lower(arg.substr(0, arg.find('=')));
        size_t dot = key.find('.');
        return indexafter(key, "tap") || (dot != std::string::npos && indexafter(key.substr(dot + 1), "tap"));
    });
}

// A table value of velmora as the editor would set it; the engine's value (a factor, a delay)
// must fit single precision.
void setechoparameter(const std::string& arg, const std::string& value, echoparams& p, int index)
{
    const parameter& param = echoparameters()[index];
    const double v = tablevalue(arg, param, value);
    const double engine = param.map == enginemap::percentsingle ? v / 100.0 : v;
    if (std::isfinite(engine) && std::fabs(engine) > 3.4028234663852886e38)
        refuse(arg, "\"" + value + "\" is beyond single precision");
    setechovalue(p, index, v);
}

std::string echofile(layout kind, const std::vector<std::string>& args)
{
    echosettings s = readechosettings({});
    if (kind == layout::mora)
        readmora({}, s.params); // a preset's own defaults: the type is "off" there
    const bool older = olderform(args);
    for (const std::string& arg : args) {
        size_t eq = arg.find('=');
        std::string key = lower(arg.substr(0, eq)), value = arg.substr(eq + 1);
        bool ini = kind == layout::echoini;
        size_t dot = key.find('.');
        const parameter* param = findparameter(echodescription(), key);
        if (key == echotype.symbol && older)
            s.params.echotype = typevalue(arg, value, echotype, 1);
        else if (param)
            setechoparameter(arg, value, s.params, static_cast<int>(param - echoparameters().data()));
        else if (int t = indexafter(key, "tap"))
            settap(arg, value, s.params, t);
        else if (ini && key == "winx")
            s.presets.winx = integer(arg, value);
        else if (ini && key == "winy")
            s.presets.winy = integer(arg, value);
        else if (ini && key == "presetnum")
            s.presets.presetnum = integer(arg, value);
        else if (int slot = ini ? indexafter(key, "slot") : 0)
            s.presets.presettype[slot] = typevalue(arg, value, echotype, 1);
        else if (ini && dot != std::string::npos && indexafter(key.substr(0, dot), "slot")
                 && indexafter(key.substr(dot + 1), "tap"))
            setslottap(arg, value, s.presets, indexafter(key.substr(0, dot), "slot"),
                       indexafter(key.substr(dot + 1), "tap"));
        else
            refuse(arg, ini ? "not a value of velmora.ini" : "not a value of a .mora preset");
    }
    return kind == layout::mora ? moratext(s.params) : echosettingstext(s);
}

// velbrin's table values go into the file as they are: a text as given, an integer (or a
// choice by its name) as the file's own number, which is the table's value.
std::string eqfile(layout kind, const std::vector<std::string>& args)
{
    eqparams p{};
    windowplace w{};
    if (kind == layout::eqini)
        readeqsettings({}, p, w);
    else
        readbrin({}, p);
    const std::vector<fieldref> fields = eqfields(p);
    for (const std::string& arg : args) {
        size_t eq = arg.find('=');
        std::string key = lower(arg.substr(0, eq)), value = arg.substr(eq + 1);
        bool ini = kind == layout::eqini;
        const parameter* param = findparameter(eqdescription(), key);
        if (param) {
            const fieldref& f = fields[static_cast<size_t>(param - eqparameters().data())];
            if (f.text)
                *f.text = value;
            else
                *f.integer = typevalue(arg, value, *param, 0);
        } else if (ini && key == "outgain")
            p.outgain = single(arg, value);
        else if (ini && key == "winx")
            w.winx = integer(arg, value);
        else if (ini && key == "winy")
            w.winy = integer(arg, value);
        else
            refuse(arg, ini ? "not a value of velbrin.ini" : "not a value of a .brin preset");
    }
    return kind == layout::brin ? brintext(p) : eqsettingstext(p, w);
}

// A value as a host takes it: whole numbers plainly, anything else with every digit a double
// needs to come back as the same number.
std::string hostvalue(double v)
{
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return valuetext(v);
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

void printparams(const std::vector<parameter>& table, const std::vector<double>& values, const std::string& path)
{
    for (size_t i = 0; i < table.size(); i++) {
        const parameter& p = table[i];
        std::printf("%s=%s\n", p.symbol, hostvalue(values[i]).c_str());
        if (!(values[i] >= p.min && values[i] <= p.max))
            std::fprintf(stderr,
                         "makesettings: %s: %s=%s lies outside %s..%s, what the editor "
                         "offers\n",
                         path.c_str(), p.symbol, hostvalue(values[i]).c_str(), valuetext(p.min).c_str(),
                         valuetext(p.max).c_str());
    }
}

// The parameters as the DLL has them once it has read the file: a preset over the defaults
// of an empty one (it sets every parameter, so nothing else shows through).
int params(const std::string& path, layout kind)
{
    std::string bytes;
    if (!readfile(path, bytes)) {
        std::fprintf(stderr, "makesettings: cannot read %s\n", path.c_str());
        return 1;
    }
    if (kind == layout::echoini || kind == layout::mora) {
        echoparams p
            = kind == layout::echoini ? readechosettings(bytes).params : echodefaults(&parameter::presetdefault);
        if (kind == layout::mora)
            readmora(bytes, p);
        printparams(echoparameters(), echovalues(p), path);
    } else {
        eqparams p = eqdefaults(&parameter::filedefault);
        windowplace w{};
        if (kind == layout::eqini)
            readeqsettings(bytes, p, w);
        else
            readbrin(bytes, p);
        numericfromtexts(p);
        printparams(eqparameters(), eqvalues(p), path);
    }
    return 0;
}

// One effect's names as the table gives them: symbol=<names> or symbol=<min..max unit>.
std::string tableusage(const std::vector<parameter>& table)
{
    std::string out, line = "   ";
    for (const parameter& p : table) {
        std::string range;
        for (const std::string& item : p.items)
            range += (range.empty() ? "" : "|") + item;
        if (p.items.empty())
            range = valuetext(p.min) + ".." + valuetext(p.max) + unittext(p.unit);
        const std::string word = " " + std::string(p.symbol) + "=" + range;
        if (line.size() + word.size() > 90) {
            out += line + "\n";
            line = "   ";
        }
        line += word;
    }
    return out + line + "\n";
}

void usage()
{
    std::fprintf(stderr,
                 "usage: makesettings <velmora.ini|name.mora> [symbol=value] ...\n%s"
                 "       makesettings <velbrin.ini|name.brin> [symbol=value] ...\n%s"
                 "velmora.ini also takes winx= winy= presetnum= slot<1-4>=type"
                 " slot<1-4>.tap<1-4>=vol,delay,feedback,on;\n"
                 "velbrin.ini also takes outgain= winx= winy=. Values not named keep their"
                 " defaults.\n"
                 "The older tap<1-4>=vol,delay,feedback[,on]|off (factors) is read too.\n"
                 "       makesettings --params <velmora.ini|name.mora|velbrin.ini|name.brin>"
                 " prints symbol=value for each parameter\n",
                 tableusage(echoparameters()).c_str(), tableusage(eqparameters()).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        usage();
        return 2;
    }
    const bool printing = std::string(argv[1]) == "--params";
    if (printing && argc != 3) {
        usage();
        return 2;
    }
    const std::string path = argv[printing ? 2 : 1];
    const layout kind = layoutof(path);
    if (kind == layout::none) {
        std::fprintf(stderr,
                     "makesettings: %s: the name must be velmora.ini, velbrin.ini or end in "
                     ".mora or .brin\n",
                     path.c_str());
        return 2;
    }
    if (printing)
        return params(path, kind);
    std::vector<std::string> args(argv + 2, argv + argc);
    std::string bytes;
    try {
        for (const std::string& arg : args)
            if (arg.find('=') == std::string::npos || arg.front() == '=')
                refuse(arg, "an argument is name=value");
        bool echo = kind == layout::echoini || kind == layout::mora;
        bytes = echo ? echofile(kind, args) : eqfile(kind, args);
    } catch (const refusal& r) {
        std::fprintf(stderr, "makesettings: %s; nothing written\n", r.text.c_str());
        usage();
        return 2;
    }
    if (!writefile(path, bytes)) {
        std::fprintf(stderr, "makesettings: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
