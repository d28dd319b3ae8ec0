// A small LV2 host that counts allocations: it loads a plug-in's shared object, instantiates
// it with the features DPF asks for (URID map, options), and runs it block by block while its
// own malloc counts every call. From the first run() to the last nothing may be allocated or
// freed: not for parameter changes (the equalizer's design and output gain alone, the echo's
// update), not for the host's playback starting, not for plain blocks.
//   lv2alloc SHAREDOBJECT URI CONTROLPORTS
// The ports are DPF's: audio in 0, 1, out 2, 3, the atom input 4 (the transport), then the
// control ports in the table's order.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

#include <lv2/atom-forge.h>
#include <lv2/buf-size.h>
#include <lv2/lv2.h>
#include <lv2/options.h>
#include <lv2/parameters.h>
#include <lv2/time.h>
#include <lv2/urid.h>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
bool counting = false;
long calls = 0;
} // namespace

extern "C" {
void* malloc(size_t n)
{
    calls += counting;
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size)
{
    calls += counting;
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n)
{
    calls += counting;
    return __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n)
{
    calls += counting;
    return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n)
{
    calls += counting;
    return __libc_memalign(align, n);
}
int posix_memalign(void** p, size_t align, size_t n)
{
    calls += counting;
    *p = __libc_memalign(align, n);
    return *p ? 0 : 12;
}
void free(void* p)
{
    calls += counting && p != nullptr;
    __libc_free(p);
}
}

namespace {

const char* uris[256];
int urimax = 0;

LV2_URID map(LV2_URID_Map_Handle, const char* uri)
{
    for (int i = 0; i < urimax; ++i)
        if (std::strcmp(uris[i], uri) == 0)
            return static_cast<LV2_URID>(i + 1);
    if (urimax == 256)
        return 0;
    uris[urimax++] = strdup(uri);
    return static_cast<LV2_URID>(urimax);
}

LV2_URID_Map urimap = {nullptr, map};

constexpr uint32_t block = 256;

// The transport message of one block: rolling (speed 1) or stopped at a frame.
void transport(LV2_Atom_Forge& forge, uint8_t* buffer, uint32_t size, bool rolling, int64_t frame)
{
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
    lv2_atom_forge_pop(&forge, &object);
    lv2_atom_forge_pop(&forge, &sequence);
}

void empty(LV2_Atom_Forge& forge, uint8_t* buffer, uint32_t size)
{
    lv2_atom_forge_set_buffer(&forge, buffer, size);
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head(&forge, &sequence, 0);
    lv2_atom_forge_pop(&forge, &sequence);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: lv2alloc SHAREDOBJECT URI CONTROLPORTS\n");
        return 2;
    }
    const int controls = std::atoi(argv[3]);
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "lv2alloc: %s\n", dlerror());
        return 1;
    }
    auto entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"));
    const LV2_Descriptor* descriptor = nullptr;
    for (uint32_t i = 0; entry != nullptr && (descriptor = entry(i)) != nullptr; ++i)
        if (std::strcmp(descriptor->URI, argv[2]) == 0)
            break;
    if (descriptor == nullptr) {
        std::fprintf(stderr, "lv2alloc: no plug-in %s in %s\n", argv[2], argv[1]);
        return 1;
    }

    int32_t blocklength = block;
    float rate = 44100.0f;
    const LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, map(nullptr, LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t),
         map(nullptr, LV2_ATOM__Int), &blocklength},
        {LV2_OPTIONS_INSTANCE, 0, map(nullptr, LV2_BUF_SIZE__nominalBlockLength), sizeof(int32_t),
         map(nullptr, LV2_ATOM__Int), &blocklength},
        {LV2_OPTIONS_INSTANCE, 0, map(nullptr, LV2_PARAMETERS__sampleRate), sizeof(float),
         map(nullptr, LV2_ATOM__Float), &rate},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    };
    const LV2_Feature mapfeature = {LV2_URID__map, &urimap};
    const LV2_Feature optionsfeature = {LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
    const LV2_Feature* features[] = {&mapfeature, &optionsfeature, nullptr};

    LV2_Handle plugin = descriptor->instantiate(descriptor, rate, "", features);
    if (plugin == nullptr) {
        std::fprintf(stderr, "lv2alloc: instantiate failed\n");
        return 1;
    }
    static float in[2][block], out[2][block];
    static float values[64];
    alignas(8) static uint8_t events[4096];
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &urimap);
    for (uint32_t i = 0; i < block; ++i) {
        in[0][i] = static_cast<float>((i * 7919 % 1000) / 1000.0 - 0.5);
        in[1][i] = static_cast<float>((i * 104729 % 1000) / 1000.0 - 0.5);
    }
    descriptor->connect_port(plugin, 0, in[0]);
    descriptor->connect_port(plugin, 1, in[1]);
    descriptor->connect_port(plugin, 2, out[0]);
    descriptor->connect_port(plugin, 3, out[1]);
    descriptor->connect_port(plugin, 4, events);
    for (int c = 0; c < controls; ++c)
        descriptor->connect_port(plugin, 5 + static_cast<uint32_t>(c), &values[c]);
    if (descriptor->activate != nullptr)
        descriptor->activate(plugin);

    // Each block: what the host changes before it. Control port values run through small
    // changes of every parameter, one at a time and all at once; the transport stops and
    // starts.
    int failures = 0;
    double energy = 0.0;
    for (int b = 0; b < 40; ++b) {
        if (b % 10 == 3)
            transport(forge, events, sizeof events, true, 44100 * b);
        else if (b % 10 == 8)
            transport(forge, events, sizeof events, false, 0);
        else
            empty(forge, events, sizeof events);
        if (b >= 5 && b < 5 + controls)
            values[b - 5] += 1.0f;
        if (b == 30)
            for (int c = 0; c < controls; ++c)
                values[c] -= 1.0f;
        counting = true;
        descriptor->run(plugin, block);
        counting = false;
        if (calls != 0) {
            std::fprintf(stderr, "lv2alloc: block %d: %ld allocation calls in run()\n", b, calls);
            ++failures;
            calls = 0;
        }
        for (uint32_t i = 0; i < block; ++i)
            energy += static_cast<double>(out[0][i]) * out[0][i] + static_cast<double>(out[1][i]) * out[1][i];
    }
    if (descriptor->deactivate != nullptr)
        descriptor->deactivate(plugin);
    descriptor->cleanup(plugin);
    if (!(energy > 0.0)) {
        std::fprintf(stderr, "lv2alloc: the plug-in gave no sound (energy %g)\n", energy);
        return 1;
    }
    std::printf("lv2alloc: %s: 40 blocks, no allocation in run()\n", argv[2]);
    return failures == 0 ? 0 : 1;
}
