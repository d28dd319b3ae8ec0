// plughost's edit mode. It loads the plug-in, calls plugininit and startpluginmain, and waits
// until the editor's window has come and gone; then closepluginmain. With files, a second
// thread runs the input through pluginproc meanwhile, looping it and paced at real time, so
// that each change lands in the output where the user made it.
#include "host/editmode.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "host/exported.h"
#include "host/wav.h"

namespace {

using cproc = float(__cdecl*)(float);
using stdproc = float(__stdcall*)(float);
using exportproc = int(__cdecl*)();

struct editedplugin {
    exportproc init = nullptr;
    exportproc start = nullptr;
    exportproc close = nullptr;
    cproc c = nullptr;
    stdproc std = nullptr;
    float process(float x) const { return c ? c(x) : std(x); }
};

// The audio side: reads the input block by block, starting again at its first sample when it
// ends, and writes what the plug-in made of it.
struct soundrun {
    const editedplugin* plugin = nullptr;
    FILE* in = nullptr;
    FILE* out = nullptr;
    wavinfo info;
    std::atomic<bool> stop{false};
    uint64_t frames = 0; // written so far
    bool failed = false;
};

constexpr size_t blockframes = 441; // 10 ms

DWORD WINAPI soundthread(void* param)
{
    soundrun& run = *static_cast<soundrun*>(param);
    const size_t framebytes = static_cast<size_t>(run.info.bits / 8) * 2;
    std::vector<unsigned char> raw(blockframes * framebytes);
    std::vector<float> samples(blockframes * 2);
    uint64_t left = run.info.frames();
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    while (!run.stop.load()) {
        size_t got = 0;
        while (got < blockframes) {
            if (left == 0) {
                // Looping: back to the first sample.
                if (std::fseek(run.in, static_cast<long>(run.info.datastart), SEEK_SET) != 0)
                    break;
                left = run.info.frames();
            }
            size_t want = static_cast<size_t>(std::min<uint64_t>(blockframes - got, left));
            size_t n = std::fread(raw.data() + got * framebytes, framebytes, want, run.in);
            if (n == 0)
                break;
            got += n;
            left -= n;
        }
        if (got < blockframes) {
            run.failed = true;
            return 0;
        }
        tofloats(raw.data(), got * 2, run.info, samples.data());
        for (float& x : samples)
            x = run.plugin->process(x);
        if (std::fwrite(samples.data(), sizeof(float), samples.size(), run.out) != samples.size()) {
            run.failed = true;
            return 0;
        }
        run.frames += got;
        // Real time: the block after this one is due when the sound so far has been played.
        QueryPerformanceCounter(&now);
        double ahead = static_cast<double>(run.frames) / 44100.0 -
                       static_cast<double>(now.QuadPart - start.QuadPart) / frequency.QuadPart;
        if (ahead > 0.001)
            Sleep(static_cast<DWORD>(ahead * 1000));
    }
    return 0;
}

struct windowsearch {
    DWORD process;
    bool found;
};

BOOL CALLBACK findeditor(HWND window, LPARAM param)
{
    auto* s = reinterpret_cast<windowsearch*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    if (process == s->process && std::string(name) == "GUITARVO" && IsWindowVisible(window)) {
        s->found = true;
        return FALSE;
    }
    return TRUE;
}

// Whether this process shows an editor window (the toolkit's window class).
bool editorshown()
{
    windowsearch s = {GetCurrentProcessId(), false};
    EnumWindows(findeditor, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

std::string fullpath(const char* path)
{
    char buf[MAX_PATH * 4];
    DWORD n = GetFullPathNameA(path, sizeof buf, buf, nullptr);
    return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string(path);
}

// The same file, whatever the spelling of its path.
bool samefile(const std::string& a, const std::string& b)
{
    auto identity = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        HANDLE f = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (f == INVALID_HANDLE_VALUE)
            return false;
        bool ok = GetFileInformationByHandle(f, &info);
        CloseHandle(f);
        return ok;
    };
    BY_HANDLE_FILE_INFORMATION x, y;
    return identity(a, x) && identity(b, y) && x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

} // namespace

int editmode(int argc, char** argv)
{
    if (argc != 1 && argc != 3) {
        std::fprintf(stderr, "usage: plughost edit <plugin.dll> [in.wav out.wav]\n");
        return 2;
    }
    const bool sound = argc == 3;
    soundrun run;
    std::string outpath, partpath;
    if (sound) {
        outpath = fullpath(argv[2]);
        partpath = outpath + ".part";
        if (samefile(argv[1], argv[2])) {
            std::fprintf(stderr, "plughost: %s is the input itself; name another output\n", argv[2]);
            return 1;
        }
        run.in = std::fopen(argv[1], "rb");
        if (!run.in) {
            std::fprintf(stderr, "plughost: cannot open %s\n", argv[1]);
            return 1;
        }
        std::string error;
        if (!readwavheader(run.in, run.info, error) || run.info.frames() == 0) {
            std::fprintf(stderr, "plughost: %s: %s\n", argv[1],
                         error.empty() ? "the file holds no sound" : error.c_str());
            std::fclose(run.in);
            return 1;
        }
    }

    std::string pluginpath = fullpath(argv[0]);
    HMODULE dll = LoadLibraryA(pluginpath.c_str());
    if (!dll) {
        std::fprintf(stderr, "plughost: cannot load %s (Windows error %lu)\n", pluginpath.c_str(),
                     GetLastError());
        return 1;
    }
    editedplugin plugin;
    plugin.init = exported<exportproc>(dll, "plugininit");
    plugin.start = exported<exportproc>(dll, "startpluginmain");
    plugin.close = exported<exportproc>(dll, "closepluginmain");
    plugin.c = exported<cproc>(dll, "pluginproc");
    if (!plugin.c)
        plugin.std = exported<stdproc>(dll, "pluginproc@4");
    if (!plugin.init || !plugin.start || !plugin.close || (!plugin.c && !plugin.std)) {
        std::fprintf(stderr, "plughost: %s is no effect plug-in with an editor\n", pluginpath.c_str());
        return 1;
    }
    if (plugin.init() != 0)
        std::fprintf(stderr, "plughost: no settings file beside the plug-in yet; the editor "
                             "writes one when it closes\n");

    HANDLE thread = nullptr;
    if (sound) {
        run.plugin = &plugin;
        run.out = std::fopen(partpath.c_str(), "wb");
        if (!run.out) {
            std::fprintf(stderr, "plughost: cannot write %s\n", partpath.c_str());
            return 1;
        }
        writefloatheader(run.out, 0);
        thread = CreateThread(nullptr, 0, soundthread, &run, 0, nullptr);
    }

    plugin.start();
    // The editor is open from its window's arrival to its departure.
    for (int i = 0; i < 300 && !editorshown(); i++)
        Sleep(100);
    if (!editorshown())
        std::fprintf(stderr, "plughost: the editor window did not open\n");
    while (editorshown())
        Sleep(100);
    plugin.close();

    if (!sound)
        return 0;
    run.stop.store(true);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    std::fclose(run.in);
    bool ok = !run.failed && std::fseek(run.out, 0, SEEK_SET) == 0;
    if (ok)
        writefloatheader(run.out, run.frames);
    ok = !std::ferror(run.out) && ok;
    ok = std::fclose(run.out) == 0 && ok;
    if (!ok || !MoveFileExA(partpath.c_str(), outpath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(partpath.c_str());
        std::fprintf(stderr, "plughost: writing %s failed\n", outpath.c_str());
        return 1;
    }
    std::fprintf(stderr, "plughost: %.1f s of sound written to %s\n", run.frames / 44100.0,
                 outpath.c_str());
    return 0;
}
