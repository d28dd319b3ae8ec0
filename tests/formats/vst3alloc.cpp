// A small VST3 host that counts allocations, locks, file and sleep calls (countcalls.h): it
// loads a plug-in's module through its factory, sets it up as a host does (buses on, 44100 Hz,
// blocks of 256), and runs process() block by block. No process() call may make any: not
// for parameter changes at a block's start or inside it, not for the transport starting (at a
// positive position, or after a pre-roll, where the start falls inside a block), not for plain
// blocks, not for extreme values on every parameter (the lists' ends, beyond them, no number).
//   vst3alloc SHAREDOBJECT
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tests/formats/countcalls.h"
#include "tests/formats/hostsignal.h"
#include "tests/formats/vst3host.h"

namespace {

constexpr int32_t block = 256;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vst3alloc SHAREDOBJECT\n");
        return 2;
    }
    v3_plugin_factory** factory = vst3host::factory(argv[1], "vst3alloc");
    v3_class_info info;
    if (factory == nullptr || v3_cpp_obj(factory)->get_class_info(factory, 0, &info) != V3_OK) {
        std::fprintf(stderr, "vst3alloc: no class in %s\n", argv[1]);
        return 1;
    }
    const vst3host::instance plugin = vst3host::make(factory, info);
    if (!plugin.made()) {
        std::fprintf(stderr, "vst3alloc: could not make the component, its audio processor or edit controller\n");
        return 1;
    }
    v3_audio_processor** processor = plugin.processor;

    // The plug-in's own parameters, as the host lists them.
    std::vector<v3_param_id> ids;
    for (const v3_param_info& p : vst3host::parameters(plugin))
        ids.push_back(p.param_id);
    const int32_t params = static_cast<int32_t>(ids.size());

    vst3host::setup(plugin, block);
    vst3host::start(plugin);

    static float in[2][block], out[2][block];
    hostsignal(in[0], in[1], block);
    vst3host::stereobuses buses(in[0], in[1], out[0], out[1]);
    v3_process_context context{};
    context.sample_rate = 44100.0;
    vst3host::changes input, output;
    input.queues.reserve(4);
    v3_process_data data = vst3host::processdata(buses, &input, &output, &context);
    data.nframes = block;

    int failures = 0;
    double energy = 0.0;
    int64_t position = 0;
    for (int b = 0; b < 60; ++b) {
        // Each parameter in turn: to another value at the block's start, and back inside it.
        input.queues.clear();
        if (b >= 5 && b < 5 + params) {
            vst3host::queue q = vst3host::at(ids[static_cast<size_t>(b - 5)], 0.75);
            q.count = 2;
            q.offset[1] = block / 2;
            q.value[1] = 0.25;
            input.queues.push_back(q);
        }
        // The transport: rolling from block 3, stopped at 25, rolling after a pre-roll of 300
        // frames from 28,
        if (b == 3)
            position = 44100;
        if (b == 28)
            position = -300;
        const bool rolling = (b >= 3 && b < 25) || b >= 28;
        // and a tempo that changes every block (the echo's synced taps follow it).
        context.state
            = V3_PROCESS_CTX_PROJECT_TIME_VALID | V3_PROCESS_CTX_TEMPO_VALID | (rolling ? V3_PROCESS_CTX_PLAYING : 0);
        context.bpm = 80.0 + b;
        context.project_time_in_samples = position;
        counting = true;
        const v3_result result = v3_cpp_obj(processor)->process(processor, &data);
        counting = false;
        if (rolling)
            position += block;
        if (result != V3_OK) {
            std::fprintf(stderr, "vst3alloc: block %d: process failed\n", b);
            ++failures;
        }
        if (calls != 0) {
            std::fprintf(stderr,
                         "vst3alloc: block %d: %ld calls of the allocator, a lock, a file or a sleep in process()\n", b,
                         calls);
            ++failures;
            calls = 0;
        }
        for (int32_t i = 0; i < block; ++i)
            energy += static_cast<double>(out[0][i]) * out[0][i] + static_cast<double>(out[1][i]) * out[1][i];
    }
    // Then each parameter in turn at extreme values: the range's ends
    // (a list's first and last items), far beyond them and no number.
    const double extremes[] = {0.0, 1.0, 1e30, -1e30, NAN, INFINITY};
    for (int32_t p = 0; p < params; ++p)
        for (double extreme : extremes) {
            input.queues.assign(1, vst3host::at(ids[static_cast<size_t>(p)], extreme));
            counting = true;
            const v3_result result = v3_cpp_obj(processor)->process(processor, &data);
            counting = false;
            if (result != V3_OK || calls != 0) {
                std::fprintf(stderr,
                             "vst3alloc: parameter %d at %g: %ld calls of the allocator, a lock, a file or a sleep in "
                             "process()\n",
                             p, extreme, calls);
                ++failures;
                calls = 0;
            }
        }
    v3_cpp_obj(processor)->set_processing(processor, false);
    v3_cpp_obj(plugin.component)->set_active(plugin.component, false);
    if (!(energy > 0.0) || !std::isfinite(energy)) {
        std::fprintf(stderr, "vst3alloc: the plug-in gave no sound (energy %g)\n", energy);
        return 1;
    }
    std::printf("vst3alloc: %s: %d parameters, 60 blocks, no allocation, lock, file or sleep in process()\n", info.name,
                params);
    return failures == 0 ? 0 : 1;
}
