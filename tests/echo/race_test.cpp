// The engine on the audio thread, per sample and in blocks, while two writers change the
// parameters at once, one by hand and one by reading a settings file as plugininit does.
// Built with ThreadSanitizer, which fails the test on any data race.
#include "echo/settings.h"
#include "common/values.h"
#include "common/writerlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <unistd.h>

namespace {

TEST(echo_race, writers_and_the_audio_thread)
{
    // Named by the process, so that two runs at once (two builds) keep to their own file.
    const std::string ini
        = (std::filesystem::temp_directory_path() / ("velmora-race-" + std::to_string(::getpid()) + ".ini")).string();
    echosettings file = readechosettings({});
    for (int t = 1; t <= 4; t++) {
        file.params.tapvol[t] = 0.5f;
        file.params.tapdelay[t] = 25.0f * t;
        file.params.tapfeedback[t] = 0.9f;
        file.params.tapon[t] = 1;
    }
    ASSERT_TRUE(writefile(ini, echosettingstext(file)));

    std::atomic<bool> stop{false};
    std::atomic<long> updates{0};
    std::thread editor([&] {
        for (int k = 0; !stop; k++) {
            writeguard guard;
            for (int t = 1; t <= 4; t++) {
                echo.tapvol[t] = 0.25f * (k % 5);
                echo.tapdelay[t] = 10.0f + (k * 37 + t * 11) % 2000;
                echo.tapfeedback[t] = 0.1f * (k % 9);
                echo.tapon[t] = (k >> t) & 1;
            }
            echo.echotype = k % 4;
            updateecho();
            updates++;
        }
    });
    std::thread control([&] {
        while (!stop) {
            loadechosettings(ini);
            updates++;
        }
    });

    float peak = 0;
    uint32_t noise = 1;
    float in[2][256], out[2][256];
    for (int i = 0; i < 10000000; i++) {
        noise = noise * 1664525 + 1013904223;
        const float x = (noise >> 8) / 8388608.0f - 1.0f;
        // Every other stretch of 512 samples goes in a block: both paths take updates.
        if (i & 512) {
            in[i & 1][(i & 511) / 2] = x;
            if ((i & 511) == 511) {
                echoinstance.process(in[0], in[1], out[0], out[1], 256);
                for (int k = 0; k < 256; k++)
                    peak = std::max({peak, std::fabs(out[0][k]), std::fabs(out[1][k])});
            }
            continue;
        }
        float y = echoinstance.process(x);
        peak = std::max(peak, std::fabs(y));
    }
    stop = true;
    editor.join();
    control.join();
    std::filesystem::remove(ini);
    EXPECT_GT(updates.load(), 100);
    EXPECT_TRUE(std::isfinite(peak)) << "every update keeps the feedback below 1";
}

} // namespace
