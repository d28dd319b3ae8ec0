// The device plug-in's core: what PLUG_INIT and PLUG_ISANY write into the sound library's
// record, the bounded name copies, and PLUG_ERROR's texts.
#include "device/record.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/device/cases.h"
#include "tests/support/pattern.h"

namespace {

// The record as the sound library hands it over, with room behind it that is not ours.
struct paddedrecord {
    device_record record;
    // A write past the record's own 208 bytes lands here, at offsets 208 to 255, and shows as a
    // broken pattern.
    unsigned char beyond[48];
};
// The fill and the check both use a literal 256, so a record that changes size must stop the build
// here: 208 + 48 = 256.
static_assert(sizeof(paddedrecord) == 256);

unsigned char* bytes(paddedrecord& r) { return reinterpret_cast<unsigned char*>(&r); }

void fillpattern(paddedrecord& r) { pattern::fill(bytes(r), 256); }

// Each pair is a half-open range of offsets from the record's start: {40, 45} lets bytes 40 to 44
// change.
void expectuntouched(paddedrecord& r, const std::vector<std::pair<int, int>>& written)
{
    pattern::expectuntouched(bytes(r), 256, written, "the call");
}

// What PLUG_INIT may write: "vsti" and its NUL, the sizes and counts, and the format.
const std::vector<std::pair<int, int>> initwrites = {{104, 109}, {168, 184}, {192, 208}};

TEST(open_device, grants_the_one_format_whatever_is_asked)
{
    paddedrecord r;
    fillpattern(r);
    // These three differ from what is granted, so a request merely left in place fails the checks
    // below.
    r.record.sample_rate = 8000;
    r.record.sample_bits = 8;
    r.record.channel_count = 1;
    r.record.buffer_frames = 1024;
    r.record.buffer_count = 4;
    opendevice(r.record, "vsti");
    EXPECT_EQ(r.record.sample_rate, 44100);
    EXPECT_EQ(r.record.sample_bits, 16);
    EXPECT_EQ(r.record.channel_count, 2);
    EXPECT_EQ(r.record.format_flag, 1);
    // Two channels of 16 bits make 2 x 2 = 4 bytes a frame.
    EXPECT_EQ(r.record.frame_bytes, 4);
    EXPECT_STREQ(r.record.opened_name, "vsti");
    expectuntouched(r, initwrites);
}

TEST(open_device, brings_buffers_within_limits_without_wrapping)
{
    for (const buffercase& c : buffercases) {
        SCOPED_TRACE("buffer_count " + std::to_string(c.count) + ", buffer_frames " + std::to_string(c.frames));
        // A fresh record for each row, so values granted to the row before cannot pass for this
        // one's.
        paddedrecord r;
        fillpattern(r);
        r.record.buffer_count = c.count;
        r.record.buffer_frames = c.frames;
        opendevice(r.record, "vsti");
        EXPECT_EQ(r.record.buffer_count, c.grantedcount);
        EXPECT_EQ(r.record.buffer_frames, c.grantedframes);
        EXPECT_EQ(r.record.buffer_bytes, c.bytes);
        // At the upper limit 4 x 536870911 = 2147483644 still fits a signed 32-bit field; one
        // frame more would give 2147483648, which does not.
        EXPECT_EQ(r.record.buffer_bytes, r.record.frame_bytes * r.record.buffer_frames);
        expectuntouched(r, initwrites);
    }
}

TEST(offer_device, writes_the_name_and_nothing_else)
{
    paddedrecord r;
    fillpattern(r);
    offerdevice(r.record, "vsti");
    EXPECT_STREQ(r.record.offered_name, "vsti");
    expectuntouched(r, {{40, 45}});
}

TEST(copy_text, keeps_within_the_field_and_leaves_what_follows_the_nul)
{
    struct textcase {
        size_t size;
        size_t length; // of the text copied
        size_t kept; // characters that arrive
    };
    // The field's last byte is kept for the NUL, so at most size - 1 characters arrive: 63 fit a
    // field of 64 whole, while 64 lose their last.
    const textcase cases[] = {
        {64, 4, 4},    {64, 0, 0},      {64, 62, 62},    {64, 63, 63},    {64, 64, 63},
        {64, 200, 63}, {128, 127, 127}, {128, 128, 127}, {128, 300, 127},
    };
    for (const textcase& c : cases) {
        SCOPED_TRACE("a text of " + std::to_string(c.length) + " into " + std::to_string(c.size) + " bytes");
        std::string text(c.length, 'x');
        // The 16 bytes behind the field catch a copy that runs over its end.
        std::vector<unsigned char> buffer(c.size + 16);
        for (size_t i = 0; i < buffer.size(); i++)
            buffer[i] = pattern::byte(static_cast<int>(i));
        copytext(reinterpret_cast<char*>(buffer.data()), c.size, text.c_str());
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data())), std::string(c.kept, 'x'));
        // Starts after the NUL at index kept. With 4 characters in 64 bytes, bytes 5 to 79 must
        // keep the pattern, so a copy that pads with zeros, as strncpy does, fails.
        for (size_t i = c.kept + 1; i < buffer.size(); i++)
            EXPECT_EQ(buffer[i], pattern::byte(static_cast<int>(i))) << "byte " << i << " was changed";
    }
}

TEST(new_text, copies_into_a_block_the_receiver_frees)
{
    const std::string longest(127, 'e');
    const char* texts[] = {"mm:error no devices!", "a", longest.c_str()};
    for (const char* text : texts) {
        uint32_t length = static_cast<uint32_t>(std::strlen(text));
        SCOPED_TRACE(text);
        textdescriptor t = newtext(text);
        ASSERT_NE(t.characters, nullptr);
        EXPECT_NE(t.characters, text);
        EXPECT_STREQ(t.characters, text);
        // The top bit marks a temporary text and the rest is its length: 20 characters give
        // 0x80000014, with a size of 21 for the NUL.
        EXPECT_EQ(t.length, length | 0x80000000u);
        EXPECT_EQ(t.size, length + 1);
        // Called while the first block is still held, so its address cannot simply be reused.
        textdescriptor again = newtext(text);
        EXPECT_NE(again.characters, t.characters) << "each call hands out a block of its own";
        std::free(t.characters);
        std::free(again.characters);
    }
}

TEST(new_text, empty_has_no_characters)
{
    // Without characters there is no block even for a NUL, hence size 0 and nothing to free, yet
    // the length keeps its mark.
    textdescriptor t = newtext("");
    EXPECT_EQ(t.characters, nullptr);
    EXPECT_EQ(t.length, 0x80000000u);
    EXPECT_EQ(t.size, 0u);
}

} // namespace
