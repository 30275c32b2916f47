// CResizableBarCF: a resizable bar that repaints its frame when its title
// changes (for a caption drawn in its non-client area).
#pragma once

#include "controls/CResizableBar.h"

class CResizableBarCF : public CResizableBar {
    DECLARE_DYNAMIC(CResizableBarCF)
public:
    int GetFrameRepaints() const { return m_nFrameRepaints; }

protected:
    void OnTitleChanged() override;

private:
    int m_nFrameRepaints = 0;
};
