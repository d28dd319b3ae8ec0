// The exports both effect libraries share. Every one uses the C calling convention, except
// velbrin's pluginproc (declared by the equalizer).
#pragma once

extern "C" {
int plugininit();
float mypluginproc(const float* sample);
int pluginmain();
int pluginclose();
int startpluginmain();
int closepluginmain();
}
