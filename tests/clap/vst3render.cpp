// A VST3 host that renders a WAV file through a plug-in, for the builds the Linux hosts cannot
// load (Windows x86_64, under Wine): the module's entry and factory, the component with both
// buses on at 44100 Hz, the parameters of a makesettings --params file (one line a parameter,
// in the plug-in's order) as changes at the first block's start, blocks of 512 frames.
//   vst3render MODULE IN.wav OUT.wav PARAMS
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "tests/clap/wav.h"

#include <travesty/audio_processor.h>
#include <travesty/component.h>
#include <travesty/edit_controller.h>
#include <travesty/factory.h>

namespace {

constexpr int32_t block = 512;
// Sizes both the queue array in main and the pointer array in changes, so one count serves as the
// index into either.
constexpr int maxparams = 64;

// These objects live on main's stack, so the reference calls count nothing and free nothing: one
// answers 1 to both ref and unref.
v3_result V3_API nointerface(void*, const v3_tuid, void**) { return V3_NO_INTERFACE; }
uint32_t V3_API one(void*) { return 1; }

// One parameter's value at a block's start.
struct queue {
    // The table pointer has to stay the first member: a VST3 object is a pointer to its function
    // table, which lets a queue pointer pass as a v3_param_value_queue** and be cast back from
    // self in the callbacks.
    const v3_param_value_queue_cpp* table;
    v3_param_id id;
    double value;
};
v3_param_id V3_API queueid(void* self) { return static_cast<queue*>(self)->id; }
int32_t V3_API queuecount(void*) { return 1; }
v3_result V3_API queuepoint(void* self, int32_t i, int32_t* offset, double* value)
{
    // queuecount reports a single point, so index 0 alone is valid; its offset of 0 applies the
    // value from the block's first frame.
    if (i != 0)
        return V3_INVALID_ARG;
    *offset = 0;
    *value = static_cast<queue*>(self)->value;
    return V3_OK;
}
v3_result V3_API queueadd(void*, int32_t, double, int32_t*) { return V3_NOT_IMPLEMENTED; }
const v3_param_value_queue_cpp queuetable = {{nointerface, one, one}, {queueid, queuecount, queuepoint, queueadd}};

// A list of borrowed queue pointers, again with the table first. With count 0 it is an empty list,
// which main uses for later blocks and for the plug-in's output.
struct changes {
    const v3_param_changes_cpp* table;
    int32_t count;
    queue* queues[maxparams];
};
int32_t V3_API changescount(void* self) { return static_cast<changes*>(self)->count; }
v3_param_value_queue** V3_API changesdata(void* self, int32_t i)
{
    changes* c = static_cast<changes*>(self);
    // The range check also covers the empty lists, where no index is valid and the answer is null.
    return i >= 0 && i < c->count ? reinterpret_cast<v3_param_value_queue**>(c->queues[i]) : nullptr;
}
// Adding is refused with null, so parameter changes the plug-in tries to report through the output
// list are dropped.
v3_param_value_queue** V3_API changesadd(void*, v3_param_id*, int32_t*) { return nullptr; }
const v3_param_changes_cpp changestable = {{nointerface, one, one}, {changescount, changesdata, changesadd}};

// Loads the module on the first call and keeps its handle in *module, so a later lookup with the
// same variable reuses it. Null means that either the load or the lookup failed.
void* symbol(const char* path, const char* name, void** module)
{
#ifdef _WIN32
    if (*module == nullptr)
        *module = LoadLibraryA(path);
    return *module ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(*module), name)) : nullptr;
#else
    if (*module == nullptr)
        *module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    return *module ? dlsym(*module, name) : nullptr;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: vst3render MODULE IN.wav OUT.wav PARAMS\n");
        return 2;
    }
    void* module = nullptr;
#ifdef _WIN32
    auto entry = reinterpret_cast<bool (*)()>(symbol(argv[1], "InitDll", &module));
    const bool entered = entry != nullptr && entry();
#else
    auto entry = reinterpret_cast<bool (*)(void*)>(symbol(argv[1], "ModuleEntry", &module));
    // The entry must run before the factory is asked for anything; here it is handed the dlopen
    // handle that symbol has just stored.
    const bool entered = entry != nullptr && entry(module);
#endif
    auto getfactory = reinterpret_cast<const void* (*)()>(symbol(argv[1], "GetPluginFactory", &module));
    if (!entered || getfactory == nullptr) {
        std::fprintf(stderr, "vst3render: no VST3 entry in %s\n", argv[1]);
        return 2;
    }
    size_t frames = 0;
    float* in = wavread(argv[2], &frames);
    FILE* f = std::fopen(argv[4], "r");
    if (in == nullptr || f == nullptr)
        return 2;
    std::vector<double> values;
    char line[256];
    // Lines without '=' are skipped, and the text before it is ignored: values are matched to
    // parameters by position, not by name.
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (const char* eq = std::strchr(line, '='))
            values.push_back(std::strtod(eq + 1, nullptr));
    std::fclose(f);

    auto factory = static_cast<v3_plugin_factory**>(const_cast<void*>(getfactory()));
    v3_class_info info;
    v3_component** component = nullptr;
    // The || chain stops at the first failure, so create_instance gets a filled class_id and
    // initialize a created component. Only the factory's first class, index 0, is tried.
    if (v3_cpp_obj(factory)->get_class_info(factory, 0, &info) != V3_OK
        || v3_cpp_obj(factory)->create_instance(factory, info.class_id, v3_component_iid,
                                                reinterpret_cast<void**>(&component))
            != V3_OK
        || v3_cpp_obj_initialize(component, nullptr) != V3_OK) {
        std::fprintf(stderr, "vst3render: could not make the component\n");
        return 2;
    }
    v3_audio_processor** processor = nullptr;
    v3_edit_controller** controller = nullptr;
    // Both interfaces are asked of the component itself, so a plug-in whose controller is a
    // separate class ends at the check below.
    v3_cpp_obj_query_interface(component, v3_audio_processor_iid, &processor);
    v3_cpp_obj_query_interface(component, v3_edit_controller_iid, &controller);
    if (processor == nullptr || controller == nullptr) {
        std::fprintf(stderr, "vst3render: no audio processor or edit controller\n");
        return 2;
    }

    // The plug-in's own parameters in order (neither hidden nor read-only), set as the file says.
    queue queues[maxparams];
    changes input = {&changestable, 0, {}};
    for (int32_t i = 0, n = v3_cpp_obj(controller)->get_parameter_count(controller); i < n; ++i) {
        v3_param_info p;
        if (v3_cpp_obj(controller)->get_parameter_info(controller, i, &p) != V3_OK
            || (p.flags & (V3_PARAM_IS_HIDDEN | V3_PARAM_READ_ONLY)) != 0)
            continue;
        // Stops when the file's values run out or the array is full. With 10 values and 12
        // eligible parameters, the last two are left unset and the run goes on.
        if (static_cast<size_t>(input.count) == values.size() || input.count == maxparams)
            break;
        // The list stores this element's address, so queues has to outlive every process call that
        // is given input.
        queue& q = queues[input.count];
        q.table = &queuetable;
        q.id = p.param_id;
        // The file holds plain values, while a queue carries normalised ones, so the controller
        // converts each by its own parameter's scale.
        q.value = v3_cpp_obj(controller)->plain_parameter_to_normalised(controller, p.param_id, values[input.count]);
        input.queues[input.count++] = &q;
    }
    // Catches a file with more values than were placed: 70 lines stop at 64 queues, and 64 != 70
    // ends the run instead of rendering with some settings missing.
    if (static_cast<size_t>(input.count) != values.size()) {
        std::fprintf(stderr, "vst3render: %d parameters, the file has %zu\n", input.count, values.size());
        return 2;
    }

    // VST3 expects the setup and the buses to be settled while the component is inactive, then
    // set_active, then set_processing. The setup's block is the largest nframes that process may
    // be given.
    v3_process_setup setup = {V3_REALTIME, V3_SAMPLE_32, block, 44100.0};
    v3_cpp_obj(processor)->setup_processing(processor, &setup);
    v3_cpp_obj(component)->activate_bus(component, V3_AUDIO, V3_INPUT, 0, true);
    v3_cpp_obj(component)->activate_bus(component, V3_AUDIO, V3_OUTPUT, 0, true);
    v3_cpp_obj(component)->set_active(component, true);
    v3_cpp_obj(processor)->set_processing(processor, true);

    static float buf[4][block];
    float* inputs[2] = {buf[0], buf[1]};
    float* outputs[2] = {buf[2], buf[3]};
    // Two channels a bus, with no silence flags set; the channel pointers stay the same for the
    // whole run, and only the buffers' contents change.
    v3_audio_bus_buffers inbus = {2, 0, {inputs}};
    v3_audio_bus_buffers outbus = {2, 0, {outputs}};
    v3_process_context context{};
    context.sample_rate = 44100.0;
    changes none = {&changestable, 0, {}};
    changes output = {&changestable, 0, {}};
    v3_process_data data{};
    data.process_mode = V3_REALTIME;
    data.symbolic_sample_size = V3_SAMPLE_32;
    data.num_input_buses = 1;
    data.num_output_buses = 1;
    data.inputs = &inbus;
    data.outputs = &outbus;
    data.output_params = reinterpret_cast<v3_param_changes**>(&output);
    data.ctx = &context;
    std::vector<float> out(frames * 2);
    for (size_t at = 0; at < frames; at += block) {
        // The last block may be short: 1300 frames go through as 512, 512 and 276.
        const int32_t n = frames - at < block ? static_cast<int32_t>(frames - at) : block;
        // The file's samples are interleaved and the plug-in's channels separate, so frame 3 of a
        // block at 512 comes from in[1030] and in[1031].
        for (int32_t i = 0; i < n; ++i)
            buf[0][i] = in[2 * (at + i)], buf[1][i] = in[2 * (at + i) + 1];
        data.nframes = n;
        // The values are sent once, with the first block; later blocks get the empty list, and the
        // plug-in holds what it was given.
        data.input_params = reinterpret_cast<v3_param_changes**>(at == 0 ? &input : &none);
        if (v3_cpp_obj(processor)->process(processor, &data) != V3_OK) {
            std::fprintf(stderr, "vst3render: process failed\n");
            return 1;
        }
        for (int32_t i = 0; i < n; ++i)
            out[2 * (at + i)] = buf[2][i], out[2 * (at + i) + 1] = buf[3][i];
    }
    // Stopped in the reverse of the starting order: processing first, then the component.
    v3_cpp_obj(processor)->set_processing(processor, false);
    v3_cpp_obj(component)->set_active(component, false);
    std::free(in);
    return wavwrite(argv[3], out.data(), frames) ? 0 : 2;
}
