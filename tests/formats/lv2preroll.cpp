// The start after a pre-roll, in a small LV2 host: an instance runs stopped for a while (its
// memory fills), then the host's transport rolls from a negative position, so that the
// session's frame 0 falls somewhere in a block. From frame 0 on the output must be bit for bit
// what a fresh instance gives that starts there (with the same block splits); every frame
// before it what the instance gives when the transport never rolls (the old memory).
//   lv2preroll SHAREDOBJECT URI SETTING (a setting: the control values, comma-separated)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/formats/hostsignal.h"
#include "tests/formats/lv2load.h"

namespace {

constexpr uint32_t block = 256;
constexpr int warmup = 60; // blocks run stopped first: the echo's lines and the filters fill
constexpr int after = 60;  // blocks from the start on: the fresh run's echoes too
constexpr uint32_t total = block * (warmup + 3 + after);

float in[2][total];

// One call of run(): frames from the input's frame from, the transport at position.
struct call {
    uint32_t from;
    uint32_t frames;
    bool rolling;
    int64_t position;
};

// A fresh instance through the calls; the output of both channels, frame by frame.
std::vector<float> render(const LV2_Descriptor* d, std::vector<float> values, const std::vector<call>& calls)
{
    LV2_Handle h = lv2load::instantiate(d, block);
    if (h == nullptr)
        return {};
    alignas(8) uint8_t events[256];
    float out[2][block];
    float* const inputs[2] = {in[0], in[1]};
    float* const outputs[2] = {out[0], out[1]};
    lv2load::connect(d, h, inputs, outputs, events, values.data(), static_cast<uint32_t>(values.size()));
    if (d->activate != nullptr)
        d->activate(h);
    std::vector<float> all;
    for (const call& c : calls) {
        lv2load::transport(events, sizeof events, c.rolling, c.position);
        d->connect_port(h, 0, in[0] + c.from);
        d->connect_port(h, 1, in[1] + c.from);
        d->run(h, c.frames);
        for (uint32_t i = 0; i < c.frames; ++i) {
            all.push_back(out[0][i]);
            all.push_back(out[1][i]);
        }
    }
    if (d->deactivate != nullptr)
        d->deactivate(h);
    d->cleanup(h);
    return all;
}

// Blocks of the given frames from the input's frame from on, rolling from position (or stopped).
void blocks(std::vector<call>& calls, uint32_t& from, int count, uint32_t frames, bool rolling, int64_t& position)
{
    for (int b = 0; b < count; ++b) {
        calls.push_back({from, frames, rolling, rolling ? position : 0});
        from += frames;
        if (rolling)
            position += frames;
    }
}

// The first frame where a and b differ (in frames), or -1.
long firstdifference(const std::vector<float>& a, const std::vector<float>& b, size_t from, size_t to)
{
    if (a.size() < 2 * to || b.size() < 2 * to)
        return 0;
    for (size_t i = 2 * from; i < 2 * to; ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return static_cast<long>(i / 2);
    return -1;
}

// The latency the plug-in reports (velbrin's output port), 0 for a plug-in without one.
uint32_t latency(const LV2_Descriptor* d, std::vector<float> values)
{
    if (lv2load::firstcontrol(d) <= lv2load::latencyport)
        return 0;
    float reported = 0;
    LV2_Handle h = lv2load::instantiate(d, block);
    alignas(8) uint8_t events[256];
    float out[2][block];
    lv2load::transport(events, sizeof events, false, 0);
    float* const inputs[2] = {in[0], in[1]};
    float* const outputs[2] = {out[0], out[1]};
    lv2load::connect(d, h, inputs, outputs, events, values.data(), static_cast<uint32_t>(values.size()));
    d->connect_port(h, lv2load::latencyport, &reported);
    d->run(h, block);
    d->cleanup(h);
    return static_cast<uint32_t>(reported);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: lv2preroll SHAREDOBJECT URI SETTING\n");
        return 2;
    }
    const LV2_Descriptor* d = lv2load::descriptor(argv[1], argv[2]);
    if (d == nullptr)
        return 1;
    std::vector<float> values;
    for (const char* p = argv[3]; *p != '\0';) {
        char* end = nullptr;
        values.push_back(std::strtof(p, &end));
        if (end == p)
            break;
        p = *end == ',' ? end + 1 : end;
    }
    hostsignal(in[0], in[1], total);

    // Where frame 0 falls in its block: the first frame of the first block the transport rolls
    // (no pre-roll), a block boundary after whole blocks of pre-roll, the second frame, the
    // middle and the last frame of a block.
    struct row {
        const char* where;
        uint32_t preroll; // frames before the session's frame 0
    };
    const row rows[] = {
        {"rolling from frame 0", 0},          {"on a block boundary", 2 * block},
        {"on a block's second frame", 2 * block + 1}, {"in a block's middle", 2 * block + block / 2},
        {"on a block's last frame", 2 * block + block - 1},
    };
    // A plug-in that reports a latency takes the host to feed it that many frames ahead: it
    // starts afresh that many frames before the session's frame 0 (or, rolled from frame 0,
    // takes in again the frames it came late by), and the fresh run starts there too.
    const uint32_t lat = latency(d, values);
    int failures = 0;
    for (const row& r : rows) {
        const uint32_t start = warmup * block + r.preroll; // the session's frame 0 in the input
        const uint32_t restart = start - (r.preroll < lat ? r.preroll : lat); // where the old memory ends
        std::vector<call> prerolled, stopped, fresh;
        uint32_t from = 0;
        int64_t position = 0;
        blocks(prerolled, from, warmup, block, false, position);
        position = -static_cast<int64_t>(r.preroll);
        blocks(prerolled, from, (r.preroll + block - 1) / block + after, block, true, position);
        const uint32_t end = from;
        from = 0;
        blocks(stopped, from, static_cast<int>(end / block), block, false, position);
        // The fresh run splits its blocks where the pre-rolled one does.
        from = start - lat;
        position = -static_cast<int64_t>(lat);
        const uint32_t first = (block - from % block) % block;
        if (first != 0)
            blocks(fresh, from, 1, first, true, position);
        blocks(fresh, from, static_cast<int>((end - from) / block), block, true, position);

        const std::vector<float> a = render(d, values, prerolled);
        const std::vector<float> old = render(d, values, stopped);
        std::vector<float> b = render(d, values, fresh);
        b.insert(b.begin(), 2 * static_cast<size_t>(start - lat), 0.0f);
        const long before = firstdifference(a, old, 0, restart);
        const long since = firstdifference(a, b, start, end);
        if (before >= 0) {
            std::fprintf(stderr, "lv2preroll: %s: %s: frame %ld, %ld before the start, is not the old memory's\n",
                         argv[2], r.where, before, static_cast<long>(start) - before);
            ++failures;
        }
        if (since >= 0) {
            std::fprintf(stderr, "lv2preroll: %s: %s: frame %ld of the session is not a fresh start's\n", argv[2],
                         r.where, since - static_cast<long>(start));
            ++failures;
        }
        bool sound = false;
        for (size_t i = 2 * start; i < a.size() && !sound; ++i)
            sound = a[i] != 0.0f;
        if (!sound) {
            std::fprintf(stderr, "lv2preroll: %s: %s: silence from the start on\n", argv[2], r.where);
            ++failures;
        }
    }
    if (failures == 0)
        std::printf("lv2preroll: %s: after each pre-roll a fresh start from frame 0, the old memory before it\n",
                    argv[2]);
    return failures == 0 ? 0 : 1;
}
