// The equalizer's output gain alone keeps the filters' memory: an instance whose output gain
// changes at a block's start gives from there on bit for bit what an instance with that gain
// from the start gives (the filters run the same either way, the gain only scales their sum).
// A change of a design parameter restarts the filters: from there on the instance gives what
// a fresh instance with the new value gives (every block takes the same input).
//   lv2gain SHAREDOBJECT URI (velbrin's LV2 plug-in)
#include <cstdio>
#include <cstring>
#include <vector>

#include "tests/formats/lv2load.h"

#include <lv2/atom-forge.h>

namespace {

constexpr uint32_t block = 256;
constexpr int blocks = 40;
constexpr int change = 20; // the block at whose start the second value is set
enum { low, mid, high, midfreq, order, type, gain, controls };

float in[2][block];

// Runs one instance; at block change, control index takes the value then.
std::vector<float> run(const LV2_Descriptor* d, int index, float before, float then, int blocks = ::blocks,
                       int change = ::change)
{
    float values[controls] = {6, -2, 4, 900, 3, 1, 0};
    values[index] = before;
    float out[2][block];
    alignas(8) uint8_t events[128];
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &lv2load::urimap);
    lv2_atom_forge_set_buffer(&forge, events, sizeof events);
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head(&forge, &sequence, 0);
    lv2_atom_forge_pop(&forge, &sequence);
    LV2_Handle h = lv2load::instantiate(d, block);
    if (h == nullptr)
        return {};
    d->connect_port(h, 0, in[0]);
    d->connect_port(h, 1, in[1]);
    d->connect_port(h, 2, out[0]);
    d->connect_port(h, 3, out[1]);
    d->connect_port(h, 4, events);
    for (uint32_t c = 0; c < controls; ++c)
        d->connect_port(h, lv2load::firstcontrol + c, &values[c]);
    if (d->activate != nullptr)
        d->activate(h);
    std::vector<float> all;
    for (int b = 0; b < blocks; ++b) {
        if (b == change)
            values[index] = then;
        d->run(h, block);
        all.insert(all.end(), out[0], out[0] + block);
        all.insert(all.end(), out[1], out[1] + block);
    }
    if (d->deactivate != nullptr)
        d->deactivate(h);
    d->cleanup(h);
    return all;
}

bool sametail(const std::vector<float>& a, const std::vector<float>& b)
{
    const size_t from = 2 * block * change;
    return a.size() == b.size() && !a.empty() &&
           std::memcmp(a.data() + from, b.data() + from, (a.size() - from) * sizeof(float)) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: lv2gain SHAREDOBJECT URI\n");
        return 2;
    }
    const LV2_Descriptor* d = lv2load::descriptor(argv[1], argv[2]);
    if (d == nullptr)
        return 1;
    for (uint32_t i = 0; i < block; ++i) {
        in[0][i] = static_cast<float>((i * 7919 % 1000) / 1000.0 - 0.5);
        in[1][i] = static_cast<float>((i * 104729 % 1000) / 1000.0 - 0.5);
    }
    int failures = 0;
    if (!sametail(run(d, gain, 0, -6), run(d, gain, -6, -6))) {
        std::fprintf(stderr, "lv2gain: after a change of the output gain alone the filters restarted\n");
        ++failures;
    }
    const std::vector<float> changed = run(d, midfreq, 1100, 900);
    const std::vector<float> fresh = run(d, midfreq, 900, 900, blocks - change, 0);
    const size_t from = 2 * block * change;
    if (changed.size() != from + fresh.size() || fresh.empty() ||
        std::memcmp(changed.data() + from, fresh.data(), fresh.size() * sizeof(float)) != 0) {
        std::fprintf(stderr, "lv2gain: after a change of the mid frequency the filters did not restart\n");
        ++failures;
    }
    if (failures == 0)
        std::printf("lv2gain: the output gain keeps the filters' memory, a design restarts it\n");
    return failures == 0 ? 0 : 1;
}
