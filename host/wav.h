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
    uint64_t frames() const { return databytes / (static_cast<uint64_t>(bits / 8) * channels); }
};

// Reads the header and leaves the file at the first sample. On failure, says why in error.
bool readwavheader(FILE* f, wavinfo& info, std::string& error);

// Turns count samples of the file's format into floats (full scale = 1.0).
void tofloats(const unsigned char* bytes, size_t count, const wavinfo& info, float* out);

// A stereo 44100 Hz float header for the given frame count; written again at the end, when
// the count is known.
void writefloatheader(FILE* f, uint64_t frames);
