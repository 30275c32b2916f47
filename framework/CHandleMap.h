// CHandleMap: which framework object wraps a Windows handle.
//
// Objects that own a handle (after Attach or Create) are "permanent" entries.
// Asking for a handle nobody wraps makes a "temporary" wrapper, which the map
// owns; temporaries live until the thread goes idle (AfxDeleteTempMaps), so a
// pointer returned by FromHandle must not be kept across messages. Each map
// belongs to one thread, as window handles do.
#pragma once

#include "framework/AfxTypes.h"

#include <memory>
#include <unordered_map>

template <class T, class H> class CHandleMap {
public:
    // Makes a temporary wrapper for a handle that nobody wraps.
    using Factory = std::unique_ptr<T> (*)(H);
    // Lets go of a temporary's handle so that deleting the wrapper leaves it alone.
    using Release = void (*)(T*);

    CHandleMap(Factory make, Release release) : m_make(make), m_release(release) {}
    CHandleMap(const CHandleMap&) = delete;
    CHandleMap& operator=(const CHandleMap&) = delete;
    ~CHandleMap() { DeleteTemp(); }

    T* FromHandle(H h)
    {
        if (h == nullptr)
            return nullptr;
        if (T* p = LookupPermanent(h))
            return p;
        auto temp = m_temporary.find(h);
        if (temp != m_temporary.end())
            return temp->second.get();
        std::unique_ptr<T> made = m_make(h);
        T* p = made.get();
        m_temporary.emplace(h, std::move(made));
        return p;
    }

    T* LookupPermanent(H h) const
    {
        auto found = m_permanent.find(h);
        return found == m_permanent.end() ? nullptr : found->second;
    }

    void SetPermanent(H h, T* p)
    {
        if (h != nullptr)
            m_permanent[h] = p;
    }

    // Forgets the owner of a handle, if it is still p.
    void RemoveHandle(H h, const T* p)
    {
        auto found = m_permanent.find(h);
        if (found != m_permanent.end() && found->second == p)
            m_permanent.erase(found);
    }

    // Calls visit(handle, object) for each permanent entry, in no order;
    // visit must not change the map.
    template <class Visit> void ForEachPermanent(Visit visit) const
    {
        for (const auto& entry : m_permanent)
            visit(entry.first, entry.second);
    }

    size_t TemporaryCount() const { return m_temporary.size(); }

    void DeleteTemp()
    {
        // A temporary's destructor must not reach back into this map, so the
        // list is taken out first.
        auto temporaries = std::move(m_temporary);
        m_temporary.clear();
        for (auto& entry : temporaries)
            m_release(entry.second.get());
    }

private:
    Factory m_make;
    Release m_release;
    std::unordered_map<H, T*> m_permanent;
    std::unordered_map<H, std::unique_ptr<T>> m_temporary;
};

// The calling thread's map of one kind, made on first use and deleted when the
// thread ends. An object destroyed later than that (a static one, at exit)
// gets a fresh map, which is left to the process's end.
//
// The map hangs in a fiber-local slot whose callback deletes it at the
// thread's end: MinGW's thread_local storage may already be freed when the
// destructors of thread_local objects run, and a worker thread that had
// wrapped a handle then crashed as it ended.
template <class T, class H> void WINAPI AfxDeleteThreadHandleMap(void* pMap)
{
    delete static_cast<CHandleMap<T, H>*>(pMap);
}

template <class T, class H>
CHandleMap<T, H>& AfxThreadHandleMap(typename CHandleMap<T, H>::Factory make,
                                     typename CHandleMap<T, H>::Release release)
{
    static const DWORD slot = ::FlsAlloc(&AfxDeleteThreadHandleMap<T, H>);
    // (no slot to be had: the thread's map is left to the process's end)
    thread_local CHandleMap<T, H>* t_pUnslotted = nullptr;
    CHandleMap<T, H>* map = t_pUnslotted;
    if (map == nullptr && slot != FLS_OUT_OF_INDEXES)
        map = static_cast<CHandleMap<T, H>*>(::FlsGetValue(slot));
    if (map == nullptr) {
        map = new CHandleMap<T, H>(make, release);
        if (slot == FLS_OUT_OF_INDEXES || !::FlsSetValue(slot, map))
            t_pUnslotted = map;
    }
    return *map;
}

// Deletes this thread's temporary window, DC and GDI object wrappers. The
// message loop calls it when idle; tests call it to check nothing leaks.
void AfxDeleteTempMaps();
