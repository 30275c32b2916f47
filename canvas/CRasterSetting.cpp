/*
 * Sets up and compares rasteriser settings. Attach resets the cut box and a full clip for a
 * surface, Clip narrows the clip to a box within the surface, and equality compares every field.
 */
#include "canvas/CRasterSetting.h"

#include <algorithm>
#include <iterator>

void CRasterSetting::Attach(unsigned nWidth, unsigned nHeight)
{
    width = nWidth;
    height = nHeight;
    // A whole picture is cut cutMargin outside its edges; a strip is cut to the full picture's
    // width and height with no margin, so every strip cuts alike.
    if (fullHeight == 0) {
        const double m = cutMargin;
        cut[0] = -m;
        cut[1] = -m;
        cut[2] = nWidth + m;
        cut[3] = nHeight + m;
    } else {
        // cut as the whole picture is cut
        cut[0] = 0;
        cut[1] = 0;
        cut[2] = nWidth;
        cut[3] = fullHeight;
    }
    clip[0] = 0;
    clip[1] = 0;
    clip[2] = static_cast<int>(nWidth) - 1;
    clip[3] = static_cast<int>(nHeight) - 1;
}

void CRasterSetting::Clip(int left, int top, int right, int bottom)
{
    // as agg::renderer_base::clip_box keeps it
    const int x1 = std::max(std::min(left, right), 0);
    const int y1 = std::max(std::min(top, bottom), 0);
    const int x2 = std::min(std::max(left, right), static_cast<int>(width) - 1);
    const int y2 = std::min(std::max(top, bottom), static_cast<int>(height) - 1);
    if (x1 <= x2 && y1 <= y2) {
        clip[0] = x1;
        clip[1] = y1;
        clip[2] = x2;
        clip[3] = y2;
    } else {
        // An empty clip is kept as 1,1,0,0; for example, a box from x -10 to -5 gives x1 0 and x2
        // -5.
        clip[0] = clip[1] = 1;
        clip[2] = clip[3] = 0;
    }
}

bool CRasterSetting::operator==(const CRasterSetting& other) const
{
    return width == other.width && height == other.height && stripTop == other.stripTop &&
           fullHeight == other.fullHeight && cutMargin == other.cutMargin &&
           std::equal(std::begin(cut), std::end(cut), std::begin(other.cut)) &&
           std::equal(std::begin(clip), std::end(clip), std::begin(other.clip));
}
