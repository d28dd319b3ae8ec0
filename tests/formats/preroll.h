// The start after a pre-roll, as both formats' hosts check it: an instance runs stopped for a
// while (its memory fills), then the transport rolls from a negative position, so that the
// session's frame 0 falls somewhere in a block. From frame 0 on the output must be bit for bit
// what a fresh instance gives that starts there (with the same block splits); every frame
// before it what the instance gives when the transport never rolls (the old memory).
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/formats/hostsignal.h"

namespace preroll {

constexpr uint32_t block = 256;
constexpr int warmup = 60; // blocks run stopped first: the echo's lines and the filters fill
constexpr int after = 60; // blocks from the start on: the fresh run's echoes too
constexpr uint32_t total = block * (warmup + 3 + after);

// The input, both channels (hostsignal), filled by fill().
inline float in[2][total];

inline void fill() { hostsignal(in[0], in[1], total); }

// One run call: frames from the input's frame from, the transport at position; values (a VST3
// host's parameter changes, by id) set at its first frame.
struct call {
    uint32_t from;
    uint32_t frames;
    bool rolling;
    int64_t position;
    std::vector<std::pair<uint32_t, double>> values;
};

// Blocks of the given frames from the input's frame from on, rolling from position (or stopped).
inline void blocks(std::vector<call>& calls, uint32_t& from, int count, uint32_t frames, bool rolling,
                   int64_t& position)
{
    for (int b = 0; b < count; ++b) {
        calls.push_back({from, frames, rolling, rolling ? position : 0, {}});
        from += frames;
        if (rolling)
            position += frames;
    }
}

// The first frame in [from, to) where a and b differ, or -1.
inline long firstdifference(const std::vector<float>& a, const std::vector<float>& b, size_t from, size_t to)
{
    if (a.size() < 2 * to || b.size() < 2 * to)
        return 0;
    for (size_t i = 2 * from; i < 2 * to; ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return static_cast<long>(i / 2);
    return -1;
}

inline bool sound(const std::vector<float>& a, size_t from)
{
    for (size_t i = 2 * from; i < a.size(); ++i)
        if (a[i] != 0.0f)
            return true;
    return false;
}

// Every place frame 0 can fall in its block: the first frame of the first block the transport
// rolls (no pre-roll), a block boundary after whole blocks of pre-roll, the second frame, the
// middle and the last frame of a block. render(calls) runs a fresh instance through the calls
// and gives both channels' output, frame by frame. A plug-in that reports latency frames takes
// the host to feed it that many frames ahead: it starts afresh that many frames before the
// session's frame 0 (or, rolled from frame 0, takes in again the frames it came late by), and
// the fresh run starts there too. The failures, each told as program's about the plug-in name.
template <class renderer>
int everystart(const char* program, const std::string& name, uint32_t latency, renderer render)
{
    struct row {
        const char* where;
        uint32_t preroll; // frames before the session's frame 0
    };
    const row rows[] = {
        {"rolling from frame 0", 0},
        {"on a block boundary", 2 * block},
        {"on a block's second frame", 2 * block + 1},
        {"in a block's middle", 2 * block + block / 2},
        {"on a block's last frame", 2 * block + block - 1},
    };
    int failures = 0;
    for (const row& r : rows) {
        const uint32_t start = warmup * block + r.preroll; // the session's frame 0 in the input
        const uint32_t restart = start - (r.preroll < latency ? r.preroll : latency); // where the old memory ends
        std::vector<call> prerolled, stopped, fresh;
        uint32_t from = 0;
        int64_t position = 0;
        blocks(prerolled, from, warmup, block, false, position);
        position = -static_cast<int64_t>(r.preroll);
        blocks(prerolled, from, static_cast<int>((r.preroll + block - 1) / block) + after, block, true, position);
        const uint32_t end = from;
        from = 0;
        blocks(stopped, from, static_cast<int>(end / block), block, false, position);
        // The fresh run splits its blocks where the pre-rolled one does.
        from = start - latency;
        position = -static_cast<int64_t>(latency);
        const uint32_t first = (block - from % block) % block;
        if (first != 0)
            blocks(fresh, from, 1, first, true, position);
        blocks(fresh, from, static_cast<int>((end - from) / block), block, true, position);

        const std::vector<float> a = render(prerolled);
        const std::vector<float> old = render(stopped);
        std::vector<float> b = render(fresh);
        b.insert(b.begin(), 2 * static_cast<size_t>(start - latency), 0.0f);
        const long before = firstdifference(a, old, 0, restart);
        const long since = firstdifference(a, b, start, end);
        if (before >= 0) {
            std::fprintf(stderr, "%s: %s: %s: frame %ld, %ld before the start, is not the old memory's\n", program,
                         name.c_str(), r.where, before, static_cast<long>(start) - before);
            ++failures;
        }
        if (since >= 0) {
            std::fprintf(stderr, "%s: %s: %s: frame %ld of the session is not a fresh start's\n", program, name.c_str(),
                         r.where, since - static_cast<long>(start));
            ++failures;
        }
        if (!sound(a, start)) {
            std::fprintf(stderr, "%s: %s: %s: silence from the start on\n", program, name.c_str(), r.where);
            ++failures;
        }
    }
    return failures;
}

} // namespace preroll
