/*
 * Turns the live parameters into preset text and back under the writer lock; a load ends in
 * updateecho.
 */
#include "echo/presets.h"

#include "common/writerlock.h"
#include "echo/instance.h"
#include "echo/settings.h"

namespace {

std::string moranow()
{
    writeguard guard;
    return moratext(echo);
}

void takemora(std::string_view bytes)
{
    writeguard guard;
    readmora(bytes, echo);
    updateecho();
}

} // namespace

const presetkind morakind = {"mora", moranow, takemora};
