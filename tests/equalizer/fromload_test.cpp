// The filter bank as the library is loaded, before any design. Its own program: nothing may
// run before it.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "tests/equalizer/eqtest.h"

namespace {

TEST(equalizer_from_load, filtered_samples_are_silent_and_the_first_uses_record_one)
{
    EXPECT_EQ(chantoggle(), 0);
    int call = 0;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float x : {1.0f, -0.5f, 3e38f, inf, 1e-40f, nan, -inf, 0.25f, -1.0f}) {
        float y = eqbank.process(x);
        uint32_t u;
        std::memcpy(&u, &y, sizeof u);
        EXPECT_EQ(u, 0u) << "input " << x << " gave " << y;
        EXPECT_EQ(chantoggle(), call % 2 == 0 ? 1 : 0) << "call " << call + 1;
        call++;
    }
}

} // namespace
