// A DLL's export as the function type it really has. GetProcAddress hands back one generic
// pointer type; the cast goes through void* so that no incompatible-function-type cast is
// written at each call.
#pragma once
#include <windows.h>

#include <string>

template <class function> function exported(HMODULE dll, const char* name)
{
    return reinterpret_cast<function>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

// The name the DLL's export table gives it ("velmora.dll"), which a renamed copy keeps; empty
// when it exports nothing.
inline std::string exportname(HMODULE dll)
{
    const auto* base = reinterpret_cast<const unsigned char*>(dll);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (dir.VirtualAddress == 0 || dir.Size == 0)
        return {};
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    return exports->Name ? reinterpret_cast<const char*>(base + exports->Name) : "";
}
