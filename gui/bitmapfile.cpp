// Bitmap file headers, read little-endian from a byte buffer. All sizes and positions are
// worked out in 64 bits and compared with the file's length before anything is read there.
#include "gui/bitmapfile.h"

#include <algorithm>

namespace {

// The info header starts after these bytes, and its first field is its own size, so 18 bytes must
// be there before that size can be read.
constexpr std::uint64_t fileheaderbytes = 14;

std::uint32_t read16(const std::uint8_t* p) { return p[0] | std::uint32_t(p[1]) << 8; }

std::uint32_t read32(const std::uint8_t* p)
{
    // The casts come before the shifts: a plain byte would be shifted as a signed int, and one of
    // 0x80 or more would reach the sign bit at 24.
    return p[0] | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

bool compressionfits(std::uint32_t compression, int bitcount)
{
    switch (compression) {
    case 0:
        return bitcount == 1 || bitcount == 4 || bitcount == 8 || bitcount == 16 || bitcount == 24 || bitcount == 32;
    case 1: return bitcount == 8;
    case 2: return bitcount == 4;
    case 3: return bitcount == 16 || bitcount == 32;
    default: return false; // embedded JPEG or PNG, and the rest: not shown by a DIB section
    }
}

} // namespace

std::uint64_t bitmaprowbytes(std::int32_t width, int bitcount)
{
    // Bits are rounded up to whole 32-bit units: 10 pixels of 24 bits are 240 bits, (240 + 31) /
    // 32 = 8 units, so 32 bytes. A negative argument counts as 0.
    return (std::uint64_t(width < 0 ? 0 : width) * std::uint64_t(bitcount < 0 ? 0 : bitcount) + 31) / 32 * 4;
}

bool readbitmapfile(const std::uint8_t* bytes, std::size_t size, bitmapfileview& view)
{
    // Fields are filled in as the checks go on, so after a false result the view may be partly set
    // and must not be used.
    view = bitmapfileview{};
    const std::uint64_t length = size;
    if (length < fileheaderbytes + 4 || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const std::uint64_t offbits = read32(bytes + 10);
    const std::uint64_t headerbytes = read32(bytes + 14);
    const std::uint8_t* header = bytes + fileheaderbytes;
    // The 12-byte header has 16-bit unsigned sizes and no compression field, so such a bitmap has
    // no negative height and compression stays 0.
    bool core = headerbytes == 12;
    if (!core && headerbytes != 40 && headerbytes != 52 && headerbytes != 56 && headerbytes != 108
        && headerbytes != 124)
        return false;
    if (fileheaderbytes + headerbytes > length)
        return false;

    // Held in 64 bits so that a height of -2147483648 can be negated; the 2147483648 rows it gives
    // are then refused as more than INT32_MAX.
    std::int64_t width, height;
    std::uint32_t planes, clrused = 0, sizeimage = 0;
    if (core) {
        width = read16(header + 4);
        height = read16(header + 6);
        planes = read16(header + 8);
        view.bitcount = static_cast<int>(read16(header + 10));
    } else {
        width = static_cast<std::int32_t>(read32(header + 4));
        height = static_cast<std::int32_t>(read32(header + 8));
        planes = read16(header + 12);
        view.bitcount = static_cast<int>(read16(header + 14));
        view.compression = read32(header + 16);
        sizeimage = read32(header + 20);
        clrused = read32(header + 32);
    }
    if (planes != 1 || !compressionfits(view.compression, view.bitcount) || (core && view.bitcount == 16)
        || (core && view.bitcount == 32))
        return false;
    std::int64_t rows = height < 0 ? -height : height;
    if (width <= 0 || rows == 0 || width > INT32_MAX || rows > INT32_MAX)
        return false;
    // RLE streams are stored bottom to top only.
    if ((view.compression == 1 || view.compression == 2) && height < 0)
        return false;
    // With both sizes within INT32_MAX and at most 32 bits a pixel, a row stays below 2^33 bytes
    // and the product below 2^64, so the comparison cannot be fooled by wrapping.
    const std::uint64_t rowbytes = bitmaprowbytes(static_cast<std::int32_t>(width), view.bitcount);
    if (rowbytes * std::uint64_t(rows) > bitmapmaxbytes)
        return false;
    view.width = static_cast<std::int32_t>(width);
    view.height = static_cast<std::int32_t>(height);

    // Bit fields follow a 40-byte header; the longer headers hold them.
    std::uint64_t tablestart = fileheaderbytes + headerbytes;
    if (view.compression == 3) {
        const std::uint8_t* masks = header + 40;
        if (headerbytes == 40) {
            if (tablestart + 12 > length)
                return false;
            masks = bytes + tablestart;
            tablestart += 12;
        }
        for (int i = 0; i < 3; i++)
            view.masks[i] = read32(masks + 4 * i);
    }

    const std::uint64_t entrybytes = core ? 3 : 4;
    // stored is what the file says it holds, used what the depth can address. At 4 bits, a count
    // of 0 makes both 16, and a count of 20 reads 16 colours but still counts 20 when the pixel
    // offset is worked out.
    std::uint64_t stored = clrused;
    std::uint64_t used = 0;
    if (view.bitcount <= 8) {
        const std::uint64_t most = std::uint64_t(1) << view.bitcount;
        if (stored == 0)
            stored = most;
        used = std::min(stored, most);
    }
    if (stored > length || tablestart + used * entrybytes > length)
        return false;
    for (std::uint64_t i = 0; i < used; i++) {
        const std::uint8_t* entry = bytes + tablestart + i * entrybytes;
        view.colors.push_back(entry[0] | std::uint32_t(entry[1]) << 8 | std::uint32_t(entry[2]) << 16);
    }

    std::uint64_t bitsoffset = offbits != 0 ? offbits : tablestart + stored * entrybytes;
    // An offset equal to the length is refused too, so the subtraction below leaves at least one
    // byte.
    if (bitsoffset < fileheaderbytes + headerbytes || bitsoffset >= length)
        return false;
    std::uint64_t available = length - bitsoffset;
    std::uint64_t bitsbytes;
    // The length of an RLE stream does not follow from the image's size, so the stated size is cut
    // to what is left; uncompressed pixels must be there in full.
    if (view.compression == 1 || view.compression == 2) {
        bitsbytes = sizeimage != 0 ? std::min<std::uint64_t>(sizeimage, available) : available;
    } else {
        bitsbytes = rowbytes * std::uint64_t(rows);
        if (bitsbytes > available)
            return false;
    }
    view.bitsoffset = static_cast<std::size_t>(bitsoffset);
    view.bitsbytes = static_cast<std::size_t>(bitsbytes);
    return true;
}
