/*
 * Counts pixels spent against a fixed total: Decode caps each picture by what is left, Spend and
 * Release move the count directly, and a refusal flag stays set until TakeRefused reads and clears
 * it.
 */
#include "imaging/CPixelBudget.h"

#include "imaging/CRasterImage.h"

#include <algorithm>
#include <cstring>

bool CPixelBudget::Decode(CRasterImage& image, BYTE* data, DWORD size, DWORD type)
{
    const unsigned long long left = m_total - m_spent;
    if (left == 0) {
        m_refused = true;
        return false;
    }
    image.SetPixelAllowance(left);
    const bool ok = image.Decode(data, size, type);
    image.SetPixelAllowance(0);
    if (ok)
        m_spent += std::min<unsigned long long>(left, static_cast<unsigned long long>(image.GetWidth()) *
                                                          image.GetHeight());
    else if (strcmp(image.GetLastError(), CRasterImage::kOverAllowance) == 0)
        m_refused = true;
    return ok;
}

bool CPixelBudget::Spend(unsigned long long pixels)
{
    if (pixels > m_total - m_spent) {
        m_refused = true;
        return false;
    }
    m_spent += pixels;
    return true;
}

void CPixelBudget::Release(unsigned long long pixels)
{
    // Clamped, so releasing more than was spent stops at zero rather than wrapping.
    m_spent -= std::min(pixels, m_spent);
}

bool CPixelBudget::TakeRefused()
{
    const bool refused = m_refused;
    m_refused = false;
    return refused;
}

void CPixelBudget::Reset()
{
    m_spent = 0;
    m_refused = false;
}
