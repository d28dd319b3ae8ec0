// The block path against the per-sample path, bit for bit, for either effect's engine: one
// whose process(x) takes one sample (the channels taking turns, left first) and whose
// process(l, r, outl, outr, frames) takes a block of both channels. GoogleTest only.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "tests/support/noise.h"

namespace blocks {

inline uint32_t bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The frames of l and r through sample one sample at a time and through block in one call,
// in place or from separate buffers: the first frame whose bits differ, if any.
template <class engine>
testing::AssertionResult same(engine& sample, engine& block, std::vector<float> l, std::vector<float> r,
                              bool inplace = false)
{
    const uint32_t n = static_cast<uint32_t>(l.size());
    std::vector<float> expectl(n), expectr(n), outl(n), outr(n);
    for (uint32_t i = 0; i < n; i++) {
        expectl[i] = sample.process(l[i]);
        expectr[i] = sample.process(r[i]);
    }
    if (inplace) {
        block.process(l.data(), r.data(), l.data(), r.data(), n);
        outl = l;
        outr = r;
    } else {
        block.process(l.data(), r.data(), outl.data(), outr.data(), n);
    }
    for (uint32_t i = 0; i < n; i++) {
        if (bits(outl[i]) != bits(expectl[i]))
            return testing::AssertionFailure() << "frame " << i << " left: " << outl[i] << " against " << expectl[i];
        if (bits(outr[i]) != bits(expectr[i]))
            return testing::AssertionFailure() << "frame " << i << " right: " << outr[i] << " against " << expectr[i];
    }
    return testing::AssertionSuccess();
}

// Blocks of 1 to 4096 frames of noise until at least frames have run. Before each block b,
// change(b) may give both engines new parameters, and one time in single a lone per-sample
// call comes first, so that blocks also start on a right-channel sample; after each block,
// after(b) checks what else both engines must share. Stops at the first fatal failure.
template <class engine, class changer, class checker>
void randomrun(std::mt19937& random, engine& sample, engine& block, uint64_t frames, bool inplace, int single,
               changer change, checker after)
{
    uint64_t done = 0;
    for (int b = 0; done < frames; b++) {
        change(b);
        if (random() % single == 0) {
            float x = std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
            ASSERT_EQ(bits(block.process(x)), bits(sample.process(x))) << "block " << b;
        }
        const uint32_t n = 1 + random() % 4096;
        std::vector<float> l = testnoise::noise(n, random()), r = testnoise::noise(n, random());
        ASSERT_TRUE(same(sample, block, l, r, inplace)) << "block " << b << (inplace ? ", in place" : "");
        after(b);
        if (testing::Test::HasFatalFailure())
            return;
        done += n;
    }
}

} // namespace blocks
