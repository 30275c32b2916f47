// CMap: the framework's associative container with MFC's Lookup/SetAt and
// POSITION iteration. Keys are kept ordered, so iteration order is the key
// order; a POSITION stays valid until its entry is removed.
#pragma once

#include "framework/AfxTypes.h"
#include "framework/CObject.h"
#include "framework/CString.h"

#include <map>

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE> class CMap : public CObject {
public:
    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_map.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_map.empty(); }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        auto it = m_map.find(key);
        if (it == m_map.end())
            return FALSE;
        rValue = it->second;
        return TRUE;
    }
    VALUE& operator[](ARG_KEY key) { return m_map[key]; }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { m_map[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key) { return m_map.erase(key) > 0; }
    void RemoveAll() { m_map.clear(); }

    POSITION GetStartPosition() const { return ToPosition(m_map.begin()); }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        auto* entry = reinterpret_cast<const typename Map::value_type*>(rNextPosition);
        ASSERT(entry != nullptr);
        if (entry == nullptr)
            return;
        rKey = entry->first;
        rValue = entry->second;
        rNextPosition = ToPosition(m_map.upper_bound(entry->first));
    }

private:
    using Map = std::map<KEY, VALUE>;
    POSITION ToPosition(typename Map::const_iterator it) const
    {
        return it == m_map.end() ? nullptr
                                 : reinterpret_cast<POSITION>(const_cast<typename Map::value_type*>(&*it));
    }

    Map m_map;
};

typedef CMap<void*, void*, void*, void*> CMapPtrToPtr;
typedef CMap<CString, LPCSTR, void*, void*> CMapStringToPtr;
typedef CMap<CString, LPCSTR, CString, LPCSTR> CMapStringToString;
