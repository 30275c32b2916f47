// CSystemLibrary: a system DLL that the program calls only on a user's
// request (the common dialogs, the print spooler), loaded on its first call
// instead of when the process starts: every DLL the loader maps at the start
// runs its own start-up before the program's first line (the spooler's reads
// the printers), whether or not the user ever asks for it.
#pragma once

#include <windows.h>

class CSystemLibrary {
public:
    explicit CSystemLibrary(const char* pszName) : m_pszName(pszName) {}
    CSystemLibrary(const CSystemLibrary&) = delete;
    CSystemLibrary& operator=(const CSystemLibrary&) = delete;

    // The function of that name, the library loaded first if need be;
    // null when the library or the function cannot be had.
    template <class Function> Function* Get(const char* pszProc)
    {
        return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProc(pszProc)));
    }

    FARPROC GetProc(const char* pszProc);

private:
    const char* m_pszName;
    HMODULE m_hModule = nullptr; // kept for the life of the process
};
