// rates_bench: ns per channel sample of the plug-ins' equalizer (equalizer/live.h) at several
// rates beside 44100, where it runs the DLL's bank; the others run the rated bank (at 2 or 4
// times the rate below 88200). Steady settings, 1024-frame blocks of the benchmarks' signal, process CPU time,
// the median of 7 runs. A program that prints figures, not a test; the figures that count
// come from a build without sanitizers (-DSANITIZE=OFF).
#include "equalizer/live.h"
#include "equalizer/params.h"
#include "bench/signal.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double cputime()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// ns per channel sample over two seconds of sound at the rate.
double cost(int32_t rate, int32_t order)
{
    eqparams p = {};
    p.lowg = dbgain(6);
    p.midg = dbgain(-3);
    p.highg = dbgain(4);
    p.outgain = 1.0f;
    p.midfreq = 1000;
    p.order = order;
    p.type = 1;
    const uint32_t block = 1024, frames = static_cast<uint32_t>(2 * rate);
    const stereosignal input = benchsignal(block, rate);
    const std::vector<float>& left = input.left;
    const std::vector<float>& right = input.right;
    std::vector<float> outl(block), outr(block);
    liveeq eq(rate, p, p.midfreq);
    std::vector<double> runs;
    for (int run = 0; run < 8; run++) {
        const double start = cputime();
        for (uint32_t done = 0; done < frames; done += block)
            eq.process(left.data(), right.data(), outl.data(), outr.data(), block);
        if (run > 0) // the first warms up
            runs.push_back((cputime() - start) * 1e9 / (2.0 * frames));
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

} // namespace

int main()
{
    std::printf("%-8s %-6s %10s %10s\n", "rate", "order", "ns/sample", "x 44100");
    for (int32_t order : {1, 5}) {
        const double base = cost(44100, order);
        for (int32_t rate : {44100, 22050, 32000, 48000, 88200, 96000, 192000}) {
            const double ns = rate == 44100 ? base : cost(rate, order);
            std::printf("%-8d %-6d %10.2f %10.1f\n", rate, order, ns, ns / base);
        }
    }
    return 0;
}
