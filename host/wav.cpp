/*
 * Finds the samples of a WAV file by walking its chunks, turns their bytes into floats, and builds
 * the header of a stereo float file. readwavheader fills the wavinfo by which tofloats picks the
 * sample layout, and leaves the file at the first sample so that the caller can read on from
 * there. Integers are assembled byte by byte, whatever the machine's byte order; float samples are
 * copied as they are, which takes a little-endian machine.
 */
#include "host/wav.h"

#include <cstring>

namespace {

// The top byte is widened to unsigned first, because shifting a value of 0x80 or more by 24 would
// overflow an int.
uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void put32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void put16(unsigned char* p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

constexpr uint16_t tagpcm = 1, tagfloat = 3, tagextensible = 0xFFFE;

// Position and size of files beyond 2 GB.
bool seekto(FILE* f, uint64_t pos)
{
#ifdef _WIN32
    return _fseeki64(f, static_cast<__int64>(pos), SEEK_SET) == 0;
#else
    return fseeko(f, static_cast<off_t>(pos), SEEK_SET) == 0;
#endif
}

// Leaves the file at its end, so a caller has to seek before it reads.
uint64_t filesize(FILE* f)
{
#ifdef _WIN32
    _fseeki64(f, 0, SEEK_END);
    return static_cast<uint64_t>(_ftelli64(f));
#else
    fseeko(f, 0, SEEK_END);
    return static_cast<uint64_t>(ftello(f));
#endif
}

} // namespace

namespace {

// A chunk name is four printable ASCII characters; anything else is not a chunk header.
bool chunkname(const unsigned char* id)
{
    for (int i = 0; i < 4; i++)
        if (id[i] < 0x20 || id[i] > 0x7E)
            return false;
    return true;
}

// The extensible format's sub-format GUID for a plain format tag: the tag, then these bytes.
const unsigned char guidtail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Real files have a handful of chunks before the data; many more is a damaged file.
constexpr int mostchunks = 1000;

} // namespace

bool readwavheader(FILE* f, wavinfo& info, std::string& error)
{
    uint64_t size = filesize(f);
    unsigned char riff[12];
    // The RIFF size in bytes 4 to 7 is not looked at; the limit on the samples comes from the
    // file's real length.
    if (!seekto(f, 0) || std::fread(riff, 1, 12, f) != 12 || std::memcmp(riff + 8, "WAVE", 4) != 0
        || (std::memcmp(riff, "RIFF", 4) != 0 && std::memcmp(riff, "RF64", 4) != 0)) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return false;
    }
    if (std::memcmp(riff, "RF64", 4) == 0) {
        error = "an RF64 file (a WAV file over 4 GiB) is not supported: cut it into parts first, "
                "for example: sox in.wav part1.wav trim 0 3:00:00";
        return false;
    }
    bool havefmt = false;
    uint16_t tag = 0;
    uint64_t pos = 12;
    for (int chunks = 0;; chunks++) {
        unsigned char head[8];
        // Each chunk header is sought by its absolute position, so it does not matter how much of
        // the previous chunk was read. The end of the file shows up here as a short read and ends
        // the walk.
        if (!seekto(f, pos) || std::fread(head, 1, 8, f) != 8) {
            error = havefmt ? "the WAV file has no data chunk" : "the WAV file has no format chunk";
            return false;
        }
        if (!chunkname(head)) {
            error = "the WAV file is damaged: no chunk header at byte " + std::to_string(pos)
                + " (zeros or garbage where a chunk name belongs)";
            return false;
        }
        if (chunks == mostchunks) {
            error = "the WAV file is damaged: more than " + std::to_string(mostchunks) + " chunks before its samples";
            return false;
        }
        uint32_t chunksize = le32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char fmt[40] = {};
            // The first 16 bytes are the part every format chunk has. No more than the buffer's 40
            // are read, and a shorter chunk leaves the rest zero.
            if (chunksize < 16 || std::fread(fmt, 1, chunksize < 40 ? chunksize : 40, f) < 16) {
                error = "the WAV file's format chunk is too short";
                return false;
            }
            tag = le16(fmt);
            info.channels = le16(fmt + 2);
            info.rate = le32(fmt + 4);
            info.bits = le16(fmt + 14);
            if (tag == tagextensible) {
                if (chunksize < 40 || le16(fmt + 16) < 22) {
                    error = "the WAV file's extensible format chunk is too short";
                    return false;
                }
                // The sub-format GUID is the plain tag followed by a fixed tail; a GUID with
                // any other tail is some other format, whatever its first two bytes say.
                tag = le16(fmt + 24);
                if (std::memcmp(fmt + 26, guidtail, sizeof guidtail) != 0) {
                    error = "unsupported sample format (an extensible format with an unknown "
                            "sub-format): use 16-, 24- or 32-bit PCM or 32-bit float";
                    return false;
                }
            }
            havefmt = true;
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!havefmt) {
                error = "the WAV file's data chunk comes before its format chunk";
                return false;
            }
            info.datastart = pos + 8;
            // Without the comparison, a data chunk that starts at or past the end would wrap the
            // unsigned difference to a huge size.
            uint64_t available = size > info.datastart ? size - info.datastart : 0;
            info.statedbytes = chunksize == 0xFFFFFFFFu ? available : chunksize;
            // With 1000 bytes stated and 600 present, databytes is 600 and statedbytes stays 1000,
            // which is how truncated() can tell. For an unknown length the two are equal.
            info.databytes = info.statedbytes < available ? info.statedbytes : available;
            break;
        }
        // Chunks are padded to an even length that their size leaves out: a size of 5 moves on by
        // 14 bytes. The sum is 64-bit, so a huge size cannot wrap pos back to an earlier chunk.
        pos += 8 + uint64_t(chunksize) + (chunksize & 1);
    }

    info.isfloat = tag == tagfloat;
    // These are the layouts tofloats has a case for. The check also keeps bits from being 0, and
    // the next one does the same for channels; frames() divides by both, so call it only after
    // this function has returned true.
    bool known = (tag == tagpcm && (info.bits == 16 || info.bits == 24 || info.bits == 32))
        || (tag == tagfloat && info.bits == 32);
    if (!known) {
        error = "unsupported sample format (format tag " + std::to_string(tag) + ", " + std::to_string(info.bits)
            + " bits): use 16-, 24- or 32-bit PCM or 32-bit float";
        return false;
    }
    if (info.channels != 2 || info.rate != 44100) {
        error = "the plug-ins take interleaved stereo at 44100 Hz, this file has " + std::to_string(info.channels)
            + " channel(s) at " + std::to_string(info.rate)
            + " Hz; convert it first, for example: sox in.wav -r 44100 -c 2 out.wav";
        return false;
    }
    return seekto(f, info.datastart);
}

void tofloats(const unsigned char* bytes, size_t count, const wavinfo& info, float* out)
{
    // Float shares its 32 bits with an integer format, so it gets the otherwise unused case 0.
    // count is in samples, not frames: out needs room for count floats.
    switch (info.isfloat ? 0 : info.bits) {
    case 0: std::memcpy(out, bytes, count * 4); break;
    case 16:
        for (size_t i = 0; i < count; i++)
            out[i] = static_cast<int16_t>(le16(bytes + 2 * i)) / 32768.0f;
        break;
    case 24:
        for (size_t i = 0; i < count; i++) {
            const unsigned char* p = bytes + 3 * i;
            // The three bytes fill the top of the word, so the shift back down copies the sign: 00
            // 00 80 becomes 0x80000000, then -8388608, and comes out as -1.0.
            int32_t v = static_cast<int32_t>(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            out[i] = static_cast<float>(v / 8388608.0);
        }
        break;
    case 32:
        // The largest value, 2147483647, rounds to exactly 1.0 as a float.
        for (size_t i = 0; i < count; i++)
            out[i] = static_cast<float>(static_cast<int32_t>(le32(bytes + 4 * i)) / 2147483648.0);
        break;
    }
}

std::string floatheader(uint64_t frames)
{
    // A frame is two 4-byte floats. The cap keeps the RIFF size below, which is 50 bytes more,
    // within 32 bits: at most 4294967240 + 50.
    uint64_t data = (frames < maxfloatframes ? frames : maxfloatframes) * 8;
    uint32_t datasize = static_cast<uint32_t>(data);
    unsigned char h[floatheaderbytes];
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 2 frames make 16 bytes of data and a size of
    // 66.
    put32(h + 4, static_cast<uint32_t>(floatheaderbytes - 8) + datasize);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    // 18 is the basic 16 bytes plus the extension length, written as 0 at offset 36.
    put32(h + 16, 18);
    put16(h + 20, tagfloat);
    put16(h + 22, 2);
    put32(h + 24, 44100);
    put32(h + 28, 44100 * 8);
    put16(h + 32, 8);
    put16(h + 34, 32);
    put16(h + 36, 0);
    std::memcpy(h + 38, "fact", 4);
    put32(h + 42, 4);
    put32(h + 46, datasize / 8);
    std::memcpy(h + 50, "data", 4);
    put32(h + 54, datasize);
    // The length is passed because the header contains zero bytes, which would end a C string.
    return std::string(reinterpret_cast<const char*>(h), sizeof h);
}

void writefloatheader(FILE* f, uint64_t frames)
{
    std::string h = floatheader(frames);
    std::fwrite(h.data(), 1, h.size(), f);
}
