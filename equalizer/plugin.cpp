// velbrin's side of the shell: its settings file, its start values and its sample export.
// The editor is in equalizer/editor.cpp.
#include "common/writerlock.h"
#include "equalizer/description.h"
#include "equalizer/instance.h"
#include "equalizer/params.h"
#include "equalizer/settings.h"
#include "shell/effect.h"
#include "shell/exports.h"

const char settingsname[] = "velbrin.ini";

// The start values from the parameters' table. The design is not run here: until a settings
// file is read every filtered sample is 0.0.
void effectstartup() { eq = eqstartparams(); }

settingsresult loadsettings(const std::string& path) { return loadeqsettings(path) ? settingsread : nosettings; }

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

// velbrin's pluginproc removes its own argument (standard call) on 32-bit Windows.
#if defined(_WIN32) && defined(__i386__)
#define eqstdcall __stdcall
#else
#define eqstdcall
#endif

// The export a host calls for every sample, forwarding to the one bank.
extern "C" float eqstdcall pluginproc(float sample) { return eqbank.process(sample); }

extern "C" float mypluginproc(const float* sample) { return pluginproc(*sample); }
