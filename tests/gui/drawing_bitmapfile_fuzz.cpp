// libFuzzer over the bitmap file check: whatever the bytes, it reads only inside them, and
// what it accepts lies inside them.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gui/bitmapfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> exact(data, data + size);
    bitmapfileview view;
    if (readbitmapfile(exact.data(), exact.size(), view)) {
        if (view.bitsoffset > size || view.bitsbytes > size - view.bitsoffset || view.colors.size() > 256)
            std::abort();
    }
    return 0;
}
