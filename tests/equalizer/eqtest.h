// Shared pieces of the equalizer's native tests.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "equalizer/design.h"
#include "equalizer/channels.h"
#include "equalizer/filterbank.h"
#include "equalizer/params.h"
#include "common/writerlock.h"

namespace eqtest {

// A design from linear band gains, as the editor runs it once it has set them. The new
// design takes effect at the next sample.
inline void design(int32_t midfreq, float lowg, float midg, float highg, int32_t type, int32_t order,
                   float outgain = 1.0f)
{
    writeguard guard;
    eq.midfreq = midfreq;
    eq.lowg = lowg;
    eq.midg = midg;
    eq.highg = highg;
    eq.type = type;
    eq.order = order;
    eq.outgain = outgain;
    designfilters();
}

// Uniform noise in [-1, 1), the same on every run.
inline std::vector<float> noise(size_t count, uint32_t seed = 12345)
{
    std::vector<float> s(count);
    for (float& x : s) {
        seed = seed * 1664525 + 1013904223;
        x = static_cast<float>((seed >> 8) / 8388608.0 - 1.0);
    }
    return s;
}

inline std::vector<float> run(const std::vector<float>& input)
{
    std::vector<float> out;
    out.reserve(input.size());
    for (float x : input)
        out.push_back(pluginproc(x));
    return out;
}

// A folder of its own under the system's temporary folder, empty.
inline std::filesystem::path freshfolder(const std::string& name)
{
    auto dir = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void writebytes(const std::filesystem::path& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.string().c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

} // namespace eqtest
