// CCmdTarget: an object with a message map, which receives commands.
//
// A message map is a static table of entries, one per handled message or
// command, chained to the base class's table (DECLARE_MESSAGE_MAP,
// BEGIN_MESSAGE_MAP/END_MESSAGE_MAP). Each entry holds a small function that
// unpacks the message parameters and calls the handler, so handlers keep the
// framework's signatures and nothing is cast between handler types. The entry
// macros for window messages are in framework/AfxMsgMap.h.
#pragma once

#include "framework/CObject.h"

class CCmdTarget;
class CCmdUI;

// What an entry's function gets: the message parameters, the command id, the
// command's extra data (CCmdUI* for updates, AFX_NOTIFY* for notifications)
// and where the result goes.
struct AFX_MSGCALL {
    UINT nID;
    WPARAM wParam;
    LPARAM lParam;
    void* pExtra;
    LRESULT lResult;
};

// Calls the handler; FALSE when the handler declined (the _EX entries), so
// that routing goes on.
using AFX_PMSGTHUNK = BOOL (*)(CCmdTarget* pTarget, AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;     // window message, WM_COMMAND, WM_NOTIFY, or a reflected one (+ WM_REFLECT_BASE)
    UINT nCode;        // control notification code, or CN_COMMAND / CN_UPDATE_COMMAND_UI
    UINT nID;          // first control or command id
    UINT nLastID;      // last id of a range
    AFX_PMSGTHUNK pfn; // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Who would handle a command: filled instead of calling the handler.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    const AFX_MSGMAP_ENTRY* pEntry;
};

// The extra data of a WM_NOTIFY command.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Command codes of OnCmdMsg besides control notification codes.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
// A message reflected back to the control that sent it is numbered from here.
#define WM_REFLECT_BASE 0xBC00

#ifndef afx_msg
#define afx_msg
#endif

#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const AFX_MSGMAP* GetThisMessageMap();                                                            \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const                                                        \
    {                                                                                                        \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                          \
    {                                                                                                        \
        typedef theClass ThisClass;                                                                          \
        typedef baseClass TheBaseClass;                                                                      \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                                                    \
    {                                                                                                        \
        0, 0, 0, 0, nullptr                                                                                  \
    }                                                                                                        \
    }                                                                                                        \
    ;                                                                                                        \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &entries[0]};                    \
    return &messageMap;                                                                                      \
    }

// An entry whose function runs `call` with p_ (the target as ThisClass) and
// c_ (the AFX_MSGCALL) in scope.
#define AFX_MSG_ENTRY_(message, code, id, lastId, call)                                                      \
    {(message), (UINT)(code), (UINT)(id), (UINT)(lastId),                                                    \
     [](CCmdTarget* pTarget_, AFX_MSGCALL& c_) -> BOOL {                                                     \
         ThisClass* p_ = static_cast<ThisClass*>(pTarget_);                                                  \
         (void)p_;                                                                                           \
         (void)c_;                                                                                           \
         call;                                                                                               \
         return TRUE;                                                                                        \
     }},

// Commands (menus, accelerators, control notifications)
#define ON_COMMAND(id, memberFxn) AFX_MSG_ENTRY_(WM_COMMAND, CN_COMMAND, id, id, p_->memberFxn())
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                              \
    AFX_MSG_ENTRY_(WM_COMMAND, CN_COMMAND, id, idLast, p_->memberFxn(c_.nID))
#define ON_COMMAND_EX(id, memberFxn)                                                                         \
    AFX_MSG_ENTRY_(WM_COMMAND, CN_COMMAND, id, id, return p_->memberFxn(c_.nID))
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                           \
    AFX_MSG_ENTRY_(WM_COMMAND, CN_COMMAND, id, idLast, return p_->memberFxn(c_.nID))
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                  \
    AFX_MSG_ENTRY_(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, p_->memberFxn(static_cast<CCmdUI*>(c_.pExtra)))
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                    \
    AFX_MSG_ENTRY_(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast,                                             \
                   p_->memberFxn(static_cast<CCmdUI*>(c_.pExtra)))
#define ON_CONTROL(code, id, memberFxn) AFX_MSG_ENTRY_(WM_COMMAND, (WORD)(code), id, id, p_->memberFxn())
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                                                        \
    AFX_MSG_ENTRY_(WM_COMMAND, (WORD)(code), id, idLast, p_->memberFxn(c_.nID))
#define ON_NOTIFY(code, id, memberFxn)                                                                       \
    AFX_MSG_ENTRY_(WM_NOTIFY, (WORD)(int)(code), id, id,                                                     \
                   p_->memberFxn(static_cast<AFX_NOTIFY*>(c_.pExtra)->pNMHDR,                                \
                                 static_cast<AFX_NOTIFY*>(c_.pExtra)->pResult))
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                                         \
    AFX_MSG_ENTRY_(WM_NOTIFY, (WORD)(int)(code), id, idLast,                                                 \
                   p_->memberFxn(c_.nID, static_cast<AFX_NOTIFY*>(c_.pExtra)->pNMHDR,                        \
                                 static_cast<AFX_NOTIFY*>(c_.pExtra)->pResult))

// Notifications reflected to the control that sent them
#define ON_CONTROL_REFLECT(code, memberFxn)                                                                  \
    AFX_MSG_ENTRY_(WM_REFLECT_BASE + WM_COMMAND, (WORD)(code), 0, 0, p_->memberFxn())
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                                                               \
    AFX_MSG_ENTRY_(WM_REFLECT_BASE + WM_COMMAND, (WORD)(code), 0, 0, return p_->memberFxn())
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                                   \
    AFX_MSG_ENTRY_(WM_REFLECT_BASE + WM_NOTIFY, (WORD)(int)(code), 0, 0,                                     \
                   p_->memberFxn(static_cast<AFX_NOTIFY*>(c_.pExtra)->pNMHDR,                                \
                                 static_cast<AFX_NOTIFY*>(c_.pExtra)->pResult))
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                                \
    AFX_MSG_ENTRY_(WM_REFLECT_BASE + WM_NOTIFY, (WORD)(int)(code), 0, 0,                                     \
                   return p_->memberFxn(static_cast<AFX_NOTIFY*>(c_.pExtra)->pNMHDR,                         \
                                        static_cast<AFX_NOTIFY*>(c_.pExtra)->pResult))

// Any window message: LRESULT memberFxn(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn)                                                                       \
    AFX_MSG_ENTRY_(message, 0, 0, 0, c_.lResult = p_->memberFxn(c_.wParam, c_.lParam))
// Any window message: void memberFxn()
#define ON_MESSAGE_VOID(message, memberFxn) AFX_MSG_ENTRY_(message, 0, 0, 0, p_->memberFxn())

// Control notifications by control kind
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Offers a command to this object's message map. nCode is CN_COMMAND, a
    // control notification code, CN_UPDATE_COMMAND_UI (pExtra a CCmdUI*), or
    // MAKELONG(code, WM_NOTIFY) (pExtra an AFX_NOTIFY*); a reflected command
    // has WM_REFLECT_BASE added to the message in the high word. With
    // pHandlerInfo the handler is only looked up, not called.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // The first entry for a window message (no id) in this object's map chain.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage) const;
    const AFX_MSGMAP_ENTRY* FindCommandEntry(UINT nMessage, UINT nCode, UINT nID) const;
};
