// velmora's side of the shell: its settings file, its start values and its sample export.
// The editor is in echo/editor.cpp.
#include "common/writerlock.h"
#include "echo/engine.h"
#include "echo/settings.h"
#include "shell/effect.h"
#include "shell/exports.h"

const char settingsname[] = "velmora.ini";

void effectstartup() { echostartup(); }

settingsresult loadsettings(const std::string& path)
{
    return loadechosettings(path) ? settingsread : nosettings;
}

bool savesettings() { return saveechosettings(); }

windowplace editorplace()
{
    writeguard guard;
    return {presets.winx, presets.winy};
}

void keepeditorplace(windowplace place)
{
    writeguard guard;
    presets.winx = place.winx;
    presets.winy = place.winy;
}

extern "C" float mypluginproc(const float* sample)
{
    return pluginproc(*sample);
}
