// What both editors share besides the loop frame: the window caption, where the preset
// dialogs open, and the toolkit's dialogs as the preset commands ask them.
#pragma once
#include <array>
#include <string>
#include <utility>

#include "common/description.h"
#include "gui/gui.h"
#include "shell/presets.h"

// The last part of the library's folder, "/" and the given file name: "Plugins/velmora.dll".
std::string editorcaption(const std::string& filename);

// The folder "save" beside the library; "" (the current folder) when there is none.
std::string presetfolder();

// The toolkit's file dialog, OK/Cancel question and notice.
const presetdialogs& toolkitdialogs();

// A parameter the window has no place of its own for (one added to the table after the window
// was laid out) gets a row of its own below the window's controls, extrarowheight high, at y:
// its name and a list named control (which the editor fills with the table's texts once the
// window is open), or a box named control for a toggle.
constexpr int extrarowheight = 30;
void extrarow(const parameter& p, const std::string& control, guiproc proc, int y);

// One procedure per parameter index, each calling chosen with its own index (a control's
// procedure takes no argument): indexprocs<chosen>(std::make_integer_sequence<int, count>{}).
template <void (*chosen)(int), int index> void indexproc() { chosen(index); }

template <void (*chosen)(int), int... index>
std::array<guiproc, sizeof...(index)> indexprocs(std::integer_sequence<int, index...>)
{
    return {indexproc<chosen, index>...};
}
