/*
 * Matches the file name of a path, lowercased in ASCII, against the two effects' dllname.
 */
#include "host/effects.h"

#include "echo/description.h"
#include "equalizer/description.h"

namespace {

std::string lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

const effectdescription* effectnamed(const std::string& name)
{
    // Without a separator, npos + 1 wraps to 0 and the whole name is kept.
    const std::string file = lower(name.substr(name.find_last_of("\\/") + 1));
    for (const effectdescription* e : {&echodescription(), &eqdescription()})
        if (file == e->dllname)
            return e;
    return nullptr;
}
