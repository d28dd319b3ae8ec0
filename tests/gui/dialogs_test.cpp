// Notices, questions and the file dialogs, met on screen as a user meets them; the file
// dialog's set-up (filter bytes, flags, cut title and folder); guifield, imax and imin.
#include <windows.h>

#include <commdlg.h>

#include <string>
#include <vector>

#include "gui/gui.h"
#include "gui/internal.h"
#include "tests/gui/fixture.h"

using fixture::box;

namespace {

HWND openwin()
{
    openwindow("win", "dialogs", 20, 20, 300, 200, WS_OVERLAPPEDWINDOW, 0);
    return guihandle("win");
}

void needinput()
{
    if (!screen::haveinput())
        check::skip("needs an X screen and xdotool (run it through tests/support/screen/run.sh)");
}

// A text with zero bytes in it, whole.
template <std::size_t n> std::string bytes(const char (&text)[n]) { return std::string(text, n - 1); }

std::string filterof(const filedialogsetup& setup)
{
    // Up to and including the double zero byte.
    std::string bytes;
    for (std::size_t i = 0; i + 1 < sizeof setup.filter; i++) {
        bytes += setup.filter[i];
        if (setup.filter[i] == '\0' && setup.filter[i + 1] == '\0') {
            bytes += '\0';
            break;
        }
    }
    return bytes;
}

std::string visible(const std::string& bytes)
{
    std::string out;
    for (char c : bytes)
        out += c == '\0' ? std::string("|") : std::string(1, c);
    return out;
}

// A folder of this test's own with the given files in it, as a Windows path ending in "\".
std::string freshfolder(const std::string& name, const std::vector<std::string>& files)
{
    std::string folder = currentdirectory() + "\\" + name + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    for (const std::string& file : files) {
        HANDLE h = CreateFileA((folder + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(h);
    }
    return folder;
}

// Answers a file dialog titled caption: types name into its file name field with the
// keyboard after clicking it, then Enter; or, with an empty name, presses Cancel.
struct filedialoganswer {
    std::string caption;
    std::string name;
    std::string okcaption; // what its OK button said
    bool found = false;
};

void answerfiledialog(filedialoganswer& a)
{
    HWND dialog = screen::finddialog(a.caption, 15000);
    a.found = dialog != nullptr;
    if (!dialog)
        return;
    HWND ok = GetDlgItem(dialog, IDOK);
    a.okcaption = screen::plain(screen::text(ok));
    if (a.name.empty()) {
        screen::pressbutton(dialog, "Cancel");
        return;
    }
    HWND field = nullptr;
    screen::waitfor([&] {
        for (HWND c : screen::children(dialog))
            if (lstrcmpiA(screen::classof(c).c_str(), "Edit") == 0 && IsWindowVisible(c))
                field = c;
        return field != nullptr;
    });
    screen::clickmiddle(field);
    screen::key("ctrl+a");
    screen::type(a.name);
    screen::key("Return");
}

// A dialog that the answer did not close (the typing went elsewhere, or Wine refused the name)
// would keep the call under test waiting for ever: after a while every dialog of ours is closed
// as its close box does, so that the call returns and the case fails in seconds. Gives whether
// the dialog had closed of itself.
bool closedby(HWND dialog, int timeout = 10000)
{
    if (dialog && screen::waitfor([&] { return !IsWindow(dialog); }, timeout))
        return true;
    for (int round = 0; round < 50 && !fixture::ourdialogs().empty(); round++) {
        // The innermost first: a box that Wine's dialog shows keeps that dialog disabled.
        std::vector<HWND> open = fixture::ourdialogs();
        for (auto w = open.rbegin(); w != open.rend(); ++w)
            if (IsWindowEnabled(*w))
                PostMessageA(*w, WM_CLOSE, 0, 0);
        Sleep(200);
    }
    return false;
}

// Runs action on this thread and, from another, answers the message box titled caption that it
// shows by pressing button, once look has seen the box whole (its buttons made); were the box
// answered by another thread meanwhile, look could meet a box already gone. Gives what the box
// said; a box that does not close is closed, so that the action returns.
std::vector<box> answeredafter(const std::function<void()>& action, const std::string& caption,
                               const std::function<void(HWND)>& look, const std::string& button)
{
    std::vector<box> seen;
    screen::background user([&] {
        HWND dialog = screen::finddialog(caption);
        if (dialog && screen::waitfor([&] { return screen::findchild(dialog, "Button", button) != nullptr; })) {
            look(dialog);
            seen.push_back({screen::text(dialog), screen::dialogtext(dialog)});
            screen::pressbutton(dialog, button);
        }
        closedby(dialog);
    });
    action();
    user.join();
    return seen;
}

} // namespace

TEST_CASE(a_notice_is_a_task_modal_box_with_one_ok_button)
{
    guiinit();
    HWND window = openwin();
    bool disabled = false, onlyok = false;
    std::vector<box> seen = answeredafter([&] { guinotice("the message\rsecond line", "the title"); }, "the title",
                                          [&](HWND dialog) {
                                              disabled = !IsWindowEnabled(window);
                                              onlyok = !screen::findchild(dialog, "Button", "Cancel");
                                          },
                                          "OK");
    EXPECT_EQ(seen, (std::vector<box>{{"the title", "the message\rsecond line"}}));
    EXPECT_TRUE(disabled) << "the thread's window is disabled while it shows";
    EXPECT_TRUE(onlyok);
    EXPECT_TRUE(IsWindowEnabled(window)) << "and enabled again after";
    guiclose("nomsg");
}

TEST_CASE(guiconfirm_answers_yes_only_for_ok)
{
    guiinit();
    HWND window = openwin();
    std::string answer = "unset";
    bool disabled = false, owned = false;
    std::vector<box> seen = answeredafter([&] { guiconfirm("sure?", "question", answer); }, "question",
                                          [&](HWND dialog) {
                                              disabled = !IsWindowEnabled(window);
                                              owned = GetWindow(dialog, GW_OWNER) == window;
                                          },
                                          "OK");
    EXPECT_EQ(seen, (std::vector<box>{{"question", "sure?"}}));
    EXPECT_TRUE(disabled) << "the window is disabled while the question shows";
    EXPECT_TRUE(owned) << "the toolkit's window owns the question";
    EXPECT_TRUE(IsWindowEnabled(window)) << "and is enabled again after";
    EXPECT_EQ(answer, std::string("yes"));
    fixture::answering([&] { guiconfirm("sure?", "question", answer); }, "Cancel");
    EXPECT_EQ(answer, std::string("no"));
    guiclose("nomsg");
}

TEST_CASE(guiconfirm_closed_with_the_escape_key_answers_no)
{
    needinput();
    guiinit();
    openwin();
    std::string answer = "unset";
    bool shown = false;
    screen::background user([&] {
        HWND dialog = screen::finddialog("escape?");
        shown = dialog != nullptr;
        if (!dialog)
            return;
        screen::clickmiddle(GetDlgItem(dialog, 0xFFFF)); // the focus comes from a click
        screen::key("Escape");
        // Should Escape not reach it, do not leave the test hanging.
        if (!screen::waitfor([&] { return !IsWindow(dialog); }, 5000))
            screen::pressbutton(dialog, "OK");
    });
    guiconfirm("press Escape", "escape?", answer);
    user.join();
    EXPECT_TRUE(shown);
    EXPECT_EQ(answer, std::string("no"));
    guiclose("nomsg");
}

TEST_CASE(guifield_gives_the_nth_field)
{
    struct row {
        const char* text;
        int n;
        const char* separator;
        const char* field;
    };
    const row rows[] = {
        {"a,b,c", 1, ",", "a"}, {"a,b,c", 2, ",", "b"}, {"a,b,c", 3, ",", "c"}, {"a,b,c", 4, ",", ""},
        {"a;b", 2, ";", "b"},   {"a;b", 3, ";", ""},    {"a;b", 0, ";", ""},    {"a--b--c", 2, "--", "b"},
        {"abc", 1, ",", "abc"}, {"", 1, ",", ""},       {",x", 1, ",", ""},     {",x", 2, ",", "x"},
        {"a,,b", 3, ",", "b"},  {"a,b", -1, ",", "a"},  {"a,b", 2, "", ""},
    };
    for (const row& r : rows)
        EXPECT_EQ(guifield(r.text, r.n, r.separator), std::string(r.field))
            << r.text << " n=" << r.n << " separator=" << r.separator;
    EXPECT_EQ(imax(3, -4), 3);
    EXPECT_EQ(imax(-4, 3), 3);
    EXPECT_EQ(imin(3, -4), -4);
    EXPECT_EQ(imin(-2147483647 - 1, 2147483647), -2147483647 - 1);
    EXPECT_EQ(imax(5, 5), 5);
}

TEST_CASE(the_file_dialog_set_up_follows_the_pattern)
{
    std::string here = currentdirectory();
    struct row {
        const char* title;
        std::string pattern;
        std::string filter;
        std::string directory;
        bool save;
        const char* extension; // the default extension, nullptr for none
    };
    const std::vector<row> rows = {
        {"load mora", "*.mora", bytes(" (*.mora)\0*.mora\0All  (*.*)\0*.*\0\0"), here, false, "mora"},
        {"save mora", "*.mora", bytes(" (*.mora)\0*.mora\0All  (*.*)\0*.*\0\0"), here, true, "mora"},
        {"Save mora", "*.mora", bytes(" (*.mora)\0*.mora\0All  (*.*)\0*.*\0\0"), here, false, "mora"},
        {"to be saved", "C:\\presets\\*.brin,presets;*.txt,texts",
         bytes("presets (*.brin)\0*.brin\0texts (*.txt)\0*.txt\0All  (*.*)\0*.*\0\0"), "C:\\presets\\", true, "brin"},
        {"x", "C:\\a\\b\\", bytes("All  (*.*)\0*.*\0\0"), "C:\\a\\b\\", false, nullptr},
        {"x", "", bytes("All  (*.*)\0*.*\0\0"), here, false, nullptr},
        {"x", "*.a;;*.b", bytes(" (*.a)\0*.a\0All  (*.*)\0*.*\0\0"), here, false, "a"},
        {"x", "*.*", bytes(" (*.*)\0*.*\0All  (*.*)\0*.*\0\0"), here, false, nullptr},
        {"x", "data*.txt", bytes(" (data*.txt)\0data*.txt\0All  (*.*)\0*.*\0\0"), here, false, nullptr},
    };
    for (const row& r : rows) {
        filedialogsetup setup;
        EXPECT_TRUE(preparefiledialog(r.title, r.pattern, setup)) << r.pattern;
        EXPECT_EQ(visible(filterof(setup)), visible(r.filter)) << r.pattern;
        EXPECT_EQ(std::string(setup.directory), r.directory) << r.pattern;
        EXPECT_EQ(setup.save, r.save) << r.title;
        const OPENFILENAMEA& d = setup.dialog;
        EXPECT_EQ(d.lStructSize, 76u);
        EXPECT_EQ(d.Flags, r.save ? 0x80800u : 0x81800u) << r.title << ": the save dialog without OFN_FILEMUSTEXIST";
        EXPECT_EQ(d.nFilterIndex, 1u);
        EXPECT_EQ(d.nMaxFile, 261u);
        EXPECT_TRUE(d.lpstrFile == setup.file && setup.file[0] == '\0');
        EXPECT_TRUE(d.hwndOwner == nullptr) << "no toolkit window is open: no owner";
        EXPECT_TRUE(d.lpstrCustomFilter == nullptr && d.lpstrFileTitle == nullptr);
        EXPECT_EQ(std::string(d.lpstrDefExt ? d.lpstrDefExt : "<none>"),
                  std::string(r.extension ? r.extension : "<none>"))
            << r.pattern;
        EXPECT_TRUE(d.lpfnHook == nullptr && d.lpTemplateName == nullptr);
        EXPECT_TRUE(d.hInstance == guisetup.instance);
        EXPECT_EQ(std::string(d.lpstrTitle), std::string(r.title));
        EXPECT_EQ(std::string(d.lpstrInitialDir), r.directory);
    }

    // Title and directory are cut to 31 and 255 characters.
    filedialogsetup setup;
    std::string longtitle(40, 't');
    std::string longfolder = "C:\\" + std::string(300, 'd') + "\\";
    EXPECT_TRUE(preparefiledialog(longtitle + "save", longfolder + "*.x", setup));
    EXPECT_EQ(std::string(setup.title), longtitle.substr(0, 31));
    EXPECT_EQ(std::string(setup.directory), longfolder.substr(0, 255));
    EXPECT_TRUE(setup.save) << "the whole title is searched for \"save\"";
}

TEST_CASE(a_filter_needing_200_bytes_or_more_gives_no_dialog)
{
    // One entry of n pattern characters without description takes " (" + n + ")", a zero,
    // n, a zero; then "All  (*.*)", a zero and "*.*", whose last character sits at 2n + 18.
    auto pattern = [](int n) { return std::string(n, 'p'); };
    for (int n : {80, 90})
        EXPECT_TRUE([&] {
            filedialogsetup s;
            return preparefiledialog("x", pattern(n), s);
        }()) << n;
    EXPECT_TRUE(![&] {
        filedialogsetup s;
        return preparefiledialog("x", pattern(91), s);
    }()) << "last character at 200";
    EXPECT_TRUE(![&] {
        filedialogsetup s;
        return preparefiledialog("x", pattern(5000), s);
    }());
    std::string many;
    for (int i = 0; i < 400; i++)
        many += "*.a" + std::to_string(i) + ",d;";
    EXPECT_TRUE(![&] {
        filedialogsetup s;
        return preparefiledialog("x", many, s);
    }());

    // The real call gives "" at once: no dialog is shown.
    guiinit();
    openwin();
    std::vector<box> seen
        = fixture::answering([&] { EXPECT_EQ(guifiledialog("load", pattern(91)), std::string("")); }, "Cancel");
    EXPECT_EQ(seen, std::vector<box>{});
    guiclose("nomsg");
}

TEST_CASE(the_open_and_save_dialogs_give_the_chosen_path)
{
    needinput();
    guiinit();
    openwin();
    std::string folder = freshfolder("dialogs", {"present.mora"});
    std::string pattern = folder + "*.mora";

    struct row {
        const char* title;
        const char* typed; // "" = Cancel
        std::string result;
        const char* ok;
    };
    const std::vector<row> rows = {
        {"load mora", "present.mora", folder + "present.mora", "Open"},
        {"load mora", "", "", "Open"},
        {"save mora", "new.mora", folder + "new.mora", "Save"},
        {"Save mora", "present.mora", folder + "present.mora", "Open"},
        // The filter's extension is the dialogs' default: a name without it is found, or gets it.
        {"load mora", "present", folder + "present.mora", "Open"},
        {"save mora", "fresh", folder + "fresh.mora", "Save"},
    };
    HWND window = guihandle("win");
    for (const row& r : rows) {
        filedialoganswer a{r.title, r.typed, "", false};
        std::string result;
        bool owned = false, disabled = false, over = false, closed = false;
        {
            screen::background user([&] {
                HWND dialog = screen::finddialog(r.title, 15000);
                owned = dialog && GetWindow(dialog, GW_OWNER) == window;
                disabled = !IsWindowEnabled(window);
                RECT d, w;
                GetWindowRect(dialog, &d);
                GetWindowRect(window, &w);
                POINT middle = {(w.left + w.right) / 2, (w.top + w.bottom) / 2};
                over = PtInRect(&d, middle) != 0;
                answerfiledialog(a);
                closed = closedby(dialog);
            });
            result = guifiledialog(r.title, pattern);
        }
        EXPECT_TRUE(a.found) << r.title;
        EXPECT_TRUE(closed) << r.title << " typed " << r.typed << ": the answer did not close the dialog";
        EXPECT_EQ(a.okcaption, std::string(r.ok)) << r.title;
        EXPECT_EQ(result, r.result) << r.title << " typed " << r.typed;
        EXPECT_TRUE(owned) << r.title << ": the toolkit's window owns the dialog";
        EXPECT_TRUE(disabled) << r.title << ": and is disabled meanwhile";
        EXPECT_TRUE(over) << r.title << ": the dialog opens over it";
        EXPECT_TRUE(IsWindowEnabled(window)) << r.title;
    }
    guiclose("nomsg");
}

TEST_CASE(the_open_dialog_refuses_a_file_that_does_not_exist)
{
    needinput();
    guiinit();
    openwin();
    std::string folder = freshfolder("refuse", {"present.mora"});
    filedialoganswer a{"load mora", "absent.mora", "", false};
    bool refused = false, closed = false;
    std::string result = "unset";
    {
        screen::background user([&] {
            answerfiledialog(a);
            // Wine says so in a message box of its own; then the user gives up.
            HWND dialog = screen::finddialog("load mora");
            screen::waitfor([&] {
                for (HWND w : fixture::ourdialogs())
                    if (w != dialog && GetWindow(w, GW_OWNER) == dialog) {
                        refused = true;
                        screen::pressbutton(w, "OK");
                    }
                return refused;
            });
            screen::waitfor([&] { return fixture::ourdialogs().size() == 1; });
            screen::pressbutton(dialog, "Cancel");
            closed = closedby(dialog);
        });
        result = guifiledialog("load mora", folder + "*.mora");
    }
    EXPECT_TRUE(refused) << "OFN_FILEMUSTEXIST in the open dialog";
    EXPECT_TRUE(closed) << "Cancel closed the dialog";
    EXPECT_EQ(result, std::string(""));
    guiclose("nomsg");
}

int main(int argc, char** argv)
{
    guistartup(GetModuleHandleA(nullptr));
    return check::runall(argc, argv);
}
