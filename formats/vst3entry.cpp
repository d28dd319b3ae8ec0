// The VST3 entry of both plug-ins: DPF's own, with one addition.
//
// A value the host sets through the edit controller reaches the plug-in at once (the patch
// vst3-controller-values-reach-plugin in dpf-patches/): DPF 1.6 handed it over only inside
// process(), so a value set while no audio ran was lost from the state.
//
// A program change through the edit controller is passed on to DPF with the host's component
// handler taken away for the time of the call: DPF would tell the host of the new values from
// inside the host's own call (restart_component), and Ardour 7 makes that call (choosing a
// preset) while holding a lock its restart handling takes, so the host hung there. The values
// are the plug-in's all the same, and in the state the host saves. (The latency parameter,
// which DPF sets from process() when the plug-in's latency changed, keeps the handler: its
// restart is how the host learns of the new latency.) After a restored state the host is
// asked to query the latency again (setstate, below).
// The detours below read DPF 1.6's own VST3 objects (dpf_edit_controller, PluginVst3), whose
// layout another DPF may change: cmake/dpfversion.cmake names the version they were checked on.
#if DPF_VERSION_MAJOR != 1 || DPF_VERSION_MINOR != 6
#error "formats/vst3entry.cpp reaches into DPF 1.6's VST3 internals: check it against this DPF"
#endif
#define GetPluginFactory dpfpluginfactory
#include <DistrhoPluginMain.cpp> // NOLINT(bugprone-suspicious-include): its entry, compiled here
#undef GetPluginFactory

namespace {

using namespace DISTRHO;

// DPF's functions, the same for every object of a kind, kept once each.
decltype(v3_plugin_factory::create_instance) dpfcreate = nullptr;
decltype(v3_funknown::query_interface) dpfquery = nullptr;
decltype(v3_edit_controller::set_parameter_normalised) dpfsetnormalised = nullptr;

v3_result V3_API setnormalised(void* self, v3_param_id rindex, double normalized)
{
    dpf_edit_controller* const controller = *static_cast<dpf_edit_controller**>(self);
    PluginVst3* const vst3 = controller->vst3;
    bool quiet = rindex < kVst3InternalParameterCount;
#if DISTRHO_PLUGIN_WANT_LATENCY
    // A latency change is what the host must hear of: DPF asks it to query the latency again.
    quiet = quiet && rindex != kVst3InternalParameterLatency;
#endif
    if (quiet && vst3 != nullptr && controller->handler != nullptr) {
        vst3->setComponentHandler(nullptr);
        const v3_result result = dpfsetnormalised(self, rindex, normalized);
        vst3->setComponentHandler(controller->handler);
        return result;
    }
    return dpfsetnormalised(self, rindex, normalized);
}

v3_result V3_API query(void* self, const v3_tuid iid, void** iface)
{
    const v3_result result = dpfquery(self, iid, iface);
    if (result == V3_OK && v3_tuid_match(iid, v3_edit_controller_iid)) {
        dpf_edit_controller* const controller = *static_cast<dpf_edit_controller**>(*iface);
        if (controller->ctrl.set_parameter_normalised != setnormalised) {
            dpfsetnormalised = controller->ctrl.set_parameter_normalised;
            controller->ctrl.set_parameter_normalised = setnormalised;
        }
    }
    return result;
}

#if DISTRHO_PLUGIN_WANT_LATENCY
decltype(v3_component::set_state) dpfsetstate = nullptr;

// A restored state may change the latency (velbrin's order) before any audio runs, and a
// program chosen before it may have changed it already (the program's call keeps the host's
// handler away, above): DPF would tell the host only from a later process(), and Ardour kept
// the figure it had. The host is asked to query the latency again after every state.
v3_result V3_API setstate(void* self, v3_bstream** stream)
{
    dpf_component* const component = *static_cast<dpf_component**>(self);
    const v3_result result = dpfsetstate(self, stream);
    dpf_edit_controller* const controller = component->controller;
    if (result == V3_OK && controller != nullptr && controller->handler != nullptr)
        v3_cpp_obj(controller->handler)->restart_component(controller->handler, V3_RESTART_LATENCY_CHANGED);
    return result;
}
#endif

v3_result V3_API create(void* self, const v3_tuid classid, const v3_tuid iid, void** instance)
{
    const v3_result result = dpfcreate(self, classid, iid, instance);
    if (result == V3_OK && v3_tuid_match(classid, *reinterpret_cast<const v3_tuid*>(&dpf_tuid_class))) {
        dpf_component* const component = *static_cast<dpf_component**>(*instance);
        if (component->query_interface != query) {
            dpfquery = component->query_interface;
            component->query_interface = query;
        }
#if DISTRHO_PLUGIN_WANT_LATENCY
        if (component->comp.set_state != setstate) {
            dpfsetstate = component->comp.set_state;
            component->comp.set_state = setstate;
        }
#endif
    }
    return result;
}

} // namespace

DISTRHO_PLUGIN_EXPORT
const void* GetPluginFactory(void);

const void* GetPluginFactory(void)
{
    const void* const pointer = dpfpluginfactory();
    dpf_factory* const factory = *static_cast<dpf_factory* const*>(pointer);
    if (factory->v1.create_instance != create) {
        dpfcreate = factory->v1.create_instance;
        factory->v1.create_instance = create;
    }
    return pointer;
}
