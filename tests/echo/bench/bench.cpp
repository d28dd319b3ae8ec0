// The echo engine's per-sample process against a plain rendering of the same formulas (plain.cpp),
// in one process: both are called through the same kind of pointer over the same input, their
// runs interleaved, and the best of several runs counts. Prints ns per sample and the ratio,
// and whether the two gave the same bits; it passes or fails nothing.
#include "echo/engine.h"
#include "tests/echo/bench/plain.h"

#include <algorithm>
#include <chrono>
#include <cmath>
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

// A second of music-like stereo: a few partials with a slow swell, and a little noise.
std::vector<float> musiclike()
{
    std::vector<float> s(88200);
    uint32_t noise = 12345;
    for (size_t i = 0; i < s.size(); i++) {
        double t = (i / 2) / 44100.0;
        double swell = 0.5 + 0.5 * std::sin(2 * 3.14159265 * 0.5 * t);
        double v = 0.3 * std::sin(2 * 3.14159265 * 220 * t) +
                   0.15 * std::sin(2 * 3.14159265 * 331 * t) +
                   0.08 * std::sin(2 * 3.14159265 * 1234 * t + (i & 1));
        noise = noise * 1664525 + 1013904223;
        s[i] = static_cast<float>(swell * v + 0.02 * ((noise >> 8) / 16777216.0 - 0.5));
    }
    return s;
}

struct benchcase {
    const char* label;
    int32_t type;
    int32_t on[5];
};

// The settings of plughost's benchmark: 100, 150, 200, 250 ms; volumes 1.0, 0.8, 0.6, 0.4;
// feedback 0.5 each; some cases with fewer taps on.
echoparams paramsof(const benchcase& c)
{
    const float vol[5] = {0, 1.0f, 0.8f, 0.6f, 0.4f};
    const float delay[5] = {0, 100, 150, 200, 250};
    echoparams p = {};
    for (int t = 1; t <= 4; t++) {
        p.tapvol[t] = vol[t];
        p.tapdelay[t] = delay[t];
        p.tapfeedback[t] = 0.5f;
        p.tapon[t] = c.on[t];
    }
    p.echotype = c.type;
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
    const std::vector<float> music = musiclike();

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
        std::printf("%-32s %10.2f %10.2f %8.3f %s\n", c.label, engine, plain, engine / plain,
                    output);
    }
    return 0;
}
