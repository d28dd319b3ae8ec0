// velbrin's side of the shell: its settings file, its start values and its sample exports.
#include "filterbank.h"
#include "params.h"
#include "settings.h"
#include "shell/exports.h"
#include "shell/plugin.h"

const char settingsname[] = "velbrin.ini";

void pluginstartup()
{
    eqstartup();
}

extern "C" int plugininit()
{
    return loadeqsettings(findinipath());
}

extern "C" float mypluginproc(const float* sample)
{
    return pluginproc(*sample);
}
