// "plughost device": plays the sound library's part for a device plug-in. It fills a device
// record with a request, lets the plug-in look for its device and settle the format, and
// prints what came back:
//
//   plughost device <plugin.dll> [--rate N] [--bits N] [--channels N] [--frames N] [--buffers N]
//
// The request defaults to 44100 Hz, 16 bits, 2 channels, 4 buffers of 1024 frames. The exit
// code is 0 when the plug-in has its device, 1 when it has none (the format is still
// negotiated and printed) or cannot be used, 2 for a malformed command line. The arguments
// come in UTF-8.
#include <windows.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/paths.h"
#include "device/record.h"
#include "host/exported.h"
#include "host/plughost.h"
#include "host/plugin.h"
#include "host/widepath.h"

namespace {

using recordproc = int32_t(__stdcall*)(device_record*);
using plainproc = int32_t(__stdcall*)();
using errorproc = const textdescriptor*(__stdcall*)();
using freeproc = void(__cdecl*)(void*);

struct deviceplugin {
    recordproc isany, init;
    plainproc start, stop, exit;
    errorproc error;
};

bool parseinteger(const char* text, int32_t& value)
{
    const char* end = text + std::strlen(text);
    auto result = std::from_chars(text, end, value);
    return result.ec == std::errc() && result.ptr == end && end != text;
}

struct option {
    const char* name;
    int32_t device_record::*field;
};

const option options[] = {
    {"--rate", &device_record::sample_rate},       {"--bits", &device_record::sample_bits},
    {"--channels", &device_record::channel_count}, {"--frames", &device_record::buffer_frames},
    {"--buffers", &device_record::buffer_count},
};

bool parserequest(int argc, char** argv, device_record& record)
{
    for (int i = 1; i < argc; i += 2) {
        const option* found = nullptr;
        for (const option& o : options)
            if (std::strcmp(argv[i], o.name) == 0)
                found = &o;
        if (!found) {
            std::fprintf(stderr, "plughost: unknown device option %s\n", argv[i]);
            return false;
        }
        if (i + 1 >= argc || !parseinteger(argv[i + 1], record.*found->field)) {
            std::fprintf(stderr, "plughost: %s wants a 32-bit integer\n", argv[i]);
            return false;
        }
    }
    return true;
}

// A name field as text, even if the plug-in left it without its NUL.
std::string name(const char (&field)[64]) { return std::string(field, strnlen(field, sizeof field)); }

// PLUG_ERROR's text, taken over and freed as the sound library would: with the C run-time
// the plug-in allocated it from, whatever run-time plughost itself was built with.
std::string takeerror(const deviceplugin& p)
{
    const textdescriptor* t = p.error();
    if (!t || !t->characters)
        return std::string();
    std::string text(t->characters, t->length & ~temporarytext);
    HMODULE crt = GetModuleHandleA("msvcrt.dll");
    freeproc release = crt ? exported<freeproc>(crt, "free") : nullptr;
    if (release)
        release(t->characters);
    return text;
}

} // namespace

int devicemode(int argc, char** argv)
{
    device_record record{};
    record.sample_rate = 44100;
    record.sample_bits = 16;
    record.channel_count = 2;
    record.buffer_frames = 1024;
    record.buffer_count = 4;
    if (argc < 1 || !parserequest(argc, argv, record)) {
        std::fprintf(stderr,
                     "usage: plughost device <plugin.dll> [--rate N] [--bits N] [--channels N]"
                     " [--frames N] [--buffers N]\n");
        return 2;
    }
    const device_record asked = record;

    // By its full path, as the effect modes load a plug-in.
    HMODULE dll = loaddll(utf8fullpath(argv[0]));
    if (!dll)
        return 1;
    deviceplugin p;
    p.isany = exported<recordproc>(dll, "PLUG_ISANY@4");
    p.init = exported<recordproc>(dll, "PLUG_INIT@4");
    p.start = exported<plainproc>(dll, "PLUG_START@0");
    p.stop = exported<plainproc>(dll, "PLUG_STOP@0");
    p.exit = exported<plainproc>(dll, "PLUG_EXIT@0");
    p.error = exported<errorproc>(dll, "PLUG_ERROR@0");
    if (!p.isany || !p.init || !p.start || !p.stop || !p.exit || !p.error) {
        std::fprintf(stderr, "plughost: %s lacks one of the six PLUG_* exports\n", argv[0]);
        return 1;
    }

    bool present = p.isany(&record) != 0;
    std::printf("%s: offers \"%s\", ", argv[0], name(record.offered_name).c_str());
    if (present)
        std::printf("present\n");
    else
        std::printf("not present: %s\n", takeerror(p).c_str());

    // A device plug-in settles the format whether or not its device is there.
    int32_t initresult = p.init(&record);
    std::printf("asked:   %ld Hz, %ld bits, %ld channels, %ld frames x %ld buffers\n", long(asked.sample_rate),
                long(asked.sample_bits), long(asked.channel_count), long(asked.buffer_frames),
                long(asked.buffer_count));
    std::printf("granted: %ld Hz, %ld bits, %ld channels, %ld frames x %ld buffers\n", long(record.sample_rate),
                long(record.sample_bits), long(record.channel_count), long(record.buffer_frames),
                long(record.buffer_count));
    std::printf("         opened \"%s\", %ld bytes a frame, %ld bytes a buffer, format flag %ld\n",
                name(record.opened_name).c_str(), long(record.frame_bytes), long(record.buffer_bytes),
                long(record.format_flag));
    int32_t started = p.start(), stopped = p.stop(), exited = p.exit();
    std::printf("init %ld, start %ld, stop %ld, exit %ld\n", long(initresult), long(started), long(stopped),
                long(exited));
    return present ? 0 : 1;
}
