// Many instances of one plug-in in one process, set differently and run block by block in
// turn, each give bit for bit what the same instance gives alone: nothing of one instance's
// state lives anywhere another can reach.
//   lv2instances SHAREDOBJECT URI SETTING... (a setting: the control values, comma-separated)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/formats/lv2load.h"

namespace {

constexpr uint32_t block = 300;
constexpr int blocks = 80; // 0.54 s: every echo of the settings and the filters' tails

struct instance {
    LV2_Handle handle = nullptr;
    std::vector<float> values;
    std::vector<float> out[2];
    float block[2][::block];
    alignas(8) uint8_t events[256];
};

float in[2][block * blocks];

std::vector<float> parse(const char* setting)
{
    std::vector<float> v;
    for (const char* p = setting; *p != '\0';) {
        char* end = nullptr;
        v.push_back(std::strtof(p, &end));
        p = *end == ',' ? end + 1 : end;
        if (end == p && *p != '\0')
            break;
    }
    return v;
}

bool start(const LV2_Descriptor* d, instance& i)
{
    i.handle = lv2load::instantiate(d, block);
    if (i.handle == nullptr)
        return false;
    lv2load::noevents(i.events, sizeof i.events);
    float* const inputs[2] = {in[0], in[1]}; // each block's own frames, as it runs
    float* const outputs[2] = {i.block[0], i.block[1]};
    lv2load::connect(d, i.handle, inputs, outputs, i.events, i.values.data(), static_cast<uint32_t>(i.values.size()));
    if (d->activate != nullptr)
        d->activate(i.handle);
    return true;
}

void step(const LV2_Descriptor* d, instance& i, int b)
{
    d->connect_port(i.handle, 0, in[0] + b * block);
    d->connect_port(i.handle, 1, in[1] + b * block);
    d->run(i.handle, block);
    for (int c = 0; c < 2; ++c)
        i.out[c].insert(i.out[c].end(), i.block[c], i.block[c] + block);
}

void stop(const LV2_Descriptor* d, instance& i)
{
    if (d->deactivate != nullptr)
        d->deactivate(i.handle);
    d->cleanup(i.handle);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: lv2instances SHAREDOBJECT URI SETTING...\n");
        return 2;
    }
    const LV2_Descriptor* d = lv2load::descriptor(argv[1], argv[2]);
    if (d == nullptr)
        return 1;
    // Plucks on the left, noise on the right, then silence.
    uint32_t seed = 1;
    for (uint32_t n = 0; n < block * blocks; ++n) {
        seed = seed * 1664525u + 1013904223u;
        const bool sounding = n < block * blocks / 3;
        in[0][n] = sounding && n % 4410 < 40 ? 0.8f : 0.0f;
        in[1][n] = sounding ? static_cast<float>((seed >> 8) / 16777216.0 - 0.5) * 0.3f : 0.0f;
    }
    const int count = argc - 3;
    std::vector<instance> together(count), alone(count);
    for (int k = 0; k < count; ++k) {
        together[k].values = alone[k].values = parse(argv[3 + k]);
        if (!start(d, together[k])) {
            std::fprintf(stderr, "lv2instances: instance %d failed\n", k);
            return 1;
        }
    }
    for (int b = 0; b < blocks; ++b)
        for (instance& i : together)
            step(d, i, b);
    for (instance& i : together)
        stop(d, i);
    int failures = 0;
    for (int k = 0; k < count; ++k) {
        if (!start(d, alone[k]))
            return 1;
        for (int b = 0; b < blocks; ++b)
            step(d, alone[k], b);
        stop(d, alone[k]);
        for (int c = 0; c < 2; ++c)
            if (std::memcmp(alone[k].out[c].data(), together[k].out[c].data(), alone[k].out[c].size() * sizeof(float))
                != 0) {
                std::fprintf(stderr, "lv2instances: instance %d (%s), channel %d, differs from its run alone\n", k,
                             argv[3 + k], c);
                ++failures;
            }
    }
    // Settings that differ must sound different, or the check could not see one instance
    // taking another's state.
    for (int k = 1; k < count; ++k)
        if (together[k].values != together[0].values && together[k].out[0] == together[0].out[0]
            && together[k].out[1] == together[0].out[1]) {
            std::fprintf(stderr, "lv2instances: settings 0 and %d sound the same\n", k);
            ++failures;
        }
    if (failures == 0)
        std::printf("lv2instances: %d instances of %s, each as it sounds alone\n", count, argv[2]);
    return failures == 0 ? 0 : 1;
}
