// plug-tesh.dll as the sound library sees it: six standard-call exports found by their
// decorated names, a record read and written at fixed byte offsets, and texts in the
// three-word form whose characters the receiver frees with msvcrt's free.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "host/exported.h"
#include "tests/device/cases.h"
#include "tests/support/check.h"
#include "tests/support/pattern.h" // after the runner: it reports with EXPECT_EQ

namespace plugtesh {

using recordproc = int32_t(__stdcall*)(void*);
using plainproc = int32_t(__stdcall*)();
using errorproc = const uint32_t*(__stdcall*)();

struct exports {
    recordproc isany, init;
    plainproc start, stop, exit;
    errorproc error;
};

inline exports dll;

// Loads the library named by the test's first argument; false (and why) if it cannot.
inline bool load(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <plug-tesh.dll> [--only=case]\n", argv[0]);
        return false;
    }
    HMODULE module = LoadLibraryA(check::winpath(argv[1]).c_str());
    if (!module) {
        std::fprintf(stderr, "cannot load %s (Windows error %lu)\n", argv[1], GetLastError());
        return false;
    }
    dll.isany = exported<recordproc>(module, "PLUG_ISANY@4");
    dll.init = exported<recordproc>(module, "PLUG_INIT@4");
    dll.start = exported<plainproc>(module, "PLUG_START@0");
    dll.stop = exported<plainproc>(module, "PLUG_STOP@0");
    dll.exit = exported<plainproc>(module, "PLUG_EXIT@0");
    dll.error = exported<errorproc>(module, "PLUG_ERROR@0");
    if (!dll.isany || !dll.init || !dll.start || !dll.stop || !dll.exit || !dll.error) {
        std::fprintf(stderr, "%s lacks one of the six PLUG_* exports\n", argv[1]);
        return false;
    }
    return true;
}

// A 256-byte record: the 208 bytes of the device record and what lies behind them.
struct record {
    alignas(4) unsigned char bytes[256];

    record() { pattern::fill(bytes, 256); }
    int32_t field(int offset) const
    {
        int32_t v;
        std::memcpy(&v, bytes + offset, 4);
        return v;
    }
    void setfield(int offset, int32_t v) { std::memcpy(bytes + offset, &v, 4); }
    std::string text(int offset) const
    {
        const char* field = reinterpret_cast<const char*>(bytes + offset);
        return std::string(field, strnlen(field, 64));
    }
    // Reports every byte outside the [from, to) ranges that no longer holds the pattern.
    void expectuntouched(const std::vector<std::pair<int, int>>& written, const char* after) const
    {
        pattern::expectuntouched(bytes, 256, written, after);
    }
};

// The C run-time that the receiver frees with; its _msize tells that a block is its own.
struct crt {
    void(__cdecl* free)(void*);
    size_t(__cdecl* msize)(void*);
};

inline crt msvcrt()
{
    HMODULE module = LoadLibraryA("msvcrt.dll");
    return {exported<void(__cdecl*)(void*)>(module, "free"), exported<size_t(__cdecl*)(void*)>(module, "_msize")};
}

// One PLUG_ERROR result, read as the receiver reads it, checked for the form it must have,
// and freed. Returns the text.
inline std::string takeerror()
{
    const uint32_t* words = dll.error();
    EXPECT_TRUE(words != nullptr) << "PLUG_ERROR returned no descriptor";
    if (!words)
        return std::string();
    uint32_t address = words[0], length = words[1], size = words[2];
    EXPECT_EQ(length & 0x80000000u, 0x80000000u) << "the length must mark a temporary text";
    length &= 0x7fffffffu;
    if (address == 0) {
        EXPECT_EQ(length, 0u) << "a text without characters";
        EXPECT_EQ(size, 0u) << "a text without characters";
        return std::string();
    }
    char* characters = reinterpret_cast<char*>(static_cast<uintptr_t>(address));
    std::string text(characters);
    EXPECT_EQ(text.size(), size_t(length)) << "the length word against the NUL-terminated characters";
    EXPECT_EQ(size, length + 1) << "the block holds the characters and the NUL";
    crt c = msvcrt();
    EXPECT_EQ(c.msize(characters), size_t(size)) << "the characters must be a block of msvcrt's malloc";
    c.free(characters);
    return text;
}

} // namespace plugtesh
