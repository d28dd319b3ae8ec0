// Where an editor window was last closed, in screen pixels: both settings files keep it.
#pragma once
#include <cstdint>

struct windowplace {
    int32_t winx;
    int32_t winy;
};
