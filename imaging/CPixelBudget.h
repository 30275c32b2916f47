// A bound on the pixels that a holder of many pictures (a map, the pictures
// of notes) decodes together. Each decode may make no more than what is left;
// a picture past it is refused before its memory is taken or its metafile is
// played, and stays unshown as a picture that fails to decode. A small file
// that names the same huge picture many times then costs the budget once,
// not once per copy.
#pragma once

#include "framework/AfxTypes.h"

class CRasterImage;

class CPixelBudget {
public:
    explicit CPixelBudget(unsigned long long total) : m_total(total) {}

    // Decodes the bytes (as CRasterImage::Decode) within what is left; the
    // pixels of a decoded picture are spent.
    bool Decode(CRasterImage& image, BYTE* data, DWORD size, DWORD type);
    // Spends the pixels of a picture decoded by other means, or refuses it
    // when they pass what is left.
    bool Spend(unsigned long long pixels);
    // Gives back the pixels of a picture let go.
    void Release(unsigned long long pixels);
    // Whether a picture was refused for want of pixels since the last call.
    bool TakeRefused();
    // Everything back, nothing refused.
    void Reset();
    unsigned long long GetSpent() const { return m_spent; }

private:
    unsigned long long m_total;
    unsigned long long m_spent = 0;
    bool m_refused = false;
};
