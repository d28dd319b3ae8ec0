// Graphic boxes and drawing. PLACEHOLDER until the drawing part is written: the toolkit
// reaches it only through gui/hooks.h.
#pragma once

#include "gui/gui.h"
#include "gui/hooks.h"
