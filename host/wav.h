// WAV files for plughost: reading 16-, 24- and 32-bit PCM and 32-bit float (plain or
// extensible format tag), writing 32-bit float. Portable, so the native tests cover it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

struct wavinfo {
    int channels = 0;
    uint32_t rate = 0;
    int bits = 0;
    bool isfloat = false;
    uint64_t datastart = 0; // byte offset of the samples
    uint64_t databytes = 0; // as the header states it, cut to what the file holds
    uint64_t statedbytes = 0; // as the header states it (the file's end for 0xFFFFFFFF)
    uint64_t frames() const { return databytes / (static_cast<uint64_t>(bits / 8) * channels); }
    bool truncated() const { return databytes < statedbytes; }
};

// Reads the header and leaves the file at the first sample. On failure, says why in error.
// A data size of 0xFFFFFFFF (a writer that did not know the length) means "to the end of
// the file". Chunk names that are not printable text (zeros, garbage) are refused at once.
bool readwavheader(FILE* f, wavinfo& info, std::string& error);

// Turns count samples of the file's format into floats (full scale = 1.0).
void tofloats(const unsigned char* bytes, size_t count, const wavinfo& info, float* out);

// The most stereo float frames whose sizes a WAV header's 32-bit fields can state:
// 536870905, a little over 3 hours 22 minutes at 44100 Hz.
constexpr uint64_t floatheaderbytes = 58;
constexpr uint64_t maxfloatframes = (0xFFFFFFFFull - (floatheaderbytes - 8)) / 8;

// A stereo 44100 Hz float header for the given frame count. Sizes beyond maxfloatframes
// are capped, and a reader would stop there: refuse such an output before writing it.
std::string floatheader(uint64_t frames);
void writefloatheader(FILE* f, uint64_t frames);
