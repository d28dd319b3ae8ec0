// The timed runs: the plug-in in blocks over the whole signal, alternately with the host's
// bypass (a copy of input to output in the same blocks), each run in ns per channel sample.
#pragma once
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>

#include <cstdint>
#include <vector>

#include "bench/lv2bench/features.h"
#include "bench/lv2bench/options.h"
#include "bench/lv2bench/ports.h"
#include "bench/signal.h"

struct timings {
    std::vector<double> runs, bypasses;
};

// The plug-in's ports connected for the runs, and the signal through them. The signal and the
// output hold the whole length, so no block meets a warm cache that a host streaming from
// disk would not give it either.
class blockrunner {
public:
    blockrunner(const options& o, portlist& p, LilvInstance* i, worker& w, uridtable& urids, const sweep& s);

    // One warm-up of each, then the timed runs, bypass first.
    timings time();

    const stereosignal& input() const { return in; }
    const stereosignal& output() const { return out; }
    size_t frames() const { return in.left.size(); }
    size_t audioinputs() const { return audioins.size(); }
    size_t audiooutputs() const { return audioouts.size(); }
    size_t outputsused() const { return outs; }

private:
    void runplugin();
    void runbypass();
    template <class run> double timed(run&& go);

    const options& opts;
    portlist& ports;
    LilvInstance* instance;
    worker& work;
    const sweep& moved;
    uint64_t blocks;
    stereosignal in, out;
    std::vector<float> silence, scratch;
    std::vector<uint32_t> audioins, audioouts;
    std::vector<std::vector<uint64_t>> atoms; // 8-byte aligned, as atoms are
    std::vector<LV2_Atom*> inatoms, outatoms;
    LV2_URID sequenceid, chunkid;
    size_t ins = 0, outs = 0;
};
