// CFontName: a topic's font face name. A map holds one per topic, and nearly
// every topic carries one of a few faces, so each short face is kept once
// for the whole process and the topics point at it; a copy is a pointer.
// Faces past the kept ones (long names, or more faces than the table has
// room for) are shared by the copies of one name and freed with the last.
#pragma once

#include "framework/CString.h"

#include <atomic>

class CFontName {
public:
    CFontName(); // no face
    CFontName(LPCSTR pszFace);
    CFontName(const CString& strFace);
    CFontName(const CFontName& other);
    CFontName& operator=(const CFontName& other);
    CFontName& operator=(const CString& strFace);
    CFontName& operator=(LPCSTR pszFace) { return *this = CString(pszFace); }
    ~CFontName();

    const CString& Get() const { return m_pName->text; }
    operator const CString&() const { return m_pName->text; }
    operator LPCSTR() const { return m_pName->text.GetString(); }
    LPCSTR GetString() const { return m_pName->text.GetString(); }
    const std::string& str() const { return m_pName->text.str(); }
    int GetLength() const { return m_pName->text.GetLength(); }
    bool IsEmpty() const { return m_pName->text.IsEmpty(); }

private:
    struct Name {
        CString text;
        // Copies holding the name; not counted for a name kept for good.
        mutable std::atomic<long> users{1};
        bool kept = false;
    };

    // The kept name equal to the text, or a new one counted once.
    static const Name* Acquire(const CString& strFace);
    static void Hold(const Name* pName);
    static void Release(const Name* pName);

    const Name* m_pName;
};

bool operator==(const CFontName& a, const CFontName& b);
bool operator==(const CFontName& a, const CString& b);
bool operator==(const CString& a, const CFontName& b);
bool operator==(const CFontName& a, LPCSTR b);
bool operator==(LPCSTR a, const CFontName& b);
bool operator!=(const CFontName& a, const CFontName& b);
bool operator!=(const CFontName& a, const CString& b);
bool operator!=(const CString& a, const CFontName& b);
bool operator!=(const CFontName& a, LPCSTR b);
bool operator!=(LPCSTR a, const CFontName& b);
