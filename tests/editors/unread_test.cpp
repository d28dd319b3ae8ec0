// A settings file that another program holds open while plugininit runs: the editor reads it
// again when it opens, and when it still cannot, it closes without writing over it. velbrin
// shows such a file, and a folder in its place, as an empty file: every value at its default.
#include <cstdlib>

#include "common/values.h"
#include "echo/settings.h"
#include "equalizer/settings.h"
#include "tests/editors/host.h"
#include "tests/editors/opening.h"

using namespace host;

namespace {

// The helper program, started on a file: it opens it without sharing and keeps it open until
// released (its standard input is closed).
class holder {
public:
    explicit holder(const std::string& path)
    {
        const char* program = std::getenv("HOLDFILE");
        if (path.empty())
            return;
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE read = nullptr;
        if (!program || !CreatePipe(&read, &write, &inherit, 0))
            return;
        SetHandleInformation(write, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA start = {};
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = read;
        std::string command = "\"" + check::winpath(program) + "\" \"" + path + "\"";
        if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process))
            // Held once another open is refused for its sharing; a Wine program may take a
            // few seconds to start on a busy machine.
            held = screen::waitfor(
                       [&] {
                           if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0)
                               return true; // it could not open the file: held stays false below
                           HANDLE h = CreateFileA(path.c_str(), GENERIC_READ,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                           if (h != INVALID_HANDLE_VALUE) {
                               CloseHandle(h);
                               return false;
                           }
                           return GetLastError() == ERROR_SHARING_VIOLATION;
                       },
                       30000)
                && WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT;
        CloseHandle(read);
    }
    ~holder()
    {
        release();
        if (process.hProcess) {
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
    }
    holder(const holder&) = delete;
    holder& operator=(const holder&) = delete;

    void release()
    {
        if (!write)
            return;
        CloseHandle(write);
        write = nullptr;
        if (process.hProcess)
            WaitForSingleObject(process.hProcess, 10000);
    }

    bool held = false;

private:
    HANDLE write = nullptr;
    PROCESS_INFORMATION process = {};
};

bool checked(HWND box) { return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// velmora's boxes: tap 2's volume, delay, feedback and on box, and the type.
enum { vol2 = 8, delay2, feedback2, echo2, typeslot = 24 };

// velbrin's boxes.
enum { lowslot = 5, midslot, highslot, midfreqslot = 9, eqtypeslot = 11, orderslot = 14, gainslot };

} // namespace

TEST_CASE(echo_unread_settings)
{
    echosettings s = readechosettings("");
    s.params.echotype = 3;
    s.params.tapvol[2] = 0.5f;
    s.params.tapdelay[2] = 1250.0f;
    s.params.tapfeedback[2] = 0.25f;
    s.params.tapon[2] = 0;
    s.presets.presetnum = 3;
    const std::string bytes = echosettingstext(s);

    // Released before the editor opens: it shows the file and writes it back.
    {
        effect e = load(true, "echo-held-then-released", &bytes);
        EXPECT_TRUE(loaded(e));
        if (!loaded(e))
            return;
        holder h(e.ini);
        EXPECT_TRUE(h.held) << "the helper holds " << e.ini;
        EXPECT_EQ(e.plugininit(), 1) << "a file held open cannot be read";
        h.release();
        HWND win = openeditor(e);
        if (!win)
            return;
        EXPECT_EQ(chosen(control(win, typeslot)), std::string("serial"));
        EXPECT_EQ(chosen(control(win, vol2)), std::string("50"));
        EXPECT_EQ(chosen(control(win, delay2)), std::string("1250"));
        EXPECT_EQ(chosen(control(win, feedback2)), std::string("25"));
        EXPECT_TRUE(!checked(control(win, echo2)));
        e.closepluginmain();
        echosettings after = readechosettings(readbytes(e.ini));
        EXPECT_EQ(after.params.echotype, 3);
        EXPECT_EQ(after.params.tapdelay[2], 1250.0f);
        EXPECT_EQ(after.presets.presetnum, 3);
    }

    // Still held as the editor opens, then released while it is open, or held to the end: the
    // editor shows what it has (silence, every tap off), and closing leaves the file as it was,
    // though by then it could be replaced.
    for (bool untilclosed : {false, true}) {
        effect e = load(true, untilclosed ? "echo-held-to-the-end" : "echo-held-while-opening", &bytes);
        if (!loaded(e))
            return;
        holder h(e.ini);
        EXPECT_TRUE(h.held) << "the helper holds " << e.ini;
        EXPECT_EQ(e.plugininit(), 1);
        HWND win = openeditor(e);
        if (!untilclosed)
            h.release();
        if (win) {
            EXPECT_TRUE(chosen(control(win, typeslot)) != "serial") << "nothing was read";
            e.closepluginmain();
        }
        h.release();
        EXPECT_EQ(readbytes(e.ini), bytes)
            << "the settings file was replaced unread" << (untilclosed ? "" : ", released while the editor was open");
        EXPECT_TRUE(!screen::fileexists(e.ini + ".new"));
    }
}

TEST_CASE(equalizer_unread_settings)
{
    eqparams p{};
    windowplace w{0, 0};
    readeqsettings("", p, w);
    p.lowtext = "-7";
    p.midfreqtext = "1500";
    p.gaintext = "-2";
    p.order = 4;
    p.type = 1;
    w = {40, 50};
    const std::string bytes = eqsettingstext(p, w);

    // Released before the editor opens: it shows the file and writes it back.
    {
        effect e = load(false, "eq-held-then-released", &bytes);
        EXPECT_TRUE(loaded(e));
        if (!loaded(e))
            return;
        holder h(e.ini);
        EXPECT_TRUE(h.held) << "the helper holds " << e.ini;
        EXPECT_EQ(e.plugininit(), 1);
        h.release();
        HWND win = openeditor(e);
        if (!win)
            return;
        EXPECT_EQ(chosen(control(win, lowslot)), std::string("-7"));
        EXPECT_EQ(chosen(control(win, midfreqslot)), std::string("1500"));
        EXPECT_EQ(chosen(control(win, gainslot)), std::string("-2"));
        EXPECT_EQ(chosen(control(win, orderslot)), std::string("4"));
        EXPECT_EQ(chosen(control(win, eqtypeslot)), std::string("equal"));
        e.closepluginmain();
        eqparams after{};
        windowplace place{0, 0};
        readeqsettings(readbytes(e.ini), after, place);
        EXPECT_EQ(after.lowtext, "-7");
        EXPECT_EQ(after.order, 4);
    }

    // Held as the editor opens and released while it is open, or a folder in the file's place:
    // the boxes show every default, as for an empty file, and closing leaves what is there as
    // it was.
    const char* const ways[] = {"held", "folder"};
    for (const char* way : ways) {
        bool folder = std::string(way) == "folder";
        effect e = load(false, std::string("eq-unread-") + way, folder ? nullptr : &bytes);
        if (!loaded(e))
            return;
        if (folder)
            CreateDirectoryA(e.ini.c_str(), nullptr);
        holder h(folder ? std::string() : e.ini);
        if (!folder)
            EXPECT_TRUE(h.held) << "the helper holds " << e.ini;
        EXPECT_EQ(e.plugininit(), 1) << way;
        HWND win = openeditor(e, way);
        h.release();
        if (win) {
            const std::pair<int, const char*> shown[]
                = {{lowslot, "0"},  {midslot, "0"},   {highslot, "0"},      {midfreqslot, "800"},
                   {gainslot, "0"}, {orderslot, "1"}, {eqtypeslot, "cross"}};
            for (auto [slot, text] : shown)
                EXPECT_EQ(chosen(control(win, slot)), std::string(text)) << way << ", box " << slot;
            e.closepluginmain();
        }
        h.release();
        if (folder)
            EXPECT_TRUE((GetFileAttributesA(e.ini.c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0) << "the folder is gone";
        else
            EXPECT_EQ(readbytes(e.ini), bytes) << "the settings file was replaced unread";
        EXPECT_TRUE(!screen::fileexists(e.ini + ".new")) << way;
    }
}
