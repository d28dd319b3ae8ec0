// The equalizer's benchmark settings: type 0, and types 1 and 2 at every order 1 to 5, with
// the band gains at +6, 0 and -6 dB and the mid frequency at 800 Hz.
#include "equalizer/description.h"
#include "equalizer/settings.h"
#include "host/plughost.h"

#include <string>

namespace {

std::string equalizerini(int order, int type)
{
    return eqsettingstext(eqbands{"6", "0", "-6", "800", "0", order, type});
}

} // namespace

std::vector<benchcase> equalizerbenchcases()
{
    const std::vector<std::string>& types = eqparameters()[eqtype].items;
    auto typelabel = [&](int type) { return "type " + std::to_string(type) + " (" + types[type] + ")"; };
    std::vector<benchcase> cases = {{typelabel(0), "velbrin.ini", equalizerini(1, 0)}};
    for (int type = 1; type <= 2; type++) {
        for (int order = 1; order <= 5; order++) {
            std::string label = typelabel(type) + ", order " + std::to_string(order);
            cases.push_back({label, "velbrin.ini", equalizerini(order, type)});
        }
    }
    return cases;
}
