// The effects plughost knows, by the name of their DLL.
#pragma once
#include <string>

#include "common/description.h"

// The effect whose DLL is named name ("velmora.dll", in any case, with or without a folder),
// or null.
const effectdescription* effectnamed(const std::string& name);
