// How the cases open an editor: the editor's loop started and its window awaited, and, with
// the sound running, plugininit and the reference timed so that both take their parameters at
// the same sample.
#pragma once
#include <string>
#include <vector>

#include "tests/editors/host.h"
#include "tests/editors/reference.h"

namespace host {

// The editor's loop started and its window ready; a window that does not come is a failure,
// told with what the case says and the library's folder, which names the case.
inline HWND openeditor(const effect& e, const std::string& what = std::string())
{
    e.startpluginmain();
    HWND win = ready(e);
    EXPECT_TRUE(win != nullptr) << what << " (" << e.folder << ")";
    return win;
}

// A fresh library with these settings bytes, plugininit run (unless init is false), and its
// editor started; ok() says whether its window came.
struct editorsession {
    effect e;
    HWND win = nullptr;
    editorsession(bool echo, const std::string& name, const std::string& settings, bool init = true)
    {
        e = load(echo, name, &settings);
        if (!loaded(e))
            return;
        if (init)
            e.plugininit();
        open();
    }
    void open()
    {
        e.startpluginmain();
        win = ready(e);
    }
    bool ok() const { return win != nullptr; }
    HWND at(int slot) const { return control(win, slot); }
};

// velmora: plugininit while the sound waits, the reference given the same parameters, the
// sound resumed, then the editor opened (the editor's start leaves what is heard alone).
inline HWND openecho(audio& a, const effect& e, const echoparams& p)
{
    a.pause();
    e.plugininit();
    echoreference(p);
    a.resume();
    return openeditor(e);
}

// velbrin: plugininit and the editor's start while the sound waits, since each designs the
// filters again; then the reference given the same parameters and the sound resumed. The
// sound stays paused when the window does not come.
inline HWND openeq(audio& a, const effect& e, const eqparams& p)
{
    a.pause();
    e.plugininit();
    HWND win = openeditor(e);
    if (!win)
        return nullptr;
    eqreference(p);
    a.resume();
    return win;
}

// A fresh library with these settings bytes, the sound running through it beside its
// reference, and its editor opened with plugininit timed as openecho or openeq times it, for
// the parameters p the settings give; ok() says whether the library loaded and its window came.
// A case takes its parts by name: auto& [e, a, win] = session.
struct heardsession {
    effect e;
    audio sound;
    HWND win = nullptr;

    heardsession(const std::string& name, const std::string& settings, const echoparams& p)
        : e(loadchecked(true, name, settings))
        , sound(pairs(e, echosample))
    {
        if (loaded(e))
            win = openecho(sound, e, p);
    }
    heardsession(const std::string& name, const std::string& settings, const eqparams& p)
        : e(loadchecked(false, name, settings))
        , sound(pairs(e, eqsample))
    {
        if (loaded(e))
            win = openeq(sound, e, p);
    }
    bool ok() const { return win != nullptr; }

private:
    static effect loadchecked(bool echo, const std::string& name, const std::string& settings)
    {
        effect e = load(echo, name, &settings);
        EXPECT_TRUE(loaded(e)) << name;
        return e;
    }
    // None when the library did not load: the sound then runs through nothing.
    static std::vector<audio::pair> pairs(const effect& e, float (*reference)(float))
    {
        if (!loaded(e))
            return {};
        return {{&e, reference}};
    }
};

// After a change made while the sound waited (in the editor, and by hand to the reference):
// the sound resumed and heard, every sample of the DLL and its reference alike since the start.
// False once they differ, so that a case stops at its first difference.
inline bool heardalike(audio& a, const char* what)
{
    a.resume();
    a.play(30000);
    a.expectsame(what);
    return a.at(0).mismatches == 0;
}

} // namespace host
