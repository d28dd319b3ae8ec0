/*
 * Converts the shared parameters to and from preset bytes, each way under one hold of the writer
 * lock.
 */
#include "equalizer/presets.h"

#include "common/writerlock.h"
#include "equalizer/design.h"
#include "equalizer/instance.h"
#include "equalizer/params.h"
#include "equalizer/settings.h"

namespace {

std::string brinnow()
{
    writeguard guard;
    return brintext(eq);
}

void takebrin(std::string_view bytes)
{
    writeguard guard;
    readbrin(bytes, eq);
    // Refreshes the numbers from the new texts before the design.
    numericfromtexts(eq);
    designfilters();
}

} // namespace

const presetkind brinkind = {"brin", brinnow, takebrin};
