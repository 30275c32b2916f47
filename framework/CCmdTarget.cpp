/*
 * Searches message-map chains: GetMessageMap gives the most derived table, and pfnGetBaseMap links
 * each table to its base's table, so a search runs from derived to base and the first match wins.
 * Window messages match on the message number alone; commands match on message, code and an id
 * range. OnCmdMsg splits a command code into the message and code that entries hold, then either
 * reports the matching handler or calls it.
 */
#include "framework/CCmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The root table holds only the terminator, and its null base link ends every chain.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP messageMap = {nullptr, &entries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

namespace {

bool IsCommandMessage(UINT nMessage)
{
    return nMessage == WM_COMMAND || nMessage == WM_NOTIFY || nMessage == WM_REFLECT_BASE + WM_COMMAND ||
           nMessage == WM_REFLECT_BASE + WM_NOTIFY;
}

} // namespace

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage) const
{
    // Command and notification messages are never matched here, so that their entries, which carry
    // codes and ids, can only be reached through OnCmdMsg.
    if (IsCommandMessage(nMessage))
        return nullptr;
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != nullptr;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->pfn != nullptr; ++p)
            if (p->nMessage == nMessage)
                return p;
    }
    return nullptr;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindCommandEntry(UINT nMessage, UINT nCode, UINT nID) const
{
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != nullptr;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->pfn != nullptr; ++p)
            if (p->nMessage == nMessage && p->nCode == nCode && nID >= p->nID && nID <= p->nLastID)
                return p;
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT nMessage = WM_COMMAND;
    UINT nEntryCode = static_cast<UINT>(nCode);
    // Example: MAKELONG(5, WM_NOTIFY) searches WM_NOTIFY entries with code 5. CN_UPDATE_COMMAND_UI
    // is kept whole, since splitting 0xFFFFFFFF would give message 0xFFFF.
    if (nEntryCode != CN_UPDATE_COMMAND_UI) {
        if (HIWORD(nEntryCode) != 0)
            nMessage = HIWORD(nEntryCode);
        nEntryCode = LOWORD(nEntryCode);
    }
    const AFX_MSGMAP_ENTRY* pEntry = FindCommandEntry(nMessage, nEntryCode, nID);
    if (pEntry == nullptr)
        return FALSE;
    if (pHandlerInfo != nullptr) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pEntry = pEntry;
        return TRUE;
    }
    AFX_MSGCALL call = {nID, 0, 0, pExtra, 0};
    // The thunk returns FALSE only for _EX handlers that decline, which lets routing go on to
    // other targets.
    return pEntry->pfn(this, call);
}
