// CHtmlTableCell: a table cell (TD or TH) of a note. Columns are counted in a
// simple grid: a cell covers colSpan consecutive columns of its row.
#pragma once

#include "notes/CHtmlElement.h"

class CHtmlTableRow;
class CHtmlTable;

class CHtmlTableCell : public CHtmlElement {
public:
    CHtmlTableCell() = default;
    explicit CHtmlTableCell(CNoteNode* element);

    BOOL IsValid() const override { return m_cell ? TRUE : FALSE; }

    CHtmlTableRow GetRow() const;
    CHtmlTable GetTable() const;
    long GetRowIndex() const;
    // The sum of the colSpans of the cells before this one in its row.
    int GetColumnPosition() const;
    // 1 when not set; spans are kept between 1 and 1000.
    long GetColSpan() const;
    long GetRowSpan() const;
    BOOL SetColSpan(long n);
    // The content becomes "<DIV>" + text + "</DIV>".
    BOOL SetContent(CString text);
    void SetBgColor(CString colour);
    // Joins the right neighbour's content and columns into this cell.
    BOOL MergeRight();
    void Split();

    static constexpr long MAX_SPAN = 1000;

private:
    CNoteNodePtr m_cell;
};
