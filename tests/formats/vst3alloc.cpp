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
#include <dlfcn.h>

#include "tests/formats/countcalls.h"

#include <travesty/audio_processor.h>
#include <travesty/component.h>
#include <travesty/edit_controller.h>
#include <travesty/factory.h>

namespace {

constexpr int32_t block = 256;

v3_result V3_API nointerface(void*, const v3_tuid, void**)
{
    return V3_NO_INTERFACE;
}
uint32_t V3_API one(void*)
{
    return 1;
}

// One parameter's changes within a block: up to two points.
struct queue {
    const v3_param_value_queue_cpp* table;
    v3_param_id id;
    int32_t count;
    int32_t offset[2];
    double value[2];
};

v3_param_id V3_API queueid(void* self)
{
    return static_cast<queue*>(self)->id;
}
int32_t V3_API queuecount(void* self)
{
    return static_cast<queue*>(self)->count;
}
v3_result V3_API queuepoint(void* self, int32_t i, int32_t* offset, double* value)
{
    const queue* q = static_cast<const queue*>(self);
    if (i < 0 || i >= q->count)
        return V3_INVALID_ARG;
    *offset = q->offset[i];
    *value = q->value[i];
    return V3_OK;
}
v3_result V3_API queueadd(void*, int32_t, double, int32_t*)
{
    return V3_NOT_IMPLEMENTED;
}
const v3_param_value_queue_cpp queuetable = {{nointerface, one, one},
                                             {queueid, queuecount, queuepoint, queueadd}};

// The changes of one block: the queues in use.
struct changes {
    const v3_param_changes_cpp* table;
    int32_t count;
    queue* queues[4];
};

int32_t V3_API changescount(void* self)
{
    return static_cast<changes*>(self)->count;
}
v3_param_value_queue** V3_API changesdata(void* self, int32_t i)
{
    changes* c = static_cast<changes*>(self);
    return i >= 0 && i < c->count ? reinterpret_cast<v3_param_value_queue**>(c->queues[i]) : nullptr;
}
v3_param_value_queue** V3_API changesadd(void*, v3_param_id*, int32_t*)
{
    return nullptr;
}
const v3_param_changes_cpp changestable = {{nointerface, one, one},
                                           {changescount, changesdata, changesadd}};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vst3alloc SHAREDOBJECT\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "vst3alloc: %s\n", dlerror());
        return 1;
    }
    auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(library, "ModuleEntry"));
    auto getfactory = reinterpret_cast<const void* (*)()>(dlsym(library, "GetPluginFactory"));
    if (entry == nullptr || getfactory == nullptr || !entry(library)) {
        std::fprintf(stderr, "vst3alloc: no VST3 entry in %s\n", argv[1]);
        return 1;
    }
    auto factory = static_cast<v3_plugin_factory**>(const_cast<void*>(getfactory()));
    v3_class_info info;
    v3_component** component = nullptr;
    if (v3_cpp_obj(factory)->get_class_info(factory, 0, &info) != V3_OK ||
        v3_cpp_obj(factory)->create_instance(factory, info.class_id, v3_component_iid,
                                             reinterpret_cast<void**>(&component)) != V3_OK ||
        v3_cpp_obj_initialize(component, nullptr) != V3_OK) {
        std::fprintf(stderr, "vst3alloc: could not make the component\n");
        return 1;
    }
    v3_audio_processor** processor = nullptr;
    v3_edit_controller** controller = nullptr;
    v3_cpp_obj_query_interface(component, v3_audio_processor_iid, &processor);
    v3_cpp_obj_query_interface(component, v3_edit_controller_iid, &controller);
    if (processor == nullptr || controller == nullptr) {
        std::fprintf(stderr, "vst3alloc: no audio processor or edit controller\n");
        return 1;
    }

    // The plug-in's own parameters, as the host lists them: neither hidden nor read-only.
    v3_param_id ids[64];
    int32_t params = 0;
    for (int32_t i = 0, n = v3_cpp_obj(controller)->get_parameter_count(controller); i < n && params < 64; ++i) {
        v3_param_info p;
        if (v3_cpp_obj(controller)->get_parameter_info(controller, i, &p) == V3_OK &&
            (p.flags & (V3_PARAM_IS_HIDDEN | V3_PARAM_READ_ONLY)) == 0)
            ids[params++] = p.param_id;
    }

    v3_process_setup setup = {V3_REALTIME, V3_SAMPLE_32, block, 44100.0};
    v3_cpp_obj(processor)->setup_processing(processor, &setup);
    v3_cpp_obj(component)->activate_bus(component, V3_AUDIO, V3_INPUT, 0, true);
    v3_cpp_obj(component)->activate_bus(component, V3_AUDIO, V3_OUTPUT, 0, true);
    v3_cpp_obj(component)->set_active(component, true);
    v3_cpp_obj(processor)->set_processing(processor, true);

    static float in[2][block], out[2][block];
    for (int32_t i = 0; i < block; ++i) {
        in[0][i] = static_cast<float>((i * 7919 % 1000) / 1000.0 - 0.5);
        in[1][i] = static_cast<float>((i * 104729 % 1000) / 1000.0 - 0.5);
    }
    float* inputs[2] = {in[0], in[1]};
    float* outputs[2] = {out[0], out[1]};
    v3_audio_bus_buffers inbus = {2, 0, {inputs}};
    v3_audio_bus_buffers outbus = {2, 0, {outputs}};
    v3_process_context context{};
    context.sample_rate = 44100.0;
    queue queues[4];
    for (queue& q : queues)
        q.table = &queuetable;
    changes input = {&changestable, 0, {&queues[0], &queues[1], &queues[2], &queues[3]}};
    changes output = {&changestable, 0, {}};
    v3_process_data data{};
    data.process_mode = V3_REALTIME;
    data.symbolic_sample_size = V3_SAMPLE_32;
    data.nframes = block;
    data.num_input_buses = 1;
    data.num_output_buses = 1;
    data.inputs = &inbus;
    data.outputs = &outbus;
    data.input_params = reinterpret_cast<v3_param_changes**>(&input);
    data.output_params = reinterpret_cast<v3_param_changes**>(&output);
    data.ctx = &context;

    int failures = 0;
    double energy = 0.0;
    int64_t position = 0;
    for (int b = 0; b < 60; ++b) {
        // Each parameter in turn: to another value at the block's start, and back inside it.
        input.count = 0;
        if (b >= 5 && b < 5 + params) {
            queue& q = queues[input.count++];
            q.id = ids[b - 5];
            q.count = 2;
            q.offset[0] = 0;
            q.value[0] = 0.75;
            q.offset[1] = block / 2;
            q.value[1] = 0.25;
        }
        // The transport: rolling from block 3, stopped at 25, rolling after a pre-roll of 300
        // frames from 28,
        if (b == 3)
            position = 44100;
        if (b == 28)
            position = -300;
        const bool rolling = (b >= 3 && b < 25) || b >= 28;
        // and a tempo that changes every block (the echo's synced taps follow it).
        context.state = V3_PROCESS_CTX_PROJECT_TIME_VALID | V3_PROCESS_CTX_TEMPO_VALID |
                        (rolling ? V3_PROCESS_CTX_PLAYING : 0);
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
            std::fprintf(stderr, "vst3alloc: block %d: %ld calls of the allocator, a lock, a file or a sleep in process()\n", b, calls);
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
            input.count = 1;
            queues[0].id = ids[p];
            queues[0].count = 1;
            queues[0].offset[0] = 0;
            queues[0].value[0] = extreme;
            counting = true;
            const v3_result result = v3_cpp_obj(processor)->process(processor, &data);
            counting = false;
            if (result != V3_OK || calls != 0) {
                std::fprintf(stderr, "vst3alloc: parameter %d at %g: %ld calls of the allocator, a lock, a file or a sleep in process()\n",
                             p, extreme, calls);
                ++failures;
                calls = 0;
            }
        }
    v3_cpp_obj(processor)->set_processing(processor, false);
    v3_cpp_obj(component)->set_active(component, false);
    if (!(energy > 0.0) || !std::isfinite(energy)) {
        std::fprintf(stderr, "vst3alloc: the plug-in gave no sound (energy %g)\n", energy);
        return 1;
    }
    std::printf("vst3alloc: %s: %d parameters, 60 blocks, no allocation, lock, file or sleep in process()\n",
                info.name, params);
    return failures == 0 ? 0 : 1;
}
