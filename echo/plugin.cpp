// velmora's side of the shell: its settings file and its start values.
#include "engine.h"
#include "settings.h"
#include "shell/exports.h"
#include "shell/plugin.h"

const char settingsname[] = "velmora.ini";

void pluginstartup()
{
    echostartup();
}

extern "C" int plugininit()
{
    return loadechosettings(findinipath()) ? 0 : 1;
}

extern "C" float mypluginproc(const float* sample)
{
    return pluginproc(*sample);
}
