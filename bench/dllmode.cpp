// The plug-in runs from a copy in a folder of its own, so that the benchmark's settings files
// never replace the user's. A loaded plug-in holds on to its own file until its process ends,
// so the benchmark runs in a second plughost process ("bench --copy <copy>") and the first
// removes the folder when it has ended.
#include "bench/dllmode.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/settings.h"
#include "bench/signal.h"
#include "common/paths.h"
#include "common/values.h"
#include "echo/description.h"
#include "echo/engine.h"
#include "equalizer/description.h"
#include "host/plugin.h"
#include "host/widepath.h"

namespace {

using cproc = plugin::cproc;
using stdproc = plugin::stdproc;

// One setting: a settings file written beside the copied plug-in before plugininit.
struct benchcase {
    std::string label;
    std::string inibytes;
};

// "type 3 (serial), 4 taps": the type's list position as the engine numbers it.
std::vector<benchcase> echocases()
{
    const std::vector<std::string>& types = echoparameters()[echotypeparameter].items;
    std::vector<benchcase> cases;
    for (int type = 0; type < static_cast<int>(types.size()); type++)
        cases.push_back({"type " + std::to_string(type + 1) + " (" + types[type] + ")" + (type == 0 ? "" : ", 4 taps"),
                         benchechoini(type)});
    return cases;
}

// Type 0, and types 1 and 2 at every order 1 to 5.
std::vector<benchcase> equalizercases()
{
    const std::vector<std::string>& types = eqparameters()[eqtype].items;
    auto typelabel = [&](int type) { return "type " + std::to_string(type) + " (" + types[type] + ")"; };
    std::vector<benchcase> cases = {{typelabel(0), bencheqini(1, 0)}};
    const parameter& order = eqparameters()[eqorder];
    for (int type = 1; type < static_cast<int>(types.size()); type++)
        for (int o = static_cast<int>(order.min); o <= static_cast<int>(order.max); o++)
            cases.push_back({typelabel(type) + ", order " + std::to_string(o), bencheqini(o, type)});
    return cases;
}

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The call floor: the same call through a pointer, to a function that returns its argument.
__attribute__((noinline)) float __cdecl identityc(float x) { return x; }
__attribute__((noinline)) float __stdcall identitystd(float x) { return x; }

volatile float sink;

template <class proc> double nspersample(proc call, const std::vector<float>& input, int rounds)
{
    double best = 1e30;
    for (int r = 0; r < 3; r++) {
        float acc = 0;
        double start = now();
        for (int k = 0; k < rounds; k++)
            for (float x : input)
                acc += call(x);
        double ns = (now() - start) * 1e9 / (static_cast<double>(rounds) * input.size());
        sink = acc;
        best = std::min(best, ns);
    }
    return best;
}

double measure(const plugin& p, const std::vector<float>& input, int rounds)
{
    // Volatile pointers keep the compiler from calling the floor functions directly.
    if (p.c) {
        cproc volatile call = p.c;
        return nspersample([&](float x) { return call(x); }, input, rounds);
    }
    stdproc volatile call = p.std;
    return nspersample([&](float x) { return call(x); }, input, rounds);
}

// The benchmark proper, on a copy of the plug-in in a folder of plughost's own.
int benchcopy(const std::string& copy)
{
    const std::string folder = utf8text(folderof(widetext(copy)));
    const std::string name = utf8text(nameof(widetext(copy)));
    plugin p;
    if (!loadplugin(copy, p))
        return 1;
    if (!p.init) {
        std::fprintf(stderr, "plughost: %s has no plugininit\n", name.c_str());
        return 1;
    }
    const std::vector<benchcase> cases = p.echo() ? echocases() : equalizercases();

    // A second of the signal, interleaved as the export takes it.
    const std::vector<float> music = interleaved(benchsignal(rates::standard, rates::standard));
    const std::vector<float> silence(music.size(), 0.0f);
    const int rounds = 40; // 3.5 M samples per measurement

    plugin floor;
    floor.c = p.c ? identityc : nullptr;
    floor.std = p.c ? nullptr : identitystd;
    double floorns = measure(floor, music, rounds);

    std::printf("plughost bench %s (%s %s)\n", name.c_str(), p.effect->stdcallsample ? "standard-call" : "C-convention",
                p.effect->sampleexport);
    std::printf("%-34s %12s %12s %10s\n", "case", "music ns", "silence ns", "x floor");
    std::printf("%-34s %12.2f %12s %10.2f\n", "call floor (returns its argument)", floorns, "", 1.0);
    const std::string ini = folder + "\\" + p.effect->settingsname;
    for (const benchcase& c : cases) {
        if (!writefile(ini, c.inibytes) || p.init() != 0) {
            std::fprintf(stderr, "plughost: the plug-in did not read %s\n", p.effect->settingsname);
            return 1;
        }
        double ns = measure(p, music, rounds);
        p.init();
        double quiet = measure(p, silence, rounds);
        std::printf("%-34s %12.2f %12.2f %10.2f\n", c.label.c_str(), ns, quiet, ns / floorns);

        // The one call that takes over a new update (the plug-in rereads its file each time).
        double worst = 0, total = 0;
        const int updates = 200;
        for (int k = 0; k < updates; k++) {
            p.init();
            double start = now();
            sink = p.c ? p.c(music[k]) : p.std(music[k]);
            double us = (now() - start) * 1e6;
            worst = std::max(worst, us);
            total += us;
        }
        std::printf("%-34s first call after an update: worst %.2f us, mean %.2f us\n", "", worst, total / updates);
    }
    return 0;
}

// Every file in the folder, then the folder.
void removefolder(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((folder + L"\\" + found.cFileName).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

BOOL WINAPI outlastinterrupt(DWORD) { return TRUE; }

} // namespace

int benchmode(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[0]) == "--copy")
        return benchcopy(argv[1]);
    if (argc != 1) {
        std::fprintf(stderr, "usage: plughost bench <plugin.dll>\n");
        return 2;
    }
    const std::wstring source = widefullpath(argv[0]);
    wchar_t temp[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring folder
        = std::wstring(temp, n > MAX_PATH ? 0 : n) + L"plughost-bench-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring copy = folder + L"\\" + nameof(source);
    if (!CreateDirectoryW(folder.c_str(), nullptr) || !CopyFileW(source.c_str(), copy.c_str(), TRUE)) {
        std::fprintf(stderr, "plughost: cannot copy %s to %s: %s\n", argv[0], utf8text(copy).c_str(),
                     errortext(GetLastError()).c_str());
        removefolder(folder);
        return 1;
    }

    // Ctrl-C reaches both processes: the benchmark stops, this one stays to clean up.
    SetConsoleCtrlHandler(outlastinterrupt, TRUE);
    std::wstring self = widetext(selfpath());
    std::wstring command = L"\"" + self + L"\" bench --copy \"" + copy + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    for (HANDLE h : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    std::fflush(stdout);
    std::fflush(stderr);
    PROCESS_INFORMATION child{};
    DWORD code = 1;
    if (CreateProcessW(self.c_str(), &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) {
        WaitForSingleObject(child.hProcess, INFINITE);
        GetExitCodeProcess(child.hProcess, &code);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
    } else {
        std::fprintf(stderr, "plughost: cannot start the benchmark: %s\n", errortext(GetLastError()).c_str());
    }
    removefolder(folder);
    return static_cast<int>(code);
}
