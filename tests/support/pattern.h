// A record prefilled with a byte pattern, to show which bytes a call wrote. Include it after
// the test framework (GoogleTest or tests/support/check.h): it reports with EXPECT_EQ.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace pattern {

// Different at every offset within 256 bytes.
inline unsigned char byte(int offset) { return static_cast<unsigned char>(offset * 7 + 0x5b); }

inline void fill(unsigned char* bytes, int count)
{
    for (int i = 0; i < count; i++)
        bytes[i] = byte(i);
}

// Every byte outside the half-open ranges [from, to) still holds the pattern.
inline void expectuntouched(const unsigned char* bytes, int count, const std::vector<std::pair<int, int>>& written,
                            const char* after)
{
    for (int i = 0; i < count; i++) {
        bool inside = false;
        for (auto [from, to] : written)
            inside = inside || (i >= from && i < to);
        if (!inside) {
            EXPECT_EQ(int(bytes[i]), int(byte(i))) << "byte " << i << " changed by " << after;
        }
    }
}

} // namespace pattern
