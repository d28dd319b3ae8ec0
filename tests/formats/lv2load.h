// What the test hosts need to load an LV2 plug-in made with DPF: its descriptor from the shared
// object, a URID map and the options DPF asks for (block lengths, the rate). The ports are
// DPF's: audio in 0, 1, out 2, 3, the atom input 4 (the transport), then the latency output of
// a plug-in that reports one, and the control ports.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fstream>
#include <sstream>
#include <string>

#include <lv2/atom-forge.h>
#include <lv2/atom.h>
#include <lv2/buf-size.h>
#include <lv2/lv2.h>
#include <lv2/options.h>
#include <lv2/parameters.h>
#include <lv2/time.h>
#include <lv2/urid.h>

namespace lv2load {

constexpr uint32_t latencyport = 5; // of a plug-in that reports its latency

// The lowest index of a control input port in the descriptions of the bundle that holds the
// descriptor's shared object, as a host reads them (DPF writes each port as a block
// "lv2:port [ a lv2:InputPort, lv2:ControlPort ; lv2:index N ; ... ]"); 0 when there is none.
inline uint32_t firstcontrol(const LV2_Descriptor* d)
{
    Dl_info info;
    if (dladdr(d, &info) == 0 || info.dli_fname == nullptr)
        return 0;
    const std::string object = info.dli_fname;
    const std::string bundle = object.substr(0, object.rfind('/') + 1);
    uint32_t first = 0;
    bool found = false;
    DIR* dir = opendir(bundle.c_str());
    for (dirent* e; dir != nullptr && (e = readdir(dir)) != nullptr;) {
        const std::string name = e->d_name;
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".ttl") != 0)
            continue;
        std::stringstream text;
        text << std::ifstream(bundle + name).rdbuf();
        const std::string ttl = text.str();
        for (size_t at = ttl.find("lv2:port ["); at != std::string::npos; at = ttl.find("lv2:port [", at + 1)) {
            const std::string port = ttl.substr(at, ttl.find(']', at) - at);
            const size_t index = port.find("lv2:index ");
            if (port.find("lv2:InputPort, lv2:ControlPort") == std::string::npos || index == std::string::npos)
                continue;
            const uint32_t n = static_cast<uint32_t>(std::strtoul(port.c_str() + index + 10, nullptr, 10));
            if (!found || n < first)
                first = n;
            found = true;
        }
    }
    if (dir != nullptr)
        closedir(dir);
    return first;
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
    static const LV2_Feature optionsfeature = {LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
    static const LV2_Feature* features[] = {&mapfeature, &optionsfeature, nullptr};
    return d->instantiate(d, samplerate, "", features);
}

// The ports DPF gives every plug-in of ours: audio in 0, 1, out 2, 3, the events 4; then count
// control values from the first control port on.
inline void connect(const LV2_Descriptor* d, LV2_Handle h, float* const in[2], float* const out[2], void* events,
                    float* values, uint32_t count)
{
    d->connect_port(h, 0, in[0]);
    d->connect_port(h, 1, in[1]);
    d->connect_port(h, 2, out[0]);
    d->connect_port(h, 3, out[1]);
    d->connect_port(h, 4, events);
    const uint32_t first = firstcontrol(d);
    for (uint32_t c = 0; c < count; ++c)
        d->connect_port(h, first + c, &values[c]);
}

// A block's events with nothing in them.
inline void noevents(uint8_t* buffer, uint32_t size)
{
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &urimap);
    lv2_atom_forge_set_buffer(&forge, buffer, size);
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head(&forge, &sequence, 0);
    lv2_atom_forge_pop(&forge, &sequence);
}

// A block's events: the transport's position at its first frame, rolling (speed 1) or stopped
// at a frame, and at a tempo when bpm is more than 0.
inline void transport(uint8_t* buffer, uint32_t size, bool rolling, int64_t frame, float bpm = 0.0f)
{
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &urimap);
    lv2_atom_forge_set_buffer(&forge, buffer, size);
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head(&forge, &sequence, 0);
    lv2_atom_forge_frame_time(&forge, 0);
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_object(&forge, &object, 0, map(nullptr, LV2_TIME__Position));
    lv2_atom_forge_key(&forge, map(nullptr, LV2_TIME__speed));
    lv2_atom_forge_float(&forge, rolling ? 1.0f : 0.0f);
    lv2_atom_forge_key(&forge, map(nullptr, LV2_TIME__frame));
    lv2_atom_forge_long(&forge, frame);
    if (bpm > 0.0f) {
        lv2_atom_forge_key(&forge, map(nullptr, LV2_TIME__beatsPerMinute));
        lv2_atom_forge_float(&forge, bpm);
    }
    lv2_atom_forge_pop(&forge, &object);
    lv2_atom_forge_pop(&forge, &sequence);
}

} // namespace lv2load
