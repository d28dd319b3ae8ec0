// The echo's benchmark settings: type 1, and types 2 and 3 with four taps on
// (100, 150, 200, 250 ms; volumes 1.0, 0.8, 0.6, 0.4; feedback 0.5 each).
#include "echo/description.h"
#include "echo/settings.h"
#include "host/plughost.h"

namespace {

std::string echoini(int type)
{
    const float vol[5] = {0, 1.0f, 0.8f, 0.6f, 0.4f};
    const float delay[5] = {0, 100, 150, 200, 250};
    echosettings s = readechosettings({}); // every value at its default
    for (int t = 1; t <= 4; t++) {
        s.params.tapvol[t] = vol[t];
        s.params.tapdelay[t] = delay[t];
        s.params.tapfeedback[t] = 0.5f;
        s.params.tapon[t] = 1;
    }
    s.params.echotype = type;
    return echosettingstext(s);
}

std::string label(int type, const char* more)
{
    return "type " + std::to_string(type) + " (" +
           echoparameters()[echotypeparameter].items[type - 1] + ")" + more;
}

} // namespace

std::vector<benchcase> echobenchcases()
{
    return {
        {label(1, ""), "velmora.ini", echoini(1)},
        {label(2, ", 4 taps"), "velmora.ini", echoini(2)},
        {label(3, ", 4 taps"), "velmora.ini", echoini(3)},
    };
}
