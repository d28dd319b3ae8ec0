#include "equalizer/filterbank.h"

#include "common/lanes.h"

#include <limits>

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "the filter bank relies on IEEE single and double arithmetic");

namespace {

// The block path for order n: both channels of a frame side by side in two lanes, the left
// channel's record in one and the right channel's in the other, every state held in a
// register for the whole block and rounded to single precision as the record would store it.
// The inputs the reference waits for are kept in a small ring in memory instead: they are
// read frames after they were written, outside any chain of dependent steps, and so leave
// the registers to the states.
template <int n>
void sections(eqchannel& a, eqchannel& b, const float* left, const float* right, float* outleft, float* outright,
              uint32_t frames, float outgain)
{
    const bandweights w = {pairof(a.lowcoef, b.lowcoef), pairof(a.highcoef, b.highcoef), pairof(a.gainlow, b.gainlow),
                           pairof(a.gainmid, b.gainmid), pairof(a.gainhigh, b.gainhigh)};
    const lanes gain = both(outgain);
    heldstates<n> s;
    for (int k = 1; k <= n; k++) {
        s.lowstate[k] = pairof(a.lowstate[k], b.lowstate[k]);
        s.highstate[k] = pairof(a.highstate[k], b.highstate[k]);
    }
    // ring[j & 7] is the input of frame j; before the block, the records' delay cells.
    static_assert(eqsections <= 8, "the ring holds the inputs the reference waits for");
    lanes ring[8];
    for (int k = 1; k < n; k++)
        ring[(8 - k) & 7] = pairof(a.delay[k], b.delay[k]);

    for (uint32_t j = 0; j < frames; j++) {
        const lanes x = frame(left[j], right[j]);
        const lanes ref = n == 1 ? x : ring[(j - (n - 1)) & 7];
        ring[j & 7] = x;
        const lanes y = bankstep<n>(x, ref, s, w);
        unframe(y * gain, outleft[j], outright[j]);
    }

    for (int k = 1; k <= n; k++) {
        unframe(s.lowstate[k], a.lowstate[k], b.lowstate[k]);
        unframe(s.highstate[k], a.highstate[k], b.highstate[k]);
    }
    for (int k = 1; k < n; k++)
        unframe(ring[(frames - k) & 7], a.delay[k], b.delay[k]);
}

} // namespace

// Taking over a new design restarts both records from the offset, as if the design had
// written them itself; an output gain change alone leaves the memory running.
__attribute__((noinline)) void filterbank::takefilter()
{
    const eqfilter& f = updates.take();
    const bool fresh = f.design != now.design;
    retune(f);
    if (fresh)
        restart();
}

void filterbank::retune(const eqfilter& f)
{
    now = f;
    for (eqchannel& r : chan) {
        r.lowcoef = f.lowcoef;
        r.highcoef = f.highcoef;
        r.gainlow = f.gainlow;
        r.gainmid = f.gainmid;
        r.gainhigh = f.gainhigh;
    }
}

void filterbank::restart()
{
    const float start = static_cast<float>(eqoffset);
    for (eqchannel& r : chan) {
        for (int k = 1; k <= eqsections; k++)
            r.lowstate[k] = r.highstate[k] = start;
        for (int k = 1; k < eqsections; k++)
            r.delay[k] = start;
    }
}

void filterbank::takememory(const filterbank& from, const float left[eqsections - 1], const float right[eqsections - 1])
{
    const int32_t order = from.now.order < 1 ? 1 : from.now.order > eqsections ? eqsections : from.now.order;
    chantoggle = from.chantoggle;
    for (int c = 0; c < 2; c++) {
        const eqchannel& f = from.chan[c];
        eqchannel& r = chan[c];
        for (int k = 1; k <= eqsections; k++) {
            r.lowstate[k] = f.lowstate[k <= order ? k : order];
            r.highstate[k] = f.highstate[k <= order ? k : order];
        }
        // A frame's left sample takes the record after the toggle's (process says why).
        const float* last = c == chantoggle ? right : left;
        for (int k = 1; k < eqsections; k++)
            r.delay[k] = last[k - 1];
    }
}

void filterbank::publish(const eqfilter& f)
{
    updates.back() = f;
    updates.publish();
}

void filterbank::process(const float* left, const float* right, float* outleft, float* outright, uint32_t frames)
{
    if (updates.pending())
        takefilter();
    if (now.type == eqtypes::off) {
        const double gain = now.outgain;
        for (uint32_t i = 0; i < frames; i++) {
            const float l = left[i], r = right[i];
            outleft[i] = static_cast<float>(static_cast<double>(l) * gain);
            outright[i] = static_cast<float>(static_cast<double>(r) * gain);
        }
        return;
    }
    // Each sample moves the toggle on before it is used, so a frame's left sample takes the
    // record after the last one used and its right sample the last one again: a whole frame
    // leaves the toggle where it was.
    eqchannel& l = chan[chantoggle == 0 ? 1 : 0];
    eqchannel& r = chan[chantoggle];
    static_assert(eqsections == 5, "one case for each order");
    switch (now.order) {
    case 1: return sections<1>(l, r, left, right, outleft, outright, frames, now.outgain);
    case 2: return sections<2>(l, r, left, right, outleft, outright, frames, now.outgain);
    case 3: return sections<3>(l, r, left, right, outleft, outright, frames, now.outgain);
    case 4: return sections<4>(l, r, left, right, outleft, outright, frames, now.outgain);
    case 5: return sections<5>(l, r, left, right, outleft, outright, frames, now.outgain);
    default: {
        const float silent = static_cast<float>(0.0 * now.outgain);
        for (uint32_t i = 0; i < frames; i++)
            outleft[i] = outright[i] = silent;
    }
    }
}
