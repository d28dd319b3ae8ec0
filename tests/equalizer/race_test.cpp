// The audio thread runs pluginproc while plugininit's reading, the editor's designs and
// output gain changes, and the settings and preset writers run on other threads, as a host
// and the editor would. Under ThreadSanitizer any unsynchronised access is reported.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "tests/equalizer/eqtest.h"
#include "equalizer/settings.h"
#include "common/paths.h"

namespace {

TEST(equalizer_race, audio_thread_beside_every_writer)
{
    auto dir = eqtest::freshfolder("velbrin-race");
    const std::string ini = (dir / "velbrin.ini").string();
    eqtest::writebytes(ini, " 1\r\n 200\r\n 100\r\n6\r\n0\r\n-6\r\n800\r\n-3\r\n 3\r\n 2\r\n");
    eqtest::writebytes(dir / "a.brin", "-6\r\n3\r\n6\r\n1500\r\n0\r\n 5\r\n 1\r\n");
    {
        writeguard guard;
        inipath = (dir / "saved.ini").string();
    }

    std::atomic<bool> stop{false};
    std::atomic<long> samples{0};
    bool allfinite = true;
    std::thread audio([&] {
        const std::vector<float> input = eqtest::noise(4096);
        long n = 0;
        while (!stop.load(std::memory_order_relaxed)) {
            for (float x : input)
                allfinite = allfinite && std::isfinite(eqbank.process(x));
            n += input.size();
        }
        samples = n;
    });
    std::thread control([&] {
        for (int i = 0; i < 3000; i++)
            loadeqsettings(ini);
    });
    std::thread editor([&] {
        for (int i = 0; i < 20000; i++) {
            {
                writeguard guard;
                eq.order = 1 + i % 5;
                eq.type = 1 + i % 2;
                eq.midfreq = 500 + i;
                designfilters();
                eq.outgain = dbgain(-(i % 7));
                applyoutgain();
            }
            if (i % 500 == 0) {
                loadbrin((dir / "a.brin").string());
                savebrin((dir / "b.brin").string());
                saveeqsettings();
            }
        }
    });
    control.join();
    editor.join();
    stop = true;
    audio.join();
    EXPECT_TRUE(allfinite);
    EXPECT_GT(samples.load(), 0);
}

} // namespace
