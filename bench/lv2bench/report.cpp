/*
 * Judges the output left by the last run and prints the figures. checkoutput reads the runner's
 * buffers and must come after blockrunner::time, whose last pass is the plug-in's; after a bypass
 * pass the buffers would hold a copy of the input. report takes that result with the timings and
 * reduces each list to median, lowest and highest, while reportoutputs reads the values the
 * plug-in wrote to its control outputs.
 */
#include "bench/lv2bench/report.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Takes a copy to sort, so the caller's list keeps the order of the runs for printing. An even
// count averages the middle two: 1, 2, 4, 9 gives 3. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct figures {
    double median, low, high;
};

// Subtracts the same amount from all three figures: runs of 10, 11 and 13 less 1 give a median of
// 10, a low of 9 and a high of 12. The results can be negative when less exceeds a value.
figures summary(const std::vector<double>& values, double less = 0)
{
    auto [low, high] = std::minmax_element(values.begin(), values.end());
    return {median(values) - less, *low - less, *high - less};
}

// Feeds the bits of each sample in, lowest byte first by shifting, so the result does not depend
// on the machine's byte order. The hash passed in carries on from earlier data.
uint64_t fnv(uint64_t hash, const std::vector<float>& data)
{
    for (float x : data) {
        uint32_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        for (int b = 0; b < 4; b++) {
            hash ^= (bits >> (8 * b)) & 0xff;
            hash *= 0x100000001b3u;
        }
    }
    return hash;
}

} // namespace

outputcheck checkoutput(const blockrunner& runner)
{
    const std::vector<float>* outputs[2] = {&runner.output().left, &runner.output().right};
    const std::vector<float>* inputs[2] = {&runner.input().left, &runner.input().right};
    const size_t outs = runner.outputsused(), frames = runner.frames();
    outputcheck made;
    // A plug-in with one output is never reported as passing its input through.
    made.same = outs == 2;
    double energy = 0;
    for (size_t k = 0; k < outs; k++) {
        for (float x : *outputs[k]) {
            made.finite = made.finite && std::isfinite(x);
            made.sound = made.sound || x != 0.0f;
            energy += static_cast<double>(x) * x;
        }
        // Compares bits, not values: -0.0 in place of 0.0 counts as a difference here, though the
        // sound test above takes both as silence.
        made.same = made.same && std::memcmp(outputs[k]->data(), inputs[k]->data(), frames * sizeof(float)) == 0;
    }
    uint64_t checksum = 0xcbf29ce484222325u;
    // Left and then right go into one chain, so swapped channels give a different checksum.
    for (size_t k = 0; k < outs; k++)
        checksum = fnv(checksum, *outputs[k]);
    made.checksum = checksum;
    made.rms = std::sqrt(energy / (static_cast<double>(frames) * outs));
    return made;
}

void report(const options& o, const std::string& name, const std::string& settings, const blockrunner& runner,
            const timings& t, const outputcheck& made)
{
    // The plug-in's own cost takes the median bypass from every run, not the bypass measured
    // beside it.
    const figures b = summary(t.bypasses), p = summary(t.runs), own = summary(t.runs, b.median);
    std::printf("plugin:   %s (%s)\n", o.uri.c_str(), name.c_str());
    std::printf("settings: %s\n", settings.empty() ? "(defaults)" : settings.c_str());
    std::printf("signal:   %.1f s of stereo noise at %g Hz in memory, %u-frame blocks, %d runs "
                "after a warm-up, %s time\n",
                static_cast<double>(runner.frames()) / o.rate, o.rate, o.block, o.runs, o.cpu ? "process CPU" : "wall");
    if (runner.audioinputs() != 2 || runner.audiooutputs() != 2)
        std::printf("ports:    %zu audio inputs, %zu audio outputs (the first two of each are used)\n",
                    runner.audioinputs(), runner.audiooutputs());
    std::printf("bypass:   %.2f ns per sample (min %.2f, max %.2f)\n", b.median, b.low, b.high);
    std::printf("run:      %.2f ns per sample (min %.2f, max %.2f)\n", p.median, p.low, p.high);
    std::printf("own:      %.2f ns per sample (min %.2f, max %.2f; runs less the median bypass)\n", own.median, own.low,
                own.high);
    std::printf("runs:    ");
    for (double r : t.runs)
        std::printf(" %.3f", r);
    std::printf("\nbypasses:");
    for (double r : t.bypasses)
        std::printf(" %.3f", r);
    std::printf("\n");
    // Full scale is an rms of 1, so 0.5 prints as -6.0; digital silence prints as -inf.
    std::printf("output:   rms %.1f dBFS, checksum %016llx%s\n", made.rms > 0 ? 20 * std::log10(made.rms) : -INFINITY,
                made.checksum, made.same ? " (equals the input: the plug-in passed it through)" : "");
}

// Needs the same portlist the runner was built with, since its values are the memory the control
// outputs are connected to.
void reportoutputs(const portlist& ports)
{
    std::printf("controls:");
    for (size_t i = 0; i < ports.ports.size(); i++)
        if (ports.ports[i].type == kind::controlout)
            std::printf(" %s=%g", ports.ports[i].symbol.c_str(), ports.values[i]);
    std::printf("\n");
}
