// CExcerptDialog: excerpt mode's top-level window. It holds the notebook's
// text in an editor of the same kind, under a banner that explains the
// mode, stays on top (and fades in when the frame is translucent), and hands
// the edited text back however it ends: closed, Esc or Enter.
#pragma once

#include "controls/CDialogHeader.h"
#include "controls/CGlassDialog.h"
#include "frame/CExcerptEditCtrl.h"
#include "resources/resource.h"

class CExcerptDialog : public CGlassDialog {
public:
    enum { IDD = IDD_EXCERPT };

    explicit CExcerptDialog(CWnd* pParentWnd = nullptr);

    // The text the editor starts with; set before the dialog runs.
    void SetText(const CString& strText) { m_strText = strText; }
    // The editor's text once the dialog has ended (until then, the text it
    // was given), whole, however long.
    const CString& GetText() const { return m_strText; }

    CExcerptEditCtrl& GetEditor() { return m_editor; }
    CDialogHeader& GetHeader() { return m_header; }

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void TakeEditorText();
    void LayoutChildren(int cx, int cy);

    HICON m_hIcon;
    CDialogHeader m_header;
    CExcerptEditCtrl m_editor;
    CString m_strText;
};
