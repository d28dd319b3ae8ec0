// The echo engine's per-sample process against a plain rendering of the same formulas
// (echoplain.cpp), in one process, over a second of the benchmarks' signal with their settings
// (bench/signal.h, bench/settings.h): both are called through the same kind of pointer over the
// same input, their runs interleaved, and the best of several runs counts. Prints ns per sample
// and the ratio, and whether the two gave the same bits; it passes or fails nothing.
#include "bench/echoplain.h"
#include "bench/settings.h"
#include "bench/signal.h"
#include "echo/engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using proc = float (*)(float);

__attribute__((noinline)) float identity(float x) { return x; }

// One engine, called through a forwarding function as the DLL's export calls its own.
echoengine engine;
__attribute__((noinline)) float engineproc(float x) { return engine.process(x); }

struct benchcase {
    const char* label;
    int32_t type;
    int32_t on[5];
};

// The benchmarks' settings, some cases with fewer taps on.
echoparams paramsof(const benchcase& c)
{
    echoparams p = benchecho(c.type - 1);
    for (int t = 1; t <= 4; t++)
        p.tapon[t] = c.on[t];
    return p;
}

void start(const echoparams& p)
{
    engine.update(p);
    plainupdate(p);
}

volatile float sink;

// ns per sample of one run of rounds times the input.
double run(proc volatile call, const std::vector<float>& input, int rounds)
{
    float acc = 0;
    auto begin = std::chrono::steady_clock::now();
    for (int k = 0; k < rounds; k++)
        for (float x : input)
            acc += call(x);
    std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - begin;
    sink = acc;
    return took.count() / (static_cast<double>(rounds) * input.size());
}

// Samples (of rounds times the input, from freshly started lines) whose bits differ.
long differences(const std::vector<float>& input, int rounds)
{
    long differ = 0;
    for (int k = 0; k < rounds; k++)
        for (float x : input) {
            float a = engineproc(x), b = plainproc(x);
            differ += std::memcmp(&a, &b, sizeof a) != 0;
        }
    return differ;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const int rounds = 20; // 1.8 M samples per run
    const std::vector<float> music = interleaved(benchsignal(rates::standard, rates::standard));

    const benchcase cases[] = {
        {"type 1 (off)", 1, {0, 1, 1, 1, 1}},
        {"type 2 (combine), 4 taps", 2, {0, 1, 1, 1, 1}},
        {"type 2 (combine), taps 1 and 3", 2, {0, 1, 0, 1, 0}},
        {"type 2 (combine), tap 4", 2, {0, 0, 0, 0, 1}},
        {"type 3 (serial), 4 taps", 3, {0, 1, 1, 1, 1}},
    };

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    std::printf("(a sanitizer build: these figures say little about the deliverable)\n");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    std::printf("(a sanitizer build: these figures say little about the deliverable)\n");
#endif
#endif
    double floor = 1e30;
    for (int r = 0; r < runs; r++)
        floor = std::min(floor, run(identity, music, rounds));
    std::printf("echo_bench: best of %d interleaved runs of %d samples, ns per sample\n", runs,
                rounds * static_cast<int>(music.size()));
    std::printf("%-32s %10s %10s %8s %s\n", "case", "engine", "plain", "ratio", "output");
    std::printf("%-32s %10.2f\n", "call floor (returns its argument)", floor);
    for (const benchcase& c : cases) {
        const echoparams p = paramsof(c);
        start(p);
        long differ = differences(music, 3);

        double engine = 1e30, plain = 1e30;
        start(p);
        for (int r = 0; r < runs; r++) {
            engine = std::min(engine, run(engineproc, music, rounds));
            plain = std::min(plain, run(plainproc, music, rounds));
        }
        char output[64];
        if (differ == 0)
            std::snprintf(output, sizeof output, "same bits");
        else
            std::snprintf(output, sizeof output, "%ld samples differ", differ);
        std::printf("%-32s %10.2f %10.2f %8.3f %s\n", c.label, engine, plain, engine / plain, output);
    }
    return 0;
}
