// CMapLink: a relationship line between two topics, each a tree topic or a
// floating topic; one of the map's 100 line slots.
#pragma once

#include "framework/CString.h"

class CMapNode;

class CMapLink {
public:
    CMapLink() = default;
    virtual ~CMapLink() = default;

    // Returns the slot to its initial state, so that the next line made in it
    // does not inherit the label or style of the last one.
    void Free() { *this = CMapLink(); }
    CString GetColorText() const;

    CMapNode* m_pStart = nullptr; // Start (saved as the topic's code); the map owns it
    CMapNode* m_pEnd = nullptr;   // End
    int m_nLabelHeight = 0;       // the label as the last paint measured it: its first
    int m_nLabelWidth = 0;        //   two lines' heights summed, the wider of the two
    int m_nStartShift = 0;        // SSht: control point offsets
    int m_nStartGap = 0;          // SGap
    int m_nEndShift = 0;          // ESht
    int m_nEndGap = 0;            // EGap
    int m_bInUse = 0;
    int m_nStyle = 0;                // Type
    CString m_strFont = "新宋体";    // Font of the label
    int m_nSize = 100;               // Size of the label, percent
    COLORREF m_crColor = 0xC0C0C0;   // Color
    CString m_strLabel = "新关联线"; // Text
};
