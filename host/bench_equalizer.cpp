// The equalizer's benchmark settings: type 0, and types 1 and 2 at every order 1 to 5, with
// the band gains at +6, 0 and -6 dB and the mid frequency at 800 Hz.
#include "equalizer/settings.h"
#include "host/plughost.h"

#include <string>

namespace {

std::string equalizerini(int order, int type)
{
    eqparams p{};
    windowplace w{};
    readeqsettings({}, p, w); // every value at its default
    p.lowtext = "6";
    p.midtext = "0";
    p.hightext = "-6";
    p.midfreqtext = "800";
    p.gaintext = "0";
    p.order = order;
    p.type = type;
    return eqsettingstext(p, w);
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
