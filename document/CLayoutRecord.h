// CLayoutRecord: what painting and layout keep for one tree topic, floating
// topic or picture: the object, then 16 values among which the drawn box in
// map coordinates that hit tests read. The map's indexes own the records.
// Every value starts at 0, so a hit test or a scroll that comes before the
// first paint reads an empty box at the origin, never garbage.
#pragma once

#include "framework/CRect.h"

class CMapNode;

class CLayoutRecord {
public:
    explicit CLayoutRecord(CMapNode* pObject) : m_pObject(pObject) {}

    // The box the last paint drew the object in (map coordinates).
    void SetBox(int x, int y, int width, int height)
    {
        m_values[BOX_X] = x;
        m_values[BOX_Y] = y;
        m_values[BOX_WIDTH] = width;
        m_values[BOX_HEIGHT] = height;
    }
    CRect GetBox() const
    {
        return CRect(m_values[BOX_X], m_values[BOX_Y], m_values[BOX_X] + m_values[BOX_WIDTH],
                     m_values[BOX_Y] + m_values[BOX_HEIGHT]);
    }

    enum { BOX_X, BOX_Y, BOX_WIDTH, BOX_HEIGHT };

    CMapNode* m_pObject;
    int m_values[16] = {};
};
