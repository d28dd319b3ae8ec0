// A DLL's export as the function type it really has. GetProcAddress hands back one generic
// pointer type; the cast goes through void* so that no incompatible-function-type cast is
// written at each call.
#pragma once
#include <windows.h>

template <class function>
function exported(HMODULE dll, const char* name)
{
    return reinterpret_cast<function>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}
