/*
 * Turns the rows of a parameter table into the lists an editor shows, and moves values between
 * records and the lines of a file. The builders fill in a row's kind and range; listvalues
 * computes numbers from that range and listtexts writes them out through valuetext. readheld and
 * writeheld both walk the line numbers through holder, so with the same table and start they agree
 * on which field each line belongs to.
 */
#include "common/description.h"

#include <cmath>
#include <utility>

#include "common/values.h"

const char* unittext(paramunit u)
{
    switch (u) {
    case paramunit::percent: return "%";
    case paramunit::ms: return "ms";
    case paramunit::db: return "dB";
    case paramunit::hz: return "Hz";
    case paramunit::none: break;
    }
    return "";
}

std::string valuetext(double v)
{
    // The bound keeps the cast in range and sends infinity to doubletext; a NaN fails the first
    // test and goes there too.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return integertext(static_cast<int64_t>(v));
    return doubletext(v);
}

std::vector<double> listvalues(const parameter& p)
{
    // A range of 0 to 200 in steps of 1 gives n = 200 and so 201 values, both ends included.
    std::vector<double> out;
    // Counted in whole steps, so that no sum of steps drifts off the editor's numbers.
    const int n = static_cast<int>(std::lround((p.max - p.min) / p.step));
    for (int i = 0; i <= n; i++)
        out.push_back(p.descending ? p.max - p.step * i : p.min + p.step * i);
    return out;
}

std::vector<std::string> listtexts(const parameter& p)
{
    if (p.kind == paramkind::choice)
        return p.items;
    std::vector<std::string> texts;
    for (double v : listvalues(p))
        texts.push_back(valuetext(v));
    if (p.list.room == 0)
        return texts;
    // With first 1 and room 4, the texts 5, 6, 7 become an empty text, 5, 6, 7. Texts that would
    // pass the room are dropped.
    std::vector<std::string> out(p.list.room);
    for (size_t i = 0; i < texts.size() && p.list.first + i < out.size(); i++)
        out[p.list.first + i] = texts[i];
    return out;
}

bool listed(const parameter& p, double v)
{
    // Written as a negation so that a NaN, which fails both comparisons, is refused.
    if (!(v >= p.min && v <= p.max))
        return false;
    double k = (v - p.min) / p.step;
    return k == std::floor(k);
}

const parameter* findparameter(const effectdescription& e, const std::string& symbol)
{
    for (const parameter& p : e.parameters)
        if (symbol == p.symbol)
            return &p;
    return nullptr;
}

parameter toggle(const char* symbol, const char* name)
{
    parameter p;
    p.symbol = symbol;
    p.name = name;
    p.kind = paramkind::toggle;
    p.map = enginemap::onflag;
    return p;
}

parameter choice(const char* symbol, const char* name, std::vector<std::string> items)
{
    parameter p;
    p.symbol = symbol;
    p.name = name;
    p.kind = paramkind::choice;
    p.max = static_cast<double>(items.size()) - 1;
    p.items = std::move(items);
    p.map = enginemap::integer;
    return p;
}

parameter stepped(const char* symbol, const char* name, paramunit unit, double min, double max, double step)
{
    parameter p;
    p.symbol = symbol;
    p.name = name;
    p.unit = unit;
    p.min = min;
    p.max = max;
    p.step = step;
    return p;
}

namespace {

// The parameter that holds a line, or -1.
int holder(const std::vector<parameter>& table, int parameter::*line, int number)
{
    // Where two rows claim the same line, the earlier row gets it.
    for (size_t i = 0; i < table.size(); i++)
        if (table[i].*line == number)
            return static_cast<int>(i);
    return -1;
}

} // namespace

int readheld(linereader& in, const std::vector<parameter>& table, int parameter::*line, int first,
             const std::vector<fieldref>& fields, const std::vector<fieldref>& defaults)
{
    int number = first;
    for (int i; (i = holder(table, line, number)) >= 0; number++) {
        const fieldref& to = fields[i];
        const fieldref& from = defaults[i];
        if (to.single)
            in.readsingle(*to.single, *from.single);
        else if (to.integer)
            in.readinteger(*to.integer, *from.integer);
        else
            in.readtext(*to.text, *from.text);
    }
    return number;
}

int writeheld(linewriter& out, const std::vector<parameter>& table, int parameter::*line, int first,
              const std::vector<fieldref>& fields)
{
    int number = first;
    for (int i; (i = holder(table, line, number)) >= 0; number++) {
        const fieldref& f = fields[i];
        if (f.single)
            out.single(*f.single);
        else if (f.integer)
            out.integer(*f.integer);
        else
            out.line(*f.text);
    }
    return number;
}
