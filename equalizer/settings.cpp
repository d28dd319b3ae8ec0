/*
 * Moves the equalizer's settings and presets between files and the live values. A load reads its
 * file before taking the writer lock, parses into copies, derives the numbers from the texts,
 * stores the copies and redesigns the filters. A save makes its text under the lock and writes it
 * after the lock is released.
 */
#include "equalizer/settings.h"

#include "equalizer/design.h"
#include "equalizer/instance.h"
#include "common/paths.h"
#include "common/values.h"
#include "common/writerlock.h"

windowplace eqwindow = {0, 0};

bool loadeqsettings(const std::string& path)
{
    std::string bytes;
    fileread result = readstart(path, bytes);
    if (result != fileread::read) {
        if (result == fileread::missing) {
            writeguard guard;
            eq.outgain = 1.0f;
            applyoutgain();
        }
        return false;
    }
    writeguard guard;
    eqparams p = eq;
    windowplace w = eqwindow;
    readeqsettings(bytes, p, w);
    numericfromtexts(p);
    eq = p;
    eqwindow = w;
    designfilters();
    return true;
}

bool saveeqsettings()
{
    std::string path, bytes;
    {
        writeguard guard;
        path = inipath;
        bytes = eqsettingstext(eq, eqwindow);
    }
    return replacefile(path, bytes);
}

bool loadbrin(const std::string& path)
{
    std::string bytes;
    if (!readfile(path, bytes))
        return false;
    writeguard guard;
    // Starts from the live values, so that the fields readbrin leaves alone survive the assignment
    // back.
    eqparams p = eq;
    readbrin(bytes, p);
    numericfromtexts(p);
    eq = p;
    designfilters();
    return true;
}

bool savebrin(const std::string& path)
{
    std::string bytes;
    {
        writeguard guard;
        bytes = brintext(eq);
    }
    return writefile(path, bytes);
}
