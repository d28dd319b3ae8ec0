// Bitmap files made byte by byte for the tests: the headers a writer of each kind puts down,
// and ways to spoil them.
#pragma once

#include <cstdint>
#include <vector>

namespace bmp {

using bytes = std::vector<std::uint8_t>;

inline void put16(bytes& b, std::size_t at, std::uint32_t v)
{
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}

inline void put32(bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = (v >> (8 * i)) & 0xFF;
}

struct layout {
    int headerbytes = 40; // 12, 40, 52, 56, 108 or 124
    std::int32_t width = 4;
    std::int32_t height = 3;
    int bitcount = 24;
    std::uint32_t compression = 0;
    std::uint32_t colors = 0; // entries in the colour table (biClrUsed; 0 = all for <= 8 bits)
    bool zerooffset = false; // bfOffBits 0: the pixels follow the table
    bytes rle; // the RLE stream, for compressions 1 and 2
};

inline layout shape(int headerbytes, std::int32_t width, std::int32_t height, int bitcount,
                    std::uint32_t compression = 0, std::uint32_t colors = 0, bool zerooffset = false)
{
    layout l;
    l.headerbytes = headerbytes;
    l.width = width;
    l.height = height;
    l.bitcount = bitcount;
    l.compression = compression;
    l.colors = colors;
    l.zerooffset = zerooffset;
    return l;
}

// Offsets of the fields in a file.
constexpr std::size_t offbits = 10, headersize = 14, widthat = 18, heightat = 22, planesat = 26, bitcountat = 28,
                      compressionat = 30, sizeimageat = 34, clrusedat = 46;

inline std::uint64_t rowbytes(const layout& l) { return (std::uint64_t(l.width) * l.bitcount + 31) / 32 * 4; }

// A whole file; pixel bytes are i * 7 + 1 so that shifted reads show.
inline bytes make(const layout& l)
{
    bool core = l.headerbytes == 12;
    std::size_t entry = core ? 3 : 4;
    std::size_t entries = l.colors ? l.colors : (l.bitcount <= 8 ? std::size_t(1) << l.bitcount : 0);
    std::size_t masks = l.compression == 3 && l.headerbytes == 40 ? 12 : 0;
    std::size_t tablestart = 14 + l.headerbytes + masks;
    std::size_t bitsat = tablestart + entries * entry;
    std::size_t bitsbytes
        = l.rle.empty() ? std::size_t(rowbytes(l) * (l.height < 0 ? -l.height : l.height)) : l.rle.size();
    bytes b(bitsat + bitsbytes, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    put32(b, offbits, l.zerooffset ? 0 : static_cast<std::uint32_t>(bitsat));
    put32(b, headersize, l.headerbytes);
    if (core) {
        put16(b, 18, l.width);
        put16(b, 20, l.height);
        put16(b, 22, 1);
        put16(b, 24, l.bitcount);
    } else {
        put32(b, widthat, static_cast<std::uint32_t>(l.width));
        put32(b, heightat, static_cast<std::uint32_t>(l.height));
        put16(b, planesat, 1);
        put16(b, bitcountat, l.bitcount);
        put32(b, compressionat, l.compression);
        put32(b, sizeimageat, l.rle.empty() ? 0 : static_cast<std::uint32_t>(l.rle.size()));
        put32(b, clrusedat, l.colors);
        if (l.compression == 3) {
            std::size_t at = 14 + 40;
            put32(b, at, l.bitcount == 16 ? 0x7C00 : 0xFF0000);
            put32(b, at + 4, l.bitcount == 16 ? 0x03E0 : 0x00FF00);
            put32(b, at + 8, l.bitcount == 16 ? 0x001F : 0x0000FF);
        }
    }
    for (std::size_t i = 0; i < entries; i++) {
        // Entry i is grey level i, so an index shows as its own value.
        std::size_t at = tablestart + i * entry;
        b[at] = b[at + 1] = b[at + 2] = static_cast<std::uint8_t>(i);
    }
    for (std::size_t i = 0; i < bitsbytes; i++)
        b[bitsat + i] = l.rle.empty() ? static_cast<std::uint8_t>(i * 7 + 1) : l.rle[i];
    return b;
}

// An 8-bit RLE stream for a 4 x 2 image: runs and a literal, each row ended, then the end.
inline bytes rle8stream() { return {4, 9, 0, 0, 0, 4, 1, 2, 3, 4, 0, 0, 0, 1}; }

} // namespace bmp
