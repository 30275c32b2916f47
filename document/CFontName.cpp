/*
 * Keeps each short face name once in a fixed process-wide table and counts the copies of every
 * other name. Acquire first scans the published entries without the lock, then rechecks the newer
 * ones and appends under the lock, so no face text is kept twice. Kept names are never counted and
 * never freed. Hold and Release count only uncounted names and delete on the last release; the
 * constructors, assignments and destructor pair them.
 */
#include "document/CFontName.h"

#include <mutex>

namespace {

// Face names longer than this are not kept for good; real faces are at most
// 31 bytes (LF_FACESIZE).
const int MOST_KEPT_LENGTH = 64;
// Once this many names are kept, further short faces get counted records like long ones.
const int MOST_KEPT_NAMES = 64;

// The kept names: written once each, under the lock, before the count
// that makes them visible; read without the lock up to the count.
struct KeptNames {
    std::atomic<const void*> names[MOST_KEPT_NAMES] = {};
    std::atomic<int> count{0};
    std::mutex lock;
};

KeptNames& Table()
{
    // Built on first use as a function-local static, whichever thread reaches it first.
    static KeptNames s_table;
    return s_table;
}

} // namespace

const CFontName::Name* CFontName::Acquire(const CString& strFace)
{
    if (strFace.GetLength() <= MOST_KEPT_LENGTH) {
        KeptNames& table = Table();
        // The acquire load pairs with the release store of the count, so every entry below seen is
        // fully written before it is read.
        int seen = table.count.load(std::memory_order_acquire);
        for (int i = 0; i < seen; ++i) {
            const auto* name = static_cast<const Name*>(table.names[i].load(std::memory_order_relaxed));
            if (name->text == strFace)
                return name;
        }
        // Another thread may have added the same face since the scan, so the entries from seen up
        // to the current count are checked again under the lock.
        std::lock_guard<std::mutex> hold(table.lock);
        const int count = table.count.load(std::memory_order_relaxed);
        for (int i = seen; i < count; ++i) {
            const auto* name = static_cast<const Name*>(table.names[i].load(std::memory_order_relaxed));
            if (name->text == strFace)
                return name;
        }
        if (count < MOST_KEPT_NAMES) {
            auto* name = new Name;
            name->text = strFace;
            name->kept = true;
            table.names[count].store(name, std::memory_order_relaxed);
            // The count is stored last, with release, which is what publishes the new entry to
            // readers that do not take the lock.
            table.count.store(count + 1, std::memory_order_release);
            return name;
        }
    }
    // Long names and names past a full table get a fresh record with users at 1, which the caller
    // owns.
    auto* name = new Name;
    name->text = strFace;
    return name;
}

void CFontName::Hold(const Name* pName)
{
    if (!pName->kept)
        pName->users.fetch_add(1, std::memory_order_relaxed);
}

void CFontName::Release(const Name* pName)
{
    // The acq_rel decrement makes the last holder see every other holder's writes before the
    // delete.
    if (!pName->kept && pName->users.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete pName;
}

CFontName::CFontName() : m_pName(Acquire(CString())) {}

CFontName::CFontName(LPCSTR pszFace) : m_pName(Acquire(CString(pszFace))) {}

CFontName::CFontName(const CString& strFace) : m_pName(Acquire(strFace)) {}

CFontName::CFontName(const CFontName& other) : m_pName(other.m_pName)
{
    Hold(m_pName);
}

CFontName& CFontName::operator=(const CFontName& other)
{
    // When both already share a record nothing changes; otherwise the new record is held before
    // the old one is released.
    if (m_pName != other.m_pName) {
        Hold(other.m_pName);
        Release(m_pName);
        m_pName = other.m_pName;
    }
    return *this;
}

CFontName& CFontName::operator=(const CString& strFace)
{
    // A reader sets every topic's face, mostly to the one it has.
    if (m_pName->text != strFace) {
        // An equal text never reaches this point, so setting the face a topic already has costs no
        // table lookup.
        const Name* name = Acquire(strFace);
        Release(m_pName);
        m_pName = name;
    }
    return *this;
}

CFontName::~CFontName()
{
    Release(m_pName);
}

bool operator==(const CFontName& a, const CFontName& b)
{
    // Records are compared by address first; separate records with equal text, such as two long
    // names acquired apart, still compare equal by text.
    return &a.Get() == &b.Get() || a.Get() == b.Get();
}
bool operator==(const CFontName& a, const CString& b)
{
    return a.Get() == b;
}
bool operator==(const CString& a, const CFontName& b)
{
    return a == b.Get();
}
bool operator==(const CFontName& a, LPCSTR b)
{
    return a.Get() == b;
}
bool operator==(LPCSTR a, const CFontName& b)
{
    return a == b.Get();
}
bool operator!=(const CFontName& a, const CFontName& b)
{
    return !(a == b);
}
bool operator!=(const CFontName& a, const CString& b)
{
    return !(a == b);
}
bool operator!=(const CString& a, const CFontName& b)
{
    return !(a == b);
}
bool operator!=(const CFontName& a, LPCSTR b)
{
    return !(a == b);
}
bool operator!=(LPCSTR a, const CFontName& b)
{
    return !(a == b);
}
