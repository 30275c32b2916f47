// CMapEditRoad: the road every edit of a map view takes, and what the edit
// changed on screen. The view owns one and keeps its entry points (EditMap,
// the Run* commands) as calls into it.
//
// An edit runs between BeginEdit and FinishEdit: the operation changes the
// model, which only reports; FinishEdit makes the undo step, has the view
// lay the map out once, brings the named topic into view and invalidates
// what the edit changed. While that layout runs it adds the rectangles
// whose pixels it changed (map coordinates); the road adds the selection's
// boxes and the objects whose bounds moved, and invalidates only those,
// or moves the window's pixels when the layout moved the map under it.
#pragma once

#include "canvas/CLayoutDamage.h"
#include "document/CMapBase.h"
#include "framework/CPoint.h"
#include "framework/CRect.h"

#include <functional>
#include <utility>
#include <vector>

class CMapScrollBars;
class CMapView;

class CMapEditRoad : public CLayoutDamage {
public:
    // What the road asks of the view beyond its public members: the state
    // of the layout and the paint index, and what the window shows.
    class Site {
    public:
        virtual ~Site() = default;
        // The topic's position, box and memo bubble made the layout's.
        virtual void SettleTopicPlace(const CMapTreeNode* pTopic) = 0;
        // The box of a topic the last layout placed, where the screen shows
        // it (its record moved by its own pending move: its ancestors have
        // handed theirs down); false for a topic not placed.
        virtual bool PlacedTopicBox(const CMapTreeNode* pTopic, CRect& box) const = 0;
        // The next layout checks every shown topic.
        virtual void MarkWholeMapChanged() = 0;
        // The layout and the paint index no longer hold for the map.
        virtual void DropLayout() = 0;
        // The client rectangle as the origin was last taken with it.
        virtual CRect GetClientArea() const = 0;
        // The window's pixels moved; the rest of the picture must reach
        // the screen with them, painted now.
        virtual void NoteShownMoved() = 0;
        virtual void PaintWithMovedPixels() = 0;
        // After the undo of the step with this serial: when that step was a
        // drop of a topic, the topic moved back is selected and returned.
        virtual CMapTreeNode* SelectUndoneDrop(unsigned long long nSerial) = 0;
        // The paint index's objects with their bounds, in its order; false
        // (and none) while the index is out of date.
        virtual bool ListPaintBounds(std::vector<std::pair<const void*, CRect>>& items) const = 0;
        // The window's scroll bars: what an edit brings into view, and the
        // hold on their drawing while the edit's paint is coming.
        virtual CMapScrollBars& GetScrollBars() = 0;
    };

    CMapEditRoad(CMapView& view, Site& site) : m_view(view), m_site(site) {}
    CMapEditRoad(const CMapEditRoad&) = delete;
    CMapEditRoad& operator=(const CMapEditRoad&) = delete;

    // What an edit's operation tells the road: whether the map changed,
    // whether that change is a new undo step (an undo or redo is not), and
    // the topic to bring into view afterwards (may be null). An edit that
    // changed in the trees no more than the values of one topic (its text,
    // memo, colours, flags; not where any topic stands) says so with
    // ValuesChanged, naming that topic (null: no tree topic at all); one
    // that changed them only inside a topic's branch, the topic itself
    // staying where it was, with BranchChanged. Its undo step is then made
    // from that topic or branch alone. One that only inserted a branch
    // beside siblings says so with Inserted, naming the new topic; one that
    // only deleted a branch with Removed, naming its parent and the lines
    // the branch had (FindBranchLines, before the deletion). Their steps are
    // made from that branch's lines alone.
    struct EditResult {
        // What the undo step is made from: the whole map, the values of
        // pScope (of no tree topic when null), the branch of pScope, the
        // branch pScope inserted, or the lines `removed` under pScope.
        enum class Scope { Map, Values, Branch, Inserted, Removed };
        using BranchLines = CMapBase::BranchLines;
        bool bChanged;
        bool bUndoStep;
        const CMapTreeNode* pShow;
        Scope scope = Scope::Map;
        CMapTreeNode* pScope = nullptr;
        BranchLines removed = BranchLines();
        static EditResult Changed(const CMapTreeNode* pShow) { return {true, true, pShow}; }
        static EditResult ValuesChanged(CMapTreeNode* pTopic, const CMapTreeNode* pShow)
        {
            return {true, true, pShow, Scope::Values, pTopic};
        }
        static EditResult BranchChanged(CMapTreeNode* pTopic, const CMapTreeNode* pShow)
        {
            return {true, true, pShow, Scope::Branch, pTopic};
        }
        static EditResult Inserted(CMapTreeNode* pTopic, const CMapTreeNode* pShow)
        {
            return {true, true, pShow, Scope::Inserted, pTopic};
        }
        static EditResult Removed(CMapTreeNode* pParent, const BranchLines& lines, const CMapTreeNode* pShow)
        {
            return {true, true, pShow, Scope::Removed, pParent, lines};
        }
        static EditResult Restored(const CMapTreeNode* pShow) { return {true, false, pShow}; }
        static EditResult Unchanged() { return {false, false, nullptr}; }
    };

    void BeginEdit();
    bool FinishEdit(const EditResult& result);
    template <class Operation> bool Run(Operation operation)
    {
        BeginEdit();
        return FinishEdit(operation());
    }

    // The view's commands on the road (CMapView's Run* members say what
    // each does).
    bool RunEdit(const std::function<bool()>& change, bool bShowSelection);
    bool RunInsert(int nKind, const std::function<CMapTreeNode*()>& insert);
    bool RunDelete(bool bTopicOnly);
    bool RunInParentBranch(const std::function<bool()>& change);
    bool RunUndo(bool bRedo);

    // For each running edit, the innermost last, whether its operation
    // noted a topic or reported a change, and the map's shape serial
    // before it.
    struct EditMarks {
        bool bNoted = false;
        bool bReported = false;
        unsigned long long nShapeSerial = 0;
    };
    std::vector<EditMarks> m_editMarks;
    bool IsEditing() const { return !m_editMarks.empty(); }
    // The running edit's operation reported a change (none runs: nothing).
    void NoteReported()
    {
        if (!m_editMarks.empty())
            m_editMarks.back().bReported = true;
    }

    // While an edit's layout runs, the rectangles (map coordinates) whose
    // pixels it changed: where the topics it moved or changed, their
    // branches and the objects round them stood, and where they stand now.
    // A layout that places every topic marks the whole window.
    struct Damage {
        bool bCollecting = false;
        bool bWhole = false;
        std::vector<CRect> rects;
    };
    Damage m_damage;
    // What the layout reports (CLayoutDamage): a changed topic's area and
    // the branches to its children where they differ, before and after it
    // is placed; a noted topic's after the layout.
    bool IsCollecting() const override { return m_damage.bCollecting; }
    void DamageWhole() override { m_damage.bWhole = true; }
    void AddDamage(const CRect& rect) override
    {
        if (m_damage.bCollecting && !m_damage.bWhole && !rect.IsRectEmpty())
            m_damage.rects.push_back(rect);
    }
    void DamageBefore(const CMapTreeNode* pTopic, bool bPlaced, CPoint ptStart, const CRect* pOldReach,
                      CRect& box, std::vector<CRect>& children) override;
    void DamageAfter(const CMapTreeNode* pTopic, const CRect* pReach, const CRect* pOldReach, CPoint ptStart,
                     const CRect& oldBox, const std::vector<CRect>& oldChildren) override;
    void DamageNoted(const CMapTreeNode* pTopic) override;

    // Moves what the window shows by the origin's move; what comes into
    // view is invalidated.
    void ScrollShown(CPoint move);

private:
    // A topic's own area: its box with what drawing it touches round it
    // (knob, frame, handle) and its memo bubble, where they stand now.
    CRect TopicArea(const CMapTreeNode* pTopic, const CRect& box) const;
    // The box of a placed topic where the screen shows it (its record and
    // its own pending move: its ancestors have handed theirs down).
    bool ShownBox(const CMapTreeNode* pTopic, CRect& box) const;
    // The boxes of the shown children, as ShownBox.
    void ChildBoxes(const CMapTreeNode* pTopic, std::vector<CRect>& boxes) const;
    void BeginDamage();
    // Ends the collection: with bInvalidate, invalidates what the edit
    // changed; with bWhole, all of the window.
    void EndDamage(bool bWhole, bool bInvalidate);
    void NoteEditStart();
    void DamageEditStart();
    // A relationship line, floating topic or picture is selected.
    bool IsObjectSelected() const;
    // Whether moving the window's pixels by `move` keeps most of them: what
    // comes into view and the edit's places leave over a quarter of the
    // window.
    bool IsScrollWorthIt(CPoint move) const;

    CMapView& m_view;           // the view that owns the road
    Site& m_site;               // the same view
    bool m_bNestedEdit = false; // an edit ran inside the outermost one
    // What the window showed when the outermost edit began: the selection
    // and the paint index's objects with their bounds.
    struct EditStart {
        CPoint ptOrigin;
        CRect rcClient;
        const CMapTreeNode* pSelected = nullptr;
        CRect selectedBox;
        bool bObjectSelected = false;
        bool bIndexed = false;
        std::vector<std::pair<const void*, CRect>> items;
    };
    EditStart m_editStart;
};
