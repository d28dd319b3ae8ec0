// The editor thread as a host meets it: one thread per editor, the raise after 7 s, close
// requests that come while the editor is still being built, both effects open at once, fifty
// openings without a leak, and plughost's edit mode.
#include <cmath>

#include "echo/settings.h"
#include "equalizer/settings.h"
#include "host/wav.h"
#include "tests/editors/host.h"
#include "tests/editors/opening.h"
#include "tests/editors/reference.h"

using namespace host;

namespace {

std::string echodefaults() { return echosettingstext(readechosettings("")); }

std::string eqdefaults()
{
    eqparams p{};
    windowplace w{0, 0};
    readeqsettings("", p, w);
    return eqsettingstext(p, w);
}

double seconds()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / f.QuadPart;
}

// Runs a call of a host's control thread, timing it.
double timed(exportproc call)
{
    double start = seconds();
    call();
    return seconds() - start;
}

struct holdings {
    int threads, windows;
    unsigned gdi, handles;
};

holdings now() { return {host::threads(), host::windows(), gdiprobe(), handleprobe()}; }

void expectsameholdings(const holdings& before, const char* when)
{
    // Wine's own helpers may come and go a moment later: give them that moment.
    holdings after = now();
    screen::waitfor([&] {
        after = now();
        return after.threads <= before.threads && after.windows <= before.windows;
    });
    EXPECT_EQ(after.threads, before.threads) << "threads " << when;
    EXPECT_EQ(after.windows, before.windows) << "windows " << when;
    EXPECT_EQ(after.gdi, before.gdi) << "a fresh brush's handle " << when
                                     << " (grows with each GDI object left behind)";
    EXPECT_EQ(after.handles, before.handles)
        << "a fresh event's handle " << when << " (grows with each handle left behind)";
}

} // namespace

// Within 7 s of its start a second startpluginmain does nothing; after 7 s it brings the window
// to the front and returns after its 1.5 s pause. After the user closed the editor, it starts
// a new one.
TEST_CASE(editor_thread_start_and_raise)
{
    std::string b = echodefaults();
    effect e = load(true, "thread-raise", &b);
    EXPECT_TRUE(loaded(e));
    if (!loaded(e))
        return;
    e.plugininit();
    int before = host::threads();
    double opened = seconds();
    HWND win = openeditor(e);
    if (!win)
        return;
    EXPECT_EQ(host::threads(), before + 1) << "one editor thread";

    HWND other = CreateWindowExA(0, "STATIC", "another program", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 500, 400, 300,
                                 200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    input::clickmiddle(other);
    screen::waitfor([&] { return GetForegroundWindow() == other; }, 3000, true);
    EXPECT_TRUE(GetForegroundWindow() == other) << "another window in front";

    double early = timed(e.startpluginmain);
    EXPECT_TRUE(early < 1.0) << "a call within 7 s returned after " << early << " s";
    EXPECT_TRUE(GetForegroundWindow() == other) << "no raise within 7 s";
    EXPECT_EQ(host::threads(), before + 1) << "still one editor thread";

    screen::waitfor([&] { return seconds() - opened > 8.0; }, 10000, true);
    double late = timed(e.startpluginmain);
    std::printf("  raise: startpluginmain returned after %.2f s\n", late);
    EXPECT_TRUE(late >= 1.45) << "the raise pauses 1.5 s, this one " << late << " s";
    EXPECT_TRUE(GetForegroundWindow() == win) << "the editor is in front";
    EXPECT_EQ(host::threads(), before + 1);
    // The raise starts the 7 s again: a call right after it does nothing.
    double after = timed(e.startpluginmain);
    EXPECT_TRUE(after < 1.0) << "a call right after the raise returned after " << after << " s";
    DestroyWindow(other);

    // The user closes it; the next start opens a new editor on a new thread.
    press(control(win, 20));
    EXPECT_TRUE(gone(e));
    screen::waitfor([&] { return host::threads() == before; });
    e.startpluginmain();
    EXPECT_TRUE(ready(e) != nullptr) << "a new editor after the user closed the last";
    e.closepluginmain();
    EXPECT_TRUE(editor(e) == nullptr);
}

// A close request that comes while the editor is still being built is honoured: closepluginmain
// returns, pluginclose ends the editor as soon as its loop starts.
TEST_CASE(editor_close_during_the_build)
{
    for (bool echo : {true, false}) {
        std::string b = echo ? echodefaults() : eqdefaults();
        effect e = load(echo, echo ? "early-close-echo" : "early-close-eq", &b);
        EXPECT_TRUE(loaded(e));
        if (!loaded(e))
            return;
        e.plugininit();
        // Each round the same: after the first, the Wine objects made once per library are
        // in place, and what a round leaves behind would add up from there. Wine hands freed
        // GDI slots back in an order that alternates from one round to the next, so the rounds
        // counted are even in number.
        holdings before{};
        for (int round = 0; round < 5; round++) {
            if (round == 1)
                before = now();
            double took = 0;
            e.startpluginmain();
            bool returned = returnswithin(e.closepluginmain, 10000, &took);
            EXPECT_TRUE(returned) << e.suffix << ": closepluginmain right after startpluginmain hangs";
            if (!returned) {
                e.pluginclose();
                return;
            }
            std::printf("  %s: startpluginmain then closepluginmain: %.2f s\n", e.suffix.c_str(), took);
            EXPECT_TRUE(editor(e) == nullptr) << e.suffix;
        }
        expectsameholdings(before, "after early closepluginmain calls");

        e.startpluginmain();
        e.pluginclose();
        EXPECT_TRUE(screen::waitfor([&] { return host::threads() <= before.threads && editor(e) == nullptr; }))
            << e.suffix << ": pluginclose during the build did not end the editor";
        EXPECT_TRUE(returnswithin(e.closepluginmain, 2000)) << e.suffix;
    }
}

// Both effects in one host: both editors at once (each library registers its window class under
// its own module), each driven and heard, closed in either order without disturbing the other.
TEST_CASE(both_effects_in_one_host)
{
    // Side by side, so that a click on one never lands on the other.
    echosettings es = readechosettings("");
    es.presets.winx = 20;
    es.presets.winy = 20;
    eqparams ep{};
    windowplace ew{0, 0};
    readeqsettings("", ep, ew);
    std::string eb = echosettingstext(es), qb = eqsettingstext(ep, {400, 20});
    effect echo = load(true, "both-echo", &eb), eq = load(false, "both-eq", &qb);
    EXPECT_TRUE(loaded(echo) && loaded(eq));
    if (!loaded(echo) || !loaded(eq))
        return;
    audio a({{&echo, echosample}, {&eq, eqsample}});

    for (int round = 0; round < 2; round++) {
        a.pause();
        echo.plugininit();
        eq.plugininit();
        echo.startpluginmain();
        eq.startpluginmain();
        HWND ewin = ready(echo), qwin = ready(eq);
        EXPECT_TRUE(ewin && qwin) << "both editors open";
        if (!ewin || !qwin) {
            a.resume();
            return;
        }
        if (round == 0) {
            // The two windows were made by two libraries: each its own class under its module.
            EXPECT_TRUE(reinterpret_cast<HMODULE>(GetClassLongPtrA(ewin, GCLP_HMODULE)) == echo.dll);
            EXPECT_TRUE(reinterpret_cast<HMODULE>(GetClassLongPtrA(qwin, GCLP_HMODULE)) == eq.dll);
        }
        echoreference(es.params);
        eqreference(ep);
        a.resume();

        a.pause();
        const char* type = round == 0 ? "serial" : "off";
        EXPECT_TRUE(pick(control(ewin, 24), type));
        es.params.echotype = round == 0 ? 3 : 1;
        echoreference(es.params);
        const char* low = round == 0 ? "-12" : "3";
        EXPECT_TRUE(pick(control(qwin, 5), low));
        ep.lowtext = low;
        eqreference(ep);
        a.resume();
        a.play(30000);
        a.expectsame("both driven");

        // Close one; the other stays, answers and sounds as before; then the other.
        effect& first = round == 0 ? echo : eq;
        effect& second = round == 0 ? eq : echo;
        HWND secondwin = round == 0 ? qwin : ewin;
        first.closepluginmain();
        EXPECT_TRUE(editor(first) == nullptr);
        EXPECT_TRUE(IsWindow(secondwin) && ready(second) == secondwin) << "the other editor is undisturbed";
        a.play(30000);
        a.expectsame("one closed");
        second.closepluginmain();
        EXPECT_TRUE(editor(second) == nullptr);
    }
    echosettings eafter = readechosettings(readbytes(echo.ini));
    EXPECT_EQ(eafter.params.echotype, 1) << "velmora.ini is velmora's";
    eqparams qafter{};
    windowplace w{0, 0};
    readeqsettings(readbytes(eq.ini), qafter, w);
    EXPECT_EQ(qafter.lowtext, std::string("3")) << "velbrin.ini is velbrin's";
}

// Fifty openings and closings, half ended by the host and half by the editor itself, while
// the sound runs: nothing is left behind, nothing hangs, the sound stays right.
TEST_CASE(fifty_editors_leave_nothing_behind)
{
    std::string b = echodefaults();
    effect e = load(true, "fifty", &b);
    EXPECT_TRUE(loaded(e));
    if (!loaded(e))
        return;
    echosettings s = readechosettings(b);
    echoreference(s.params);
    audio a({{&e, echosample}});
    a.pause();
    e.plugininit();
    echoreference(s.params);
    a.resume();

    // One opening first, so that what Wine sets up once for a process's first window is in
    // place before counting.
    e.startpluginmain();
    ready(e);
    e.closepluginmain();
    holdings before = now();
    double started = seconds();
    for (int i = 0; i < 50; i++) {
        e.startpluginmain();
        HWND win = ready(e);
        EXPECT_TRUE(win != nullptr) << "opening " << i;
        if (!win)
            break;
        if (i % 2 == 0) {
            EXPECT_TRUE(returnswithin(e.closepluginmain, 10000)) << "closing " << i;
        } else {
            // Ended by the editor itself: the next startpluginmain releases its thread.
            e.pluginclose();
            EXPECT_TRUE(gone(e)) << "closing " << i;
            screen::waitfor([&] { return host::threads() <= before.threads; });
        }
    }
    e.closepluginmain();
    std::printf("  50 editors opened and closed in %.1f s\n", seconds() - started);
    expectsameholdings(before, "after 50 editors");
    a.play(20000);
    a.expectsame("while 50 editors came and went");
}

namespace {

std::string wavbytes(const std::vector<float>& samples)
{
    std::string path = args().work + "\\header.tmp";
    FILE* f = std::fopen(path.c_str(), "wb");
    writefloatheader(f, samples.size() / 2);
    std::fclose(f);
    std::string b = readbytes(path);
    DeleteFileA(path.c_str());
    b.append(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(float));
    return b;
}

std::vector<float> readwav(const std::string& path, wavinfo& info)
{
    std::vector<float> s;
    FILE* f = std::fopen(path.c_str(), "rb");
    std::string error;
    if (!f)
        return s;
    if (readwavheader(f, info, error)) {
        s.resize(info.frames() * 2);
        s.resize(std::fread(s.data(), sizeof(float), s.size(), f));
    }
    std::fclose(f);
    return s;
}

} // namespace

// plughost edit: the editor open as a host opens it, the sound through the plug-in meanwhile,
// looped at real time; a change lands where the user made it; the output is written at the end.
TEST_CASE(plughost_edit)
{
    echosettings s = readechosettings("");
    s.params.echotype = 1; // "off": the output is the input until the user chooses otherwise
    std::string folder = fullpath(args().work + "\\plughost-edit");
    CreateDirectoryA(folder.c_str(), nullptr);
    CopyFileA(args().velmora.c_str(), (folder + "\\velmora.dll").c_str(), FALSE);
    writebytes(folder + "\\velmora.ini", echosettingstext(s));
    std::vector<float> input = testnoise::noise(2 * 22050, 99); // half a second, looped
    writebytes(folder + "\\in.wav", wavbytes(input));
    DeleteFileA((folder + "\\out.wav").c_str());

    std::string command = "\"" + args().plughost + "\" edit velmora.dll in.wav out.wav";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child;
    EXPECT_TRUE(
        CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &child));
    HWND win = nullptr;
    screen::waitfor(
        [&] {
            for (HWND w : screen::topwindows("GUITARVO")) {
                DWORD process = 0;
                GetWindowThreadProcessId(w, &process);
                if (process == child.dwProcessId)
                    win = w;
            }
            return win != nullptr;
        },
        10000);
    EXPECT_TRUE(win != nullptr) << "plughost edit shows the editor";
    if (win) {
        EXPECT_EQ(screen::text(win), std::string("plughost-edit/velmora.dll"));
        Sleep(1500);
        // The arrow key on the type box chooses the next item, "combine": every tap is on, so
        // the echoes come in from here.
        HWND type = control(win, 24);
        COMBOBOXINFO info = {};
        info.cbSize = sizeof info;
        RECT box;
        GetWindowRect(type, &box);
        input::click(box.left + 10, (box.top + box.bottom) / 2);
        input::key("Down");
        EXPECT_TRUE(screen::waitfor([&] { return SendMessageA(type, CB_GETCURSEL, 0, 0) == 1; })) << "combine chosen";
        Sleep(1500);
        press(control(win, 20));
    }
    bool ended = WaitForSingleObject(child.hProcess, 15000) == WAIT_OBJECT_0;
    EXPECT_TRUE(ended) << "plughost edit ends when the editor closes";
    if (!ended)
        TerminateProcess(child.hProcess, 1);
    DWORD code = 1;
    GetExitCodeProcess(child.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);

    wavinfo info;
    std::vector<float> out = readwav(folder + "\\out.wav", info);
    double length = out.size() / 2 / 44100.0;
    std::printf("  plughost edit wrote %.2f s\n", length);
    EXPECT_TRUE(length > 2.5 && length < 12) << "about the time the editor was open: " << length << " s";
    // Before the change the output is the looped input; after it, the echoes differ.
    size_t first = out.size();
    for (size_t i = 0; i < out.size(); i++)
        if (out[i] != input[i % input.size()]) {
            first = i;
            break;
        }
    double at = first / 2 / 44100.0;
    std::printf("  the change lands at %.2f s of %.2f s\n", at, length);
    EXPECT_TRUE(at > 1.0 && at < length - 0.5) << "the change lands where it was made, not at " << at << " s";
    EXPECT_TRUE(readechosettings(readbytes(folder + "\\velmora.ini")).params.echotype == 2) << "settings written";
}
