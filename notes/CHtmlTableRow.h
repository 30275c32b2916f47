// CHtmlTableRow: a row (TR) of a note table; its cells are its TD and TH children.
#pragma once

#include "notes/CHtmlTableCell.h"

class CHtmlTableRow : public CHtmlElement {
public:
    CHtmlTableRow() = default;
    explicit CHtmlTableRow(CNoteNode* element);

    BOOL IsValid() const override { return m_row ? TRUE : FALSE; }

    CHtmlTable GetTable() const;
    // The index among all rows of the table; -1 outside a table.
    long GetRowIndex() const;
    CHtmlTableCell GetCell(long index) const;
    long GetCellCount() const;
    // A new cell holding "<DIV>&nbsp;</DIV>" before cell index (at the end for
    // -1 or the cell count); empty when index is beyond the end.
    CHtmlTableCell InsertCell(long index);
    CHtmlTableCell InsertCellAtColumn(int column);
    CHtmlTableCell GetCellAtColumn(int column, BOOL takeCovering) const;
    BOOL DeleteCellAtColumn(int column);

private:
    CNoteNodePtr m_row;
};
