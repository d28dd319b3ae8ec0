// The start after a pre-roll (preroll.h) in a small LV2 host.
//   lv2preroll SHAREDOBJECT URI SETTING (a setting: the control values, comma-separated)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/formats/lv2load.h"
#include "tests/formats/preroll.h"

namespace {

using preroll::block;
using preroll::call;
using preroll::in;

// A fresh instance through the calls; the output of both channels, frame by frame.
std::vector<float> render(const LV2_Descriptor* d, std::vector<float> values, const std::vector<call>& calls)
{
    LV2_Handle h = lv2load::instantiate(d, block);
    // The empty result is shorter than the frames preroll::firstdifference asks for, so it answers
    // 0 and the case counts as failed.
    if (h == nullptr)
        return {};
    // LV2 atoms need 64-bit alignment, which a plain byte array does not promise.
    alignas(8) uint8_t events[256];
    float out[2][block];
    float* const inputs[2] = {in[0], in[1]};
    float* const outputs[2] = {out[0], out[1]};
    lv2load::connect(d, h, inputs, outputs, events, values.data(), static_cast<uint32_t>(values.size()));
    // LV2 lets a descriptor leave activate and deactivate null.
    if (d->activate != nullptr)
        d->activate(h);
    std::vector<float> all;
    for (const call& c : calls) {
        lv2load::transport(events, sizeof events, c.rolling, c.position);
        // The inputs move on to the call's own frames, while the outputs stay at the start of out,
        // so each run overwrites the last and its frames are copied out at once.
        d->connect_port(h, 0, in[0] + c.from);
        d->connect_port(h, 1, in[1] + c.from);
        d->run(h, c.frames);
        for (uint32_t i = 0; i < c.frames; ++i) {
            // Frame n lands at 2n and 2n + 1, the layout firstdifference and sound index by: frame
            // 3 is at 6 and 7.
            all.push_back(out[0][i]);
            all.push_back(out[1][i]);
        }
    }
    if (d->deactivate != nullptr)
        d->deactivate(h);
    d->cleanup(h);
    return all;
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
    // The plug-in writes its latency port during run, so reported holds nothing of use before
    // this.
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
    // "0.5,2" gives 0.5 and 2; an empty or unreadable field ends the list, so "1,,2" gives only 1.
    for (const char* p = argv[3]; *p != '\0';) {
        char* end = nullptr;
        values.push_back(std::strtof(p, &end));
        if (end == p)
            break;
        p = *end == ',' ? end + 1 : end;
    }
    // The input must be filled first, as latency and render both read it.
    preroll::fill();
    const int failures = preroll::everystart("lv2preroll", argv[2], latency(d, values),
                                             [&](const std::vector<call>& calls) { return render(d, values, calls); });
    if (failures == 0)
        std::printf("lv2preroll: %s: after each pre-roll a fresh start from frame 0, the old memory before it\n",
                    argv[2]);
    return failures == 0 ? 0 : 1;
}
