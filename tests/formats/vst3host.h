// What the test hosts need to run a VST3 plug-in made with DPF: the module's factory through its
// entry, an instance (the component, its audio processor and its edit controller), the
// parameters a host lists, the setup a careful host makes, and the parameter changes of a
// block. The hosts of DPF's copy of the VST3 headers (travesty) build with it.
#pragma once
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <vector>

#include <travesty/audio_processor.h>
#include <travesty/component.h>
#include <travesty/edit_controller.h>
#include <travesty/factory.h>

namespace vst3host {

inline v3_result V3_API nointerface(void*, const v3_tuid, void**) { return V3_NO_INTERFACE; }
inline uint32_t V3_API one(void*) { return 1; }

// The module's factory once its entry has run; null, with the reason told as program's, when
// the object has no VST3 entry.
inline v3_plugin_factory** factory(const char* object, const char* program)
{
    void* library = dlopen(object, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        std::fprintf(stderr, "%s: %s\n", program, dlerror());
    auto entry = library ? reinterpret_cast<bool (*)(void*)>(dlsym(library, "ModuleEntry")) : nullptr;
    auto getfactory = library ? reinterpret_cast<const void* (*)()>(dlsym(library, "GetPluginFactory")) : nullptr;
    if (entry == nullptr || getfactory == nullptr || !entry(library)) {
        std::fprintf(stderr, "%s: no VST3 entry in %s\n", program, object);
        return nullptr;
    }
    return static_cast<v3_plugin_factory**>(const_cast<void*>(getfactory()));
}

struct instance {
    v3_component** component = nullptr;
    v3_audio_processor** processor = nullptr;
    v3_edit_controller** controller = nullptr;
    bool made() const { return component != nullptr && processor != nullptr && controller != nullptr; }
};

// An instance of the factory's class (the first, the only one a plug-in of ours has), its
// information in info, initialised with the host's context (none unless given); made() says
// whether every part came.
inline instance make(v3_plugin_factory** f, const v3_class_info& info, v3_funknown** context = nullptr)
{
    instance i;
    if (v3_cpp_obj(f)->create_instance(f, info.class_id, v3_component_iid, reinterpret_cast<void**>(&i.component))
            != V3_OK
        || v3_cpp_obj_initialize(i.component, context) != V3_OK) {
        i.component = nullptr;
        return i;
    }
    v3_cpp_obj_query_interface(i.component, v3_audio_processor_iid, &i.processor);
    v3_cpp_obj_query_interface(i.component, v3_edit_controller_iid, &i.controller);
    return i;
}

inline instance make(v3_plugin_factory** f)
{
    v3_class_info info;
    if (v3_cpp_obj(f)->get_class_info(f, 0, &info) != V3_OK)
        return {};
    return make(f, info);
}

// The plug-in's own parameters, as a host lists them: neither hidden nor read-only.
inline std::vector<v3_param_info> parameters(const instance& i)
{
    std::vector<v3_param_info> list;
    for (int32_t k = 0, n = v3_cpp_obj(i.controller)->get_parameter_count(i.controller); k < n; ++k) {
        v3_param_info p;
        if (v3_cpp_obj(i.controller)->get_parameter_info(i.controller, k, &p) == V3_OK
            && (p.flags & (V3_PARAM_IS_HIDDEN | V3_PARAM_READ_ONLY)) == 0)
            list.push_back(p);
    }
    return list;
}

inline std::string title(const v3_str_128& s)
{
    std::string t;
    for (int k = 0; k < 128 && s[k] != 0; ++k)
        t += static_cast<char>(s[k]);
    return t;
}

inline v3_result setup(const instance& i, int32_t maxblock, double rate = 44100.0)
{
    v3_process_setup s = {V3_REALTIME, V3_SAMPLE_32, maxblock, rate};
    return v3_cpp_obj(i.processor)->setup_processing(i.processor, &s);
}

// Both buses on, active and processing.
inline void start(const instance& i)
{
    v3_cpp_obj(i.component)->activate_bus(i.component, V3_AUDIO, V3_INPUT, 0, true);
    v3_cpp_obj(i.component)->activate_bus(i.component, V3_AUDIO, V3_OUTPUT, 0, true);
    v3_cpp_obj(i.component)->set_active(i.component, true);
    v3_cpp_obj(i.processor)->set_processing(i.processor, true);
}

// One parameter's changes within a block: up to two points.
struct queue;
inline v3_param_id V3_API queueid(void* self);
inline int32_t V3_API queuecount(void* self);
inline v3_result V3_API queuepoint(void* self, int32_t k, int32_t* offset, double* value);
inline v3_result V3_API queueadd(void*, int32_t, double, int32_t*) { return V3_NOT_IMPLEMENTED; }
inline const v3_param_value_queue_cpp queuetable
    = {{nointerface, one, one}, {queueid, queuecount, queuepoint, queueadd}};

struct queue {
    const v3_param_value_queue_cpp* table = &queuetable;
    v3_param_id id = 0;
    int32_t count = 0;
    int32_t offset[2] = {0, 0};
    double value[2] = {0.0, 0.0};
};

// The value at the block's first frame.
inline queue at(v3_param_id id, double value)
{
    queue q;
    q.id = id;
    q.count = 1;
    q.value[0] = value;
    return q;
}

inline v3_param_id V3_API queueid(void* self) { return static_cast<queue*>(self)->id; }
inline int32_t V3_API queuecount(void* self) { return static_cast<queue*>(self)->count; }
inline v3_result V3_API queuepoint(void* self, int32_t k, int32_t* offset, double* value)
{
    const queue* q = static_cast<const queue*>(self);
    if (k < 0 || k >= q->count)
        return V3_INVALID_ARG;
    *offset = q->offset[k];
    *value = q->value[k];
    return V3_OK;
}

// The changes of one block: the queues in use.
struct changes;
inline int32_t V3_API changescount(void* self);
inline v3_param_value_queue** V3_API changesdata(void* self, int32_t k);
inline v3_param_value_queue** V3_API changesadd(void*, v3_param_id*, int32_t*) { return nullptr; }
inline const v3_param_changes_cpp changestable = {{nointerface, one, one}, {changescount, changesdata, changesadd}};

struct changes {
    const v3_param_changes_cpp* table = &changestable;
    std::vector<queue> queues;
    v3_param_changes** get() { return reinterpret_cast<v3_param_changes**>(this); }
};

inline int32_t V3_API changescount(void* self)
{
    return static_cast<int32_t>(static_cast<changes*>(self)->queues.size());
}
inline v3_param_value_queue** V3_API changesdata(void* self, int32_t k)
{
    changes* c = static_cast<changes*>(self);
    return k >= 0 && k < static_cast<int32_t>(c->queues.size())
        ? reinterpret_cast<v3_param_value_queue**>(&c->queues[static_cast<size_t>(k)])
        : nullptr;
}

// One stereo input bus and one stereo output bus over the host's buffers, which the host may
// point elsewhere between blocks.
struct stereobuses {
    float* inputs[2] = {nullptr, nullptr};
    float* outputs[2] = {nullptr, nullptr};
    v3_audio_bus_buffers in = {2, 0, {inputs}};
    v3_audio_bus_buffers out = {2, 0, {outputs}};

    stereobuses(float* inleft, float* inright, float* outleft, float* outright)
        : inputs{inleft, inright}
        , outputs{outleft, outright}
    {
    }
    stereobuses(const stereobuses&) = delete;
    stereobuses& operator=(const stereobuses&) = delete;
};

// A block's process data over one input and one output bus, the changes and the context
// given; the caller names the frames and the buses' buffers.
inline v3_process_data processdata(v3_audio_bus_buffers* in, v3_audio_bus_buffers* out, changes* input, changes* output,
                                   v3_process_context* context)
{
    v3_process_data data{};
    data.process_mode = V3_REALTIME;
    data.symbolic_sample_size = V3_SAMPLE_32;
    data.num_input_buses = 1;
    data.num_output_buses = 1;
    data.inputs = in;
    data.outputs = out;
    data.input_params = input ? input->get() : nullptr;
    data.output_params = output ? output->get() : nullptr;
    data.ctx = context;
    return data;
}

inline v3_process_data processdata(stereobuses& b, changes* input, changes* output, v3_process_context* context)
{
    return processdata(&b.in, &b.out, input, output, context);
}

} // namespace vst3host
