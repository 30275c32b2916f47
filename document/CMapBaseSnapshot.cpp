// Undo snapshots' entry points (CMapSnapshot writes and reads them).
#include "document/CMapBase.h"

#include "document/CMapSnapshot.h"

CString CMapBase::WriteSnapshot()
{
    return CString(CMapSnapshot::Lines(*this).SnapshotText());
}

bool CMapBase::LoadSnapshot(const CString& strText)
{
    CMapXmlTree tree;
    const CMapXmlTree::Element* map = CMapSnapshot::Parse(strText.str(), tree);
    if (map == nullptr)
        return false;
    CMapSnapshot::Build(*this, map);
    InvalidateMap();
    return true;
}

bool CMapBase::RestoreSnapshot(const std::string& text)
{
    // Parsed and checked before the map is emptied: a snapshot that cannot
    // be restored leaves the map as it is.
    CMapXmlTree tree;
    const CMapXmlTree::Element* map = CMapSnapshot::Parse(text, tree);
    if (map == nullptr)
        return false;
    // The note stays until the state's own note replaces it: the note page
    // is told only of a note that changes.
    const CString strNote = m_strNoteHtml;
    ResetMap();
    m_strNoteHtml = strNote;
    CMapSnapshot::Build(*this, map);
    InvalidateMap();
    return true;
}
