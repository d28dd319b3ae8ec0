// The echo's benchmark settings: type 1, and types 2 and 3 with four taps on
// (100, 150, 200, 250 ms; volumes 1.0, 0.8, 0.6, 0.4; feedback 0.5 each).
#include "plughost.h"

#include "shell/values.h"

namespace {

std::string echoini(int type)
{
    const float vol[5] = {0, 1.0f, 0.8f, 0.6f, 0.4f};
    const float delay[5] = {0, 100, 150, 200, 250};
    linewriter out;
    out.integer(200);
    out.integer(100);
    for (int t = 1; t <= 4; t++) {
        out.single(vol[t]);
        out.single(delay[t]);
        out.single(0.5f);
        out.integer(1);
    }
    for (int i = 0; i < 16; i++) {
        out.single(1.0f);
        out.single(100.0f);
        out.single(0.5f);
        out.single(0.0f);
    }
    out.integer(1);
    out.integer(type);
    for (int slot = 1; slot <= 4; slot++)
        out.integer(1);
    return out.bytes();
}

} // namespace

std::vector<benchcase> echobenchcases()
{
    return {
        {"type 1 (off)", "velmora.ini", echoini(1)},
        {"type 2 (combine), 4 taps", "velmora.ini", echoini(2)},
        {"type 3 (serial), 4 taps", "velmora.ini", echoini(3)},
    };
}
