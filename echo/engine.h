// The echo engine: four taps over delay lines of its own, one sample per call or a block of
// frames. Any number of engines may run in one process, each with its own rate, lines,
// parameters and hand-over. No Win32 here: the shell wraps one, and the tests drive many.
#pragma once
#include <cstdint>
#include <vector>

#include "common/handover.h"

constexpr int32_t defaultrate = 44100;
constexpr int32_t lowestrate = 8000;
constexpr int32_t highestrate = 192000;
constexpr int32_t linelength = 192000;  // samples per delay line at the default rate and below
constexpr int32_t longestdelay = 191996; // line length minus 4
constexpr int32_t shortestdelay = 2;
constexpr int32_t longestdelayms = 2000; // the longest delay the editor offers
constexpr double tapconstant = 0.0000001; // added to every tap output

// The parameters. Taps are numbered 1 to 4; slot 0 is never read. Writers change them only
// while they hold the writer lock, and then call update before letting go of it.
struct echoparams {
    float tapvol[5];      // linear volume, 1.0 = 100 %
    float tapdelay[5];    // milliseconds
    float tapfeedback[5];
    int32_t tapon[5];     // 1 = on, anything else = off
    int32_t echotype;     // 1 off, 2 combine, 3 serial; anything else is silence
};

// What update derives from the parameters.
struct echoderived {
    int32_t tapsamples[5]; // delay in samples (calls), always even, 2..line length minus 4
    float maxvol;          // greatest volume of a tap that is on, at least 0.001
    float sumvol;          // 0.001 plus the volumes of the taps that are on
    int32_t activetaps;
};

class echoengine {
public:
    // The rate is bounded to lowestrate..highestrate. The four lines are allocated here, never
    // later, long enough for the longest delay the editor offers at that rate.
    explicit echoengine(int32_t rate = defaultrate);
    echoengine(const echoengine&) = delete;
    echoengine& operator=(const echoengine&) = delete;

    int32_t rate() const { return samplerate; }
    int32_t length() const { return lines; } // samples per delay line

    // Writer side (one writer at a time; the caller serialises): derives from p and publishes
    // it. The audio side takes the whole update at its next sample and from then on reads
    // every line as freshly cleared.
    void update(const echoparams& p);
    const echoderived& derived() const { return last; } // as of the last update

    // Audio side. One sample of the interleaved stereo stream.
    float process(float sample);
    // n frames of separate buffers: what 2n calls of process give on L0, R0, L1, R1, ...
    // An update published meanwhile is taken at the start of the next block. In place allowed.
    void process(const float* left, const float* right, float* outleft, float* outright,
                 uint32_t frames);

private:
    // Everything the per-sample path reads, as one update left it. The combine type's taps
    // that are on are listed once here, so that its loop neither tests tapon nor forms a
    // tap's weight per sample: feedback x volume of two floats is exact in a double, so the
    // weight taken from the list is the very double the formula makes.
    struct state {
        echoparams params;
        echoderived derived;
        int32_t combinetaps;         // taps on, listed in tap order below
        int32_t combinedistance[4];  // tapsamples + 1, how far back the tap reads line 1
        double combineweight[4];     // tapfeedback x tapvol
        int32_t combinereach;        // the greatest of those distances
    };

    void takeupdate();
    float readback(int t, int32_t distance) const;
    void store(int t, float value);
    float echotap(float x, int t);
    float earlymix();
    float echocombine(float x);
    float sample(float x);
    int32_t delaysamples(float ms) const;

    int32_t samplerate;
    int32_t lines;      // samples per line
    int32_t longest;    // the longest delay in samples: lines minus 4
    echoderived last{};
    handover<state> updates;

    // The audio side's own state. A clear is logical: written[t] counts the samples stored in
    // line t since the last update took effect, and a read further back than that yields 0.0.
    // So an update silences the lines at its first sample without touching megabytes there,
    // and no write of the audio side can outlive the clear.
    state now{};
    int32_t writepos[5] = {};
    int32_t written[5] = {};
    float* line[5] = {};        // line t of store, 1 to 4
    std::vector<float> storage; // the four lines, one after the other
};

// The per-sample path, inline so that a host's forwarding export (velmora's pluginproc) adds
// no call of its own and reads one engine at fixed addresses. The rest is in engine.cpp.

inline float echoengine::readback(int t, int32_t distance) const
{
    int32_t r = writepos[t] - distance;
    if (r < 0)
        r += lines;
    return written[t] >= distance ? line[t][r] : 0.0f;
}

inline void echoengine::store(int t, float value)
{
    int32_t& w = writepos[t];
    line[t][w] = value;
    if (++w == lines)
        w = 0;
    if (written[t] < lines)
        written[t]++;
}

// One tap of the serial type, on its own line t. The read lies tapsamples + 1 calls back,
// an odd distance, so with interleaved stereo the echo lands on the other channel.
inline float echoengine::echotap(float x, int t)
{
    const state& u = now;
    float y = static_cast<float>(static_cast<double>(readback(t, u.derived.tapsamples[t] + 1)) *
                                     u.params.tapfeedback[t] + tapconstant);
    store(t, static_cast<float>(static_cast<double>(x) + y));
    return y;
}

// The combine type: every tap reads line 1, the mix is normalised by sumvol, and the input
// plus the normalised mix goes back into the line. Once the line holds as many samples as the
// farthest tap reaches, no read needs the test of readback.
inline float echoengine::echocombine(float x)
{
    const state& u = now;
    float a = 0.0f;
    if (written[1] >= u.combinereach) {
        const int32_t p = writepos[1];
        const float* l = line[1];
        for (int k = 0; k < u.combinetaps; k++) {
            int32_t r = p - u.combinedistance[k];
            if (r < 0)
                r += lines;
            a = static_cast<float>(u.combineweight[k] * l[r] + a + tapconstant);
        }
    } else {
        a = earlymix();
    }
    a = static_cast<float>(static_cast<double>(a) / u.derived.sumvol);
    store(1, static_cast<float>(static_cast<double>(x) + a));
    return a;
}

inline float echoengine::sample(float x)
{
    const state& u = now;
    switch (u.params.echotype) {
    case 1:
        return x;
    case 2:
        if (u.derived.activetaps == 0)
            return x;
        return static_cast<float>(static_cast<double>(x) +
                                  static_cast<double>(echocombine(x)) * u.derived.maxvol);
    case 3: {
        for (int t = 1; t <= 4; t++) {
            if (u.params.tapon[t] == 1)
                x = static_cast<float>(static_cast<double>(x) +
                                       static_cast<double>(echotap(x, t)) * u.params.tapvol[t]);
        }
        return x;
    }
    default:
        return 0.0f;
    }
}

inline float echoengine::process(float x)
{
    if (updates.pending())
        takeupdate();
    return sample(x);
}

