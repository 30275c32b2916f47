#include "canvas/CTextWidths.h"

// gdi32 exports it, but the headers do not declare it: the code page
// GetTextExtentPoint32A converts the DC's text with (that of the selected
// font's character set).
extern "C" DWORD WINAPI GdiGetCodePage(HDC hDC);

namespace {

const UINT GBK_CODE_PAGE = 936;

bool IsGbkLead(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

bool IsGbkTrail(unsigned char c)
{
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

} // namespace

bool CTextWidths::MeasuresBySum(HDC hDC)
{
    // (no road of the program sets a text justification, which would add
    // to the blanks)
    return ::GetMapMode(hDC) == MM_TEXT && ::GetGraphicsMode(hDC) == GM_COMPATIBLE &&
           ::GetTextCharacterExtra(hDC) == 0;
}

CTextWidths::Split CTextWidths::SplitOf(HDC hDC)
{
    const UINT codePage = GdiGetCodePage(hDC);
    if (codePage == GBK_CODE_PAGE)
        return Split::Gbk;
    CPINFO info = {};
    if (::GetCPInfo(codePage, &info) && info.MaxCharSize == 1)
        return Split::SingleBytes;
    return Split::None;
}

std::int32_t CTextWidths::Width(HDC hDC, const char* p, int nBytes)
{
    std::int32_t* slot;
    if (nBytes == 1) {
        slot = &m_single[static_cast<unsigned char>(p[0])];
    } else {
        std::unique_ptr<Row>& row = m_double[static_cast<unsigned char>(p[0])];
        if (!row)
            row = std::make_unique<Row>(MakeRow());
        slot = &(*row)[static_cast<unsigned char>(p[1])];
    }
    if (*slot == UNKNOWN) {
        SIZE size = {};
        ::GetTextExtentPoint32A(hDC, p, nBytes, &size);
        *slot = size.cx;
        m_nHeight = size.cy;
    }
    return *slot;
}

CSize CTextWidths::Extent(HDC hDC, const char* pText, int nCount)
{
    if (m_split == Split::Unknown)
        m_split = SplitOf(hDC);
    if (nCount > 0 && m_split != Split::None && MeasuresBySum(hDC)) {
        const auto* p = reinterpret_cast<const unsigned char*>(pText);
        const unsigned char* const end = p + nCount;
        LONG width = 0;
        bool whole = true;
        while (p < end) {
            int bytes = 1;
            if (m_split == Split::Gbk && IsGbkLead(*p)) {
                // a broken pair converts as GDI alone knows
                if (end - p < 2 || !IsGbkTrail(p[1])) {
                    whole = false;
                    break;
                }
                bytes = 2;
            }
            width += Width(hDC, reinterpret_cast<const char*>(p), bytes);
            p += bytes;
        }
        if (whole)
            return CSize(width, m_nHeight);
    }
    SIZE size = {};
    ::GetTextExtentPoint32A(hDC, pText, nCount, &size);
    return size;
}
