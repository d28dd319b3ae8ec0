// A small LV2 host of our own that shows a plug-in's editor the way a host does (in an X11
// window of the host's, given the instance, idled, told the host's values), for what jalv
// cannot be asked:
//   uihost SHAREDOBJECT URI cycles N   opens and closes the editor N times (run under ASan)
//   uihost SHAREDOBJECT URI sound      the output of an instance whose editor is open and told
//                                      of every value, against one without editor, bit for bit
//   uihost SHAREDOBJECT URI two        two instances with other settings, both editors open at
//                                      once: each draws its own instance's value
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/formats/lv2load.h"

#include <lv2/atom-forge.h>
#include <lv2/data-access.h>
#include <lv2/instance-access.h>
#include <lv2/ui.h>

// After the LV2 headers: Xlib defines Bool, a member of the atom forge.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <GL/glx.h>

namespace {

constexpr uint32_t block = 512;

Display* display = nullptr;

struct instance {
    const LV2_Descriptor* d = nullptr;
    LV2_Handle h = nullptr;
    std::vector<float> controls;
    float in[2][block] = {}, out[2][block] = {};
    alignas(8) uint8_t events[128];

    instance(const LV2_Descriptor* descriptor, const std::vector<float>& values)
        : d(descriptor)
        , controls(values)
    {
        lv2load::noevents(events, sizeof events);
        h = lv2load::instantiate(d, block);
        if (h == nullptr)
            return;
        float* const inputs[2] = {in[0], in[1]};
        float* const outputs[2] = {out[0], out[1]};
        lv2load::connect(d, h, inputs, outputs, events, controls.data(), static_cast<uint32_t>(controls.size()));
        d->activate(h);
    }
    ~instance()
    {
        if (h != nullptr) {
            d->deactivate(h);
            d->cleanup(h);
        }
    }
    // One block of a fixed noise, different in each block and channel.
    void run(uint32_t number)
    {
        uint32_t seed = number * 2654435761u + 1;
        for (int c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < block; ++i) {
                seed = seed * 1664525u + 1013904223u;
                in[c][i] = static_cast<float>(static_cast<int32_t>(seed)) / 2147483648.0f * 0.5f;
            }
        d->run(h, block);
    }
};

// The host's side of an editor: what it writes comes back as the instance's control.
void writecontrol(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
{
    instance* i = static_cast<instance*>(controller);
    const uint32_t first = lv2load::firstcontrol(i->d);
    const uint32_t c = port - first;
    if (protocol == 0 && size == sizeof(float) && port >= first && c < i->controls.size())
        std::memcpy(&i->controls[c], buffer, sizeof(float));
}

struct editor {
    const LV2UI_Descriptor* ui = nullptr;
    LV2UI_Handle h = nullptr;
    Window parent = 0;
    const LV2UI_Idle_Interface* idler = nullptr;
    instance& plugin;

    editor(const LV2UI_Descriptor* descriptor, instance& p, const char* uri, int x)
        : ui(descriptor)
        , plugin(p)
    {
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), x, 0, 700, 600, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
        static float rate = 44100.0f;
        static const LV2_Options_Option options[] = {
            {LV2_OPTIONS_INSTANCE, 0, lv2load::map(nullptr, LV2_PARAMETERS__sampleRate), sizeof(float),
             lv2load::map(nullptr, LV2_ATOM__Float), &rate},
            {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
        };
        static LV2_Extension_Data_Feature data;
        data.data_access = p.d->extension_data;
        const LV2_Feature mapfeature = {LV2_URID__map, &lv2load::urimap};
        const LV2_Feature optionsfeature = {LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
        const LV2_Feature parentfeature = {LV2_UI__parent, reinterpret_cast<void*>(parent)};
        const LV2_Feature instancefeature = {LV2_INSTANCE_ACCESS_URI, p.h};
        const LV2_Feature datafeature = {LV2_DATA_ACCESS_URI, &data};
        const LV2_Feature idlefeature = {LV2_UI__idleInterface, nullptr};
        const LV2_Feature* features[]
            = {&mapfeature, &optionsfeature, &parentfeature, &instancefeature, &datafeature, &idlefeature, nullptr};
        LV2UI_Widget widget = nullptr;
        h = ui->instantiate(ui, uri, "", writecontrol, &p, &widget, features);
        if (h == nullptr)
            return;
        if (ui->extension_data != nullptr)
            idler = static_cast<const LV2UI_Idle_Interface*>(ui->extension_data(LV2_UI__idleInterface));
        // A host tells a new editor every value it holds.
        for (uint32_t c = 0; c < p.controls.size(); ++c)
            ui->port_event(h, lv2load::firstcontrol(plugin.d) + c, sizeof(float), 0, &p.controls[c]);
    }
    ~editor()
    {
        if (h != nullptr)
            ui->cleanup(h);
        XDestroyWindow(display, parent);
        XSync(display, False);
    }
    void idle()
    {
        if (idler != nullptr)
            idler->idle(h);
        XSync(display, False);
    }
};

const LV2UI_Descriptor* uidescriptor(const char* object, const std::string& uri)
{
    void* library = dlopen(object, RTLD_NOW | RTLD_LOCAL);
    auto entry = library ? reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor")) : nullptr;
    const LV2UI_Descriptor* d = nullptr;
    for (uint32_t i = 0; entry != nullptr && (d = entry(i)) != nullptr; ++i)
        if (uri == d->URI)
            return d;
    std::fprintf(stderr, "uihost: no editor %s in %s\n", uri.c_str(), object);
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: uihost SHAREDOBJECT URI cycles N | sound | two\n");
        return 2;
    }
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "uihost: no X display\n");
        return 1;
    }
    // An OpenGL context of the host's own for the whole run, as hosts that draw with OpenGL
    // hold: Mesa's driver then stays loaded while editors come and go. Without one, each closing
    // unloads the driver with what it still holds, which a leak check can no longer trace.
    int attributes[] = {GLX_RGBA, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    GLXContext context = visual ? glXCreateContext(display, visual, nullptr, True) : nullptr;
    if (visual != nullptr)
        XFree(visual);
    if (context == nullptr) {
        std::fprintf(stderr, "uihost: no OpenGL on this display\n");
        return 1;
    }
    const LV2_Descriptor* d = lv2load::descriptor(argv[1], argv[2]);
    const LV2UI_Descriptor* ui = uidescriptor(argv[1], std::string(argv[2]) + "#DPF_UI");
    if (d == nullptr || ui == nullptr)
        return 1;
    const std::string mode = argv[3];
    const bool echo = std::strstr(argv[2], "velmora") != nullptr;
    // velmora: type, then for each tap on, volume, delay, feedback; velbrin: low, mid, high,
    // midfreq, order, type, gain.
    const std::vector<float> settings = echo
        ? std::vector<float>{1, 1, 80, 125, 40, 1, 60, 300, 30, 0, 100, 100, 50, 1, 50, 450, 20}
        : std::vector<float>{6, -3, 4, 900, 3, 1, -2};
    int failures = 0;
    if (mode == "cycles") {
        const int n = argc > 4 ? std::atoi(argv[4]) : 100;
        instance p(d, settings);
        for (int i = 0; i < n; ++i) {
            editor e(ui, p, argv[2], 0);
            if (e.h == nullptr) {
                std::fprintf(stderr, "uihost: the editor did not open (cycle %d)\n", i + 1);
                return 1;
            }
            for (int k = 0; k < 3; ++k) {
                p.run(static_cast<uint32_t>(i * 3 + k));
                e.idle();
            }
        }
        std::printf("ok   %d openings and closings of the editor\n", n);
    } else if (mode == "sound") {
        instance alone(d, settings), shown(d, settings);
        editor e(ui, shown, argv[2], 0);
        if (e.h == nullptr)
            return 1;
        size_t differ = 0;
        for (uint32_t b = 0; b < 200; ++b) {
            alone.run(b);
            shown.run(b);
            e.idle();
            // The host tells the editor of its values again, as hosts do while they play.
            for (uint32_t c = 0; c < shown.controls.size(); ++c)
                ui->port_event(e.h, lv2load::firstcontrol(shown.d) + c, sizeof(float), 0, &shown.controls[c]);
            differ += std::memcmp(alone.out, shown.out, sizeof alone.out) != 0;
        }
        failures += differ != 0;
        std::printf("%s 200 blocks with the editor open: %zu differ from the instance without one\n",
                    differ ? "FAIL" : "ok  ", differ);
    } else if (mode == "two") {
        // The first stepped value in each table is its second parameter for velmora (the volume
        // of tap 1, after the switch) and the first for velbrin (low).
        std::vector<float> a = settings, b = settings;
        const int index = echo ? 2 : 0;
        const float lo = echo ? 0 : -20, hi = echo ? 200 : 20;
        a[index] = echo ? 150 : 12;
        b[index] = echo ? 20 : -14;
        instance pa(d, a), pb(d, b);
        editor ea(ui, pa, argv[2], 0), eb(ui, pb, argv[2], 720);
        if (ea.h == nullptr || eb.h == nullptr)
            return 1;
        for (int k = 0; k < 20; ++k) {
            ea.idle();
            eb.idle();
        }
        const Window wa = ea.parent, wb = eb.parent;
        const int cellx = echo ? 158 : 0; // velmora's volume sits in the second column
        auto bar = [&](Window w) {
            XImage* image = XGetImage(display, w, 8 + cellx, 34 + 44 - 6, 150, 1, AllPlanes, ZPixmap);
            int count = 0;
            for (int x = 0; image != nullptr && x < 150; ++x) {
                const unsigned long p = XGetPixel(image, x, 0);
                const int r = static_cast<int>((p >> 16) & 255), g = static_cast<int>((p >> 8) & 255),
                          bl = static_cast<int>(p & 255);
                count += std::abs(r - 96) < 12 && std::abs(g - 170) < 12 && std::abs(bl - 230) < 12;
            }
            if (image != nullptr)
                XDestroyImage(image);
            return count;
        };
        const int expecta = static_cast<int>(std::lround((a[index] - lo) / (hi - lo) * 142));
        const int expectb = static_cast<int>(std::lround((b[index] - lo) / (hi - lo) * 142));
        const int ga = bar(wa), gb = bar(wb);
        const bool ok = std::abs(ga - expecta) <= 2 && std::abs(gb - expectb) <= 2;
        failures += !ok;
        std::printf("%s two editors at once: bars of %d and %d px (expected %d and %d)\n", ok ? "ok  " : "FAIL", ga, gb,
                    expecta, expectb);
    } else {
        std::fprintf(stderr, "uihost: no mode %s\n", mode.c_str());
        return 2;
    }
    // The host's context and display stay to the process's end, for the same reason.
    return failures == 0 ? 0 : 1;
}
