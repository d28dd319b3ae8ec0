// A small VST3 host of our own (over DPF's VST3 headers) that opens a plug-in's editor on an
// X11 window of its own, with a frame and a run loop whose timers it turns, and drives it with
// real pointer and key input (xdotool): the wheel and a typed value must reach the host as edits
// inside begin and end gestures, and a value the host sets must move the drawn control.
//   vst3view SHAREDOBJECT (velmora's or velbrin's VST3 plug-in, on an X screen)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <travesty/host.h>
#include <travesty/message.h>
#include <travesty/view.h>

#include "tests/formats/vst3host.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Objects handed to the plug-in: a pointer to a table of functions, funknown first.
template <class table> struct object {
    const table* functions;
};

v3_result V3_API noquery(void*, const v3_tuid, void** out)
{
    *out = nullptr;
    return V3_NO_INTERFACE;
}
uint32_t V3_API keep(void*) { return 1; }

// The run loop: the plug-in's timers, turned by the host's own loop below.
struct looptable {
    v3_funknown unknown;
    v3_run_loop loop;
};
std::vector<v3_timer_handler**> timers;
v3_result V3_API addhandler(void*, v3_event_handler**, int) { return V3_OK; }
v3_result V3_API removehandler(void*, v3_event_handler**) { return V3_OK; }
v3_result V3_API addtimer(void*, v3_timer_handler** t, uint64_t)
{
    timers.push_back(t);
    return V3_OK;
}
v3_result V3_API removetimer(void*, v3_timer_handler** t)
{
    for (size_t i = 0; i < timers.size(); ++i)
        if (timers[i] == t)
            timers.erase(timers.begin() + static_cast<long>(i));
    return V3_OK;
}
const looptable loopfunctions = {{noquery, keep, keep}, {addhandler, removehandler, addtimer, removetimer}};
object<looptable> loop = {&loopfunctions};

// The frame: it gives the run loop, and takes any size.
struct frametable {
    v3_funknown unknown;
    v3_plugin_frame frame;
};
v3_result V3_API queryframe(void* self, const v3_tuid iid, void** out)
{
    if (v3_tuid_match(iid, v3_run_loop_iid)) {
        *out = &loop;
        return V3_OK;
    }
    if (v3_tuid_match(iid, v3_plugin_frame_iid) || v3_tuid_match(iid, v3_funknown_iid)) {
        *out = self;
        return V3_OK;
    }
    *out = nullptr;
    return V3_NO_INTERFACE;
}
v3_result V3_API resize(void*, v3_plugin_view**, v3_view_rect*) { return V3_OK; }
const frametable framefunctions = {{queryframe, keep, keep}, {resize}};
object<frametable> frame = {&framefunctions};

// The component handler: what the editor tells the host, in order.
struct edit {
    char kind; // b(egin), p(erform), e(nd)
    v3_param_id id;
    double value;
};
std::vector<edit> edits;
struct handlertable {
    v3_funknown unknown;
    v3_component_handler handler;
};
v3_result V3_API begin(void*, v3_param_id id)
{
    edits.push_back({'b', id, 0});
    return V3_OK;
}
v3_result V3_API perform(void*, v3_param_id id, double v)
{
    edits.push_back({'p', id, v});
    return V3_OK;
}
v3_result V3_API end(void*, v3_param_id id)
{
    edits.push_back({'e', id, 0});
    return V3_OK;
}
v3_result V3_API restart(void*, int32_t) { return V3_OK; }
const handlertable handlerfunctions = {{noquery, keep, keep}, {begin, perform, end, restart}};
object<handlertable> handler = {&handlerfunctions};

// The host application: DPF's view asks for one.
struct hosttable {
    v3_funknown unknown;
    v3_host_application host;
};
v3_result V3_API queryhost(void* self, const v3_tuid iid, void** out)
{
    if (v3_tuid_match(iid, v3_host_application_iid) || v3_tuid_match(iid, v3_funknown_iid)) {
        *out = self;
        return V3_OK;
    }
    *out = nullptr;
    return V3_NO_INTERFACE;
}
v3_result V3_API hostname(void*, v3_str_128 name)
{
    const char* ours = "vst3view";
    for (int i = 0; i < 128; ++i)
        name[i] = static_cast<int16_t>(i < 8 ? ours[i] : 0);
    return V3_OK;
}
// Messages, which DPF's editor and edit controller pass each other through the host: an id
// and a list of attributes. The host keeps every message to its end (a test's few hundred).
struct attributetable {
    v3_funknown unknown;
    v3_attribute_list list;
};
struct attributes {
    const attributetable* functions;
    std::map<std::string, int64_t> ints;
    std::map<std::string, double> floats;
    std::map<std::string, std::vector<int16_t>> strings;
    std::map<std::string, std::vector<uint8_t>> binaries;
};
attributes& of(void* self) { return *static_cast<attributes*>(self); }
v3_result V3_API setint(void* self, const char* id, int64_t v)
{
    of(self).ints[id] = v;
    return V3_OK;
}
v3_result V3_API getint(void* self, const char* id, int64_t* v)
{
    auto f = of(self).ints.find(id);
    if (f == of(self).ints.end())
        return V3_INVALID_ARG;
    *v = f->second;
    return V3_OK;
}
v3_result V3_API setfloat(void* self, const char* id, double v)
{
    of(self).floats[id] = v;
    return V3_OK;
}
v3_result V3_API getfloat(void* self, const char* id, double* v)
{
    auto f = of(self).floats.find(id);
    if (f == of(self).floats.end())
        return V3_INVALID_ARG;
    *v = f->second;
    return V3_OK;
}
v3_result V3_API setstring(void* self, const char* id, const int16_t* text)
{
    std::vector<int16_t> t;
    for (; *text != 0; ++text)
        t.push_back(*text);
    t.push_back(0);
    of(self).strings[id] = t;
    return V3_OK;
}
v3_result V3_API getstring(void* self, const char* id, int16_t* text, uint32_t size)
{
    auto f = of(self).strings.find(id);
    if (f == of(self).strings.end() || size == 0)
        return V3_INVALID_ARG;
    const size_t n = std::min<size_t>(f->second.size(), size / sizeof(int16_t));
    std::memcpy(text, f->second.data(), n * sizeof(int16_t));
    text[n - 1] = 0;
    return V3_OK;
}
v3_result V3_API setbinary(void* self, const char* id, const void* data, uint32_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    of(self).binaries[id] = std::vector<uint8_t>(bytes, bytes + size);
    return V3_OK;
}
v3_result V3_API getbinary(void* self, const char* id, const void** data, uint32_t* size)
{
    auto f = of(self).binaries.find(id);
    if (f == of(self).binaries.end())
        return V3_INVALID_ARG;
    *data = f->second.data();
    *size = static_cast<uint32_t>(f->second.size());
    return V3_OK;
}
const attributetable attributefunctions
    = {{noquery, keep, keep}, {setint, getint, setfloat, getfloat, setstring, getstring, setbinary, getbinary}};

struct messagetable {
    v3_funknown unknown;
    v3_message message;
};
struct message {
    const messagetable* functions;
    std::string id;
    attributes list{&attributefunctions, {}, {}, {}, {}};
};
std::vector<message*> messages;
const char* V3_API messageid(void* self) { return static_cast<message*>(self)->id.c_str(); }
void V3_API setmessageid(void* self, const char* id) { static_cast<message*>(self)->id = id; }
v3_attribute_list** V3_API messageattributes(void* self)
{
    return reinterpret_cast<v3_attribute_list**>(&static_cast<message*>(self)->list);
}
v3_result V3_API querymessage(void* self, const v3_tuid iid, void** out)
{
    if (v3_tuid_match(iid, v3_message_iid) || v3_tuid_match(iid, v3_funknown_iid)) {
        *out = self;
        return V3_OK;
    }
    *out = nullptr;
    return V3_NO_INTERFACE;
}
const messagetable messagefunctions = {{querymessage, keep, keep}, {messageid, setmessageid, messageattributes}};

v3_result V3_API hostcreate(void*, v3_tuid cid, v3_tuid iid, void** out)
{
    if (v3_tuid_match(cid, v3_message_iid) && v3_tuid_match(iid, v3_message_iid)) {
        messages.push_back(new message{&messagefunctions, "", {&attributefunctions, {}, {}, {}, {}}});
        *out = messages.back();
        return V3_OK;
    }
    *out = nullptr;
    return V3_NOT_IMPLEMENTED;
}
const hosttable hostfunctions = {{queryhost, keep, keep}, {hostname, hostcreate}};
object<hosttable> host = {&hostfunctions};

// One block of silence through the processor, with the parameter's new value at its start
// when count is 1.
void processblock(v3_audio_processor** processor, v3_param_id id, double normalised, int32_t count)
{
    constexpr int32_t block = 256;
    static float in[2][block], out[2][block];
    vst3host::stereobuses buses(in[0], in[1], out[0], out[1]);
    v3_process_context context{};
    context.sample_rate = 44100.0;
    vst3host::changes input, output;
    if (count == 1)
        input.queues.push_back(vst3host::at(id, normalised));
    v3_process_data data = vst3host::processdata(buses, &input, &output, &context);
    data.nframes = block;
    v3_cpp_obj(processor)->process(processor, &data);
}

void turn(int times)
{
    for (int i = 0; i < times; ++i) {
        for (size_t t = 0; t < timers.size(); ++t)
            v3_cpp_obj(timers[t])->on_timer(timers[t]);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}

void input(const std::string& command)
{
    if (std::system(("xdotool " + command).c_str()) != 0)
        std::fprintf(stderr, "vst3view: xdotool %s failed\n", command.c_str());
    turn(20);
}

// The drawn bar of a stepped value along the foot of its cell, in pixels of the accent colour.
int bar(Display* display, Window w, int cellx)
{
    XImage* image = XGetImage(display, w, cellx, 34 + 44 - 6, 150, 1, AllPlanes, ZPixmap);
    int count = 0;
    for (int x = 0; image != nullptr && x < 150; ++x) {
        const unsigned long p = XGetPixel(image, x, 0);
        const int r = static_cast<int>((p >> 16) & 255), g = static_cast<int>((p >> 8) & 255),
                  b = static_cast<int>(p & 255);
        count += std::abs(r - 96) < 12 && std::abs(g - 170) < 12 && std::abs(b - 230) < 12;
    }
    if (image != nullptr)
        XDestroyImage(image);
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vst3view SHAREDOBJECT\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    v3_plugin_factory** factory = vst3host::factory(argv[1], "vst3view");
    v3_class_info info;
    if (display == nullptr || factory == nullptr || v3_cpp_obj(factory)->get_class_info(factory, 0, &info) != V3_OK) {
        std::fprintf(stderr, "vst3view: no X display or no VST3 class in %s\n", argv[1]);
        return 1;
    }
    const vst3host::instance plugin = vst3host::make(factory, info, reinterpret_cast<v3_funknown**>(&host));
    if (!plugin.made()) {
        std::fprintf(stderr, "vst3view: could not make the component, its audio processor or edit controller\n");
        return 1;
    }
    v3_component** component = plugin.component;
    v3_audio_processor** processor = plugin.processor;
    v3_edit_controller** controller = plugin.controller;
    vst3host::setup(plugin, 256);
    vst3host::start(plugin);
    v3_cpp_obj(controller)->set_component_handler(controller, reinterpret_cast<v3_component_handler**>(&handler));
    // velmora's first stepped value is tap 1's volume (its second column, parameter 2), 0 .. 200
    // in steps of 1 from its default (the starter setting's); velbrin's its low gain (first column,
    // parameter 0), -20 .. 20.
    const bool echo = std::strstr(argv[1], "velmora") != nullptr;
    const int index = echo ? 2 : 0, cellx = echo ? 8 + 158 : 8;
    const double lo = echo ? 0 : -20, hi = echo ? 200 : 20;
    const double typed = echo ? 150 : 12, hostset = echo ? 20 : -14;
    std::vector<v3_param_id> ids;
    for (const v3_param_info& p : vst3host::parameters(plugin))
        if ((p.flags & V3_PARAM_PROGRAM_CHANGE) == 0)
            ids.push_back(p.param_id);
    if (ids.size() <= static_cast<size_t>(index)) {
        std::fprintf(stderr, "vst3view: too few parameters\n");
        return 1;
    }
    const v3_param_id id = ids[static_cast<size_t>(index)];
    auto plain = [&](double n) { return v3_cpp_obj(controller)->normalised_parameter_to_plain(controller, id, n); };
    const double start = plain(v3_cpp_obj(controller)->get_parameter_normalised(controller, id));

    v3_plugin_view** view = v3_cpp_obj(controller)->create_view(controller, "editor");
    if (view == nullptr || v3_cpp_obj(view)->is_platform_type_supported(view, "X11EmbedWindowID") != V3_OK) {
        std::fprintf(stderr, "vst3view: no X11 editor\n");
        return 1;
    }
    v3_cpp_obj(view)->set_frame(view, reinterpret_cast<v3_plugin_frame**>(&frame));
    v3_view_rect size{};
    v3_cpp_obj(view)->get_size(view, &size);
    const Window window
        = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(size.right - size.left),
                              static_cast<unsigned>(size.bottom - size.top), 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    if (v3_cpp_obj(view)->attached(view, reinterpret_cast<void*>(window), "X11EmbedWindowID") != V3_OK) {
        std::fprintf(stderr, "vst3view: the editor did not attach\n");
        return 1;
    }
    turn(40);
    int failures = 0;
    auto expect = [&](const char* what, double wanted) {
        // The last value performed for the parameter, and every perform inside a gesture.
        double last = NAN;
        int open = 0;
        bool nested = true;
        for (const edit& e : edits) {
            if (e.id != id)
                continue;
            if (e.kind == 'b')
                ++open;
            else if (e.kind == 'e')
                --open;
            else {
                nested = nested && open == 1;
                last = plain(e.value);
            }
        }
        const bool ok = std::fabs(last - wanted) < 1e-3 && nested && open == 0;
        failures += !ok;
        std::printf("%s %s: the host was told %g (expected %g), %s\n", ok ? "ok  " : "FAIL", what, last, wanted,
                    nested && open == 0 ? "inside begin and end" : "outside a gesture");
    };
    const int x = cellx + 40, y = 34 + 22;
    input("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 4 click 4");
    expect("wheel up twice", start + 2);
    input("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    turn(30); // no double click with the wheel's or the next press
    input("type " + std::to_string(static_cast<int>(typed)));
    input("key Return");
    expect("typed value", typed);
    // A change from the host moves the drawn bar: automation, which a host gives the edit
    // controller and the processor's next block.
    const double normalised = v3_cpp_obj(controller)->plain_parameter_to_normalised(controller, id, hostset);
    v3_cpp_obj(controller)->set_parameter_normalised(controller, id, normalised);
    processblock(processor, id, normalised, 1);
    processblock(processor, id, normalised, 0);
    turn(30);
    const int wanted = static_cast<int>(std::lround((hostset - lo) / (hi - lo) * 142));
    const int got = bar(display, window, cellx);
    const bool ok = std::abs(got - wanted) <= 2;
    failures += !ok;
    std::printf("%s host-side change to %g drawn as a bar of %d px (expected %d)\n", ok ? "ok  " : "FAIL", hostset, got,
                wanted);

    v3_cpp_obj(view)->removed(view);
    v3_cpp_obj_unref(view);
    v3_cpp_obj(processor)->set_processing(processor, false);
    v3_cpp_obj(component)->set_active(component, false);
    v3_cpp_obj_unref(processor);
    v3_cpp_obj_unref(controller);
    v3_cpp_obj_terminate(component);
    v3_cpp_obj_unref(component);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return failures == 0 ? 0 : 1;
}
