/*
 * Builds small WAV files in memory and checks how readwavheader, tofloats and the float header
 * writer treat them. wavbytes assembles a file field by field with put, and memoryfile turns the
 * bytes into a rewound temporary FILE*, which is the form the reader takes. Tests that need a
 * damaged or unusual file patch those bytes at fixed offsets, so the layout wavbytes produces must
 * stay in step with them. Accepted files are judged by the frames, data size and samples they
 * give, refused ones by a fragment of the error message.
 */
#include "host/wav.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Appends the low bytes of v, lowest first, as RIFF stores its numbers: 0xFFFE in two bytes
// becomes FE FF. At most 4 bytes may be asked for, since a shift by 32 is undefined for a
// uint32_t.
void put(std::string& s, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; i++)
        s += static_cast<char>(v >> (8 * i));
}

// With extensible set, the tag moves into the sub-format field and 0xFFFE takes its place at the
// head of the chunk. Tag 1 is integer PCM, 3 is float.
struct format {
    uint16_t tag;
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    bool extensible;
};

// A WAV file with a LIST chunk of odd size before the data, as some writers put there.
std::string wavbytes(const format& f, const std::string& samples)
{
    std::string fmt;
    put(fmt, f.extensible ? 0xFFFE : f.tag, 2);
    put(fmt, f.channels, 2);
    put(fmt, f.rate, 4);
    // Bytes per second, then bytes per frame: 176400 and 4 for 16-bit stereo at 44100 Hz.
    put(fmt, f.rate * f.channels * f.bits / 8, 4);
    put(fmt, f.channels * f.bits / 8, 2);
    put(fmt, f.bits, 2);
    if (f.extensible) {
        // The extension's 22 bytes: 2 for the valid bits, 4 for the channel mask, 16 for the
        // sub-format GUID, whose first two bytes are the tag.
        put(fmt, 22, 2);
        put(fmt, f.bits, 2);
        put(fmt, 3, 4);
        put(fmt, f.tag, 2);
        fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string body = "WAVEfmt ";
    put(body, static_cast<uint32_t>(fmt.size()), 4);
    body += fmt + "LIST";
    // The stated size is 3 but four bytes follow: RIFF pads odd chunks to an even length without
    // counting the pad. A reader that skips only 3 looks for the data chunk one byte early.
    put(body, 3, 4);
    body += std::string("abc\0", 4) + "data";
    put(body, static_cast<uint32_t>(samples.size()), 4);
    body += samples;
    std::string file = "RIFF";
    // The RIFF size leaves out its own 8 bytes, the identifier and the size field.
    put(file, static_cast<uint32_t>(body.size()), 4);
    return file + body;
}

// The caller closes the file, which also deletes it. Rewinding flushes the bytes and puts the
// reader at the start.
FILE* memoryfile(const std::string& bytes)
{
    FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

TEST(wav, reads_the_supported_formats)
{
    struct row {
        format f;
        std::string samples;
        std::vector<float> expected;
    };
    std::string floats(8, '\0');
    const float pair[2] = {0.5f, -2.0f};
    std::memcpy(floats.data(), pair, 8);
    // Integers scale by their full range: 0x4000 is 16384 / 32768 = 0.5, and 24-bit FF FF FF is -1
    // / 8388608. Float samples pass unchanged, even -2.0, beyond full scale.
    const row rows[] = {
        {{1, 2, 44100, 16, false}, std::string("\x00\x40\x00\x80", 4), {0.5f, -1.0f}},
        {{1, 2, 44100, 24, true}, std::string("\x00\x00\x40\xFF\xFF\xFF", 6), {0.5f, -1.0f / 8388608}},
        {{1, 2, 44100, 32, true}, std::string("\x00\x00\x00\xC0\x00\x00\x00\x40", 8), {-0.5f, 0.5f}},
        {{3, 2, 44100, 32, false}, floats, {0.5f, -2.0f}},
        {{3, 2, 44100, 32, true}, floats, {0.5f, -2.0f}},
    };
    for (const row& r : rows) {
        FILE* f = memoryfile(wavbytes(r.f, r.samples));
        wavinfo info;
        std::string error;
        ASSERT_TRUE(readwavheader(f, info, error)) << error;
        EXPECT_EQ(info.frames(), 1u);
        std::string raw(r.samples.size(), '\0');
        // Reading straight on from where readwavheader stopped shows that it leaves the file at
        // the first sample.
        ASSERT_EQ(std::fread(raw.data(), 1, raw.size(), f), raw.size()) << "left at the first sample";
        float out[2];
        tofloats(reinterpret_cast<const unsigned char*>(raw.data()), 2, info, out);
        EXPECT_EQ(out[0], r.expected[0]) << r.f.bits << " bits, tag " << r.f.tag;
        EXPECT_EQ(out[1], r.expected[1]) << r.f.bits << " bits, tag " << r.f.tag;
        std::fclose(f);
    }
}

// Chunks after the data (a LIST or tag chunk, as many writers add) are not sound: only the
// data chunk's own size is played.
TEST(wav, chunks_after_the_data_are_not_played)
{
    const std::string samples("\x00\x40\x00\x80\x00\x20\x00\xC0", 8);
    std::string file = wavbytes({1, 2, 44100, 16, false}, samples) + "LIST";
    // 26 is 8 bytes of INFOISFT, 4 of size and 14 of text.
    put(file, 26, 4);
    file += "INFOISFT" + std::string("\x0E\x00\x00\x00", 4) + std::string("plughost test\0", 14);
    // The appended chunk makes the RIFF size written by wavbytes stale, so it is set again from
    // the whole length.
    const uint32_t riff = static_cast<uint32_t>(file.size() - 8);
    std::memcpy(&file[4], &riff, 4);
    FILE* f = memoryfile(file);
    wavinfo info;
    std::string error;
    ASSERT_TRUE(readwavheader(f, info, error)) << error;
    EXPECT_EQ(info.databytes, samples.size());
    EXPECT_EQ(info.frames(), 2u);
    std::fclose(f);
}

TEST(wav, refusals)
{
    struct row {
        std::string bytes;
        const char* says;
    };
    // The last row is cut at byte 40, just after the LIST identifier: 12 bytes of RIFF header, 24
    // of format chunk, 4 of the next.
    const row rows[] = {
        {"hello, this is no sound file at all", "not a WAV"},
        {wavbytes({1, 1, 44100, 16, false}, "ab"), "sox"},
        {wavbytes({1, 2, 48000, 16, false}, "abcd"), "48000 Hz"},
        {wavbytes({1, 2, 44100, 8, false}, "ab"), "unsupported"},
        {wavbytes({3, 2, 44100, 64, false}, std::string(16, '\0')), "unsupported"},
        {wavbytes({1, 2, 44100, 16, false}, "").substr(0, 40), "no data chunk"},
    };
    for (const row& r : rows) {
        FILE* f = memoryfile(r.bytes);
        wavinfo info;
        std::string error;
        EXPECT_FALSE(readwavheader(f, info, error));
        EXPECT_NE(error.find(r.says), std::string::npos) << "message: " << error;
        std::fclose(f);
    }
}

// A data size of 0xFFFFFFFF comes from writers that did not know the length: the samples
// run to the end of the file. A larger size than the file holds is cut to what is there.
TEST(wav, data_sizes_beyond_the_file)
{
    const std::string samples("\x00\x40\x00\x80\x00\x20\x00\xC0\x01\x00\x02\x00", 12);
    struct row {
        uint32_t stated;
        uint64_t databytes;
        bool truncated;
    };
    // Twelve bytes are three frames. A stated 8 is honoured as two frames, the rest ignored, and
    // does not count as truncated.
    const row rows[] = {{0xFFFFFFFFu, 12, false}, {1000, 12, true}, {8, 8, false}};
    for (const row& r : rows) {
        std::string file = wavbytes({1, 2, 44100, 16, false}, samples);
        // Overwrites the data chunk's size, the four bytes just before the samples.
        for (int i = 0; i < 4; i++)
            file[file.size() - samples.size() - 4 + i] = static_cast<char>(r.stated >> (8 * i));
        FILE* f = memoryfile(file);
        wavinfo info;
        std::string error;
        ASSERT_TRUE(readwavheader(f, info, error)) << error;
        EXPECT_EQ(info.databytes, r.databytes) << "stated " << r.stated;
        EXPECT_EQ(info.frames(), r.databytes / 4) << "stated " << r.stated;
        EXPECT_EQ(info.truncated(), r.truncated) << "stated " << r.stated;
        std::fclose(f);
    }
}

// Damaged files are refused at their first bad chunk header, however long they are: a file
// of two gigabytes of zeros (a hole) is refused as fast as a short one.
TEST(wav, damaged_headers_are_refused_at_once)
{
    const std::string riff = std::string("RIFF\xFF\xFF\xFF\xFFWAVE", 12);
    // The format chunk's body starts at byte 20, after the 12-byte RIFF header and the chunk's own
    // 8. Offsets 16 and 30 within it exist only in the extensible form.
    std::string extensible = wavbytes({1, 2, 44100, 16, true}, "abcd");
    std::string foreign = extensible, shortsize = extensible;
    foreign[20 + 30] = 0x01; // a byte of the sub-format GUID's fixed tail
    shortsize[20 + 16] = 20; // the extension's size, below the 22 it must have
    std::string manychunks = riff;
    // One chunk more than the 1000 the reader accepts, each empty and well formed, so only their
    // number can be the reason for refusal.
    for (int i = 0; i < 1001; i++)
        manychunks += std::string("JUNK\0\0\0\0", 8);
    struct row {
        std::string bytes;
        uint64_t size; // with a hole to this size
        const char* says;
    };
    const row rows[] = {
        {riff, 2ull << 30, "no chunk header at byte 12"},
        {riff + std::string("\x01\x02\x03\x04\0\0\0\0", 8), 0, "no chunk header at byte 12"},
        {riff + "fmt " + std::string("\x10\0\0\0", 4) + std::string(16, '\0'), 1ull << 30,
         "no chunk header at byte 36"},
        {manychunks, 0, "more than 1000 chunks"},
        {foreign, 0, "unknown sub-format"},
        {shortsize, 0, "extensible format chunk is too short"},
        {"RF64" + riff.substr(4), 0, "RF64"},
    };
    for (const row& r : rows) {
        FILE* f = memoryfile(r.bytes);
        // Size 0 keeps the file as written. Otherwise ftruncate lengthens it with zeros that need
        // not be stored.
        if (r.size)
            ASSERT_EQ(ftruncate(fileno(f), static_cast<off_t>(r.size)), 0);
        wavinfo info;
        std::string error;
        EXPECT_FALSE(readwavheader(f, info, error));
        EXPECT_NE(error.find(r.says), std::string::npos) << "message: " << error;
        std::fclose(f);
    }
}

// The longest output plughost writes still has true sizes; one frame more would not fit.
TEST(wav, float_header_sizes_at_the_limit)
{
    auto field = [](const std::string& h, size_t at) {
        uint32_t v = 0;
        // Goes from the highest byte down to undo the little-endian order. The unsigned cast keeps
        // bytes from 0x80 up from being sign-extended into the higher ones.
        for (int i = 3; i >= 0; i--)
            v = v << 8 | static_cast<unsigned char>(h[at + i]);
        return v;
    };
    const std::string h = floatheader(maxfloatframes);
    ASSERT_EQ(h.size(), floatheaderbytes);
    EXPECT_EQ(field(h, 54), maxfloatframes * 8) << "data size";
    EXPECT_EQ(field(h, 4), maxfloatframes * 8 + floatheaderbytes - 8) << "RIFF size";
    EXPECT_EQ(field(h, 46), maxfloatframes) << "fact frame count";
    EXPECT_GT((maxfloatframes + 1) * 8 + floatheaderbytes - 8, 0xFFFFFFFFull);
}

TEST(wav, float_output_header)
{
    FILE* f = std::tmpfile();
    // The header is told 3 frames, matching the six stereo floats that follow, and is then read
    // back by the same reader that takes input files.
    writefloatheader(f, 3);
    float samples[6] = {1, 2, 3, 4, 5, 6};
    std::fwrite(samples, 4, 6, f);
    std::rewind(f);
    wavinfo info;
    std::string error;
    ASSERT_TRUE(readwavheader(f, info, error)) << error;
    EXPECT_TRUE(info.isfloat);
    EXPECT_EQ(info.bits, 32);
    EXPECT_EQ(info.frames(), 3u);
    std::fclose(f);
}

} // namespace
