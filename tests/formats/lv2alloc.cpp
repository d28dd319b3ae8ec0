// A small LV2 host that counts allocations, locks, file and sleep calls (countcalls.h): it
// loads a plug-in's shared object, instantiates it with the features DPF asks for (URID map,
// options), and runs it block by block. From the first run() to the last none of them may be
// called: not for parameter changes (the equalizer's crossfades and gain glides, which the
// changes of one value a block keep running over the next blocks; the echo's update and the
// ramps and crossfades that follow it), not for the bypass fading out and in (its port, the
// last, starts at 0: bypassed), not for the host's playback starting or its tempo changing, not
// for plain blocks, not for extreme values on every control (beyond the ranges, the lists'
// ends, no number).
//   lv2alloc SHAREDOBJECT URI CONTROLPORTS
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

#include "tests/formats/countcalls.h"

#include "tests/formats/hostsignal.h"
#include "tests/formats/lv2load.h"

namespace {

constexpr uint32_t block = 256;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: lv2alloc SHAREDOBJECT URI CONTROLPORTS\n");
        return 2;
    }
    const int controls = std::atoi(argv[3]);
    const LV2_Descriptor* descriptor = lv2load::descriptor(argv[1], argv[2]);
    LV2_Handle plugin = descriptor ? lv2load::instantiate(descriptor, block) : nullptr;
    if (plugin == nullptr) {
        std::fprintf(stderr, "lv2alloc: could not instantiate %s\n", argv[2]);
        return 1;
    }
    static float in[2][block], out[2][block];
    static float values[64];
    alignas(8) static uint8_t events[4096];
    hostsignal(in[0], in[1], block);
    float* const inputs[2] = {in[0], in[1]};
    float* const outputs[2] = {out[0], out[1]};
    lv2load::connect(descriptor, plugin, inputs, outputs, events, values, static_cast<uint32_t>(controls));
    if (descriptor->activate != nullptr)
        descriptor->activate(plugin);

    // Each block: what the host changes before it. Control port values run through small
    // changes of every parameter, one at a time and all at once; the transport stops and
    // starts, and the tempo changes with it (the echo's synced taps follow it).
    int failures = 0;
    double energy = 0.0;
    for (int b = 0; b < 40; ++b) {
        if (b % 10 == 3)
            lv2load::transport(events, sizeof events, true, 44100 * b, 80.0f + b);
        else if (b % 10 == 8)
            lv2load::transport(events, sizeof events, false, 0, 80.0f + b);
        else
            lv2load::noevents(events, sizeof events);
        if (b >= 5 && b < 5 + controls)
            values[b - 5] += 1.0f;
        if (b == 30)
            for (int c = 0; c < controls; ++c)
                values[c] -= 1.0f;
        counting = true;
        descriptor->run(plugin, block);
        counting = false;
        if (calls != 0) {
            std::fprintf(stderr, "lv2alloc: block %d: %ld calls of the allocator, a lock, a file or a sleep in run()\n",
                         b, calls);
            ++failures;
            calls = 0;
        }
        for (uint32_t i = 0; i < block; ++i)
            energy += static_cast<double>(out[0][i]) * out[0][i] + static_cast<double>(out[1][i]) * out[1][i];
    }
    // Then each control at extreme values, one at a time and all at once: far beyond its range
    // either way (taken to the range's ends, a list's first and last items) and a value whose
    // decimal text is long; no number and the infinities are ignored.
    const float extremes[] = {1e30f, -1e30f, 1e15f, -1e15f, 3.4e38f, NAN, INFINITY, -INFINITY};
    lv2load::noevents(events, sizeof events);
    for (int c = -1; c < controls; ++c)
        for (float extreme : extremes) {
            float kept[64];
            std::memcpy(kept, values, sizeof kept);
            for (int k = 0; k < controls; ++k)
                if (c < 0 || k == c)
                    values[k] = extreme;
            counting = true;
            descriptor->run(plugin, block);
            counting = false;
            if (calls != 0) {
                std::fprintf(
                    stderr,
                    "lv2alloc: control %d at %g: %ld calls of the allocator, a lock, a file or a sleep in run()\n", c,
                    static_cast<double>(extreme), calls);
                ++failures;
                calls = 0;
            }
            std::memcpy(values, kept, sizeof kept);
        }
    if (descriptor->deactivate != nullptr)
        descriptor->deactivate(plugin);
    descriptor->cleanup(plugin);
    if (!(energy > 0.0)) {
        std::fprintf(stderr, "lv2alloc: the plug-in gave no sound (energy %g)\n", energy);
        return 1;
    }
    std::printf("lv2alloc: %s: 40 blocks, no allocation, lock, file or sleep in run()\n", argv[2]);
    return failures == 0 ? 0 : 1;
}
