// No change restarts the equalizer's filters. The output gain glides and keeps their memory:
// once the glide is over, an instance whose output gain changed gives bit for bit what an
// instance with that gain from the start gives (the filters run the same either way, the gain
// only scales their sum). A change of a design parameter crossfades from the running filters:
// the first frames after it are those of the unchanged run, not those of a fresh instance,
// and once the crossfade is over the output is within -80 dB of the new value's steady run
// (every block takes the same input).
//   lv2gain SHAREDOBJECT URI (velbrin's LV2 plug-in)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tests/formats/hostsignal.h"
#include "tests/formats/lv2load.h"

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
    lv2load::noevents(events, sizeof events);
    LV2_Handle h = lv2load::instantiate(d, block);
    if (h == nullptr)
        return {};
    float* const inputs[2] = {in[0], in[1]};
    float* const outputs[2] = {out[0], out[1]};
    lv2load::connect(d, h, inputs, outputs, events, values, controls);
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

// From two blocks after the change, when a 10 ms glide is over.
bool sametail(const std::vector<float>& a, const std::vector<float>& b)
{
    const size_t from = 2 * block * (change + 2);
    return a.size() == b.size() && !a.empty()
        && std::memcmp(a.data() + from, b.data() + from, (a.size() - from) * sizeof(float)) == 0;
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
    hostsignal(in[0], in[1], block);
    int failures = 0;
    if (!sametail(run(d, gain, 0, -6), run(d, gain, -6, -6))) {
        std::fprintf(stderr, "lv2gain: after a change of the output gain alone the filters restarted\n");
        ++failures;
    }
    // Blocks interleave left and right: the change's first frame and the last block's.
    const std::vector<float> changed = run(d, midfreq, 1100, 900), unchanged = run(d, midfreq, 1100, 1100),
                             steady = run(d, midfreq, 900, 900), fresh = run(d, midfreq, 900, 900, 1, 0);
    const size_t at = 2 * block * change;
    double tail = 0.0, level = 0.0;
    for (size_t i = changed.size() - 2 * block; i < changed.size(); ++i) {
        tail = std::max(tail, std::fabs(static_cast<double>(changed[i]) - steady[i]));
        level = std::max(level, std::fabs(static_cast<double>(steady[i])));
    }
    if (changed.empty() || fresh.empty() || std::fabs(changed[at] - unchanged[at]) > 1e-4f
        || std::fabs(changed[at] - fresh[0]) < 1e-3f) {
        std::fprintf(stderr, "lv2gain: after a change of the mid frequency the filters restarted\n");
        ++failures;
    }
    if (!(tail < level * 1e-4)) {
        std::fprintf(stderr, "lv2gain: after the crossfade the output is %g off the new value's (level %g)\n", tail,
                     level);
        ++failures;
    }
    if (failures == 0)
        std::printf("lv2gain: the output gain and a design change keep the filters' memory\n");
    return failures == 0 ? 0 : 1;
}
