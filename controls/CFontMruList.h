// CFontMruList: a list of recently used font faces that font list boxes show
// above their full list: private to one box, shared by the boxes that use one
// name, or the one global list. Its faces are kept in name order. The font
// registry owns the entries; the list only points at them.
#pragma once

#include "controls/CFontEntry.h"

#include <map>
#include <string>
#include <vector>

class CWnd;

class CFontMruList {
public:
    enum { KIND_GLOBAL = 0, KIND_NAMED = 1, KIND_PRIVATE = 3 };

    CFontMruList(int nKind, LPCSTR lpszName) : m_nKind(nKind), m_strName(lpszName) {}

    // Adds a face (once) and keeps the list in name order.
    void Add(CFontEntry* pEntry);
    void RemoveAll();
    void Sort();
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    CFontEntry* GetEntry(int nIndex) const { return m_entries[static_cast<size_t>(nIndex)]; }
    bool Contains(LPCSTR lpszFace) const { return m_byName.count(lpszFace) != 0; }

    std::map<std::string, CFontEntry*> m_byName;
    std::vector<CFontEntry*> m_entries;
    int m_nKind;
    CString m_strName;
    std::vector<CWnd*> m_boxes; // the list boxes attached, owned by their parents
};

// Case-insensitive, double-byte-aware order of face names.
bool FaceNameLess(const CFontEntry* a, const CFontEntry* b);
