// The bitmap file check natively, under AddressSanitizer: each file is handed over in a buffer
// of exactly its length, so a read past its end stops the test.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "gui/bitmapfile.h"
#include "tests/gui/drawing_bitmap.h"

namespace {

// Hands back the reader's verdict and, only for an accepted file, checks that the pixel range lies
// inside the buffer. The tests below go through here, so each file they try gets the range check
// as well as AddressSanitizer's guard. After a refusal nothing in view is looked at.
bool check(const bmp::bytes& file, bitmapfileview& view)
{
    // A copy of exactly the file's length, on the heap where AddressSanitizer guards its end.
    std::vector<std::uint8_t> exact(file.begin(), file.end());
    bool ok = readbitmapfile(exact.data(), exact.size(), view);
    if (ok) {
        // The offset comes first because the next line subtracts it from an unsigned size, which
        // would wrap if the offset were larger.
        EXPECT_LE(view.bitsoffset, exact.size());
        EXPECT_LE(view.bitsbytes, exact.size() - view.bitsoffset) << "pixels past the end";
    }
    return ok;
}

struct goodcase {
    const char* name;
    bmp::layout layout;
};

// Two rows of 8 bits with a table of 16 colours. The height is positive here; a test below turns
// it to -2 to get the refused top-down form.
bmp::layout rle8()
{
    bmp::layout l;
    l.bitcount = 8;
    l.compression = 1;
    l.colors = 16;
    l.rle = bmp::rle8stream();
    l.height = 2;
    return l;
}

// Two tests run over this table: one reads each file whole, the other cuts it at each length. A
// new entry therefore has to pass both.
const goodcase goodcases[] = {
    {"24 bits", bmp::layout{}},
    {"32 bits top down", bmp::shape(40, 5, -2, 32)},
    {"8 bits, whole table", bmp::shape(40, 3, 3, 8)},
    {"8 bits, 16 colours, pixels after the table", bmp::shape(40, 3, 3, 8, 0, 16, true)},
    {"4 bits", bmp::shape(40, 7, 2, 4)},
    {"1 bit", bmp::shape(40, 9, 3, 1)},
    {"16 bits", bmp::shape(40, 3, 3, 16)},
    {"16 bits, bit fields after the header", bmp::shape(40, 3, 3, 16, 3)},
    {"32 bits, bit fields in a V4 header", bmp::shape(108, 2, 2, 32, 3)},
    {"24 bits, V5 header", bmp::shape(124, 3, 3, 24)},
    {"core header, 8 bits", bmp::shape(12, 3, 2, 8)},
    {"core header, 24 bits", bmp::shape(12, 3, 2, 24)},
    {"RLE8", rle8()},
};

TEST(bitmapfile, reads_what_each_kind_of_file_says)
{
    for (const goodcase& c : goodcases) {
        bmp::bytes file = bmp::make(c.layout);
        bitmapfileview view;
        ASSERT_TRUE(check(file, view)) << c.name;
        EXPECT_EQ(view.width, c.layout.width) << c.name;
        EXPECT_EQ(view.height, c.layout.height) << c.name;
        EXPECT_EQ(view.bitcount, c.layout.bitcount) << c.name;
        EXPECT_EQ(view.compression, c.layout.compression) << c.name;
        // Above 8 bits no table is expected. Otherwise a given count wins and 0 means the full
        // table: 8 bits with 16 colours gives 16, 4 bits with none given gives 1 << 4 = 16.
        std::size_t entries = c.layout.bitcount > 8 ? 0 : c.layout.colors ? c.layout.colors : 1u << c.layout.bitcount;
        ASSERT_EQ(view.colors.size(), entries) << c.name;
        // Entry i of a made table is grey level i, so entry 5 is 0x050505. The 1-bit file has two
        // entries and must not be indexed at 5.
        if (entries > 5)
            EXPECT_EQ(view.colors[5], 0x050505u) << c.name;
        // The height's sign gives only the row order, so it is dropped: 5 pixels of 32 bits are 20
        // bytes a row, and height -2 makes 40 bytes. A compressed stream counts with its own
        // length.
        std::size_t bitsbytes = c.layout.rle.empty() ? std::size_t(bmp::rowbytes(c.layout) * std::abs(c.layout.height))
                                                     : c.layout.rle.size();
        EXPECT_EQ(view.bitsbytes, bitsbytes) << c.name;
        // The pixels are the last thing in a made file, so their offset follows from the file's
        // size.
        EXPECT_EQ(view.bitsoffset, file.size() - bitsbytes) << c.name;
        EXPECT_EQ(file[view.bitsoffset], c.layout.rle.empty() ? 1 : c.layout.rle[0]) << c.name;
        if (c.layout.compression == 3)
            EXPECT_EQ(view.masks[0], c.layout.bitcount == 16 ? 0x7C00u : 0xFF0000u) << c.name;
    }
}

TEST(bitmapfile, no_truncation_reads_past_the_end)
{
    for (const goodcase& c : goodcases) {
        bmp::bytes file = bmp::make(c.layout);
        // Starts at the empty file and stops one byte short of the whole one.
        for (std::size_t length = 0; length < file.size(); length++) {
            bmp::bytes cut(file.begin(), file.begin() + length);
            bitmapfileview view;
            // For the RLE file either verdict will do, but the range checks inside check() still
            // apply to it.
            bool ok = check(cut, view);
            // Only an RLE stream may end early: its decoder stops where the data stop.
            if (c.layout.rle.empty())
                EXPECT_FALSE(ok) << c.name << " cut to " << length;
        }
    }
}

// One field to overwrite in an otherwise good file: at is the byte offset from the start of the
// file.
struct hostilecase {
    const char* name;
    std::size_t at;
    int width; // 2 or 4 bytes
    std::uint32_t value;
};

// The patched file is the default 24-bit layout. Signed fields are written as their bit pattern:
// 0xFFFFFFFC is a width of -4, 0x80000000 is INT_MIN, whose negation does not fit an int.
const hostilecase hostilecases[] = {
    {"not BM", 0, 2, 0x4142},
    {"pixels far past the end", bmp::offbits, 4, 0xFFFFFFF0},
    {"pixels start at the end", bmp::offbits, 4, 0}, // patched below to the length
    {"pixels inside the header", bmp::offbits, 4, 20},
    {"header longer than the file", bmp::headersize, 4, 0xFFFFFFFF},
    {"unknown header size", bmp::headersize, 4, 64},
    {"no header", bmp::headersize, 4, 0},
    {"zero width", bmp::widthat, 4, 0},
    {"negative width", bmp::widthat, 4, 0xFFFFFFFC},
    {"widest width", bmp::widthat, 4, 0x7FFFFFFF},
    {"zero height", bmp::heightat, 4, 0},
    {"lowest height", bmp::heightat, 4, 0x80000000},
    {"taller than the file", bmp::heightat, 4, 4},
    {"huge image", bmp::heightat, 4, 0x00100000},
    {"two planes", bmp::planesat, 2, 2},
    {"7 bits", bmp::bitcountat, 2, 7},
    {"0 bits", bmp::bitcountat, 2, 0},
    {"RLE8 of 24 bits", bmp::compressionat, 4, 1},
    {"bit fields of 24 bits", bmp::compressionat, 4, 3},
    {"JPEG", bmp::compressionat, 4, 4},
    {"PNG", bmp::compressionat, 4, 5},
    {"every colour", bmp::clrusedat, 4, 0xFFFFFFFF},
};

TEST(bitmapfile, refuses_hostile_headers)
{
    for (const hostilecase& c : hostilecases) {
        bmp::bytes file = bmp::make({});
        std::uint32_t value = c.value;
        // The length is known only once the file is made, so the 0 in the table is replaced here.
        // An offset equal to the length leaves no byte for pixels.
        if (std::string(c.name) == "pixels start at the end")
            value = static_cast<std::uint32_t>(file.size());
        // A 2-byte field must be written as 2 bytes: 4 bytes at the planes field would also
        // overwrite the bit count after it.
        if (c.width == 2)
            bmp::put16(file, c.at, value);
        else
            bmp::put32(file, c.at, value);
        bitmapfileview view;
        if (std::string(c.name) == "every colour") {
            // A table of 2^32 entries cannot fit even for 8 bits, where one is read.
            bmp::layout eight;
            eight.bitcount = 8;
            // This file takes the place of the one patched above, so the value has to be written
            // again.
            file = bmp::make(eight);
            bmp::put32(file, bmp::clrusedat, value);
            bmp::put32(file, bmp::offbits, 0);
        }
        EXPECT_FALSE(check(file, view)) << c.name;
    }
}

TEST(bitmapfile, refuses_what_a_section_cannot_show)
{
    bmp::layout topdownrle = rle8();
    topdownrle.height = -2;
    bmp::layout core16 = bmp::shape(12, 3, 2, 16);
    bmp::layout fieldsbeforeend = bmp::shape(40, 3, 3, 16, 3);
    bmp::bytes fields = bmp::make(fieldsbeforeend);
    // 14 bytes of file header, 40 of info header and 8 of the 12 mask bytes: two masks are whole
    // and the third is missing.
    fields.resize(14 + 40 + 8); // ends inside the masks
    bitmapfileview view;
    EXPECT_FALSE(check(bmp::make(topdownrle), view)) << "an RLE stream runs bottom to top only";
    EXPECT_FALSE(check(bmp::make(core16), view)) << "a core header has no 16 bits";
    EXPECT_FALSE(check(fields, view)) << "masks cut off";
}

TEST(bitmapfile, an_rle_stream_is_bounded_by_the_file)
{
    bmp::layout l = rle8();
    bmp::bytes file = bmp::make(l);
    // The header claims a longer stream than the file holds.
    bmp::put32(file, bmp::sizeimageat, 100000);
    bitmapfileview view;
    ASSERT_TRUE(check(file, view));
    // The stream is the last part of the file, so cutting the claimed 100000 bytes to what is
    // there gives exactly its length.
    EXPECT_EQ(view.bitsbytes, l.rle.size());
    // No size given: the rest of the file.
    bmp::put32(file, bmp::sizeimageat, 0);
    ASSERT_TRUE(check(file, view));
    EXPECT_EQ(view.bitsbytes, l.rle.size());
}

TEST(bitmapfile, rows_are_padded_to_four_bytes)
{
    // One bit still takes 4 bytes; 33 bits need 5 bytes and give 8; 3 pixels of 24 bits are 9
    // bytes and give 12.
    EXPECT_EQ(bitmaprowbytes(1, 1), 4u);
    EXPECT_EQ(bitmaprowbytes(33, 1), 8u);
    EXPECT_EQ(bitmaprowbytes(3, 24), 12u);
    // The result is 8589934588, which shows that the sum is done in 64 bits.
    EXPECT_EQ(bitmaprowbytes(INT_MAX, 32), std::uint64_t(INT_MAX) * 4);
}

} // namespace
