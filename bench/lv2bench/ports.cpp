/*
 * Reads a plug-in's ports through lilv into a portlist, and checks the command line's control
 * settings and sweep against it. The index of a port is the key throughout: ports[i], values[i]
 * and lilv's port i are the same port, and chosenvalues and readsweep return such indices.
 * readports therefore comes first, and controlinput is the lookup from symbol to index that both
 * of them use. Input that is refused ends the program with status 3 through fail.
 */
#include "bench/lv2bench/ports.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/resize-port/resize-port.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bench/lv2bench/options.h"

portlist readports(LilvWorld* world, const LilvPlugin* plugin)
{
    auto node = [world](const char* u) { return lilv_new_uri(world, u); };
    LilvNode* audioclass = node(LV2_CORE__AudioPort);
    LilvNode* controlclass = node(LV2_CORE__ControlPort);
    LilvNode* cvclass = node(LV2_CORE__CVPort);
    LilvNode* atomclass = node(LV2_ATOM__AtomPort);
    LilvNode* inputclass = node(LV2_CORE__InputPort);
    LilvNode* outputclass = node(LV2_CORE__OutputPort);
    LilvNode* minimumsize = node(LV2_RESIZE_PORT__minimumSize);

    const uint32_t count = lilv_plugin_get_num_ports(plugin);
    std::vector<float> lows(count), highs(count), defaults(count);
    // lilv writes one float per port into each array, with NaN where the plug-in states no value,
    // so the arrays need count entries and later code tests for NaN.
    lilv_plugin_get_port_ranges_float(plugin, lows.data(), highs.data(), defaults.data());
    portlist list;
    list.ports.resize(count);
    list.values.assign(count, 0.0f);
    for (uint32_t i = 0; i < count; i++) {
        const LilvPort* p = lilv_plugin_get_port_by_index(plugin, i);
        const bool in = lilv_port_is_a(plugin, p, inputclass);
        const bool out = lilv_port_is_a(plugin, p, outputclass);
        port& q = list.ports[i];
        q.symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, p));
        q.low = lows[i];
        q.high = highs[i];
        // The stated default, else the low end, else 0: a port with no default and a range of 20
        // to 200 starts at 20.
        q.start = !std::isnan(defaults[i]) ? defaults[i] : !std::isnan(lows[i]) ? lows[i] : 0.0f;
        // The first class that matches decides, so the order of the tests counts. A CV output
        // matches none of them and becomes kind::other.
        if (lilv_port_is_a(plugin, p, audioclass)) {
            q.type = in ? kind::audioin : kind::audioout;
        } else if (lilv_port_is_a(plugin, p, controlclass) && (in || out)) {
            q.type = in ? kind::controlin : kind::controlout;
        } else if (lilv_port_is_a(plugin, p, atomclass) && (in || out)) {
            q.type = in ? kind::atomin : kind::atomout;
            // One size serves all atom ports, the largest asked for: with requests of 8192 and
            // 200000 it ends at 200000, and with 8192 alone it stays at 65536. The node from
            // lilv_port_get is the caller's to free, unlike the symbol node above.
            if (LilvNode* size = lilv_port_get(plugin, p, minimumsize)) {
                if (lilv_node_is_int(size))
                    list.atomsize = std::max(list.atomsize, static_cast<uint32_t>(lilv_node_as_int(size)));
                lilv_node_free(size);
            }
        } else if (lilv_port_is_a(plugin, p, cvclass) && in) {
            q.type = kind::cvin;
        } else {
            q.type = kind::other;
        }
        // Filled for ports of every kind, so that values can be indexed by port number.
        list.values[i] = q.start;
    }
    for (LilvNode* n : {audioclass, controlclass, cvclass, atomclass, inputclass, outputclass, minimumsize})
        lilv_node_free(n);
    return list;
}

void listports(const LilvPlugin* plugin, const std::string& uri, const std::string& name, const portlist& list)
{
    // Indexed by the value of kind, so the order must follow the enum: kind::cvin is 6 and gives
    // "cv in".
    static const char* kinds[]
        = {"audio in", "audio out", "control in", "control out", "atom in", "atom out", "cv in", "other"};
    std::printf("%s (%s)\n", uri.c_str(), name.c_str());
    for (uint32_t i = 0; i < list.ports.size(); i++) {
        const port& q = list.ports[i];
        std::printf("%3u %-11s %s", i, kinds[static_cast<int>(q.type)], q.symbol.c_str());
        if (q.type == kind::controlin)
            std::printf(" = %g (%g to %g)", q.start, q.low, q.high);
        if (LilvScalePoints* points = lilv_port_get_scale_points(plugin, lilv_plugin_get_port_by_index(plugin, i))) {
            LILV_FOREACH(scale_points, it, points)
            {
                const LilvScalePoint* point = lilv_scale_points_get(points, it);
                std::printf(" %s:%s", lilv_node_as_string(lilv_scale_point_get_value(point)),
                            lilv_node_as_string(lilv_scale_point_get_label(point)));
            }
            lilv_scale_points_free(points);
        }
        std::printf("\n");
    }
}

// Only control inputs match, so the symbol of an audio port or a control output gives -1 as well.
int controlinput(const portlist& list, const std::string& symbol)
{
    for (size_t i = 0; i < list.ports.size(); i++)
        if (list.ports[i].type == kind::controlin && list.ports[i].symbol == symbol)
            return static_cast<int>(i);
    return -1;
}

std::vector<std::pair<size_t, float>> chosenvalues(const portlist& list, const std::vector<std::string>& assignments,
                                                   const std::string& uri)
{
    std::vector<std::pair<size_t, float>> chosen;
    for (const std::string& a : assignments) {
        // Splits at the first '=': "gain=3=4" leaves "3=4" as the text, and strtof stops at its
        // '=', so it is refused.
        const std::string symbol = a.substr(0, a.find('=')), text = a.substr(a.find('=') + 1);
        char* end = nullptr;
        const float v = std::strtof(text.c_str(), &end);
        // Empty text needs its own test, since strtof then leaves end at the terminating zero as
        // if all had been read. isfinite refuses "nan", "inf" and numbers too large for a float,
        // such as 1e50.
        if (text.empty() || *end != '\0' || !std::isfinite(v))
            fail(3, "%s: not a number", a.c_str());
        const int index = controlinput(list, symbol);
        if (index < 0)
            fail(3, "%s: no control input \"%s\" (see lv2bench --list %s)", a.c_str(), symbol.c_str(), uri.c_str());
        const port& q = list.ports[static_cast<size_t>(index)];
        // A bound that is NaN was not stated by the plug-in and limits nothing on its side.
        if ((!std::isnan(q.low) && v < q.low) || (!std::isnan(q.high) && v > q.high))
            fail(3, "%s: outside %g to %g", a.c_str(), q.low, q.high);
        // Repeated symbols are all kept, in the order given.
        chosen.emplace_back(static_cast<size_t>(index), v);
    }
    return chosen;
}

sweep readsweep(const portlist& list, const std::string& text)
{
    sweep s;
    if (text.empty())
        return s;
    // For "gain=-6:6", eq is 4 and colon is 7, so the first number is the two characters from 5,
    // "-6", and the second is what follows the colon.
    const size_t eq = text.find('='), colon = text.find(':');
    const int index = eq == std::string::npos ? -1 : controlinput(list, text.substr(0, eq));
    if (eq == std::string::npos || colon == std::string::npos || index < 0)
        fail(3, "--sweep %s: no control input, or not SYMBOL=A:B", text.c_str());
    s.on = true;
    s.port = static_cast<size_t>(index);
    s.from = std::strtof(text.substr(eq + 1, colon - eq - 1).c_str(), nullptr);
    s.to = std::strtof(text.substr(colon + 1).c_str(), nullptr);
    return s;
}

// A triangle wave computed from the frame number alone, so every run sees the same values. At
// 44100 Hz the period is 88200 frames; from 0 to 10, frame 22050 gives 5, frame 44100 gives 10,
// frame 66150 gives 5 again and frame 88200 is back at 0.
float sweep::at(uint64_t frame, double rate) const
{
    const double period = 2 * rate, phase = std::fmod(static_cast<double>(frame), period) / period;
    const double shape = phase < 0.5 ? 2 * phase : 2 - 2 * phase;
    return static_cast<float>(from + (to - from) * shape);
}
