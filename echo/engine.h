// The echo engine: four taps over delay lines of its own, one sample per call or a block of
// frames. Any number of engines may run in one process, each with its own rate, lines,
// parameters and hand-over. No Win32 here: the shell wraps one, and the tests drive many.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/handover.h"
#include "common/rates.h"
#include "echo/taps.h"

// The echo's types, as echoparams::echotype holds them; any other value is silence.
namespace echotypes {
enum : int32_t { off = 1, combine = 2, serial = 3 };
}

constexpr int32_t linelength = 192000; // samples per delay line at the default rate and below
constexpr int32_t longestdelay = 191996; // line length minus 4
constexpr int32_t shortestdelay = 2;
constexpr int32_t longestdelayms = 2000; // the longest delay the editor offers
// The lines hold the interleaved stereo stream: a frame is this many samples of every line,
// and a delay in samples is this many times its frames.
constexpr int32_t tapstride = 2;

// A tap's delay in samples (calls) as an engine at rate derives it: floor(ms x rate / 1000)
// frames, at least 1 and at most the engine's line allows (95998 frames at 44100); NaN counts
// as no delay. The rate is bounded as the engine bounds it.
int32_t delayinsamples(float ms, int32_t rate);

// The parameters. Taps are numbered 1 to 4; slot 0 is never read. Writers change them only
// while they hold the writer lock, and then call update before letting go of it.
struct echoparams {
    float tapvol[5]; // linear volume, 1.0 = 100 %
    float tapdelay[5]; // milliseconds
    float tapfeedback[5];
    int32_t tapon[5]; // 1 = on, anything else = off
    int32_t echotype; // echotypes::off, combine or serial; anything else is silence
};

// What update derives from the parameters.
struct echoderived {
    int32_t tapsamples[5]; // delay in samples (calls), always even, 2..line length minus 4
    float maxvol; // greatest volume of a tap that is on, at least 0.001
    float sumvol; // 0.001 plus the volumes of the taps that are on
    int32_t activetaps;
};

// How an engine meets a change of its parameters. dll: as the DLL, every update clears the
// lines and takes effect at once. live (the LV2 and VST3 plug-ins): no update clears a line;
// volumes, feedbacks and the mix ramp over liveramps ms, a tap turned on or off fades, a new
// delay crossfades from the old read position to the new one, and a new type fades the old
// type's echo out and the new one's in. Non-finite input samples are taken as 0. Once nothing
// moves, the live engine runs the dll engine's arithmetic.
enum class echomode { dll, live };

// What the live engine reads of an input sample: 0 for an infinity or a NaN (all exponent bits
// set), else the sample.
inline float mended(float x)
{
    uint32_t u;
    std::memcpy(&u, &x, 4);
    return (u & 0x7f800000u) == 0x7f800000u ? 0.0f : x;
}
constexpr double liveramps = 20; // ms

class echoengine {
public:
    // The rate is bounded to the served rates (rates::bounded). The four lines (and in live
    // mode its scratch buffers) are allocated here, never later, long enough for the longest
    // delay the editor offers at that rate.
    explicit echoengine(int32_t rate = rates::standard, echomode mode = echomode::dll);
    echoengine(const echoengine&) = delete;
    echoengine& operator=(const echoengine&) = delete;

    int32_t rate() const { return samplerate; }
    int32_t length() const { return lines; } // samples per delay line

    // Writer side (one writer at a time; the caller serialises): derives from p and publishes
    // it. The audio side takes the whole update at its next sample and from then on reads
    // every line as freshly cleared.
    void update(const echoparams& p);
    // Live mode: the same, with the share of the echo's output in the mix (1: all of it, the
    // dll engine's output; 0: the input alone).
    void update(const echoparams& p, float mix);
    const echoderived& derived() const { return last; } // as of the last update

    // Audio side. One sample of the interleaved stereo stream.
    float process(float x);
    // n frames of separate buffers: what 2n calls of process give on L0, R0, L1, R1, ...
    // An update published meanwhile is taken at the start of the next block. In place allowed.
    void process(const float* left, const float* right, float* outleft, float* outright, uint32_t frames);

    // Live mode, audio side: the next block starts afresh, as the dll engine after an update:
    // lines cleared, every value at its target at once.
    void restart() { restarting = true; }

private:
    // Everything the audio side reads, as one update left it. The taps that are on are listed
    // once here, so that no loop tests tapon or forms a tap's values per sample: feedback x
    // volume of two floats is exact in a double, so the combine type's weight taken from the
    // list is the very double the formula makes.
    struct state {
        echoparams params;
        echoderived derived;
        int32_t taps; // taps on, listed in tap order below
        int32_t tapline[4]; // the tap's number, and the line the serial type gives it
        int32_t distance[4]; // tapsamples + 1, how far back the tap reads
        double weight[4]; // the combine type's tapfeedback x tapvol
        double feedback[4]; // the serial type's tapfeedback and tapvol
        double volume[4];
        int32_t reach; // the greatest distance
        float mix;
    };

    // A value moving linearly to its target over a number of frames; it lands on the target
    // exactly.
    struct ramp {
        double value = 0, target = 0, step = 0;
        int32_t left = 0;
        void set(double to, int32_t frames);
        void snap() { value = target, left = 0; }
        void next()
        {
            if (left > 0 && --left == 0)
                value = target;
            else if (left > 0)
                value += step;
        }
        bool moving() const { return left > 0; }
    };
    // A tap in live mode: its ramps, and the read positions it crossfades between.
    struct livetap {
        ramp vol, feedback, gate; // gate: 1 on, 0 off, between while it fades
        ramp fade; // 0 reads from, 1 reads to
        int32_t from = 3, to = 3, want = 3;
    };

    void takeupdate();
    float readback(int t, int32_t distance) const;
    void store(int t, float value);
    float earlyserial(float x);
    float earlymix(); // and counts the sample as stored
    float echoserial(float x);
    float echocombine(float x);
    float sample(float x);
    // mend: a non-finite input sample is read as 0 (live mode; the dll engine reads it as it is).
    template <int taps, bool mend>
    uint32_t serialframes(const float* left, const float* right, float* outleft, float* outright, uint32_t frames);
    template <int taps, bool mend>
    uint32_t combineframes(const float* left, const float* right, float* outleft, float* outright, uint32_t frames);
    template <bool mend>
    void block(const float* left, const float* right, float* outleft, float* outright, uint32_t frames);
    void processlive(const float* left, const float* right, float* outleft, float* outright, uint32_t frames);
    void retarget();
    void snapall();
    bool steady() const;
    void liveframes(const float* left, const float* right, float* outleft, float* outright, uint32_t frames);
    void nextframe();
    float livesample(float x);
    void framevalues();
    float liveread(int t, int32_t distance) const;
    float livetapread(int t, int line) const;
    void uselines(uint32_t mask);
    float birthweight(int t);
    uint32_t linesinuse() const;

    int32_t samplerate;
    int32_t lines; // samples per line
    int32_t longest; // the longest delay in samples: lines minus 4
    echoderived last{};
    handover<state> updates;

    // The audio side's own state. A clear is logical: filled counts the samples stored since
    // the last update took effect (each storing call stores in every line its type uses), up
    // to the farthest reach of a tap, and a read further back than that yields 0.0. So an
    // update silences the lines at its first sample without touching megabytes there, and no
    // write of the audio side can outlive the clear. Once filled has come to the reach, no
    // read needs the test and nothing needs counting any more.
    state now{};
    int32_t filled = 0;
    int32_t writepos[5] = {};
    float* line[5] = {}; // line t of storage, 1 to 4
    std::vector<float> storage; // the four lines, one after the other

    // Live mode only. stored counts the samples stored since the last restart; a line that was
    // out of use (no tap of the type shown reads it) starts again when it comes into use, born
    // at that count, and a read further back than its age yields 0.0, as a cleared line.
    echomode mode;
    bool restarting = true;
    int64_t stored = 0;
    int64_t born[5] = {};
    uint32_t running = 0; // the lines in use, bit t for line t
    uint32_t fadingin = 0; // lines come into use whose input still fades in
    livetap tap[5];
    // What nextframe makes of the ramps for the frame's two samples: the taps in use, in
    // order, with their feedback and volume (gate included); the combine type's sums; the
    // share of the shown type's echo.
    struct {
        int32_t taps;
        int32_t tap[4];
        double feedback[4], volume[4];
        double sumvol, maxvol, typeshare;
    } thisframe{};
    int32_t shown = 0; // the type whose output is heard
    ramp typegain, mix; // typegain: the share of the shown type's echo
    int32_t rampframes = 0;
    static constexpr uint32_t chunk = 256;
    std::vector<float> dry; // the chunk's input, left then right, when it must be kept
};

// The per-sample path, inline so that a host's forwarding export (velmora's pluginproc) adds
// no call of its own and reads one engine at fixed addresses. The rest is in engine.cpp.

inline float echoengine::readback(int t, int32_t distance) const
{
    int32_t r = writepos[t] - distance;
    if (r < 0)
        r += lines;
    return filled >= distance ? line[t][r] : 0.0f;
}

inline void echoengine::store(int t, float value)
{
    int32_t& w = writepos[t];
    line[t][w] = value;
    if (++w == lines)
        w = 0;
}

// The serial type: each tap on its own line, fed what the taps before it made. The read lies
// tapsamples + 1 calls back, an odd distance, so with interleaved stereo the echo lands on the
// other channel. Once the lines hold as many samples as the farthest tap reaches, no read
// needs the test of readback. Kept out of line: inlined, the registers it needs were saved
// and restored on every call of the other types too.
__attribute__((noinline)) inline float echoengine::echoserial(float x)
{
    const state& u = now;
    if (filled < u.reach)
        return earlyserial(x);
    lane v{x};
    for (int k = 0; k < u.taps; k++) {
        const int t = u.tapline[k];
        float* l = line[t];
        int32_t w = writepos[t];
        int32_t r = w - u.distance[k];
        if (r < 0)
            r += lines;
        l[w] = static_cast<float>(serialtap(v, lane{l[r]}, lane{u.feedback[k]}, lane{u.volume[k]}).v);
        if (++w == lines)
            w = 0;
        writepos[t] = w;
    }
    return static_cast<float>(v.v);
}

// The combine type: every tap reads line 1, the mix is normalised by sumvol, and the input
// plus the normalised mix goes back into the line.
inline float echoengine::echocombine(float x)
{
    const state& u = now;
    // The sum is a float where both ways meet: the compiler then divides in single precision,
    // which gives the same bits faster.
    float a = 0.0f;
    if (filled >= u.reach) {
        const int32_t p = writepos[1];
        const float* l = line[1];
        lane sum{0.0f};
        for (int k = 0; k < u.taps; k++) {
            int32_t r = p - u.distance[k];
            if (r < 0)
                r += lines;
            sum = combinetap(sum, lane{l[r]}, lane{u.weight[k]});
        }
        a = static_cast<float>(sum.v);
    } else {
        a = earlymix();
    }
    a = static_cast<float>(normalised(lane{a}, lane{u.derived.sumvol}).v);
    store(1, static_cast<float>((lane{x} + lane{a}).v));
    return a;
}

inline float echoengine::sample(float x)
{
    const state& u = now;
    switch (u.params.echotype) {
    case echotypes::off: return x;
    case echotypes::combine:
        if (u.taps == 0)
            return x;
        return static_cast<float>(combineout(lane{x}, lane{echocombine(x)}, lane{u.derived.maxvol}).v);
    case echotypes::serial: return echoserial(x);
    default: return 0.0f;
    }
}

inline float echoengine::process(float x)
{
    if (updates.pending())
        takeupdate();
    return sample(x);
}
