// The 2D graphics layer natively, under AddressSanitizer: every copy and fill is compared with
// a pixel-by-pixel model that writes only pixels inside, for positions and sizes inside,
// partly outside, wholly outside and at the ends of int, at each depth the layer holds.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "gui/framebuffer.h"

namespace {

// At 16 bits a row of 37 pixels is 74 bytes, padded to 76; at 24 bits it is 111, padded to 112.
constexpr int framew = 37, frameh = 23; // odd sizes: rows of 16 and 24 bits are padded

// The parameter is the depth in bits. Each test starts with an open frame buffer of that depth,
// which createimage needs, and closes it at the end so that the next test can choose another.
class framebuffertest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // The desktop's size and depth must be set before opening, since the frame buffer takes
        // its format from them.
        setdesktop(framew, frameh, GetParam());
        ASSERT_TRUE(openframebuffer());
    }
    void TearDown() override { closeframebuffer(); }
};

// A colour that differs from pixel to pixel, and survives 5-5-5 quantisation.
pixelcolor patterncolor(int x, int y)
{
    // Five bits of x and of y are kept, at the top of their bytes: x = 3 gives 0x18 and x = 31
    // gives 0xF8. The pattern repeats after 32 columns or rows.
    return 0xFF000000u | pixelcolor(x * 8 & 0xF8) << 16 | pixelcolor(y * 8 & 0xF8) << 8 | 0x80;
}

// The image takes the depth of the open frame buffer. The caller owns it and hands it to
// freeimage.
pixelimage* patternimage(int w, int h)
{
    pixelimage* image = createimage(w, h, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            setpixel(*image, x, y, patterncolor(x, y));
    return image;
}

// The frame as colours, row by row.
std::vector<pixelcolor> colours(const pixelimage& image)
{
    // Pixel x, y lands at index y * w + x, which the models below rely on. Reading through
    // getpixel leaves the padding bytes at the end of a row out of the comparison.
    std::vector<pixelcolor> all;
    for (int y = 0; y < image.h; y++)
        for (int x = 0; x < image.w; x++)
            all.push_back(getpixel(image, x, y));
    return all;
}

struct place {
    int x, y;
};

// Inside, across each edge, just outside (x = framew) and at the ends of int, where position plus
// size no longer fits an int.
const place places[] = {
    {0, 0},
    {5, 3},
    {-4, -2},
    {framew - 3, frameh - 2},
    {-10, frameh - 1},
    {framew, 0},
    {0, frameh},
    {-100, 0},
    {0, -100},
    {INT_MIN, INT_MIN},
    {INT_MAX, INT_MAX},
    {INT_MIN, 0},
    {0, INT_MAX},
    {INT_MAX - 1, -1},
};

struct size {
    int w, h;
};

// From one pixel to larger than the frame in both directions; 3 by 40 is taller than the frame's
// 23 rows but narrow.
const size imagesizes[] = {{1, 1}, {7, 5}, {framew, frameh}, {framew + 9, frameh + 4}, {3, 40}};

TEST_P(framebuffertest, copy_writes_exactly_the_pixels_inside_the_frame)
{
    for (const size& s : imagesizes) {
        pixelimage* image = patternimage(s.w, s.h);
        ASSERT_NE(image, nullptr);
        for (const place& p : places) {
            pixelimage& frame = *framebuffer();
            // A background that is not black shows both a stray write and a pixel left out. It is
            // read back as colours, so the same byte works at each depth.
            std::memset(frame.pixels.data(), 0x5A, frame.pixels.size());
            std::vector<pixelcolor> expected = colours(frame);
            for (long long y = 0; y < s.h; y++)
                for (long long x = 0; x < s.w; x++) {
                    // Computed in long long because p.x may be INT_MAX, where adding x would
                    // overflow an int.
                    long long fx = p.x + x, fy = p.y + y;
                    if (fx >= 0 && fy >= 0 && fx < framew && fy < frameh)
                        expected[fy * framew + fx] = getpixel(*image, int(x), int(y));
                }
            copytoframe(*image, p.x, p.y);
            EXPECT_EQ(colours(frame), expected) << "image " << s.w << "x" << s.h << " at " << p.x << "," << p.y;
        }
        freeimage(image);
    }
}

TEST_P(framebuffertest, fill_writes_exactly_the_pixels_inside_the_image)
{
    // Empty, negative and INT_MAX sizes are included; the first two must change nothing, the last
    // must be clipped to the image.
    const size fills[] = {{1, 1}, {4, 3}, {framew, frameh}, {0, 5}, {5, 0}, {-3, 4}, {INT_MAX, INT_MAX}, {INT_MAX, 1}};
    pixelimage* image = createimage(11, 9, 0xFF102030);
    for (const size& s : fills)
        for (const place& p : places) {
            // Back to black before each fill, so that paint from the previous place cannot hide a
            // missing write.
            fillrect(*image, 0, 0, 11, 9, 0xFF000000);
            std::vector<pixelcolor> expected = colours(*image);
            // Five bits widen to eight by repeating their top three below: 0x84 is 10000 followed
            // by 100, so it comes back unchanged, whereas 0x80 would return as 0x84.
            pixelcolor paint = 0xFF848484; // the same after 5-5-5
            for (int y = 0; y < 9; y++)
                for (int x = 0; x < 11; x++)
                    if (x >= static_cast<long long>(p.x) && y >= static_cast<long long>(p.y)
                        && x < static_cast<long long>(p.x) + s.w && y < static_cast<long long>(p.y) + s.h)
                        expected[y * 11 + x] = paint;
            fillrect(*image, p.x, p.y, s.w, s.h, paint);
            EXPECT_EQ(colours(*image), expected) << "fill " << s.w << "x" << s.h << " at " << p.x << "," << p.y;
        }
    freeimage(image);
}

TEST_P(framebuffertest, images_are_made_filled_in_the_frame_format)
{
    int depth = GetParam();
    pixelimage* image = createimage(3, 2, 0xFF000000);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->depth, depth);
    EXPECT_EQ(image->pitch % 4, 0);
    // Rows round up to whole 32-bit units: 3 pixels of 16 bits are 48 bits and give 8 bytes, of 24
    // bits 72 bits and give 12.
    EXPECT_EQ(image->pitch, (3 * depth + 31) / 32 * 4);
    EXPECT_EQ(getpixel(*image, 2, 1), 0xFF000000u);
    setpixel(*image, 1, 1, 0xFF808000);
    EXPECT_EQ(getpixel(*image, 1, 1), depth == 16 ? 0xFF848400u : 0xFF808000u);
    // Outside: nothing written, nothing read.
    setpixel(*image, 3, 0, 0xFFFFFFFF);
    setpixel(*image, -1, 0, 0xFFFFFFFF);
    EXPECT_EQ(getpixel(*image, 3, 0), 0u);
    EXPECT_EQ(getpixel(*image, 0, -1), 0u);
    // The only changed pixel is 1, 1, at index 1 * 3 + 1 = 4; the writes outside must not have
    // reached a neighbouring row.
    EXPECT_EQ(colours(*image),
              (std::vector<pixelcolor>{0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000,
                                       depth == 16 ? 0xFF848400u : 0xFF808000u, 0xFF000000}));
    if (depth == 32) {
        // 32-bit pixels are blue, green, red, alpha in memory, as a DIB has them.
        fillrect(*image, 0, 0, 1, 1, 0x80112233);
        EXPECT_EQ(std::vector<int>(image->pixels.begin(), image->pixels.begin() + 4),
                  (std::vector<int>{0x33, 0x22, 0x11, 0x80}));
    }
    freeimage(image);
}

INSTANTIATE_TEST_SUITE_P(depths, framebuffertest, ::testing::Values(16, 24, 32));

TEST(framebuffer, opens_with_the_desktop_and_reports_it)
{
    setdesktop(640, 480, 32);
    // Setting the desktop does not open anything; screeninformation below must answer all the
    // same.
    EXPECT_EQ(framebuffer(), nullptr);
    EXPECT_EQ(createimage(4, 4, 0), nullptr) << "no image without a frame buffer";
    screeninfo closed = screeninformation();
    EXPECT_EQ(closed.w, 640);
    EXPECT_EQ(closed.h, 480);
    EXPECT_EQ(closed.depth, 32);
    ASSERT_TRUE(openframebuffer());
    ASSERT_TRUE(openframebuffer()) << "opening again keeps it open";
    pixelimage* frame = framebuffer();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->w, 640);
    EXPECT_EQ(frame->h, 480);
    EXPECT_EQ(frame->pitch, 640 * 4);
    EXPECT_EQ(frame->pixels.size(), 640u * 480 * 4);
    closeframebuffer();
    EXPECT_EQ(framebuffer(), nullptr);
}

TEST(framebuffer, refuses_what_it_cannot_hold)
{
    for (int depth : {0, 1, 8, 15, 31, 64, -32}) {
        setdesktop(100, 100, depth);
        EXPECT_FALSE(openframebuffer()) << "depth " << depth;
    }
    // The limit is tested one above pixelmaxside, and INT_MAX on both sides would overflow a size
    // computed in int.
    const size desks[] = {{0, 100}, {100, 0}, {-1, 100}, {pixelmaxside + 1, 10}, {INT_MAX, INT_MAX}};
    for (const size& d : desks) {
        setdesktop(d.w, d.h, 32);
        EXPECT_FALSE(openframebuffer()) << d.w << "x" << d.h;
    }
    // A frame buffer must be open here, or createimage would return null for lack of one and the
    // sizes would prove nothing.
    setdesktop(64, 64, 32);
    ASSERT_TRUE(openframebuffer());
    // In the last entry neither side is over the limit, yet the two together are refused.
    const size images[] = {{0, 1}, {1, 0}, {-5, 5}, {5, INT_MIN}, {pixelmaxside + 1, 1}, {pixelmaxside, pixelmaxside}};
    for (const size& s : images)
        EXPECT_EQ(createimage(s.w, s.h, 0), nullptr) << s.w << "x" << s.h;
    closeframebuffer();
}

TEST(framebuffer, ignores_images_that_do_not_fit_its_format)
{
    setdesktop(8, 8, 32);
    ASSERT_TRUE(openframebuffer());
    // This image outlives the frame buffer it was made for, which is how one of another depth
    // comes about.
    pixelimage* deep = createimage(8, 8, 0xFFFFFFFF);
    closeframebuffer();
    setdesktop(8, 8, 16);
    ASSERT_TRUE(openframebuffer());
    copytoframe(*deep, 0, 0);
    EXPECT_EQ(getpixel(*framebuffer(), 0, 0), 0xFF000000u) << "a 32-bit image is not copied into 16 bits";

    // An image whose fields were changed by hand no longer agrees with its pixels.
    pixelimage* image = createimage(8, 8, 0xFFFFFFFF);
    // The pixels still hold 8 rows of 16 bytes, 128 in all, while 100 rows would need 1600.
    image->h = 100;
    copytoframe(*image, 0, 0);
    fillrect(*image, 0, 0, 8, 100, 0);
    EXPECT_EQ(getpixel(*framebuffer(), 0, 7), 0xFF000000u);
    // The height is put right again so that the shortened pixels, 10 bytes instead of 128, are the
    // only mismatch left.
    image->h = 8;
    image->pixels.resize(10);
    fillrect(*image, 0, 0, 8, 8, 0);
    EXPECT_EQ(getpixel(*image, 0, 0), 0u) << "a shortened image is neither drawn into nor read";
    freeimage(image);
    freeimage(deep);
    freeimage(nullptr);
    closeframebuffer();
}

} // namespace
