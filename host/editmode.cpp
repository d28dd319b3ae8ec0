// plughost's edit mode. It loads the plug-in, calls plugininit and startpluginmain, and waits
// until the editor's window has come and gone; then closepluginmain. With files, a second
// thread runs the input through pluginproc meanwhile, looping it and paced at real time, so
// that each change lands in the output where the user made it. The output goes through a
// temporary file, put in place only when whole (host/outfile.h).
#include "host/editmode.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/paths.h"
#include "host/exported.h"
#include "host/outfile.h"
#include "host/plugin.h"
#include "host/wav.h"
#include "host/widepath.h"

namespace {

// The effect, loaded as every mode loads it, and the exports that open and close its editor.
struct editedplugin {
    plugin effect;
    plugin::initproc start = nullptr;
    plugin::initproc close = nullptr;
};

// The audio side: reads the input block by block, starting again at its first sample when it
// ends, and writes what the plug-in made of it.
struct soundrun {
    const editedplugin* plugin = nullptr;
    FILE* in = nullptr;
    outfile* out = nullptr;
    wavinfo info;
    std::atomic<bool> stop{false};
    uint64_t frames = 0; // written so far
    std::string error;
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
                if (_fseeki64(run.in, static_cast<long long>(run.info.datastart), SEEK_SET) != 0)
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
            run.error = "reading the input failed";
            return 0;
        }
        if (run.frames + got > maxfloatframes) {
            run.error = "the output has reached the most a WAV file holds; it ends there";
            return 0;
        }
        tofloats(raw.data(), got * 2, run.info, samples.data());
        for (float& x : samples)
            x = run.plugin->effect(x);
        if (!writeout(*run.out, samples.data(), samples.size() * sizeof(float))) {
            run.error = run.out->error;
            return 0;
        }
        run.frames += got;
        // Real time: the next block is due when the sound so far has been played.
        QueryPerformanceCounter(&now);
        double ahead = static_cast<double>(run.frames) / 44100.0
            - static_cast<double>(now.QuadPart - start.QuadPart) / frequency.QuadPart;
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

struct closer {
    void operator()(FILE* f) const { std::fclose(f); }
};

} // namespace

int editmode(int argc, char** argv)
{
    if (argc != 1 && argc != 3) {
        std::fprintf(stderr, "usage: plughost edit <plugin.dll> [in.wav out.wav]\n");
        return 2;
    }
    const bool sound = argc == 3;
    const std::string dllpath = utf8fullpath(argv[0]);
    soundrun run;
    std::unique_ptr<FILE, closer> in;
    if (sound) {
        in.reset(openfile(argv[1], L"rb"));
        if (!in) {
            std::fprintf(stderr, "plughost: cannot open %s\n", argv[1]);
            return 1;
        }
        std::string error;
        if (!readwavheader(in.get(), run.info, error) || run.info.frames() == 0) {
            std::fprintf(stderr, "plughost: %s: %s\n", argv[1],
                         error.empty() ? "the file holds no sound" : error.c_str());
            return 1;
        }
        run.in = in.get();
    }

    editedplugin edited;
    if (!loadplugin(dllpath, edited.effect))
        return 1;
    edited.start = exported<plugin::initproc>(edited.effect.dll, "startpluginmain");
    edited.close = exported<plugin::initproc>(edited.effect.dll, "closepluginmain");
    if (!edited.effect.init || !edited.start || !edited.close) {
        std::fprintf(stderr, "plughost: %s is no effect plug-in with an editor\n", dllpath.c_str());
        return 1;
    }

    outfile out;
    if (sound) {
        const std::string settings = settingspath(dllpath, edited.effect);
        std::string conflict = outputconflict(
            argv[2], {{argv[1], "the input"}, {dllpath, "the plug-in"}, {settings, "the plug-in's settings file"}});
        if (!conflict.empty()) {
            std::fprintf(stderr, "plughost: the output %s %s; name another output\n", argv[2], conflict.c_str());
            return 1;
        }
        // The header is written again at the end, with the frames there really were.
        const std::string header = floatheader(0);
        if (!createout(out, argv[2]) || !writeout(out, header.data(), header.size())) {
            std::fprintf(stderr, "plughost: %s; %s was not written\n", out.error.c_str(), argv[2]);
            return 1;
        }
        run.out = &out;
        run.plugin = &edited;
    }
    if (edited.effect.init() != 0)
        std::fprintf(stderr,
                     "plughost: no settings file beside the plug-in yet; the editor "
                     "writes one when it closes\n");

    HANDLE thread = sound ? CreateThread(nullptr, 0, soundthread, &run, 0, nullptr) : nullptr;
    edited.start();
    // The editor is open from its window's arrival to its departure.
    for (int i = 0; i < 300 && !editorshown(); i++)
        Sleep(100);
    if (!editorshown())
        std::fprintf(stderr, "plughost: the editor window did not open\n");
    while (editorshown())
        Sleep(100);
    edited.close();
    if (!sound)
        return 0;

    run.stop.store(true);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    if (!run.error.empty())
        std::fprintf(stderr, "plughost: %s\n", run.error.c_str());
    const std::string header = floatheader(run.frames);
    LARGE_INTEGER origin = {};
    DWORD written = 0;
    if (!SetFilePointerEx(out.handle, origin, nullptr, FILE_BEGIN)
        || !WriteFile(out.handle, header.data(), static_cast<DWORD>(header.size()), &written, nullptr)
        || written != header.size() || !commitout(out)) {
        std::fprintf(stderr, "plughost: %s; %s was not written\n",
                     out.error.empty() ? "writing the header failed" : out.error.c_str(), argv[2]);
        return 1;
    }
    std::fprintf(stderr, "plughost: %.1f s of sound written to %s\n", run.frames / 44100.0, argv[2]);
    return 0;
}
