// velbrin's side of the shell: its settings file, its start values and its sample export.
// The editor is in equalizer/editor.cpp.
#include "common/writerlock.h"
#include "equalizer/filterbank.h"
#include "equalizer/params.h"
#include "equalizer/settings.h"
#include "shell/effect.h"
#include "shell/exports.h"

const char settingsname[] = "velbrin.ini";

// The design is not run here: until a settings file is read every filtered sample is 0.0.
void effectstartup() { eqstartup(); }

settingsresult loadsettings(const std::string& path)
{
    return loadeqsettings(path) ? settingsread : nosettings;
}

bool savesettings() { return saveeqsettings(); }

windowplace editorplace()
{
    writeguard guard;
    return eqwindow;
}

void keepeditorplace(windowplace place)
{
    writeguard guard;
    eqwindow = place;
}

extern "C" float mypluginproc(const float* sample)
{
    return pluginproc(*sample);
}
