// An effect DLL loaded the way a host loads it: a copy in a folder of its own (a library stays
// loaded until the process ends, so each folder is loaded once per process), beside the
// settings file that its plugininit reads.
#pragma once
#include <windows.h>

#include <string>

namespace plugincopy {

// The folder, made if need be, with no settings file and nothing in its place.
inline std::string freshfolder(const std::string& folder, const std::string& settingsname)
{
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string ini = folder + "\\" + settingsname;
    DeleteFileA(ini.c_str());
    RemoveDirectoryA(ini.c_str());
    return folder;
}

// Copies the DLL into the folder under the given name and loads the copy; 0 on failure.
inline HMODULE load(const std::string& dllpath, const std::string& folder, const std::string& name)
{
    std::string copy = folder + "\\" + name;
    if (!CopyFileA(dllpath.c_str(), copy.c_str(), FALSE))
        return nullptr;
    return LoadLibraryA(copy.c_str());
}

} // namespace plugincopy
