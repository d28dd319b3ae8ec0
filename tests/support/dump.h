// The bit-for-bit comparison of an effect's DLL with its native core. Both sides turn the same
// cases into the same lines: the native dumper writes them to a file, and the Windows side,
// running the real DLL under Wine, compares its own lines with that file as it makes them.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace dump {

// A sample's bits in hexadecimal; any NaN is "nan", since its payload and sign may differ.
inline std::string bitsline(float f)
{
    if (std::isnan(f))
        return "nan";
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(u));
    return buf;
}

// Takes the Windows side's lines one by one against the native dump and reports the first
// few that differ, with the case they belong to (the last line that starts with "case ").
class comparison {
public:
    explicit comparison(const std::string& nativepath)
        : native(nativepath, std::ios::binary)
    {
    }
    bool opened() const { return native.is_open(); }

    void line(const std::string& windows)
    {
        count++;
        if (windows.compare(0, 5, "case ") == 0)
            lastcase = windows;
        std::string expected;
        if (!std::getline(native, expected))
            expected = "(end of the native dump)";
        if (windows != expected && differences++ < 10)
            std::fprintf(stderr, "line %zu (%s): DLL %s, native %s\n", count, lastcase.c_str(), windows.c_str(),
                         expected.c_str());
    }

    // Differences, counting native lines that the Windows side never reached.
    size_t finish()
    {
        for (std::string rest; std::getline(native, rest);)
            differences++;
        return differences;
    }
    size_t lines() const { return count; }

private:
    std::ifstream native;
    std::string lastcase;
    size_t count = 0;
    size_t differences = 0;
};

} // namespace dump
