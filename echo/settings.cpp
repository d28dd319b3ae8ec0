/*
 * Moves settings between the disk and the live parameters and slots, holding the writer lock for
 * the globals but not while a file is read or written.
 */
#include "echo/settings.h"

#include "common/paths.h"
#include "common/values.h"
#include "common/writerlock.h"

echopresets presets = {{}, {}, {}, {}, {}, 1, 0, 0};

bool loadechosettings(const std::string& path)
{
    std::string bytes;
    if (!readfile(path, bytes))
        return false;
    // Parsed into a local, so the lock covers only the assignments and the update.
    echosettings s = readechosettings(bytes);
    writeguard guard;
    echo = s.params;
    presets = s.presets;
    updateecho();
    return true;
}

bool saveechosettings()
{
    std::string path, bytes;
    {
        writeguard guard;
        path = inipath;
        bytes = echosettingstext({echo, presets});
    }
    return replacefile(path, bytes);
}
