// The gallery window and its procedures. Each procedure prints one line: its own name, the
// control that called it (guicontrolname) and what it read from the toolkit.
#include <cstdio>
#include <string>
#include <vector>

#include "gui/gallery/gallery.h"
#include "gui/gui.h"

// Builds the demonstration window and records what its controls report. Controls are registered
// with their procedures, the window is opened, then traps and list contents are added. A procedure
// reads the toolkit's input state or a control, forms one line and hands it to say, which stores,
// prints and displays it; mouse moves go to the status line alone. Quitting only sets a flag,
// which the program's main loop polls.
std::vector<std::string> gallerylog;
bool galleryquit = false;

namespace {

// One vector fills the combo box, selects its first choice and is passed to combogettext in
// comboproc, so a change here reaches all three.
const std::vector<std::string> colours = {"", "red", "green", "blue", "orange"};
const std::vector<std::string> planets = {"mercury", "venus", "earth", "mars", "jupiter"};

void say(const std::string& line)
{
    gallerylog.push_back(line);
    std::printf("%s\n", line.c_str());
    // stdout is block-buffered when it goes to a pipe or file; without the flush a reading program
    // would get the lines late.
    std::fflush(stdout);
    settext("win.status", line);
}

// A click on the push button gives a line starting "helloproc win.hello", followed by the
// notification code.
std::string called(const char* proc)
{
    return std::string(proc) + " " + guicontrolname() + " guinotify=" + std::to_string(guiinput.notify);
}

void helloproc() { say(called("helloproc")); }

// The procedure keeps the state itself and sets the box to match, rather than asking the control.
// It starts false like the unchecked box, so the first call prints checked=1 and the second
// checked=0. Checking the box from elsewhere would put the two out of step.
bool checked = false;
void checkproc()
{
    checked = !checked;
    if (checked)
        guicheck("win.check");
    else
        guiuncheck("win.check");
    say(called("checkproc") + " checked=" + std::to_string(checked));
}

void radioproc()
{
    // Both radio buttons share this procedure, and the caller's name tells them apart; any name
    // but "win.radio1" counts as the second. The other button is unchecked explicitly, which keeps
    // exactly one on.
    bool first = guicontrolname() == "win.radio1";
    if (first) {
        guicheck("win.radio1");
        guiuncheck("win.radio2");
    } else {
        guicheck("win.radio2");
        guiuncheck("win.radio1");
    }
    say(called("radioproc"));
}

void comboproc()
{
    // Starts at 0 so that the line holds a defined number even if the call leaves it untouched.
    int position = 0;
    combogetindex("win.combo", position);
    say(called("comboproc") + " position=" + std::to_string(position) + " text=" + combogettext("win.combo", colours));
}

void listproc()
{
    int position = 0;
    listgetindex("win.list", position);
    say(called("listproc") + " position=" + std::to_string(position) + " text=" + listgettext("win.list"));
}

void editproc() { say(called("editproc") + " text=" + gettext("win.edit")); }

void imageproc() { say(called("imageproc")); }

std::string mouseat(const char* proc)
{
    return std::string(proc) + " x=" + std::to_string(guiinput.mousex) + " y=" + std::to_string(guiinput.mousey);
}

void leftdownproc() { say(mouseat("leftdownproc")); }
void leftupproc() { say(mouseat("leftupproc")); }
void rightdownproc() { say(mouseat("rightdownproc")); }
void rightupproc() { say(mouseat("rightupproc")); }
void moveproc()
{
    // Moves come in floods: only the status line shows them.
    settext("win.status", mouseat("moveproc"));
}

void noticeproc()
{
    guinotice("Every control kind of the toolkit is on this window.", "notice");
    // Printed after guinotice returns, hence "closed".
    say(called("noticeproc") + " closed");
}

void confirmproc()
{
    std::string answer;
    guiconfirm("Do you like it?", "question", answer);
    say(called("confirmproc") + " answer=" + answer);
}

void openproc() { say(called("openproc") + " path=" + guifiledialog("load mora", "*.mora;*.txt,text files")); }

void saveproc() { say(called("saveproc") + " path=" + guifiledialog("save mora", "*.mora")); }

void quitproc()
{
    // The window is not closed from inside its own button's procedure: the main loop sees the flag
    // after guiscan returns, and guiclose follows.
    galleryquit = true;
    say(called("quitproc"));
}

void closeproc()
{
    galleryquit = true;
    // The close box, resizing and keys come through traps on the window, so their lines carry no
    // control name.
    say("closeproc");
}

void resizeproc()
{
    // WM_SIZE packs the client width in the low word and the height in the high word: 0x01200200
    // prints w=512 h=288.
    say("resizeproc w=" + std::to_string(LOWORD(guievent.lparam)) + " h=" + std::to_string(HIWORD(guievent.lparam)));
}

void keyproc() { say("keyproc key=" + std::to_string(guievent.key) + " message=" + std::to_string(guievent.message)); }

} // namespace

void buildgallery(const std::string& folder, int x, int y)
{
    guiinit();
    setwindowcolor(224, 232, 240);
    setstatictextcolor(32, 48, 96);
    seteditbkcolor(255, 255, 224);
    setlistboxbkcolor(240, 255, 240);
    setbuttonfont(DEFAULT_GUI_FONT, 0, 0);

    // The part of a name before the dot is the window the control belongs to; openwindow("win")
    // follows once all of them are registered.
    statictext("win.title", "Every control kind of the toolkit, and its dialogs", 10, 8, 450, 18, 0);
    button("win.hello", "push button", helloproc, 10, 32, 100, 26, 0);
    checkbox("win.check", "check box", checkproc, 120, 35, 100, 20);
    radiobutton("win.radio1", "radio one", radioproc, 230, 35, 100, 20);
    radiobutton("win.radio2", "radio two", radioproc, 340, 35, 100, 20);

    statictext("win.tcombo", "combo box", 10, 68, 120, 16, 0);
    combobox("win.combo", comboproc, 10, 86, 120, 150);
    statictext("win.tlist", "list box", 140, 68, 120, 16, 0);
    listbox("win.list", listproc, 140, 86, 120, 90, 0);
    statictext("win.tedit", "edit box (Enter)", 270, 68, 190, 16, 0);
    editbox("win.edit", "type, then Enter", editproc, 270, 86, 190, 56, 0);

    statictext("win.timages", "icon and bitmap buttons, static icon and bitmap", 10, 184, 450, 16, 0);
    // The file name is appended directly, so the folder's trailing backslash matters: "C:\demo"
    // would give "C:\demogallery.ico".
    iconbutton("win.iconbutton", folder + "gallery.ico", imageproc, 10, 202, 44, 44);
    bmpbutton("win.bmpbutton", folder + "gallery.bmp", imageproc, 62, 202, 44, 44);
    staticicon("win.staticicon", folder + "gallery.ico", 114, 202, 44, 44);
    staticbmp("win.staticbmp", folder + "gallery.bmp", 166, 202, 44, 44);
    // The mouse traps set below refer to this control by name.
    statictext("win.mouse", "mouse traps: click or move here", 220, 202, 240, 44, SS_SUNKEN | SS_CENTER);

    button("win.notice", "notice", noticeproc, 10, 256, 80, 26, 0);
    button("win.confirm", "confirm", confirmproc, 98, 256, 80, 26, 0);
    button("win.open", "open file", openproc, 186, 256, 80, 26, 0);
    button("win.save", "save file", saveproc, 274, 256, 80, 26, 0);
    button("win.quit", "quit", quitproc, 380, 256, 80, 26, 0);

    // Every say writes here. The line ends at row 302, just above galleryfreetop at 306.
    statictext("win.status", "", 10, 286, 450, 16, 0);

    openwindow("win", "gui_tarvo gallery", x, y, 480, galleryheight, WS_OVERLAPPEDWINDOW, 0);
    trapclose("win", closeproc);
    trapresize("win", resizeproc);
    trapkeyboard("win", keyproc);
    trapleftmouse("win.mouse", leftdownproc);
    trapleftmouseup("win.mouse", leftupproc);
    traprightmouse("win.mouse", rightdownproc);
    traprightmouseup("win.mouse", rightupproc);
    trapmovemouse("win.mouse", moveproc);

    // Each list is filled before an entry is selected, since an empty one has nothing to select.
    combofill("win.combo", colours);
    comboselecttext("win.combo", "green", colours);
    listfill("win.list", planets);
    listselect("win.list", 3);
    // Gives the pair one checked button before the first click. The check box is left off to match
    // the flag in checkproc.
    guicheck("win.radio1");
}
