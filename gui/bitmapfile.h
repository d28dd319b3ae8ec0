// Reading a bitmap file's headers, portable and free of Win32. The toolkit loads bitmap files
// through this check: every header field that says where something is or how large it is
// must agree with the file's length, so that making the bitmap never reads past the file's
// end, whatever the file claims.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// What a bitmap file holds, in the form a 40-byte BITMAPINFOHEADER takes it.
struct bitmapfileview {
    std::int32_t width = 0;
    std::int32_t height = 0; // below 0: rows run top to bottom
    int bitcount = 0; // 1, 4, 8, 16, 24 or 32
    std::uint32_t compression = 0; // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    std::uint32_t masks[3] = {}; // red, green, blue, with bit fields only
    std::vector<std::uint32_t> colors; // the colour table as RGBQUADs, at most 256
    std::size_t bitsoffset = 0; // where the pixel data starts in the file
    std::size_t bitsbytes = 0; // how much of it there is: a whole image, or an RLE stream
};

// Bitmaps whose uncompressed pixels would take more than this are refused.
constexpr std::size_t bitmapmaxbytes = std::size_t(1) << 27;

// Reads the file's headers from its bytes; false when they are no bitmap this toolkit shows,
// or when they point outside the size bytes.
bool readbitmapfile(const std::uint8_t* bytes, std::size_t size, bitmapfileview& view);

// Bytes of one row of pixels, rounded up to 4 as device-independent bitmaps store them.
std::uint64_t bitmaprowbytes(std::int32_t width, int bitcount);
