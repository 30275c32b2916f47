/*
 * Loads the named library on first lookup, then finds its functions.
 */
#include "framework/CSystemLibrary.h"

FARPROC CSystemLibrary::GetProc(const char* pszProc)
{
    if (m_hModule == nullptr)
        m_hModule = ::LoadLibraryA(m_pszName);
    return m_hModule != nullptr ? ::GetProcAddress(m_hModule, pszProc) : nullptr;
}
