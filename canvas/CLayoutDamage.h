// CLayoutDamage: where a relayout tells what it changed on screen, while an
// edit asks for it. The layout only reports (map coordinates); the edit
// road turns the reports into the window's damage. Tests and layouts
// outside an edit have none.
#pragma once

#include "framework/CPoint.h"
#include "framework/CRect.h"

#include <vector>

class CMapTreeNode;

class CLayoutDamage {
public:
    // Whether the reports are wanted now (an edit's layout runs).
    virtual bool IsCollecting() const = 0;
    // The layout places every topic anew: all of the window changes.
    virtual void DamageWhole() = 0;
    virtual void AddDamage(const CRect& rect) = 0;
    // A changed topic, before and after the layout places it. ptStart is
    // where its subtree starts (its column, the subtree's start); pReach,
    // what drawing the placed subtree may touch from there (null when it
    // holds no boxes); pOldReach, where the branch reached before when it
    // is repainted as a whole (null otherwise). `box` and `children` carry
    // what was shown from the first call to the second.
    virtual void DamageBefore(const CMapTreeNode* pTopic, bool bPlaced, CPoint ptStart,
                              const CRect* pOldReach, CRect& box, std::vector<CRect>& children) = 0;
    virtual void DamageAfter(const CMapTreeNode* pTopic, const CRect* pReach, const CRect* pOldReach,
                             CPoint ptStart, const CRect& oldBox, const std::vector<CRect>& oldChildren) = 0;
    // A noted topic after the layout: its area and its branches.
    virtual void DamageNoted(const CMapTreeNode* pTopic) = 0;

protected:
    ~CLayoutDamage() = default;
};
