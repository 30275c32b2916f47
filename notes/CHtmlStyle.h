// CHtmlStyle: the inline style of an element, kept as the entries of its
// "style" attribute ("FONT-SIZE: 12px; COLOR: red").
#pragma once

#include "framework/CString.h"
#include "notes/CNoteNodePtr.h"

class CHtmlStyle {
public:
    enum Selector {
        BackgroundColor,
        Color,
        Border,
        BorderWidth,
        BorderStyle,
        FontSize,
        FontFamily,
        Width,
        Height,
        TextDecoration,
    };

    CHtmlStyle() = default;
    explicit CHtmlStyle(CNoteNode* element) : m_style(element) {}
    virtual ~CHtmlStyle() = default;
    CHtmlStyle(const CHtmlStyle&) = default;
    CHtmlStyle& operator=(const CHtmlStyle&) = default;

    virtual BOOL IsValid() const { return (m_style || m_style2) ? TRUE : FALSE; }

    // Sets one property (selector 0 to 9); FALSE for another selector, with no
    // style, or for a value that would reach beyond its own entry (";", braces,
    // quotes, "url(", "expression(").
    BOOL SetProperty(int selector, CString value);
    // The value of a property in the style attribute, empty when not set.
    CString GetProperty(int selector) const;

private:
    CNoteNodePtr m_style;
    CNoteNodePtr m_style2; // a second style of the same layout; nothing fills it
};
