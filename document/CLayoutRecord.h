// CLayoutRecord: what painting and layout keep for one tree topic, floating
// topic or picture: the box the last paint drew it in, in map coordinates,
// which hit tests read. Each object keeps its own; the map's indexes say
// which objects have one in use.
// The box starts empty at the origin, so a hit test or a scroll that comes
// before the first paint reads an empty box, never garbage.
#pragma once

#include "framework/CRect.h"

class CLayoutRecord {
public:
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

    enum { BOX_X, BOX_Y, BOX_WIDTH, BOX_HEIGHT, VALUE_COUNT };

    int m_values[VALUE_COUNT] = {};
};
