// CRasterSetting: everything the cells of a shape depend on besides the
// shape: the size of the surface, the strip of the picture it holds, where
// geometry is cut and the pixels a drawing may change. Two rasterisers with
// equal settings make the same cells of the same shape; no pixel of the
// surface is part of it, so a setting can be handed to another thread.
#pragma once

class CRasterSetting {
public:
    unsigned width = 0, height = 0; // the surface's
    int stripTop = 0;               // the surface's top row in the picture
    unsigned fullHeight = 0;        // the picture's; 0: the surface is the picture
    double cutMargin = 0;           // how far outside a whole picture geometry is cut
    double cut[4] = {0, 0, 0, 0};   // where geometry is cut, in the picture's coordinates
    // The pixels a drawing may change, in the surface's coordinates, right
    // and bottom included; none when left > right or top > bottom. Within
    // the surface, as AGG's renderer keeps its clip box.
    int clip[4] = {0, 0, -1, -1};

    // The surface attached: cut as the picture is cut, every pixel changes.
    void Attach(unsigned nWidth, unsigned nHeight);
    // Only the pixels of the box (right and bottom included) change.
    void Clip(int left, int top, int right, int bottom);
    bool ClipIsEmpty() const { return clip[0] > clip[2] || clip[1] > clip[3]; }
    // The surface's top row in the picture's coordinates.
    double SurfaceTop() const { return fullHeight != 0 ? stripTop : 0; }

    bool operator==(const CRasterSetting& other) const;
    bool operator!=(const CRasterSetting& other) const { return !(*this == other); }
};
