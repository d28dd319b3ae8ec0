// The shape in which each effect describes its parameters once: what the editor offers, what
// the files hold and how a value reaches the engine. The editors build their lists from it, the
// files take their defaults from it, and the host tools and other plug-in formats name, range
// and convert the parameters with it. Portable: no Win32, no toolkit.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class linereader;
class linewriter;

enum class paramkind {
    toggle, // off 0, on 1 (a check box)
    choice, // a list of names; the value is the position in the list, 0 first
    stepped, // min, min + step, ..., max, shown in a list of numbers
};

enum class paramunit { none, percent, ms, db, hz };

// The unit as a host shows it: "", "%", "ms", "dB", "Hz".
const char* unittext(paramunit u);

// How a value of the table becomes the engine's (and back, in the effect's conversion).
enum class enginemap {
    percentsingle, // float(value / 100.0), as the editor turns "29" into 0.29f
    single, // float(value)
    onflag, // 1 when on, 0 when off; the engine counts only 1 as on
    typefromone, // list position + 1 (the echo's types 1, 2, 3)
    typefromzero, // list position itself (the equalizer's types 0, 1, 2)
    text, // the number as the editor's text ("-6", "800"); the engine reads the text
    integer, // the number itself, a 32-bit integer
};

// How an editor holds a stepped parameter's list: an array of room texts whose entries from
// first on are the values in the editor's order, the remaining ones empty. room 0: the editor
// adds the items one by one, and the list is just the values.
struct listlayout {
    int first = 0;
    int room = 0;
};

// One row of an effect's table. Rows are written with the builders below (toggle, choice,
// stepped) and the named setters, one fact a call, never as a list of positional values:
//   stepped("tap1vol", "echo1 volume", paramunit::percent, 0, 200, 1)
//       .descends().defaults(100).lines(3, 1).layout(0, 201).maps(enginemap::percentsingle)
struct parameter {
    const char* symbol = ""; // letters and digits, starting with a letter: "tap1vol", "midfreq"
    const char* name = ""; // in the editor's words: "echo1 volume", "midfreq"
    paramkind kind = paramkind::stepped;
    paramunit unit = paramunit::none;
    double min = 0, max = 1, step = 1; // a choice runs 0 .. items - 1, a toggle 0 .. 1, both in steps of 1
    bool descending = false; // the editor lists the largest value first
    double filedefault = 0; // what reading an empty settings file gives
    double presetdefault = 0; // what reading an empty preset file gives
    double startvalue = 0; // the value at module start, before any file is read
    bool startlisted = true; // false when the start value is none of the editor's (silence)
    std::vector<std::string> items; // a choice's names, in the editor's order
    int iniline = 0; // line in the settings file, 1 first; 0 for none
    int presetline = 0; // line in the preset file; 0 for none
    listlayout list;
    enginemap map = enginemap::single;
    bool logarithmic = false; // a host's control moves it on a logarithmic scale (a frequency)

    // The same default in an empty settings file, an empty preset and at module start.
    parameter& defaults(double all) { return defaults(all, all).start(all); }
    parameter& defaults(double file, double preset)
    {
        filedefault = file;
        presetdefault = preset;
        return *this;
    }
    parameter& start(double value, bool listedvalue = true)
    {
        startvalue = value;
        startlisted = listedvalue;
        return *this;
    }
    parameter& lines(int ini, int preset)
    {
        iniline = ini;
        presetline = preset;
        return *this;
    }
    parameter& layout(int first, int room)
    {
        list = {first, room};
        return *this;
    }
    parameter& maps(enginemap m)
    {
        map = m;
        return *this;
    }
    parameter& descends()
    {
        descending = true;
        return *this;
    }
    parameter& logscale()
    {
        logarithmic = true;
        return *this;
    }
};

// Off 0, on 1.
parameter toggle(const char* symbol, const char* name);
// The list's names, the value the position in it: 0 .. items - 1.
parameter choice(const char* symbol, const char* name, std::vector<std::string> items);
// min, min + step, ..., max in unit.
parameter stepped(const char* symbol, const char* name, paramunit unit, double min, double max, double step);

// The number as the editors write it in a list: "200", "-20"; a fraction as a double's text.
std::string valuetext(double v);

// The values the editor offers, in its order (largest first when descending).
std::vector<double> listvalues(const parameter& p);

// The editor's list as it holds it: a choice's names, or a stepped parameter's values as texts
// laid out as in listlayout.
std::vector<std::string> listtexts(const parameter& p);

// True when v is one of the values the editor offers.
bool listed(const parameter& p, double v);

// What each effect offers about itself, beside its parameters.
struct effectdescription {
    const char* name; // "velmora"
    const char* dllname; // "velmora.dll", as its export table names it
    const char* settingsname; // "velmora.ini"
    const char* presetextension; // ".mora"
    const char* sampleexport; // the per-sample export: "pluginproc" (C) or "pluginproc@4"
    bool stdcallsample; // whether that export removes its own argument
    const std::vector<parameter>& parameters;
};

// The parameter of that symbol, or null.
const parameter* findparameter(const effectdescription& e, const std::string& symbol);

// Where a parameter lives in an effect's record, for the files' readers and writers: exactly
// one of the three is set, and the file holds that field's own bytes (a float's shortest
// text, an integer, a text as it is).
struct fieldref {
    float* single = nullptr;
    int32_t* integer = nullptr;
    std::string* text = nullptr;
};

// The lines of a file that parameters hold, as their rows say (line: &parameter::iniline or
// &parameter::presetline): readheld reads the run of lines from first on that parameters hold,
// one after the other, each into fields[index], with defaults[index] once the file has ended;
// writeheld writes the same run. Both return the first line after the run (first itself when
// no parameter holds it), where the layout's own lines go on.
int readheld(linereader& in, const std::vector<parameter>& table, int parameter::*line, int first,
             const std::vector<fieldref>& fields, const std::vector<fieldref>& defaults);
int writeheld(linewriter& out, const std::vector<parameter>& table, int parameter::*line, int first,
              const std::vector<fieldref>& fields);

// readheld and writeheld over an effect's whole record, whose fields fieldsof gives.
template <class record>
int readrecord(linereader& in, const std::vector<parameter>& table, int parameter::*line, int first, record& p,
               const record& defaults, std::vector<fieldref> (*fieldsof)(record&))
{
    record d = defaults;
    return readheld(in, table, line, first, fieldsof(p), fieldsof(d));
}

template <class record>
int writerecord(linewriter& out, const std::vector<parameter>& table, int parameter::*line, int first, const record& p,
                std::vector<fieldref> (*fieldsof)(record&))
{
    record q = p;
    return writeheld(out, table, line, first, fieldsof(q));
}
