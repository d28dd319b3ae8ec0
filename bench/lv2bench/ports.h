// The plug-in's ports as lv2bench runs them: what each is, the controls' ranges and starting
// values, and the controls the command line sets.
#pragma once
#include <lilv/lilv.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class kind { audioin, audioout, controlin, controlout, atomin, atomout, cvin, other };

struct port {
    kind type;
    std::string symbol;
    float low, high, start;
};

struct portlist {
    std::vector<port> ports;
    std::vector<float> values; // each control's value, connected to the plug-in; start values
    uint32_t atomsize = 65536; // an atom port's buffer: at least what Ardour gives, more if asked
};

portlist readports(LilvWorld* world, const LilvPlugin* plugin);

// "--list": each port with its kind, a control's start and range, and its scale points.
void listports(const LilvPlugin* plugin, const std::string& uri, const std::string& name, const portlist& list);

// The index of the control input of that symbol, or -1.
int controlinput(const portlist& list, const std::string& symbol);

// The command line's "symbol=value" as (port, value), each checked against the control's
// range; the end of the program for one it cannot take.
std::vector<std::pair<size_t, float>> chosenvalues(const portlist& list, const std::vector<std::string>& assignments,
                                                   const std::string& uri);

// "--sweep SYMBOL=A:B": the control and its two ends.
struct sweep {
    bool on = false;
    size_t port = 0;
    float from = 0, to = 0;

    // The value before the block that starts at that frame: from A to B and back every two
    // seconds.
    float at(uint64_t frame, double rate) const;
};

sweep readsweep(const portlist& list, const std::string& text);
