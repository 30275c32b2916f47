// CNoteLayout's pictures: the size each IMG takes on the page, the file it
// shows, and its drawing, from the picture cache or as a box.
#include "notes/CNoteLayout.h"

#include "notes/CNotePictures.h"

#include <algorithm>
#include <cwchar>

namespace {

const COLORREF kBoxFill = RGB(236, 236, 236);
const COLORREF kBoxEdge = RGB(128, 128, 128);
// No side of a picture is longer, whatever its attributes or file say.
const int kLongestSide = 10000;

// A length attribute: pixels ("48"), or a percentage ("50%") of whole when
// whole is given; -1 when it is absent, unreadable or not above 0.
int LengthAttribute(const std::wstring* value, int whole)
{
    if (value == nullptr)
        return -1;
    const wchar_t* text = value->c_str();
    while (*text == L' ' || *text == L'"' || *text == L'\'')
        ++text;
    wchar_t* end = nullptr;
    const long n = std::wcstol(text, &end, 10);
    if (end == text || n <= 0)
        return -1;
    const int v = static_cast<int>(std::min(n, 100000L));
    if (value->find(L'%') == std::wstring::npos)
        return v;
    return whole >= 0 ? whole * std::min(v, 1000) / 100 : -1;
}

} // namespace

void CNoteLayout::SetPictureSource(CNotePictures* pictures, const std::wstring& folder)
{
    m_pPictures = pictures;
    m_pictureFolder = folder;
}

bool CNoteLayout::ShowsPictures()
{
    if (m_nShowPictures < 0)
        m_nShowPictures = CNotePictures::InlineImagesShown() ? 1 : 0;
    return m_nShowPictures != 0;
}

// A picture's size: its width and height attributes, the one missing taken
// from the picture's own proportions, else the picture's own size. A picture
// that is not shown is a box, 32 pixels where an attribute says nothing.
SIZE CNoteLayout::PictureSize(CNoteNode* img, int avail)
{
    Picture picture;
    SIZE natural{};
    const std::wstring* src = img->FindAttribute(L"src");
    if (src != nullptr && m_pPictures != nullptr && ShowsPictures()) {
        picture.path = CNotePictures::LocalPath(*src, m_pictureFolder);
        if (!picture.path.empty() && !m_pPictures->GetSize(picture.path, natural))
            picture.path.clear();
    }
    int width = LengthAttribute(img->FindAttribute(L"width"), avail);
    int height = LengthAttribute(img->FindAttribute(L"height"), -1);
    if (!picture.path.empty() && natural.cx > 0 && natural.cy > 0) {
        if (width < 0 && height < 0) {
            width = natural.cx;
            height = natural.cy;
        } else if (width < 0) {
            width = ::MulDiv(natural.cx, height, natural.cy);
        } else if (height < 0) {
            height = ::MulDiv(natural.cy, width, natural.cx);
        }
    }
    const int shortest = picture.path.empty() ? 4 : 1;
    width = std::max(shortest, std::min(kLongestSide, width < 0 ? 32 : width));
    height = std::max(shortest, std::min(kLongestSide, height < 0 ? 32 : height));
    picture.height = height;
    m_pictureOf[img] = std::move(picture);
    return SIZE{width, height};
}

void CNoteLayout::PaintPicture(HDC dc, const Piece& p, int baseline, bool selected) const
{
    const Line& line = m_lines[p.line];
    auto found = m_pictureOf.find(p.node);
    int height = found != m_pictureOf.end() ? found->second.height : line.ascent - 1;
    RECT rc = {p.x, baseline - std::min(height, line.ascent - 1), p.x + p.width, baseline};
    const bool drawn = found != m_pictureOf.end() && !found->second.path.empty() && m_pPictures != nullptr &&
                       m_pPictures->Draw(dc, found->second.path, rc);
    COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    if (!drawn) {
        HBRUSH fill = ::CreateSolidBrush(selected ? highlight : kBoxFill);
        ::FillRect(dc, &rc, fill);
        ::DeleteObject(fill);
        HBRUSH edge = ::CreateSolidBrush(kBoxEdge);
        ::FrameRect(dc, &rc, edge);
        ::DeleteObject(edge);
        return;
    }
    if (!selected)
        return;
    // A chosen picture shows through the selection's colour.
    HDC tint = ::CreateCompatibleDC(dc);
    HBITMAP one = ::CreateCompatibleBitmap(dc, 1, 1);
    HGDIOBJ old = ::SelectObject(tint, one);
    ::SetPixel(tint, 0, 0, highlight);
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 112, 0};
    ::AlphaBlend(dc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, tint, 0, 0, 1, 1, blend);
    ::SelectObject(tint, old);
    ::DeleteObject(one);
    ::DeleteDC(tint);
}
