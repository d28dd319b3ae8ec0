/*
 * Connects the plug-in's ports to memory and times passes over the whole signal. The constructor
 * makes the buffers and connects what stays fixed; runplugin moves the used audio ports along the
 * signal block by block, and runbypass copies the same blocks into the same output. time
 * alternates the two through timed, which turns a pass into ns per channel sample. The runner
 * keeps references to the options, ports, worker and sweep, so these must outlive it.
 */
#include "bench/lv2bench/runs.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

// Only differences between two calls mean anything. The process clock adds up the CPU time of all
// threads; the monotonic one is not set back when the system time is changed.
double seconds(bool cpu)
{
    timespec now;
    clock_gettime(cpu ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

blockrunner::blockrunner(const options& o, portlist& p, LilvInstance* i, worker& w, uridtable& urids, const sweep& s)
    : opts(o)
    , ports(p)
    , instance(i)
    , work(w)
    , moved(s)
    , blocks(static_cast<uint64_t>(o.seconds * o.rate) / o.block)
{
    // Only whole blocks count: 1 s at 44100 Hz in blocks of 1024 is 43 blocks or 44032 frames.
    // With no block at all, timed would divide by zero.
    if (blocks == 0)
        fail(1, "--seconds %g holds no whole block of %u frames", o.seconds, o.block);
    in = benchsignal(blocks * o.block, o.rate);
    // frames() is the length of the input, so the input has to be made first.
    out = {std::vector<float>(frames()), std::vector<float>(frames())};
    silence.assign(o.block, 0.0f);
    scratch.assign(o.block, 0.0f);
    const uint32_t atomsize = ports.atomsize;
    for (uint32_t k = 0; k < ports.ports.size(); k++) {
        switch (ports.ports[k].type) {
        case kind::audioin: audioins.push_back(k); break;
        case kind::audioout: audioouts.push_back(k); break;
        case kind::controlin:
        // The plug-in keeps this address, so ports.values must not be resized while the instance
        // is in use.
        case kind::controlout: lilv_instance_connect_port(instance, k, &ports.values[k]); break;
        case kind::atomin:
        case kind::atomout:
            // Counts 8-byte words, rounded up: 65536 bytes give 8193 words. Growing the outer
            // vector moves the inner ones without moving their memory, so the addresses handed out
            // stay valid.
            atoms.emplace_back(atomsize / 8 + 1, 0);
            lilv_instance_connect_port(instance, k, atoms.back().data());
            (ports.ports[k].type == kind::atomin ? inatoms : outatoms)
                .push_back(reinterpret_cast<LV2_Atom*>(atoms.back().data()));
            break;
        case kind::cvin: lilv_instance_connect_port(instance, k, silence.data()); break;
        case kind::other:
            // Large enough for an atom buffer or for one float per frame, whichever is more, as
            // the port may be a CV output.
            atoms.emplace_back(std::max<uint32_t>(atomsize, o.block * 4) / 8 + 1, 0);
            lilv_instance_connect_port(instance, k, atoms.back().data());
            break;
        }
    }
    if (audioouts.empty())
        fail(3, "%s has no audio output", o.uri.c_str());
    // Audio inputs past the first two (side chains) hear silence; outputs past two go to scratch.
    for (size_t k = 2; k < audioins.size(); k++)
        lilv_instance_connect_port(instance, audioins[k], silence.data());
    for (size_t k = 2; k < audioouts.size(); k++)
        lilv_instance_connect_port(instance, audioouts[k], scratch.data());
    sequenceid = urids.map(LV2_ATOM__Sequence);
    chunkid = urids.map(LV2_ATOM__Chunk);
    ins = std::min<size_t>(audioins.size(), 2);
    outs = std::min<size_t>(audioouts.size(), 2);
}

void blockrunner::runplugin()
{
    float* inputs[2] = {in.left.data(), in.right.data()};
    float* outputs[2] = {out.left.data(), out.right.data()};
    const uint32_t atomsize = ports.atomsize;
    for (uint64_t b = 0; b < blocks; b++) {
        const size_t at = b * opts.block;
        for (size_t k = 0; k < ins; k++)
            lilv_instance_connect_port(instance, audioins[k], inputs[k] + at);
        for (size_t k = 0; k < outs; k++)
            lilv_instance_connect_port(instance, audioouts[k], outputs[k] + at);
        for (LV2_Atom* atom : inatoms) { // an empty sequence: no events
            // An atom's size leaves out its own header, so an empty sequence still counts its
            // body. Both kinds of atom are set again before each block because the plug-in may
            // have overwritten them.
            atom->size = sizeof(LV2_Atom_Sequence_Body);
            atom->type = sequenceid;
            reinterpret_cast<LV2_Atom_Sequence*>(atom)->body = {0, 0};
        }
        for (LV2_Atom* atom : outatoms) { // the space the plug-in may fill
            atom->size = atomsize - sizeof(LV2_Atom);
            atom->type = chunkid;
        }
        // Written before run(), which reads the control through its connected address. The frame
        // count starts at 0 in each pass, and so does the sweep.
        if (moved.on)
            ports.values[moved.port] = moved.at(at, opts.rate);
        lilv_instance_run(instance, opts.block);
        // Comes after every run() and inside the timed span, so its cost counts as the plug-in's.
        work.deliver();
    }
}

void blockrunner::runbypass()
{
    const size_t bytes = opts.block * sizeof(float);
    for (uint64_t b = 0; b < blocks; b++) {
        const size_t at = b * opts.block;
        std::memcpy(out.left.data() + at, in.left.data() + at, bytes);
        std::memcpy(out.right.data() + at, in.right.data() + at, bytes);
    }
}

// Divides by two channels whatever the plug-in uses: 1 s for 1000000 frames is 500 ns.
template <class run> double blockrunner::timed(run&& go)
{
    const double start = seconds(opts.cpu);
    go();
    return (seconds(opts.cpu) - start) * 1e9 / (static_cast<double>(frames()) * 2);
}

timings blockrunner::time()
{
    // The results of these two passes are dropped. Below, bypass and plug-in take turns, so a slow
    // drift of the machine touches both, and the plug-in goes last so that its output is what
    // remains to be checked.
    timed([this] { runbypass(); });
    timed([this] { runplugin(); });
    timings t;
    for (int r = 0; r < opts.runs; r++) {
        t.bypasses.push_back(timed([this] { runbypass(); }));
        t.runs.push_back(timed([this] { runplugin(); }));
    }
    return t;
}
