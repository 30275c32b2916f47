// CBuiltInMarkers: the 50 built-in 16 x 16 marker images in five categories
// of ten ("数字", "记号", "表情", "状态", "颜色"), decoded with their alpha from
// the program's icon resources. Image n is marker n: the command bar's
// marker cells and the map, on screen and in every export, draw these same
// images. Each image is decoded when it is first asked for: a start whose
// map shows no marker decodes none.
#pragma once

#include "imaging/CRasterImage.h"

class CBuiltInMarkers {
public:
    enum { COUNT = 50, SIZE = 16 };

    // The images come from the resources of the running module.
    CBuiltInMarkers() = default;
    CBuiltInMarkers(const CBuiltInMarkers&) = delete;
    CBuiltInMarkers& operator=(const CBuiltInMarkers&) = delete;

    // Image n, or null outside 0 to 49 or when its resource did not load.
    // Called from the thread that draws (the images are decoded on first use).
    const CRasterImage* Get(int n) const;
    // The icon resource of image n (0 to 49), 0 outside.
    static int IconId(int n);

private:
    mutable CRasterImage m_images[COUNT];
    mutable bool m_bDecoded[COUNT] = {};
};
