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
#include "equalizer/instance.h"
#include "equalizer/params.h"
#include "common/writerlock.h"
#include "tests/support/noise.h"

// The records of velbrin's one bank, and the one its last filtered sample used.
inline const eqrecords& eqchan() { return filterbankview::records(eqbank); }
inline int32_t chantoggle() { return filterbankview::chantoggle(eqbank); }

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

using testnoise::noise;

inline std::vector<float> run(const std::vector<float>& input)
{
    std::vector<float> out;
    out.reserve(input.size());
    for (float x : input)
        out.push_back(eqbank.process(x));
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
