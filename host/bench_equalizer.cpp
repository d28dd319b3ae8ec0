// The equalizer's benchmark settings.
#include "plughost.h"

std::vector<benchcase> equalizerbenchcases()
{
    return {};
}
