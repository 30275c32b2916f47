// CMap: the framework's associative container with MFC's Lookup/SetAt and
// POSITION iteration. Keys are kept ordered, so iteration order is the key
// order; a POSITION stays valid until its entry is removed, and so does a
// value handed out in place (LookupInPlace, GetNextInPlace).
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
        const VALUE* value = LookupInPlace(key);
        if (value == nullptr)
            return FALSE;
        rValue = *value;
        return TRUE;
    }
    // The key's value where its entry keeps it, or nullptr.
    VALUE* LookupInPlace(ARG_KEY key)
    {
        auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : &it->second;
    }
    const VALUE* LookupInPlace(ARG_KEY key) const
    {
        auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : &it->second;
    }
    // The key's value, added made by default when the key has none. Keys
    // that come in rising order go in at the end without a search.
    VALUE& operator[](ARG_KEY key) { return m_map.try_emplace(m_map.end(), key)->second; }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key) { return m_map.erase(key) > 0; }
    void RemoveAll() { m_map.clear(); }

    POSITION GetStartPosition() const { return ToPosition(m_map.begin()); }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        if (const Entry* entry = Step(rNextPosition)) {
            rKey = entry->first;
            rValue = entry->second;
        }
    }
    // GetNextAssoc handing the value where its entry keeps it.
    void GetNextInPlace(POSITION& rNextPosition, KEY& rKey, VALUE*& rpValue)
    {
        if (Entry* entry = Step(rNextPosition)) {
            rKey = entry->first;
            rpValue = &entry->second;
        }
    }

private:
    using Map = std::map<KEY, VALUE>;
    using Entry = typename Map::value_type;
    POSITION ToPosition(typename Map::const_iterator it) const
    {
        return it == m_map.end() ? nullptr : reinterpret_cast<POSITION>(const_cast<Entry*>(&*it));
    }
    // The entry at the position, which moves on to the next entry.
    Entry* Step(POSITION& rPosition) const
    {
        auto* entry = reinterpret_cast<Entry*>(rPosition);
        ASSERT(entry != nullptr);
        if (entry != nullptr)
            rPosition = ToPosition(m_map.upper_bound(entry->first));
        return entry;
    }

    Map m_map;
};

typedef CMap<void*, void*, void*, void*> CMapPtrToPtr;
typedef CMap<CString, LPCSTR, void*, void*> CMapStringToPtr;
typedef CMap<CString, LPCSTR, CString, LPCSTR> CMapStringToString;
