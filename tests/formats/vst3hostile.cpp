// A VST3 host that does what sloppy hosts do, one case in a forked child each, so that a crash
// fails its case alone: time signatures without bars, blocks beyond the maximum or without any
// setup, a maximum block of -1, a bus wider than the plug-in, values that are no numbers or lie
// beyond their range in the queue and in a state, streams that take or give one byte per call,
// rates that are not served, a program change among the automation, a value set through the
// edit controller and then the old one by automation, the edit controller's thread against
// process() (a ThreadSanitizer build sees the races), and a state saved by the first version of
// the plug-ins, and input with NaN and infinities (blocks of them, single samples, one channel
// only), which must give a finite output, bit for bit that of the input with 0 in their place,
// with the parameters still and while each MOVING one moves. Each case passes when the
// host's error gets a clean refusal, a clamp or the old value, the output stays finite, and the
// state saved afterwards loads again with the same values.
//   vst3hostile SHAREDOBJECT [OLDSTATE [FOREIGNSTATE]] [--moving TITLE=FROM:TO ...]
//   (OLDSTATE: a state saved by the first version; FOREIGNSTATE: one the other plug-in saved,
//   which must be refused; a moving parameter, by its title, goes from the normalised value
//   FROM to TO and back, a new value each block)
//   vst3hostile --save SHAREDOBJECT FILE  (saves such a state: every parameter off its default)
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <travesty/bstream.h>

#include "tests/formats/hostsignal.h"
#include "tests/formats/forked.h"
#include "tests/formats/vst3host.h"

namespace {

using vst3host::changes;
using vst3host::nointerface;
using vst3host::one;

// A stream over a string that moves at most step bytes per read or write (0: as many as asked).
struct streamtable {
    v3_funknown base;
    v3_bstream stream;
};
struct stream {
    const streamtable* table;
    std::string bytes;
    size_t position = 0;
    int32_t step = 0;
};
int32_t part(const stream* s, int32_t asked) { return s->step > 0 && asked > s->step ? s->step : asked; }
v3_result V3_API streamread(void* self, void* buffer, int32_t count, int32_t* done)
{
    stream* s = static_cast<stream*>(self);
    int32_t n = part(s, count);
    n = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(n), s->bytes.size() - s->position));
    std::memcpy(buffer, s->bytes.data() + s->position, static_cast<size_t>(n));
    s->position += static_cast<size_t>(n);
    if (done != nullptr)
        *done = n;
    return V3_OK;
}
v3_result V3_API streamwrite(void* self, void* buffer, int32_t count, int32_t* done)
{
    stream* s = static_cast<stream*>(self);
    const int32_t n = part(s, count);
    s->bytes.append(static_cast<const char*>(buffer), static_cast<size_t>(n));
    if (done != nullptr)
        *done = n;
    return V3_OK;
}
v3_result V3_API streamseek(void*, int64_t, int32_t, int64_t*) { return V3_NOT_IMPLEMENTED; }
v3_result V3_API streamtell(void* self, int64_t* pos)
{
    *pos = static_cast<int64_t>(static_cast<stream*>(self)->position);
    return V3_OK;
}
const streamtable streamfunctions = {{nointerface, one, one}, {streamread, streamwrite, streamseek, streamtell}};
v3_bstream** asstream(stream& s)
{
    s.table = &streamfunctions;
    return reinterpret_cast<v3_bstream**>(&s);
}

v3_plugin_factory** factory = nullptr;

// One instance, set up as a careful host sets it up unless a case says otherwise.
struct plugin {
    v3_component** component = nullptr;
    v3_audio_processor** processor = nullptr;
    v3_edit_controller** controller = nullptr;
    std::vector<v3_param_id> ids; // the plug-in's own parameters, neither hidden nor read-only
    std::vector<float> in = std::vector<float>(65536 * 8, 0.25f), out = std::vector<float>(65536 * 8);

    plugin()
    {
        const vst3host::instance i = vst3host::make(factory);
        if (!i.made()) {
            std::fprintf(stderr, "could not make the component\n");
            std::exit(1);
        }
        component = i.component;
        processor = i.processor;
        controller = i.controller;
        for (const v3_param_info& p : vst3host::parameters(i))
            ids.push_back(p.param_id);
    }
    vst3host::instance parts() const { return {component, processor, controller}; }
    v3_result setup(int32_t maxblock, double rate = 44100.0) { return vst3host::setup(parts(), maxblock, rate); }
    void start() { vst3host::start(parts()); }
    // A block of frames over channels per bus, with the changes given and the context given.
    v3_result process(int32_t frames, changes* input = nullptr, v3_process_context* context = nullptr,
                      int32_t channels = 2)
    {
        float* inputs[8];
        float* outputs[8];
        for (int32_t c = 0; c < channels; ++c) {
            inputs[c] = in.data() + 65536 * c;
            outputs[c] = out.data() + 65536 * c;
        }
        v3_audio_bus_buffers inbus = {channels, 0, {inputs}};
        v3_audio_bus_buffers outbus = {channels, 0, {outputs}};
        changes output;
        v3_process_data data = vst3host::processdata(&inbus, &outbus, input, &output, context);
        data.nframes = frames;
        return v3_cpp_obj(processor)->process(processor, &data);
    }
    bool finite(int32_t frames) const
    {
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < frames; ++i)
                if (!std::isfinite(out[static_cast<size_t>(65536) * static_cast<size_t>(c) + static_cast<size_t>(i)]))
                    return false;
        return true;
    }
    double normalised(v3_param_id id) const { return v3_cpp_obj(controller)->get_parameter_normalised(controller, id); }
    v3_result set(v3_param_id id, double value)
    {
        return v3_cpp_obj(controller)->set_parameter_normalised(controller, id, value);
    }
    std::string state(int32_t step = 0)
    {
        stream s;
        s.step = step;
        if (v3_cpp_obj(component)->get_state(component, asstream(s)) != V3_OK)
            return "";
        return s.bytes;
    }
    v3_result load(const std::string& bytes, int32_t step = 0)
    {
        stream s;
        s.bytes = bytes;
        s.step = step;
        return v3_cpp_obj(component)->set_state(component, asstream(s));
    }
};

// A state's keys and values in order: NUL-separated pairs up to the terminator byte 0xfe.
std::vector<std::pair<std::string, std::string>> pairs(const std::string& state)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : state) {
        if (c == '\xfe')
            break;
        if (c == '\0') {
            words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i].rfind("__dpf_", 0) == 0 && words[i] != "__dpf_program__")
            continue;
        if (i + 1 < words.size())
            out.push_back({words[i], words[i + 1]}), ++i;
    }
    return out;
}
std::string joined(const std::vector<std::pair<std::string, std::string>>& p)
{
    std::string s;
    size_t k = 0;
    if (!p.empty() && p[0].first == "__dpf_program__")
        s += p[k].first + '\0' + p[k].second + '\0', ++k;
    s += std::string("__dpf_parameters_begin__") + '\0';
    for (; k < p.size(); ++k)
        s += p[k].first + '\0' + p[k].second + '\0';
    s += std::string("__dpf_parameters_end__") + '\0' + '\xfe';
    return s;
}

bool check(bool ok, const char* what)
{
    if (!ok)
        std::fprintf(stderr, "  %s\n", what);
    return ok;
}

// Every parameter set away from its default, as a user's session has it.
void setall(plugin& p)
{
    for (size_t k = 0; k < p.ids.size(); ++k)
        p.set(p.ids[k], 0.1 + 0.8 * static_cast<double>((k * 37) % 11) / 10.0);
}
std::vector<double> values(plugin& p)
{
    std::vector<double> v;
    for (v3_param_id id : p.ids)
        v.push_back(p.normalised(id));
    return v;
}

// The cases. Each answers whether the plug-in took the host's fault cleanly.
bool timesignature(int32_t numerator, int32_t denominator)
{
    plugin p;
    p.setup(512);
    p.start();
    v3_process_context c{};
    c.state = V3_PROCESS_CTX_PLAYING | V3_PROCESS_CTX_PROJECT_TIME_VALID | V3_PROCESS_CTX_TIME_SIG_VALID;
    c.sample_rate = 44100;
    c.project_time_quarters = 9.5;
    c.time_sig_numerator = numerator;
    c.time_sig_denom = denominator;
    return check(p.process(512, nullptr, &c) == V3_OK && p.finite(512), "the block was not run");
}

bool blockbeyond(int32_t maximum, int32_t frames)
{
    plugin p;
    const v3_result setup = p.setup(maximum);
    p.start();
    const v3_result result = p.process(frames);
    return check(maximum > 0 || setup != V3_OK, "a maximum block of no frames was taken")
        && check(frames <= maximum || result != V3_OK, "a block beyond the maximum was run")
        && check(p.process(maximum > 0 ? maximum : 0) == V3_OK, "a block within the maximum failed then");
}

bool withoutsetup()
{
    plugin p;
    p.start();
    return check(p.process(64) != V3_OK, "a block without setup_processing was run");
}

bool buswider()
{
    plugin p;
    p.setup(256);
    p.start();
    return check(p.process(256, nullptr, nullptr, 8) == V3_OK && p.finite(256), "an eight-channel bus failed");
}

bool rate(double r, bool served)
{
    plugin p;
    const v3_result result = p.setup(256, r);
    if (!check((result == V3_OK) == served, served ? "a served rate was refused" : "a rate not served was taken"))
        return false;
    if (!served)
        return true;
    p.start();
    return check(p.process(256) == V3_OK && p.finite(256), "the block at a served rate failed");
}

// Values that are no numbers or lie beyond [0, 1] in the queue: one that is no number (or
// infinite) keeps the old value, the others are taken to the range's ends; the output stays
// finite.
bool queuevalues()
{
    plugin p;
    p.setup(512);
    p.start();
    setall(p);
    const double bad[] = {NAN, INFINITY, -INFINITY, 1e30, -1e30, 2.0, -1.0};
    bool ok = true;
    for (double value : bad) {
        const std::vector<double> before = values(p);
        changes c;
        for (v3_param_id id : p.ids)
            c.queues.push_back(vst3host::at(id, value));
        ok &= check(p.process(512, &c) == V3_OK && p.finite(512), "a block with such values failed");
        const std::vector<double> after = values(p);
        for (size_t k = 0; k < p.ids.size(); ++k) {
            const double expected = !std::isfinite(value) ? before[k] : value > 0.5 ? 1.0 : 0.0;
            if (!(after[k] == expected)) {
                std::fprintf(stderr, "  queue value %g: parameter %u reads %g, not %g\n", value, p.ids[k], after[k],
                             expected);
                ok = false;
            }
        }
    }
    return ok;
}

// A value set through the edit controller and then the previous one by automation: the
// automation's value is the plug-in's, the host's and the state's.
bool controllerthenqueue()
{
    plugin p;
    p.setup(256);
    p.start();
    const std::vector<double> before = values(p);
    setall(p);
    changes c;
    for (size_t k = 0; k < p.ids.size(); ++k)
        c.queues.push_back(vst3host::at(p.ids[k], before[k]));
    p.process(256, &c);
    const std::string saved = p.state();
    plugin q;
    setall(q);
    q.load(saved);
    return check(values(p) == before, "the controller answers the controller's value, not the automation's")
        && check(values(q) == before, "the state holds the controller's value, not the automation's");
}

// A state saved one byte per write and read back one byte per read restores every parameter.
bool bytebybyte()
{
    plugin p;
    setall(p);
    const std::string saved = p.state(1);
    plugin q;
    const v3_result result = q.load(saved, 1);
    return check(result == V3_OK, "the state did not load")
        && check(values(q) == values(p), "the state restored other values")
        && check(saved == p.state(), "the state saved one byte per write differs");
}

// A state whose values lie beyond their ranges or are no numbers, and with a program the
// plug-in does not have: each value is taken to its range's end, no number keeps the default,
// and the state saved again holds what the plug-in uses.
bool statevalues(const char* text, double expected)
{
    plugin p;
    const std::vector<double> defaults = values(p);
    auto state = pairs(p.state());
    for (auto& kv : state)
        kv.second = kv.first == "__dpf_program__" ? "999999" : text;
    if (!check(p.load(joined(state)) == V3_OK, "the state did not load"))
        return false;
    bool ok = true;
    const std::vector<double> after = values(p);
    for (size_t k = 0; k < p.ids.size(); ++k)
        if (!(after[k] == (std::isnan(expected) ? defaults[k] : expected))) {
            std::fprintf(stderr, "  state value %s: parameter %u reads %g\n", text, p.ids[k], after[k]);
            ok = false;
        }
    for (const auto& kv : pairs(p.state()))
        ok &= check(kv.first != "__dpf_program__" || std::atol(kv.second.c_str()) < 1000,
                    "a program the plug-in does not have was saved again");
    plugin q;
    q.load(p.state());
    return ok && check(values(q) == after, "the state saved again loads other values");
}

// The program list parameter.
v3_param_id programparameter(plugin& p)
{
    for (int32_t i = 0, n = v3_cpp_obj(p.controller)->get_parameter_count(p.controller); i < n; ++i) {
        v3_param_info info;
        if (v3_cpp_obj(p.controller)->get_parameter_info(p.controller, i, &info) == V3_OK
            && (info.flags & V3_PARAM_PROGRAM_CHANGE) != 0)
            return info.param_id;
    }
    return 0;
}

// The edit controller's thread (values, programs, states) against process(): under
// ThreadSanitizer no race, and the output finite throughout.
bool racing()
{
    plugin p;
    p.setup(64);
    p.start();
    const v3_param_id program = programparameter(p);
    std::atomic<bool> done{false};
    std::thread controller([&] {
        for (int k = 0; !done.load(); ++k) {
            const v3_param_id id = p.ids[static_cast<size_t>(k) % p.ids.size()];
            p.set(id, (k % 7) / 6.0);
            p.normalised(id);
            if (k % 50 == 0)
                p.set(program, (k / 50 % 3) / 2.0);
            if (k % 200 == 0)
                p.load(p.state());
        }
    });
    bool finite = true;
    for (int b = 0; b < 3000; ++b) {
        changes c;
        c.queues.push_back(vst3host::at(p.ids[static_cast<size_t>(b) % p.ids.size()], (b % 5) / 4.0));
        p.process(64, &c);
        finite &= p.finite(64);
    }
    done.store(true);
    controller.join();
    return check(finite, "the output was not finite");
}

// A program change among the automation in process() is taken as one through the edit
// controller is.
bool programinqueue()
{
    plugin p;
    p.setup(256);
    p.start();
    const v3_param_id program = programparameter(p);
    changes c;
    c.queues.push_back(vst3host::at(program, 1.0));
    const std::vector<double> before = values(p);
    p.process(256, &c);
    plugin q;
    q.set(program, 1.0);
    return check(values(p) != before, "the program change changed nothing")
        && check(values(p) == values(q), "the program change gave other values than the controller's")
        && check(p.normalised(program) == 1.0, "the program list does not show the program");
}

std::string readfile(const char* name)
{
    std::string bytes;
    FILE* f = std::fopen(name, "rb");
    if (f == nullptr)
        return bytes;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

// A state saved by the first version of the plug-ins loads with every value it holds.
const char* oldstate = nullptr;
bool firstversion()
{
    const std::string bytes = readfile(oldstate);
    if (!check(!bytes.empty(), "no saved state to read"))
        return false;
    plugin p;
    if (!check(p.load(bytes, 7) == V3_OK, "the state did not load"))
        return false;
    std::map<std::string, std::string> now;
    for (const auto& kv : pairs(p.state()))
        now[kv.first] = kv.second;
    bool ok = true;
    int different = 0;
    for (const auto& kv : pairs(bytes)) {
        if (now.count(kv.first) == 0
            || std::strtod(now[kv.first].c_str(), nullptr) != std::strtod(kv.second.c_str(), nullptr)) {
            std::fprintf(stderr, "  %s was %s, now %s\n", kv.first.c_str(), kv.second.c_str(), now[kv.first].c_str());
            ok = false;
        }
        different += kv.second != "0";
    }
    return ok && check(different > 3, "the saved state holds too few values to tell");
}

// The other plug-in's state is refused and changes nothing: not a value, not the program.
const char* foreignstate = nullptr;
bool foreign()
{
    const std::string bytes = readfile(foreignstate);
    if (!check(!bytes.empty(), "no saved state to read"))
        return false;
    plugin p;
    const std::string before = p.state();
    return check(p.load(bytes, 7) != V3_OK, "the other plug-in's state was taken")
        && check(p.state() == before, "the other plug-in's state changed the plug-in");
}

// The parameter of that title, or none (-1).
int64_t parameterid(plugin& p, const std::string& title)
{
    for (int32_t i = 0, n = v3_cpp_obj(p.controller)->get_parameter_count(p.controller); i < n; ++i) {
        v3_param_info info;
        if (v3_cpp_obj(p.controller)->get_parameter_info(p.controller, i, &info) != V3_OK)
            continue;
        std::string name;
        for (int k = 0; k < 128 && info.title[k] != 0; ++k)
            name += static_cast<char>(info.title[k]);
        if (name == title)
            return info.param_id;
    }
    return -1;
}

struct moving {
    std::string title;
    double from, to;
};
std::vector<moving> movers;

// The input in blocks of 512 frames, each channel's output after the other's; the moving
// parameter (movers[move - 1], none for 0) takes a new value at the start of each block.
std::vector<float> play(const std::vector<float> (&input)[2], size_t move)
{
    plugin p;
    p.setup(512);
    p.start();
    const int64_t id = move > 0 ? parameterid(p, movers[move - 1].title) : -1;
    if (move > 0 && id < 0) {
        std::fprintf(stderr, "  no parameter %s\n", movers[move - 1].title.c_str());
        return {};
    }
    const uint32_t frames = static_cast<uint32_t>(input[0].size());
    std::vector<float> sound(2 * static_cast<size_t>(frames));
    for (uint32_t at = 0, k = 0; at < frames; at += 512, ++k) {
        const uint32_t n = std::min(512u, frames - at);
        for (int c = 0; c < 2; ++c)
            std::copy(input[c].begin() + at, input[c].begin() + at + n, p.in.begin() + 65536 * c);
        changes c;
        if (move > 0) {
            const moving& m = movers[move - 1];
            const double phase = (k % 32) / 16.0, shape = phase < 1 ? phase : 2 - phase;
            c.queues.push_back(vst3host::at(static_cast<v3_param_id>(id), m.from + (m.to - m.from) * shape));
        }
        if (p.process(static_cast<int32_t>(n), &c) != V3_OK)
            return {};
        for (int c = 0; c < 2; ++c)
            std::copy(p.out.begin() + 65536 * c, p.out.begin() + 65536 * c + n, sound.begin() + frames * c + at);
    }
    return sound;
}

// A second of input, long enough for the echoes of the bad samples to come back.
bool nonfinite(const badinput& b, size_t move)
{
    const uint32_t frames = 44544;
    std::vector<float> clean[2] = {std::vector<float>(frames), std::vector<float>(frames)};
    for (uint32_t i = 0; i < frames; ++i) {
        clean[0][i] = i % 2205 == 0 ? 0.9f : static_cast<float>((i * 7919 % 1000) / 1000.0 - 0.5) * 0.1f;
        clean[1][i] = i % 3001 == 0 ? -0.8f : static_cast<float>((i * 104729 % 1000) / 1000.0 - 0.5) * 0.1f;
    }
    std::vector<float> bad[2] = {clean[0], clean[1]};
    spoil(b, bad[0].data(), bad[1].data(), clean[0].data(), clean[1].data());
    const std::vector<float> got = play(bad, move), want = play(clean, move);
    if (!check(!got.empty() && got.size() == want.size(), "the blocks were not run"))
        return false;
    const char* fault = nonfinitefault(got, want);
    return check(fault == nullptr, fault);
}

struct testcase {
    std::string name;
    bool (*run)(const void*);
    const void* argument;
};

} // namespace

int main(int argc, char** argv)
{
    // The --moving options, wherever they stand, leave the other arguments in their order.
    int kept = 1;
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--moving") != 0) {
            argv[kept++] = argv[k];
            continue;
        }
        const char* option = k + 1 < argc ? argv[++k] : "";
        const char* equals = std::strrchr(option, '=');
        moving m;
        if (equals == nullptr || std::sscanf(equals + 1, "%lf:%lf", &m.from, &m.to) != 2) {
            std::fprintf(stderr, "vst3hostile: --moving takes TITLE=FROM:TO\n");
            return 2;
        }
        m.title.assign(option, equals);
        movers.push_back(m);
    }
    argc = kept;
    const bool save = argc == 4 && std::strcmp(argv[1], "--save") == 0;
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr,
                     "usage: vst3hostile SHAREDOBJECT [OLDSTATE [FOREIGNSTATE]] [--moving TITLE=FROM:TO ...] | --save "
                     "SHAREDOBJECT FILE\n");
        return 2;
    }
    if (save)
        ++argv;
    factory = vst3host::factory(argv[1], "vst3hostile");
    if (factory == nullptr)
        return 1;
    if (save) {
        plugin p;
        setall(p);
        const std::string state = p.state();
        FILE* f = std::fopen(argv[2], "wb");
        return f != nullptr && std::fwrite(state.data(), 1, state.size(), f) == state.size() && std::fclose(f) == 0 ? 0
                                                                                                                    : 1;
    }
    if (argc > 2)
        oldstate = argv[2];
    if (argc > 3)
        foreignstate = argv[3];

    struct signature {
        int32_t numerator, denominator;
    };
    static const signature signatures[] = {{4, 0}, {0, 4}, {3, 8}, {1, 16}, {-4, 4}, {2147483647, 1}};
    struct block {
        int32_t maximum, frames;
    };
    static const block blocks[] = {{512, 513}, {512, 4096}, {512, 65536}, {0, 64}, {-1, 64}, {512, 512}};
    struct served {
        double rate;
        bool served;
    };
    static const served rates[] = {{0, false},      {-44100, false}, {NAN, false},  {INFINITY, false}, {7999, false},
                                   {384001, false}, {8000, true},    {44100, true}, {384000, true}};
    struct statevalue {
        const char* text;
        double expected;
    };
    static const statevalue statevalues_[] = {{"1e30", 1.0},
                                              {"-1e30", 0.0},
                                              {"3e38", 1.0},
                                              {"nan", NAN},
                                              {"inf", NAN},
                                              {"1e999", NAN},
                                              {"99999999999999999999", 1.0}};
    std::vector<testcase> cases;
    for (const signature& s : signatures)
        cases.push_back({"time signature " + std::to_string(s.numerator) + "/" + std::to_string(s.denominator),
                         [](const void* a) {
                             auto s = static_cast<const signature*>(a);
                             return timesignature(s->numerator, s->denominator);
                         },
                         &s});
    for (const block& b : blocks)
        cases.push_back({"maximum block " + std::to_string(b.maximum) + ", block " + std::to_string(b.frames),
                         [](const void* a) {
                             auto b = static_cast<const block*>(a);
                             return blockbeyond(b->maximum, b->frames);
                         },
                         &b});
    for (const served& r : rates)
        cases.push_back({"rate " + std::to_string(r.rate),
                         [](const void* a) {
                             auto r = static_cast<const served*>(a);
                             return rate(r->rate, r->served);
                         },
                         &r});
    for (const statevalue& v : statevalues_)
        cases.push_back({std::string("state values ") + v.text,
                         [](const void* a) {
                             auto v = static_cast<const statevalue*>(a);
                             return statevalues(v->text, v->expected);
                         },
                         &v});
    cases.push_back({"process without setup", [](const void*) { return withoutsetup(); }, nullptr});
    cases.push_back({"bus of 8 channels", [](const void*) { return buswider(); }, nullptr});
    cases.push_back({"queue values beyond the range or no number", [](const void*) { return queuevalues(); }, nullptr});
    cases.push_back({"controller value, then the old one by automation",
                     [](const void*) { return controllerthenqueue(); }, nullptr});
    cases.push_back({"state one byte per write and per read", [](const void*) { return bytebybyte(); }, nullptr});
    cases.push_back({"program change in the queue", [](const void*) { return programinqueue(); }, nullptr});
    cases.push_back({"edit controller's thread against process()", [](const void*) { return racing(); }, nullptr});
    if (oldstate != nullptr)
        cases.push_back({"state saved by the first version", [](const void*) { return firstversion(); }, nullptr});
    if (foreignstate != nullptr)
        cases.push_back({"the other plug-in's state", [](const void*) { return foreign(); }, nullptr});
    // Each bad input still and with each moving parameter: the case's argument points at a
    // pair of the input and the mover.
    static std::vector<std::pair<size_t, size_t>> inputs;
    for (size_t b = 0; b < sizeof badinputs / sizeof badinputs[0]; ++b)
        for (size_t move = 0; move <= movers.size(); ++move)
            inputs.push_back({b, move});
    for (const auto& i : inputs)
        cases.push_back({std::string("non-finite input: ") + badinputs[i.first].name
                             + (i.second > 0 ? ", " + movers[i.second - 1].title + " moving" : ""),
                         [](const void* a) {
                             auto i = static_cast<const std::pair<size_t, size_t>*>(a);
                             return nonfinite(badinputs[i->first], i->second);
                         },
                         &i});

    const int failures = forked::runall("vst3hostile", cases, [](const testcase& c) { return c.run(c.argument); });
    return failures == 0 ? 0 : 1;
}
