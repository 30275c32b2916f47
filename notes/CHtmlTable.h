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
    // Removes the columns in which no cell begins, narrowing the cells that
    // cover them. Shows why (and changes nothing) for cells spanning rows or
    // rows of unequal width.
    void RemoveEmptyColumns();

    // A merge of two cells: cell takes span columns (its own and the gone
    // neighbour's, which may pass the cap of a stored span).
    struct Merge {
        CNoteNode* cell = nullptr;
        long long span = 0;
        const CNoteNode* gone = nullptr;
    };
    // The columns the merged cell keeps once the empty columns are gone:
    // what must fit under the cap; 0 when the grid is refused.
    long long SpanAfterMerge(const Merge& merge) const;
    // After the merge is made (the neighbour removed): the empty columns go,
    // the merged cell counting as span columns until its span is written.
    void RemoveEmptyColumns(const Merge& merge);

    // The row elements of table, in order.
    static std::vector<CNoteNode*> RowsOf(const CNoteNode* table);

private:
    struct CellSpan {
        CNoteNode* cell;
        long long span;
    };
    using SpanRows = std::vector<std::vector<CellSpan>>;
    enum class GridStatus { Ok, Empty, RowSpan, Mismatch };
    // Every row's cells with their spans, as they stand after merge, and the
    // table's column count.
    GridStatus ReadSpans(SpanRows* rows, long long* cols, const Merge& merge) const;
    // Tells the user why the grid cannot be worked on (nothing for an empty
    // table); FALSE.
    static BOOL Refuse(GridStatus status);
    // Each cell's span once the columns in which no cell begins are gone.
    static void NarrowSpans(SpanRows& rows);

    CNoteNodePtr m_table;
};
