// What the test hosts need to load an LV2 plug-in made with DPF: its descriptor from the shared
// object, a URID map and the options DPF asks for (block lengths, the rate). The ports are
// DPF's: audio in 0, 1, out 2, 3, the atom input 4 (the transport), then (velbrin) the latency
// output and the control ports.
#pragma once
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

#include <lv2/atom.h>
#include <lv2/buf-size.h>
#include <lv2/lv2.h>
#include <lv2/options.h>
#include <lv2/parameters.h>
#include <lv2/urid.h>

namespace lv2load {

constexpr uint32_t latencyport = 5; // velbrin's

inline uint32_t firstcontrol(const LV2_Descriptor* d)
{
    return std::strcmp(d->URI, "urn:velplugins:velbrin") == 0 ? 6 : 5;
}

inline LV2_URID map(LV2_URID_Map_Handle, const char* uri)
{
    static const char* uris[256];
    static int count = 0;
    for (int i = 0; i < count; ++i)
        if (std::strcmp(uris[i], uri) == 0)
            return static_cast<LV2_URID>(i + 1);
    if (count == 256)
        return 0;
    uris[count++] = strdup(uri);
    return static_cast<LV2_URID>(count);
}

inline LV2_URID_Map urimap = {nullptr, map};

inline const LV2_Descriptor* descriptor(const char* object, const char* uri)
{
    void* library = dlopen(object, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return nullptr;
    }
    auto entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"));
    const LV2_Descriptor* d = nullptr;
    for (uint32_t i = 0; entry != nullptr && (d = entry(i)) != nullptr; ++i)
        if (std::strcmp(d->URI, uri) == 0)
            return d;
    std::fprintf(stderr, "no plug-in %s in %s\n", uri, object);
    return nullptr;
}

// An instance at the rate for blocks of up to blocklength frames.
inline LV2_Handle instantiate(const LV2_Descriptor* d, int32_t blocklength, double samplerate = 44100)
{
    static int32_t length;
    static float rate;
    length = blocklength;
    rate = static_cast<float>(samplerate);
    static const LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, map(nullptr, LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t),
         map(nullptr, LV2_ATOM__Int), &length},
        {LV2_OPTIONS_INSTANCE, 0, map(nullptr, LV2_BUF_SIZE__nominalBlockLength), sizeof(int32_t),
         map(nullptr, LV2_ATOM__Int), &length},
        {LV2_OPTIONS_INSTANCE, 0, map(nullptr, LV2_PARAMETERS__sampleRate), sizeof(float),
         map(nullptr, LV2_ATOM__Float), &rate},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    };
    static const LV2_Feature mapfeature = {LV2_URID__map, &urimap};
    static const LV2_Feature optionsfeature = {LV2_OPTIONS__options,
                                               const_cast<LV2_Options_Option*>(options)};
    static const LV2_Feature* features[] = {&mapfeature, &optionsfeature, nullptr};
    return d->instantiate(d, samplerate, "", features);
}

} // namespace lv2load
