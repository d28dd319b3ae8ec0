// What DPF needs to know of velmora at compile time. The URI, the CLAP id and the VST3 class id
// (made from the unique id in plugin.cpp) never change between versions: hosts find sessions'
// plug-ins by them.
#pragma once
#include "common/rates.h"

#define DISTRHO_PLUGIN_NAME "velmora"
#define DISTRHO_PLUGIN_URI "urn:velplugins:velmora"

#ifdef VELPLUGINS_EDITOR
// An editor of its own (formats/velmora/ui.cpp) for the build's own platform (the cross builds
// have none), drawn with NanoVG over OpenGL.
#define DISTRHO_PLUGIN_HAS_UI 1
#define DISTRHO_UI_USE_NANOVG 1
#define DISTRHO_UI_USER_RESIZABLE 1
// The editor reaches the plug-in only through the host, but DPF 1.6 without this splits its VST3
// side into a processor and a separate edit controller, which formats/vst3entry.cpp and hosts
// that take the controller from the component (as our own tests do) do not meet.
#define DISTRHO_PLUGIN_WANT_DIRECT_ACCESS 1
#endif
#define DISTRHO_PLUGIN_IS_RT_SAFE 1
#define DISTRHO_PLUGIN_NUM_INPUTS 2
#define DISTRHO_PLUGIN_NUM_OUTPUTS 2
#define DISTRHO_PLUGIN_WANT_PROGRAMS 1
// The transport, to start afresh where playback starts (formats/velplugin.h).
#define DISTRHO_PLUGIN_WANT_TIMEPOS 1
// The rates an instance is made for (dpf-patches/ refuse others).
#define DISTRHO_PLUGIN_LOWEST_RATE rates::lowest
#define DISTRHO_PLUGIN_HIGHEST_RATE rates::highest

#define DISTRHO_PLUGIN_LV2_CATEGORY "lv2:DelayPlugin"
#define DISTRHO_PLUGIN_VST3_CATEGORIES "Fx|Delay|Stereo"
#define DISTRHO_PLUGIN_CLAP_ID "velplugins.velmora"
#define DISTRHO_PLUGIN_CLAP_FEATURES "audio-effect", "delay", "stereo"
