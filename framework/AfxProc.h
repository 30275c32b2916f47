// Looking up a function of a library at run time, typed.
#pragma once

#include "framework/AfxTypes.h"

// The function by name, cast to its type; null when the module or the name is missing.
template <typename Fn> Fn AfxGetProc(HMODULE hModule, LPCSTR lpszName)
{
    if (hModule == nullptr)
        return nullptr;
    // Through void*: the entry point's declared type says nothing of its real one.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(hModule, lpszName)));
}
