/*
 * Adds faces once, indexed by name in m_byName, and re-sorts the vector case-insensitively after
 * each add; RemoveAll empties both.
 */
#include "controls/CFontMruList.h"

#include <algorithm>

bool FaceNameLess(const CFontEntry* a, const CFontEntry* b)
{
    return a->m_strFace.CompareNoCase(b->m_strFace) < 0;
}

void CFontMruList::Add(CFontEntry* pEntry)
{
    // A null entry or a duplicate name leaves both untouched.
    if (pEntry == nullptr || !m_byName.emplace(pEntry->m_strFace.str(), pEntry).second)
        return;
    m_entries.push_back(pEntry);
    Sort();
}

void CFontMruList::RemoveAll()
{
    m_byName.clear();
    m_entries.clear();
}

void CFontMruList::Sort()
{
    std::sort(m_entries.begin(), m_entries.end(), FaceNameLess);
}
