// CHtmlTable: a note table. Its rows are the rows of all its sections (THEAD,
// TBODY, TFOOT) and its own TR children, in document order; rows of tables
// nested in its cells are not its own.
#pragma once

#include "notes/CHtmlTableRow.h"

#include <vector>

class CHtmlTable : public CHtmlElement {
public:
    CHtmlTable() = default;
    explicit CHtmlTable(CNoteNode* element);

    BOOL IsValid() const override { return m_table ? TRUE : FALSE; }

    long GetRowCount() const;
    // The sum of the colSpans of the first row's cells; 0 without rows.
    int GetColumnCount() const;
    CHtmlTableRow GetRow(long index) const;
    CHtmlTableCell GetCellAt(long row, int column, BOOL takeCovering) const;
    // A new row at index (-1 or the row count: at the end) with cells cells
    // (negative: the column count).
    CHtmlTableRow InsertRow(long index, int cells);
    BOOL InsertColumn(int column);
    BOOL DeleteRow(long index);
    BOOL DeleteColumn(int column);
    // rows x cols entries: a cell's colSpan where it begins, 0 elsewhere. FALSE
    // (after telling the user) for cells spanning rows or rows of unequal width.
    BOOL BuildSpanGrid(int* rows, int* cols, std::vector<int>* grid);
    void RemoveEmptyColumns();

    // The row elements of table, in order.
    static std::vector<CNoteNode*> RowsOf(const CNoteNode* table);

private:
    CNoteNodePtr m_table;
};
