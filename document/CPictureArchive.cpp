/*
 * Enters pictures under ever-increasing keys and drops entries no snapshot can name anymore.
 */
#include "document/CPictureArchive.h"

#include "document/CMapPicture.h"

int CPictureArchive::KeyOf(CMapPicture& picture, const CString& strSourcePath)
{
    // A picture keeps its key only while its entry still exists. If Keep dropped key 3, the
    // picture is entered again under the next unused key.
    if (picture.m_nArchiveKey >= 0 && m_entries.count(picture.m_nArchiveKey) != 0)
        return picture.m_nArchiveKey;
    auto entry = std::make_unique<Entry>();
    entry->strType = picture.m_strType;
    // These copies share the picture's bitmap and byte buffer rather than duplicating them.
    entry->image = picture.m_image;
    entry->fileBytes = picture.m_fileBytes;
    entry->strSourcePath = strSourcePath;
    picture.m_nArchiveKey = m_nNextKey++;
    m_entries[picture.m_nArchiveKey] = std::move(entry);
    return picture.m_nArchiveKey;
}

const CPictureArchive::Entry* CPictureArchive::Find(int nKey) const
{
    auto found = m_entries.find(nKey);
    return found != m_entries.end() ? found->second.get() : nullptr;
}

void CPictureArchive::Keep(const std::set<int>& keys)
{
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = keys.count(it->first) != 0 ? std::next(it) : m_entries.erase(it);
}
