// Any bytes as a settings file, a preset file and a single value: the readers never fail
// and reach no undefined behaviour; what they read is written and read again. The bytes also
// pass through the decoding a file gets when it is read, which keeps every line within its
// limit and no more lines than the limit.
#include "echo/settings.h"
#include "common/values.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    echosettings s = readechosettings(bytes);
    readechosettings(echosettingstext(s));
    echoparams p{};
    readmora(bytes, p);
    readmora(moratext(p), p);
    const std::string text = settingstext(bytes);
    readechosettings(text);
    size_t lines = 0;
    for (linereader decoded(text); !decoded.atend(); lines++)
        if (decoded.next().size() > settingslinelimit)
            std::abort();
    if (lines > settingslines + 1)
        std::abort();
    linereader in(bytes);
    while (!in.atend()) {
        std::string_view line = in.next();
        textinteger(line);
        formatsingle(textsingle(line));
        doubletext(textvalue(line));
    }
    return 0;
}
