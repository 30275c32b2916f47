// The map's side of its history (CMapHistoryKeeper): the note an undo
// brings back or the note page hands over, and where the recovery file goes.
#include "document/CMapBase.h"

bool CMapBase::StoreEditedNote(const CString& strHtml)
{
    // (an opened map's first state holds the note as it was read)
    m_historyKeeper.FinishFirstState();
    m_strNoteHtml = strHtml;
    return m_historyKeeper.PushTailSnapshot();
}

void CMapBase::RestoreNoteHtml(const CString& strHtml)
{
    if (strHtml == m_strNoteHtml)
        return;
    m_strNoteHtml = strHtml;
    SetPaneText(2, strHtml);
}

CString CMapBase::GetRecoveryPath() const
{
    // Without a folder the name alone ("\f....qxx") would point at the root
    // of the current drive; a drive's root is no place for it either.
    if (m_strRecoveryName.IsEmpty() || IsDriveRoot(m_strRecoveryFolder))
        return CString();
    return m_strRecoveryFolder + m_strRecoveryName;
}

bool CMapBase::IsDriveRoot(const CString& strFolder)
{
    CString folder = strFolder;
    folder.TrimRight("\\/");
    return folder.IsEmpty() || (folder.GetLength() == 2 && folder[1] == ':');
}
