// Both engines' block paths beside their per-sample paths, over the same second of the
// benchmarks' signal with their settings (bench/signal.h, bench/settings.h): per-sample
// through a forwarding function as a DLL's export calls it, blocks of 1024 frames from
// separate left and right buffers. Prints ns per sample (a frame
// is two samples), the median of interleaved runs, and whether both paths gave the same bits;
// it passes or fails nothing.
//
//   blocks_bench [runs]
#include "bench/settings.h"
#include "bench/signal.h"
#include "echo/engine.h"
#include "equalizer/design.h"
#include "equalizer/filterbank.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t blockframes = 1024;
constexpr int rounds = 10; // seconds of sound per run

struct stereo {
    std::vector<float> left, right, interleaved;
};

// A second of the benchmarks' signal, in the two forms the engines take.
stereo benchsecond()
{
    stereosignal s = benchsignal(rates::standard, rates::standard);
    std::vector<float> both = interleaved(s);
    return {std::move(s.left), std::move(s.right), std::move(both)};
}

volatile float sink;

template <class engine> __attribute__((noinline)) float forward(engine& e, float x) { return e.process(x); }

// ns per sample of the per-sample path and of the block path on two engines of one kind, and
// the samples whose bits differ between them.
template <class engine> struct timing {
    std::vector<double> sample, block;
    long differ = 0;

    void run(engine& a, engine& b, const stereo& s, bool compare)
    {
        const size_t frames = s.left.size();
        std::vector<float> outs(2 * frames), outl(frames), outr(frames);
        auto begin = std::chrono::steady_clock::now();
        float acc = 0;
        for (int r = 0; r < rounds; r++)
            for (size_t i = 0; i < 2 * frames; i++)
                acc += outs[i] = forward(a, s.interleaved[i]);
        auto middle = std::chrono::steady_clock::now();
        for (int r = 0; r < rounds; r++)
            for (size_t i = 0; i < frames; i += blockframes) {
                uint32_t n = static_cast<uint32_t>(std::min<size_t>(blockframes, frames - i));
                b.process(s.left.data() + i, s.right.data() + i, outl.data() + i, outr.data() + i, n);
                acc += outl[i];
            }
        auto end = std::chrono::steady_clock::now();
        sink = acc;
        const double samples = 2.0 * frames * rounds;
        sample.push_back(std::chrono::duration<double, std::nano>(middle - begin).count() / samples);
        block.push_back(std::chrono::duration<double, std::nano>(end - middle).count() / samples);
        if (compare)
            for (size_t i = 0; i < frames; i++)
                differ
                    += std::memcmp(&outs[2 * i], &outl[i], 4) != 0 || std::memcmp(&outs[2 * i + 1], &outr[i], 4) != 0;
    }
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <class engine> void print(const std::string& label, const timing<engine>& t)
{
    double s = median(t.sample), b = median(t.block);
    std::printf("%-28s %11.2f %11.2f %7.2f  %s\n", label.c_str(), s, b, s / b,
                t.differ ? (std::to_string(t.differ) + " frames differ").c_str() : "same bits");
}

// The benchmarks' settings with an engine's echo type (1 off, 2 combine, 3 serial).
echoparams echoof(int32_t type) { return benchecho(type - 1); }

// The plug-ins' live engine beside the dll engine, both through the block path in 1024-frame
// blocks: steady settings, and a continuous ramp of tap 1's volume between 50 and 150 % with a
// new value every 256 frames, as a host's automation gives it.
struct livetiming {
    std::vector<double> dll, steady, ramping;

    static double time(echoengine& e, const stereo& s, int32_t type, bool ramp)
    {
        const size_t frames = s.left.size();
        std::vector<float> outl(frames), outr(frames);
        echoparams p = echoof(type);
        float acc = 0;
        long step = 0;
        auto begin = std::chrono::steady_clock::now();
        for (int r = 0; r < rounds; r++)
            for (size_t i = 0; i < frames; i += blockframes) {
                uint32_t n = static_cast<uint32_t>(std::min<size_t>(blockframes, frames - i));
                if (!ramp) {
                    e.process(s.left.data() + i, s.right.data() + i, outl.data() + i, outr.data() + i, n);
                } else {
                    for (uint32_t j = 0; j < n; j += 256) {
                        p.tapvol[1] = 0.5f + static_cast<float>(step++ % 400) / 400.0f;
                        e.update(p, 1.0f);
                        const uint32_t m = std::min<uint32_t>(256, n - j);
                        e.process(s.left.data() + i + j, s.right.data() + i + j, outl.data() + i + j,
                                  outr.data() + i + j, m);
                    }
                }
                acc += outl[i];
            }
        auto end = std::chrono::steady_clock::now();
        sink = acc;
        return std::chrono::duration<double, std::nano>(end - begin).count() / (2.0 * frames * rounds);
    }

    void run(echoengine& d, echoengine& l, echoengine& lr, const stereo& s, int32_t type)
    {
        dll.push_back(time(d, s, type, false));
        steady.push_back(time(l, s, type, false));
        ramping.push_back(time(lr, s, type, true));
    }
};

} // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    std::printf("(a sanitizer build: these figures say little)\n");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    std::printf("(a sanitizer build: these figures say little)\n");
#endif
#endif
    const stereo s = benchsecond();
    std::printf("blocks_bench: median of %d interleaved runs of %d s of stereo, ns per sample\n", runs, rounds);
    std::printf("%-28s %11s %11s %7s  %s\n", "case", "per-sample", "block", "ratio", "output");

    const struct {
        const char* label;
        int32_t type;
    } echoes[] = {{"echo type 1 (off)", 1}, {"echo type 2 (combine), 4 taps", 2}, {"echo type 3 (serial), 4 taps", 3}};
    for (const auto& c : echoes) {
        auto a = std::make_unique<echoengine>(), b = std::make_unique<echoengine>();
        a->update(echoof(c.type));
        b->update(echoof(c.type));
        timing<echoengine> t;
        for (int r = 0; r < runs; r++)
            t.run(*a, *b, s, r == 0);
        print(c.label, t);
    }

    std::printf("\n%-28s %11s %11s %7s %11s\n", "live engine, blocks", "dll", "live", "ratio", "live ramp");
    for (const auto& c : echoes) {
        auto d = std::make_unique<echoengine>();
        auto l = std::make_unique<echoengine>(rates::standard, echomode::live);
        auto lr = std::make_unique<echoengine>(rates::standard, echomode::live);
        d->update(echoof(c.type));
        l->update(echoof(c.type), 1.0f);
        lr->update(echoof(c.type), 1.0f);
        livetiming t;
        for (int r = 0; r < runs; r++)
            t.run(*d, *l, *lr, s, c.type);
        const double a = median(t.dll), b = median(t.steady);
        std::printf("%-28s %11.2f %11.2f %7.2f %11.2f\n", c.label, a, b, b / a, median(t.ramping));
    }
    std::printf("\n");

    for (int32_t type = 0; type <= 2; type++) {
        for (int32_t order = 1; order <= (type == 0 ? 1 : 5); order++) {
            filterbank a, b;
            eqdesigner wa, wb;
            wa.design(bencheq(order, type), a);
            wb.design(bencheq(order, type), b);
            timing<filterbank> t;
            for (int r = 0; r < runs; r++)
                t.run(a, b, s, r == 0);
            const char* name = type == 0 ? "off" : type == 1 ? "equal" : "cross";
            print("eq type " + std::to_string(type) + " (" + name + ")"
                      + (type == 0 ? std::string() : ", order " + std::to_string(order)),
                  t);
        }
    }
    return 0;
}
