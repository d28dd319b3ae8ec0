// The start after a pre-roll, and a design change after the first block, in a small VST3 host.
// - Pre-roll: as preroll.h says.
// - With a parameter named (velbrin's mid frequency): it changes at a block's start after the
//   first, and the sound must change with it (a design parameter taken as the output gain alone
//   would leave it as it was) and come, once the crossfade and the old memory have passed, to
//   what a fresh instance with the new value gives.
//   vst3preroll SHAREDOBJECT [PARAMETER TITLE]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

#include "tests/formats/preroll.h"
#include "tests/formats/vst3host.h"

namespace {

using preroll::block;
using preroll::blocks;
using preroll::call;
using preroll::firstdifference;
using preroll::in;
using preroll::sound;

struct module {
    v3_plugin_factory** factory = nullptr;
    v3_class_info info;
    std::vector<std::pair<v3_param_id, std::string>> params; // the host's list: id and title
};

// A fresh instance through the calls; the output of both channels, frame by frame.
std::vector<float> render(module& m, const std::vector<call>& calls)
{
    const vst3host::instance plugin = vst3host::make(m.factory, m.info);
    if (!plugin.made())
        return {};
    v3_component** component = plugin.component;
    v3_audio_processor** processor = plugin.processor;
    v3_edit_controller** controller = plugin.controller;
    if (m.params.empty())
        for (const v3_param_info& p : vst3host::parameters(plugin))
            m.params.push_back({p.param_id, vst3host::title(p.title)});
    vst3host::setup(plugin, block);
    vst3host::start(plugin);

    static float out[2][block];
    vst3host::stereobuses buses(in[0], in[1], out[0], out[1]);
    v3_process_context context{};
    context.sample_rate = 44100.0;
    vst3host::changes input, output;
    v3_process_data data = vst3host::processdata(buses, &input, &output, &context);
    std::vector<float> all;
    for (const call& c : calls) {
        input.queues.clear();
        for (const auto& [id, value] : c.values)
            input.queues.push_back(vst3host::at(id, value));
        buses.inputs[0] = in[0] + c.from;
        buses.inputs[1] = in[1] + c.from;
        data.nframes = static_cast<int32_t>(c.frames);
        context.state = V3_PROCESS_CTX_PROJECT_TIME_VALID | (c.rolling ? V3_PROCESS_CTX_PLAYING : 0);
        context.project_time_in_samples = c.position;
        if (v3_cpp_obj(processor)->process(processor, &data) != V3_OK)
            return {};
        for (uint32_t i = 0; i < c.frames; ++i) {
            all.push_back(out[0][i]);
            all.push_back(out[1][i]);
        }
    }
    v3_cpp_obj(processor)->set_processing(processor, false);
    v3_cpp_obj(component)->set_active(component, false);
    v3_cpp_obj_unref(controller);
    v3_cpp_obj_unref(processor);
    v3_cpp_obj_terminate(component);
    v3_cpp_obj_unref(component);
    return all;
}

// Every parameter at a value that makes sound with memory: short delays, the rest above the
// middle of its range; but the bypass off, and the order at 1, whose bank reports no latency (a plug-in with one
// starts that many frames early, taking the host to feed it ahead, which the LV2 host's table
// covers).
std::vector<std::pair<v3_param_id, double>> setting(const module& m)
{
    std::vector<std::pair<v3_param_id, double>> v;
    for (const auto& p : m.params)
        v.push_back({p.first,
                     p.second.find("delay") != std::string::npos       ? 0.03
                         : p.second == "order" || p.second == "Bypass" ? 0.0
                                                                       : 0.6});
    return v;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: vst3preroll SHAREDOBJECT [PARAMETER TITLE]\n");
        return 2;
    }
    module m;
    m.factory = vst3host::factory(argv[1], "vst3preroll");
    if (m.factory == nullptr || v3_cpp_obj(m.factory)->get_class_info(m.factory, 0, &m.info) != V3_OK) {
        std::fprintf(stderr, "vst3preroll: no class in %s\n", argv[1]);
        return 1;
    }
    preroll::fill();
    render(m, {}); // the parameters' list
    // The setting reports no latency: a fresh start from frame 0 itself.
    int failures = preroll::everystart("vst3preroll", m.info.name, 0, [&](std::vector<call> calls) {
        calls.front().values = setting(m);
        return render(m, calls);
    });

    if (argc == 3) {
        // A design parameter changed at block 20's start, transport stopped throughout.
        const int change = 20, count = 60;
        v3_param_id id = 0;
        bool found = false;
        for (const auto& p : m.params)
            if (p.second == argv[2]) {
                id = p.first;
                found = true;
            }
        if (!found) {
            std::fprintf(stderr, "vst3preroll: %s has no parameter \"%s\"\n", m.info.name, argv[2]);
            return 1;
        }
        std::vector<call> changed, fresh;
        uint32_t from = 0;
        int64_t position = 0;
        blocks(changed, from, count, block, false, position);
        from = change * block;
        blocks(fresh, from, count - change, block, false, position);
        changed.front().values = fresh.front().values = setting(m);
        changed[change].values = {{id, 0.3}};
        for (auto& v : fresh.front().values)
            if (v.first == id)
                v.second = 0.3;
        std::vector<call> unchanged = changed;
        unchanged[change].values.clear();
        const std::vector<float> a = render(m, changed);
        const std::vector<float> same = render(m, unchanged);
        std::vector<float> b = render(m, fresh);
        b.insert(b.begin(), 2 * static_cast<size_t>(change) * block, 0.0f);
        // The last ten blocks: the crossfade (tens of ms) and the old memory long gone.
        double settled = 0;
        for (size_t i = 2 * static_cast<size_t>(count - 10) * block; i < a.size() && i < b.size(); ++i)
            settled = std::max(settled, static_cast<double>(std::fabs(a[i] - b[i])));
        if (firstdifference(a, same, change * block, count * block) < 0 || !sound(a, change * block)) {
            std::fprintf(stderr, "vst3preroll: %s: a change of \"%s\" left the sound as it was\n", m.info.name,
                         argv[2]);
            ++failures;
        }
        if (!(settled < 1e-4)) {
            std::fprintf(stderr,
                         "vst3preroll: %s: after a change of \"%s\" the output does not come to a fresh "
                         "instance's (%g apart)\n",
                         m.info.name, argv[2], settled);
            ++failures;
        }
    }
    if (failures == 0)
        std::printf("vst3preroll: %s: after each pre-roll a fresh start from frame 0, the old memory before it%s\n",
                    m.info.name, argc == 3 ? "; a design change is heard" : "");
    return failures == 0 ? 0 : 1;
}
