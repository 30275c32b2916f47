// CPictureArchive: every picture image that an undo snapshot of the map may
// name. Snapshots carry no image bytes; each picture is entered here once and
// a snapshot names it by its key. Entries never change and keys are never
// reused, so an undo shows the picture that was there even after its slot
// was freed and taken by another picture, or when it never had a slot.
#pragma once

#include "document/CPictureBytes.h"
#include "document/CPictureImage.h"
#include "framework/CString.h"

#include <map>
#include <memory>
#include <set>

class CMapPicture;

class CPictureArchive {
public:
    struct Entry {
        CString strType;         // the type text the picture had
        CPictureImage image;     // its image, shared with the picture
        CPictureBytes fileBytes; // its original file bytes
        CString strSourcePath;   // the file it came from, when known
    };

    // The picture's key, entering the picture first when it has none yet.
    int KeyOf(CMapPicture& picture, const CString& strSourcePath);
    // The entry of a key, or null.
    const Entry* Find(int nKey) const;
    // Drops every entry whose key is not in the set (after the history has
    // been cleared, only the pictures on the map can still be named).
    void Keep(const std::set<int>& keys);
    size_t GetCount() const { return m_entries.size(); }

private:
    std::map<int, std::unique_ptr<Entry>> m_entries;
    int m_nNextKey = 0;
};
