// An LV2 host that does what sloppy hosts do, one case in a forked child each, so that a crash
// fails its case alone: rates that are not served (the instance must be refused), another rate
// through the options interface, a program bank that wraps round, ports left unconnected, an
// event sequence longer than its buffer, input with NaN and infinities (blocks of them, single
// samples, one channel only; the output must be finite and, bit for bit, that of the input
// with 0 in their place, with the controls still and while each MOVING one moves), and
// control values between an item's
// whole numbers, beyond their range or no number. A value case passes when an instance given the
// value sounds bit for bit as one given the value the plug-in is to keep (and, for a fractional
// value, unlike both whole neighbours).
//   lv2hostile SHAREDOBJECT URI BASE [INDEX=GIVEN:KEPT ...] [--moving INDEX=FROM:TO ...]
//   (BASE: every control's value, comma-separated, in port order; INDEX counts the control
//   ports from 0; KEPT "nan" for a value that is to be ignored, the base value kept; a moving
//   control goes from FROM to TO and back, a new value each block)
#include <cmath>
#include <cstdio>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/formats/hostsignal.h"
#include "tests/formats/forked.h"
#include "tests/formats/lv2load.h"

#include <lv2/lv2_programs.h>

namespace {

constexpr uint32_t block = 512;
const LV2_Descriptor* plugin = nullptr;
uint32_t controls = 0;
std::vector<float> base;
struct moving {
    uint32_t index;
    float from, to;
};
std::vector<moving> movers;

float in[2][block * 8];
float out[2][block * 8];

struct instance {
    LV2_Handle handle = nullptr;
    std::vector<float> values;
    alignas(8) LV2_Atom_Sequence events{{sizeof(LV2_Atom_Sequence_Body), 0}, {0, 0}};
    float rate;
    int32_t length = block;
    int32_t capacity; // the event buffer's size, as the host tells it

    explicit instance(double rate = 44100.0, int32_t capacity = sizeof(LV2_Atom_Sequence))
        : rate(static_cast<float>(rate))
        , capacity(capacity)
    {
        const LV2_Options_Option options[] = {
            {LV2_OPTIONS_INSTANCE, 0, lv2load::map(nullptr, LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t),
             lv2load::map(nullptr, LV2_ATOM__Int), &length},
            {LV2_OPTIONS_INSTANCE, 0, lv2load::map(nullptr, LV2_PARAMETERS__sampleRate), sizeof(float),
             lv2load::map(nullptr, LV2_ATOM__Float), &this->rate},
            {LV2_OPTIONS_INSTANCE, 0, lv2load::map(nullptr, LV2_BUF_SIZE__sequenceSize), sizeof(int32_t),
             lv2load::map(nullptr, LV2_ATOM__Int), &this->capacity},
            {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
        };
        const LV2_Feature map = {LV2_URID__map, &lv2load::urimap};
        const LV2_Feature option = {LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
        const LV2_Feature* features[] = {&map, &option, nullptr};
        handle = plugin->instantiate(plugin, rate, "", features);
        values = base;
    }
    ~instance()
    {
        if (handle != nullptr)
            plugin->cleanup(handle);
    }
    // Every port connected, the controls at the base values but for what a case sets.
    void connect()
    {
        float* const inputs[2] = {in[0], in[1]};
        float* const outputs[2] = {out[0], out[1]};
        lv2load::connect(plugin, handle, inputs, outputs, &events, values.data(), controls);
    }
    std::vector<float> run(int blocks = 32)
    {
        plugin->activate(handle);
        std::vector<float> sound;
        for (int b = 0; b < blocks; ++b) {
            plugin->run(handle, block);
            sound.insert(sound.end(), out[0], out[0] + block);
            sound.insert(sound.end(), out[1], out[1] + block);
        }
        plugin->deactivate(handle);
        return sound;
    }
    // The input in blocks, each channel's output after the other's; the moving control
    // (movers[move - 1], none for 0) takes a new value before each block.
    std::vector<float> play(const std::vector<float> (&input)[2], size_t move)
    {
        const uint32_t frames = static_cast<uint32_t>(input[0].size());
        std::vector<float> output[2] = {std::vector<float>(frames), std::vector<float>(frames)};
        float moved = 0.0f;
        connect();
        if (move > 0)
            plugin->connect_port(handle, lv2load::firstcontrol(plugin) + movers[move - 1].index, &moved);
        plugin->activate(handle);
        for (uint32_t at = 0, k = 0; at < frames; at += block, ++k) {
            if (move > 0) {
                const moving& m = movers[move - 1];
                const float phase = static_cast<float>(k % 32) / 16.0f, shape = phase < 1 ? phase : 2 - phase;
                moved = m.from + (m.to - m.from) * shape;
            }
            for (int c = 0; c < 2; ++c) {
                plugin->connect_port(handle, static_cast<uint32_t>(c), const_cast<float*>(input[c].data() + at));
                plugin->connect_port(handle, static_cast<uint32_t>(2 + c), output[c].data() + at);
            }
            plugin->run(handle, std::min(block, frames - at));
        }
        plugin->deactivate(handle);
        std::vector<float> sound = output[0];
        sound.insert(sound.end(), output[1].begin(), output[1].end());
        return sound;
    }
};

bool check(bool ok, const char* what)
{
    if (!ok)
        std::fprintf(stderr, "  %s\n", what);
    return ok;
}

bool rate(double r, bool served)
{
    instance i(r);
    return check((i.handle != nullptr) == served, served ? "a served rate was refused" : "a rate not served was taken");
}

// The rate is fixed from instantiation on: another one through the options interface is
// refused, the same one taken.
bool optionsrate()
{
    instance i;
    auto options = static_cast<const LV2_Options_Interface*>(plugin->extension_data(LV2_OPTIONS__interface));
    if (!check(options != nullptr && options->set != nullptr, "no options interface"))
        return false;
    auto set = [&](float rate) {
        const LV2_Options_Option o[] = {
            {LV2_OPTIONS_INSTANCE, 0, lv2load::map(nullptr, LV2_PARAMETERS__sampleRate), sizeof(float),
             lv2load::map(nullptr, LV2_ATOM__Float), &rate},
            {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
        };
        return options->set(i.handle, o);
    };
    return check(set(96000.0f) != LV2_OPTIONS_SUCCESS, "another rate was answered with success")
        && check(set(44100.0f) == LV2_OPTIONS_SUCCESS, "the instance's own rate was refused");
}

// A program chosen by bank and number: a bank so large that bank * 128 wraps round to the
// first programs chooses none (the controls keep their values); a real program is chosen.
bool programbank()
{
    instance i;
    i.connect();
    plugin->activate(i.handle);
    plugin->run(i.handle, 0);
    auto programs = static_cast<const LV2_Programs_Interface*>(plugin->extension_data(LV2_PROGRAMS__Interface));
    if (!check(programs != nullptr, "no programs interface"))
        return false;
    const std::vector<float> before = i.values;
    programs->select_program(i.handle, 1u << 25, 0);
    const bool ignored = i.values == before;
    programs->select_program(i.handle, 0, 1);
    return check(ignored, "a program of bank 2^25 chose program 0")
        && check(i.values != before, "program 1 was not chosen");
}

// A port left unconnected: the host's error, but no crash.
bool unconnected(uint32_t port)
{
    instance i;
    i.connect();
    plugin->connect_port(i.handle, port, nullptr);
    i.run(2);
    return true;
}

// An event sequence that claims a megabyte in a buffer of one page, which the host said is the
// buffer's size: the page after it is not readable, so a plug-in that reads the sequence as
// long as it claims to be is stopped by the system.
bool oversized()
{
    const long page = sysconf(_SC_PAGESIZE);
    auto* buffer
        = static_cast<uint8_t*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (!check(buffer != MAP_FAILED && mprotect(buffer + page, page, PROT_NONE) == 0, "no guarded page"))
        return false;
    auto* events = reinterpret_cast<LV2_Atom_Sequence*>(buffer);
    events->atom.type = lv2load::map(nullptr, LV2_ATOM__Sequence);
    events->atom.size = 1 << 20;
    instance i(44100.0, static_cast<int32_t>(page));
    i.connect();
    plugin->connect_port(i.handle, 4, events);
    bool ok = true;
    for (float s : i.run(2))
        ok &= std::isfinite(s);
    return check(ok, "the output was not finite");
}

// Every control at a value far beyond its range, then at one that is no number: the output
// stays finite.
bool extremes()
{
    bool ok = true;
    for (float value : {1e30f, -1e30f, NAN, INFINITY, -INFINITY}) {
        instance i;
        i.connect();
        for (float& v : i.values)
            v = value;
        for (float s : i.run())
            ok &= std::isfinite(s);
    }
    return check(ok, "the output was not finite");
}

// A second of the input, long enough for the echoes of the bad samples to come back.
bool nonfinite(const badinput& b, size_t move)
{
    const uint32_t frames = 88 * block;
    std::vector<float> clean[2] = {std::vector<float>(frames), std::vector<float>(frames)};
    for (uint32_t i = 0; i < frames; ++i) {
        clean[0][i] = in[0][i % (block * 8)];
        clean[1][i] = in[1][i % (block * 8)];
    }
    std::vector<float> bad[2] = {clean[0], clean[1]};
    spoil(b, bad[0].data(), bad[1].data(), clean[0].data(), clean[1].data());
    instance withbad, withzero;
    const std::vector<float> got = withbad.play(bad, move), want = withzero.play(clean, move);
    const char* fault = nonfinitefault(got, want);
    return check(fault == nullptr, fault);
}

// The sound of an instance with control index at value, the others at the base values. The
// base values are taken first (a run of no frames), so that a value that is to be ignored
// leaves the base value, not the plug-in's default.
std::vector<float> sound(uint32_t index, float value)
{
    instance i;
    i.connect();
    plugin->activate(i.handle);
    plugin->run(i.handle, 0);
    plugin->deactivate(i.handle);
    i.values[index] = value;
    return i.run();
}

bool kept(uint32_t index, float given, float keptvalue)
{
    const std::vector<float> heard = sound(index, given);
    if (std::isnan(keptvalue))
        keptvalue = base[index];
    bool ok = check(heard == sound(index, keptvalue), "the value was not used as the one it is to be kept as");
    if (std::isfinite(keptvalue) && keptvalue != std::floor(keptvalue)) {
        ok &= check(heard != sound(index, std::floor(keptvalue)), "the fraction was dropped (as the whole below)");
        ok &= check(heard != sound(index, std::ceil(keptvalue)), "the fraction was taken up (as the whole above)");
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: lv2hostile SHAREDOBJECT URI BASE [INDEX=GIVEN:KEPT ...] [--moving INDEX=FROM:TO ...]\n");
        return 2;
    }
    plugin = lv2load::descriptor(argv[1], argv[2]);
    if (plugin == nullptr)
        return 1;
    for (const char* s = argv[3]; *s != '\0';) {
        char* end = nullptr;
        base.push_back(std::strtof(s, &end));
        s = *end == ',' ? end + 1 : end;
        if (end == s && *s != '\0')
            return 2;
    }
    controls = static_cast<uint32_t>(base.size());
    for (uint32_t i = 0; i < block * 8; ++i) {
        in[0][i] = i % 2205 == 0 ? 0.9f : static_cast<float>((i * 7919 % 1000) / 1000.0 - 0.5) * 0.1f;
        in[1][i] = i % 3001 == 0 ? -0.8f : static_cast<float>((i * 104729 % 1000) / 1000.0 - 0.5) * 0.1f;
    }

    struct testcase {
        std::string name;
        bool (*run)(const testcase&);
        double a = 0, b = 0, c = 0;
    };
    std::vector<testcase> cases;
    const double rates[][2]
        = {{0, 0}, {-44100, 0}, {NAN, 0}, {INFINITY, 0}, {7999, 0}, {384001, 0}, {8000, 1}, {44100, 1}, {384000, 1}};
    for (const auto& r : rates)
        cases.push_back(
            {"rate " + std::to_string(r[0]), [](const testcase& c) { return rate(c.a, c.b != 0); }, r[0], r[1]});
    cases.push_back({"another rate through the options", [](const testcase&) { return optionsrate(); }});
    const char* ports[] = {"left input", "right input", "left output", "right output", "events input"};
    for (uint32_t port = 0; port < 5; ++port)
        cases.push_back({std::string(ports[port]) + " unconnected",
                         [](const testcase& c) { return unconnected(static_cast<uint32_t>(c.a)); },
                         static_cast<double>(port)});
    cases.push_back({"events beyond their buffer", [](const testcase&) { return oversized(); }});
    cases.push_back({"program of bank 2^25", [](const testcase&) { return programbank(); }});
    cases.push_back({"every control beyond its range or no number", [](const testcase&) { return extremes(); }});
    for (int k = 4; k < argc; ++k) {
        unsigned index = 0;
        if (std::strcmp(argv[k], "--moving") == 0) {
            moving m{};
            if (k + 1 >= argc || std::sscanf(argv[k + 1], "%u=%f:%f", &m.index, &m.from, &m.to) != 3) {
                std::fprintf(stderr, "lv2hostile: --moving takes INDEX=FROM:TO\n");
                return 2;
            }
            movers.push_back(m);
            ++k;
            continue;
        }
        char given[64], keptvalue[64];
        if (std::sscanf(argv[k], "%u=%63[^:]:%63s", &index, given, keptvalue) != 3 || index >= controls) {
            std::fprintf(stderr, "lv2hostile: %s is no INDEX=GIVEN:KEPT\n", argv[k]);
            return 2;
        }
        cases.push_back({std::string("control ") + argv[k],
                         [](const testcase& c) {
                             return kept(static_cast<uint32_t>(c.a), static_cast<float>(c.b), static_cast<float>(c.c));
                         },
                         static_cast<double>(index), std::strtod(given, nullptr), std::strtod(keptvalue, nullptr)});
    }

    for (const badinput& b : badinputs)
        for (size_t move = 0; move <= movers.size(); ++move)
            cases.push_back({std::string("non-finite input: ") + b.name
                                 + (move > 0 ? ", control " + std::to_string(movers[move - 1].index) + " moving" : ""),
                             [](const testcase& c) {
                                 return nonfinite(badinputs[static_cast<size_t>(c.a)], static_cast<size_t>(c.b));
                             },
                             static_cast<double>(&b - badinputs), static_cast<double>(move)});

    const int failures = forked::runall("lv2hostile", cases, [](const testcase& c) { return c.run(c); });
    return failures == 0 ? 0 : 1;
}
