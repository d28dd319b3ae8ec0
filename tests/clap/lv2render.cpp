// The LV2 plug-in's side of the CLAP comparison: a WAV file through the plug-in in blocks of
// 512 frames, its controls set from a makesettings --params file (one line a control, in the
// ports' order).
//   lv2render SHAREDOBJECT URI IN.wav OUT.wav PARAMS
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/clap/wav.h"
#include "tests/formats/lv2load.h"

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: lv2render SHAREDOBJECT URI IN.wav OUT.wav PARAMS\n");
        return 2;
    }
    const LV2_Descriptor* d = lv2load::descriptor(argv[1], argv[2]);
    size_t frames = 0;
    float* in = wavread(argv[3], &frames);
    FILE* f = std::fopen(argv[5], "r");
    if (d == nullptr || in == nullptr || f == nullptr)
        return 2;
    std::vector<float> values;
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (const char* eq = std::strchr(line, '='))
            values.push_back(std::strtof(eq + 1, nullptr));
    std::fclose(f);

    constexpr uint32_t block = 512;
    LV2_Handle h = lv2load::instantiate(d, block);
    if (h == nullptr)
        return 2;
    alignas(8) uint8_t events[256];
    lv2load::noevents(events, sizeof events);
    float buf[4][block];
    float* const inputs[2] = {buf[0], buf[1]};
    float* const outputs[2] = {buf[2], buf[3]};
    lv2load::connect(d, h, inputs, outputs, events, values.data(), static_cast<uint32_t>(values.size()));
    if (d->activate != nullptr)
        d->activate(h);
    std::vector<float> out(frames * 2);
    for (size_t at = 0; at < frames; at += block) {
        const uint32_t n = frames - at < block ? static_cast<uint32_t>(frames - at) : block;
        for (uint32_t i = 0; i < n; ++i)
            buf[0][i] = in[2 * (at + i)], buf[1][i] = in[2 * (at + i) + 1];
        d->run(h, n);
        for (uint32_t i = 0; i < n; ++i)
            out[2 * (at + i)] = buf[2][i], out[2 * (at + i) + 1] = buf[3][i];
    }
    if (d->deactivate != nullptr)
        d->deactivate(h);
    d->cleanup(h);
    std::free(in);
    return wavwrite(argv[4], out.data(), frames) ? 0 : 2;
}
