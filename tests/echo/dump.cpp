// Runs fixed settings and inputs through the echo and writes the bits of every output, so
// that the native core and velmora.dll under Wine can be compared byte for byte.
// Natively the settings file is read by the core itself; on Windows it is placed beside a
// copy of the DLL and read by plugininit.
//
//   echo_dump [velmora.dll] <output file>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/values.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "echo/settings.h"
#include "common/writerlock.h"
#endif

namespace {

struct tap {
    float vol, delay, feedback;
    int32_t on;
};

std::string settings(int32_t type, const std::vector<tap>& taps)
{
    linewriter out;
    out.integer(200);
    out.integer(100);
    for (const tap& t : taps) {
        out.single(t.vol);
        out.single(t.delay);
        out.single(t.feedback);
        out.integer(t.on);
    }
    for (size_t i = taps.size(); i < 4; i++)
        out.line(" 1\r\n 100\r\n 0.5\r\n 0");
    for (int i = 0; i < 64; i++)
        out.single(0.0f);
    out.integer(1);
    out.integer(type);
    return out.bytes();
}

std::vector<std::string> cases()
{
    const float inf = INFINITY;
    const std::vector<tap> four = {{1.0f, 100, 0.5f, 1}, {0.8f, 150, 0.5f, 1}, {0.6f, 200, 0.5f, 1}, {0.4f, 250, 0.5f, 1}};
    const std::vector<tap> odd = {{2.0f, 25, 0.99f, 1}, {0.37f, 2000, 0.73f, 1}, {1.3f, 10, 0.21f, 1}, {0.9f, 333.3f, 0.5f, 2}};
    const std::vector<tap> wild = {{3.0f, -5, 1.2f, 1}, {inf, 1e30f, 0.5f, 1}, {0.5f, -inf, 0.6f, 1}, {1.0f, 0.05f, 0.999f, 1}};
    const std::vector<tap> silent = {{0.0f, 100, 0.5f, 1}, {0.0f, 120, 0.5f, 1}};
    return {
        settings(1, four),  settings(2, four), settings(3, four), settings(2, odd),
        settings(3, odd),   settings(2, wild), settings(3, wild), settings(2, silent),
        settings(0, four),
    };
}

// Music-like values, then every kind of float but NaN (denormals, infinities, huge).
std::vector<float> input()
{
    std::vector<float> v;
    uint32_t noise = 7;
    for (int i = 0; i < 200000; i++) {
        noise = noise * 1664525 + 1013904223;
        double t = (i / 2) / 44100.0;
        v.push_back(static_cast<float>(0.4 * std::sin(2 * 3.14159265358979 * 440 * t) +
                                       0.1 * ((noise >> 8) / 16777216.0 - 0.5)));
    }
    for (int i = 0; i < 50000; i++) {
        noise = noise * 1664525 + 1013904223;
        uint32_t b = noise ^ (noise >> 13) * 2654435761u;
        float f;
        std::memcpy(&f, &b, 4);
        v.push_back(std::isnan(f) ? 0.0f : f);
    }
    return v;
}

#ifdef _WIN32
using cproc = float(__cdecl*)(float);
std::string folder;
int(__cdecl* init)();
cproc proc;

bool start(const char* dll)
{
    folder = "echo-dump";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string copy = folder + "\\velmora.dll";
    if (!CopyFileA(dll, copy.c_str(), FALSE))
        return false;
    HMODULE m = LoadLibraryA(copy.c_str());
    if (!m)
        return false;
    init = reinterpret_cast<int(__cdecl*)()>(reinterpret_cast<void*>(GetProcAddress(m, "plugininit")));
    proc = reinterpret_cast<cproc>(reinterpret_cast<void*>(GetProcAddress(m, "pluginproc")));
    return init && proc;
}

bool apply(const std::string& ini) { return writefile(folder + "\\velmora.ini", ini) && init() == 0; }
float process(float x) { return proc(x); }
#else
std::string ini; // beside the output file

bool start(const char*)
{
    writeguard guard;
    echostartup();
    return true;
}

bool apply(const std::string& bytes) { return writefile(ini, bytes) && loadechosettings(ini); }
float process(float x) { return pluginproc(x); }
#endif

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    if (argc != 3) {
        std::fprintf(stderr, "usage: echo_dump <velmora.dll> <output>\n");
        return 2;
    }
    std::string dll = argv[1];
    if (!dll.empty() && dll[0] == '/')
        dll = "Z:" + dll;
#else
    if (argc != 2) {
        std::fprintf(stderr, "usage: echo_dump <output>\n");
        return 2;
    }
    std::string dll;
#endif
    if (!start(dll.c_str())) {
        std::fprintf(stderr, "echo_dump: cannot load the echo\n");
        return 1;
    }
#ifndef _WIN32
    ini = std::string(argv[argc - 1]) + ".ini";
#endif
    FILE* out = std::fopen(argv[argc - 1], "wb");
    if (!out)
        return 1;
    const std::vector<float> in = input();
    for (const std::string& c : cases()) {
        if (!apply(c)) {
            std::fprintf(stderr, "echo_dump: the settings were not read\n");
            return 1;
        }
        for (float x : in) {
            float y = process(x);
            uint32_t b;
            std::memcpy(&b, &y, 4);
            if (std::isnan(y))
                b = 0x7FC00000; // a NaN's payload and sign may differ
            std::fwrite(&b, 4, 1, out);
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
