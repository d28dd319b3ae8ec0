// velmora's side of the shell: its settings file, its start values and its sample export.
// The editor is in echo/editor.cpp.
#include "common/writerlock.h"
#include "echo/instance.h"
#include "echo/settings.h"
#include "shell/effect.h"
#include "shell/exports.h"

const char settingsname[] = "velmora.ini";

void effectstartup() { echostartup(); }

settingsresult loadsettings(const std::string& path) { return loadechosettings(path) ? settingsread : nosettings; }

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

// The export a host calls for every sample, forwarding to the one engine.
extern "C" float pluginproc(float sample) { return echoinstance.process(sample); }

extern "C" float mypluginproc(const float* sample) { return pluginproc(*sample); }
