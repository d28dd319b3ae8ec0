#include "plughost.h"

#include <cstdio>

int devicemode(int, char**)
{
    std::fprintf(stderr, "plughost: the device mode is not built yet\n");
    return 2;
}
