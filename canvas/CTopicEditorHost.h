// CTopicEditorHost: the map view's in-place editor. It lays the editor
// over the object edited (a topic, its memo, a floating topic, the label of
// a relationship line or of a decoration), stores the editor's text and
// colour runs back into that object as one undo step on the view's edit
// road when they changed, and closes it. The view owns one and keeps its
// editing entry points as calls into it.
//
// Between edits the editor window waits hidden for the next one, so that
// opening an editor is a move and a show rather than a window made.
#pragma once

#include "canvas/CBasicEdit.h"
#include "framework/CPoint.h"
#include "framework/CRect.h"
#include "framework/CString.h"

#include <windows.h>

#include <memory>

class CMapCurve;
class CMapFloatNode;
class CMapLink;
class CMapNode;
class CMapTreeNode;
class CMapView;

class CTopicEditorHost {
public:
    // What the host asks of the view beyond its public members: where the
    // window shows what is edited.
    class Site {
    public:
        virtual ~Site() = default;
        // The topic's box as the window shows it now (window coordinates),
        // laid out first when the map changed since the last layout; false
        // when the topic has no box.
        virtual bool ShownTopicBox(const CMapTreeNode* pTopic, CRect& box) = 0;
        // The topic's position, box and memo bubble made the layout's.
        virtual void SettleTopicPlace(const CMapTreeNode* pTopic) = 0;
        // The curve of a relationship line or a decoration (window
        // coordinates); false when it is not shown.
        virtual bool ShownRelationCurve(const CMapLink& link, CPoint (&pts)[4]) const = 0;
        virtual bool ShownDecorationCurve(const CMapCurve& curve, CPoint (&pts)[4]) const = 0;
    };

    CTopicEditorHost(CMapView& view, Site& site) : m_view(view), m_site(site) {}
    CTopicEditorHost(const CTopicEditorHost&) = delete;
    CTopicEditorHost& operator=(const CTopicEditorHost&) = delete;

    // Each opens the editor over the view's selection (CMapView's
    // BeginEdit* members say which) and does nothing without one.
    void EditTopic();
    void EditNote();
    void EditFloatingTopic();
    void EditRelationLabel();
    void EditObject();
    // A typed character as the message it came in: to the open editor, else
    // it opens one over the selected topic (or floating topic) with the
    // whole text selected, so that it replaces it.
    void Type(UINT nMessage, WPARAM nChar);
    // Ends the open edit: stored (one undo step when the text changed) or
    // dropped. The editor is closed either way.
    void EndEdit(bool bStore);
    // Makes the hidden editor when there is none for the zoom.
    void PrepareSpareEditor();

    CBasicEdit* GetEditor() const { return m_pEdit.get(); }
    // The kind of the open edit (CMapView's EDIT_ flags; none set: a topic).
    int GetEditKind() const { return m_nEditKind; }
    // Whether the open edit stores into the topic (its text or its memo) or
    // floating topic, into the topic's memo, into the line's label.
    bool IsEditing(const CMapNode* pObject) const;
    bool IsEditingMemoOf(const CMapTreeNode* pTopic) const;
    bool IsEditingLabelOf(const CMapLink* pLink) const;

private:
    void OpenTopicEditor(CMapTreeNode* pTopic, bool bTyping);
    void OpenNoteEditor(CMapTreeNode* pTopic);
    void OpenFloatingTopicEditor(CMapFloatNode* pTopic, bool bTyping);
    void OpenRelationLabelEditor(CMapLink* pLink);
    void OpenObjectEditor(CMapCurve* pCurve);
    // The editor over the window rectangle (inflated by 2), filled and with
    // the whole text selected or the caret at its end.
    void OpenEditor(CRect rect, const CString& strText, LPCSTR pszRuns, bool bSelectAll, int nRoomCut);
    // Stores the editor's text into the object edited; false when nothing changed.
    bool Store();
    bool StoreTopic();
    bool StoreNote();
    bool StoreFloatingTopic();
    // A label takes the editor's text; false when it stays the same.
    bool StoreLabel(CString& strLabel);
    // The editor's text and runs; whether they differ from the old ones.
    bool ReadEditor(const CString& strOldText, const CString& strOldRuns, CString& strText,
                    CString& strRuns) const;
    void CloseEditor();

    CMapView& m_view; // the view that owns the host
    Site& m_site;     // the same view
    // The running edit. The object edited is remembered at opening; the
    // view ends the edit before the map deletes the object.
    std::unique_ptr<CBasicEdit> m_pEdit;
    // The editor window between edits, hidden: an edit opens it again
    // instead of making a window (made at idle before the first one).
    std::unique_ptr<CBasicEdit> m_pSpareEdit;
    int m_nEditKind = 0;
    CMapTreeNode* m_pEditTopic = nullptr;
    CMapFloatNode* m_pEditFloat = nullptr;
    CMapLink* m_pEditLink = nullptr;
    CMapCurve* m_pEditCurve = nullptr;
};
