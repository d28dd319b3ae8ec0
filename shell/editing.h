// What both editors share besides the loop frame: the window caption, where the preset
// dialogs open, and the toolkit's dialogs as the preset commands ask them.
#pragma once
#include <string>

#include "shell/presets.h"

// The last part of the library's folder, "/" and the given file name: "Plugins/velmora.dll".
std::string editorcaption(const std::string& filename);

// The folder "save" beside the library; "" (the current folder) when there is none.
std::string presetfolder();

// The toolkit's file dialog, OK/Cancel question and notice.
const presetdialogs& toolkitdialogs();
