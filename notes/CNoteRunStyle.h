// CNoteRunStyle: the style the runs of a note are laid out in, as each
// element passes it down to what it holds: the font (size in pixels, face,
// bold, italic, underline), the text and background colours, preformatted
// text and the link a run lies in. An element's tag, its FONT attributes and
// the declarations of its style attribute that the view shows change it.
#pragma once

#include <windows.h>

#include <string>

class CNoteNode;

class CNoteRunStyle {
public:
    static constexpr int DEFAULT_PX = 14;

    int px = DEFAULT_PX;
    bool bold = false, italic = false, underline = false, pre = false;
    std::wstring face = L"宋体";
    COLORREF color = RGB(0, 0, 0);
    COLORREF back = CLR_INVALID;
    const std::wstring* href = nullptr; // the href of the A element the runs lie in

    // The declarations of a style attribute that the view shows.
    void ApplyCss(const std::wstring& css);
    // What the element's tag, attributes and style attribute give its content.
    void ApplyElement(const CNoteNode* e);

    // "#rgb", "#rrggbb", "rgb(r, g, b)" or a colour name; CLR_INVALID when
    // none of these.
    static COLORREF ParseColour(const std::wstring& text);
    // A whole number (clamped to +-100000), or fallback when there is none.
    static int ToInt(const std::wstring& s, int fallback);
};
