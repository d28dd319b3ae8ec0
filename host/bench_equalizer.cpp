// The equalizer's benchmark settings: type 0, and types 1 and 2 at every order 1 to 5, with
// the band gains at +6, 0 and -6 dB and the mid frequency at 800 Hz.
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
    std::vector<benchcase> cases = {{"type 0 (off)", "velbrin.ini", equalizerini(1, 0)}};
    for (int type = 1; type <= 2; type++) {
        for (int order = 1; order <= 5; order++) {
            std::string label = std::string(type == 1 ? "type 1 (equal)" : "type 2 (cross)") + ", order " +
                                std::to_string(order);
            cases.push_back({label, "velbrin.ini", equalizerini(order, type)});
        }
    }
    return cases;
}
