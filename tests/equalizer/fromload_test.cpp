// The filter bank as the library is loaded, before any design. Its own program: nothing may
// run before it.
#include <gtest/gtest.h>

#include <cstring>

#include "eqtest.h"

namespace {

TEST(FromLoad, FilteredSamplesAreSilentAndTheFirstUsesRecordOne)
{
    EXPECT_EQ(chantoggle, 0);
    int call = 0;
    for (float x : {1.0f, -0.5f, 3e38f, 1e-40f, 0.25f, -1.0f}) {
        float y = pluginproc(x);
        uint32_t u;
        std::memcpy(&u, &y, sizeof u);
        EXPECT_EQ(u, 0u) << "input " << x << " gave " << y;
        EXPECT_EQ(chantoggle, call % 2 == 0 ? 1 : 0) << "call " << call + 1;
        call++;
    }
}

} // namespace
