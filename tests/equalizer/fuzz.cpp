// libFuzzer over velbrin's readers. The first byte picks the settings file or a preset, and
// whether the rest is read as it is or decoded as a file is when read (byte-order marks,
// UTF-16, cut lines); the rest is the file. Whatever it holds is designed and run through the filter bank, so that
// every value the reader can produce meets every conversion on the way.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "equalizer/design.h"
#include "equalizer/filterbank.h"
#include "equalizer/instance.h"
#include "equalizer/params.h"
#include "equalizer/settings.h"
#include "common/values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::string_view raw(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string decoded = data[0] & 2 ? settingstext(raw) : std::string();
    std::string_view bytes = data[0] & 2 ? std::string_view(decoded) : raw;
    eqparams p = eq;
    windowplace w = {0, 0};
    if (data[0] & 1) {
        readbrin(bytes, p);
        // What is written reads back as the same values.
        eqparams again = p;
        readbrin(brintext(p), again);
        if (again.lowtext != p.lowtext || again.gaintext != p.gaintext || again.midfreqtext != p.midfreqtext
            || again.order != p.order || again.type != p.type)
            std::abort();
    } else {
        readeqsettings(bytes, p, w);
        eqparams again = p;
        windowplace wagain = w;
        readeqsettings(eqsettingstext(p, w), again, wagain);
        if (again.hightext != p.hightext || wagain.winx != w.winx || wagain.winy != w.winy || again.type != p.type)
            std::abort();
    }
    numericfromtexts(p);
    eq = p; // single-threaded here: no writer lock needed
    designfilters();
    for (int i = 0; i < 16; i++)
        eqbank.process(i % 3 ? 0.5f : -1.0f);
    return 0;
}
