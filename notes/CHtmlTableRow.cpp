/*
 * Wraps a TR node and finds and edits its cells by index or by column. Each lookup rebuilds the
 * cell list from the TR's children, so nothing is cached. The column methods walk the cells adding
 * colSpans. A column may fall where a cell begins, inside a spanned cell or past the row's end,
 * and each method handles all three cases.
 */
#include "notes/CHtmlTableRow.h"

#include "notes/CHtmlTable.h"

namespace {

// Takes every TD and TH child and skips anything else between them.
std::vector<CNoteNode*> CellsOf(const CNoteNode* row)
{
    std::vector<CNoteNode*> cells;
    for (CNoteNode* c = row != nullptr ? row->GetFirstChild() : nullptr; c != nullptr; c = c->GetNext()) {
        if (c->IsElement(L"TD") || c->IsElement(L"TH"))
            cells.push_back(c);
    }
    return cells;
}

} // namespace

CHtmlTableRow::CHtmlTableRow(CNoteNode* element)
    : CHtmlElement(element), m_row(element != nullptr && element->IsElement(L"TR") ? element : nullptr)
{
}

CHtmlTable CHtmlTableRow::GetTable() const
{
    return CHtmlTable(GetAncestor("TABLE").GetNode());
}

long CHtmlTableRow::GetRowIndex() const
{
    CHtmlTable table = GetTable();
    std::vector<CNoteNode*> rows = CHtmlTable::RowsOf(table.GetNode());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == m_row.get())
            return static_cast<long>(i);
    }
    return -1;
}

CHtmlTableCell CHtmlTableRow::GetCell(long index) const
{
    std::vector<CNoteNode*> cells = CellsOf(m_row.get());
    if (index < 0 || index >= static_cast<long>(cells.size()))
        return CHtmlTableCell();
    return CHtmlTableCell(cells[static_cast<size_t>(index)]);
}

long CHtmlTableRow::GetCellCount() const
{
    return static_cast<long>(CellsOf(m_row.get()).size());
}

CHtmlTableCell CHtmlTableRow::InsertCell(long index)
{
    if (!m_row)
        return CHtmlTableCell();
    std::vector<CNoteNode*> cells = CellsOf(m_row.get());
    long count = static_cast<long>(cells.size());
    if (index < -1 || index > count)
        return CHtmlTableCell();
    CNoteNodePtr cell = CNoteNode::CreateElement(L"TD");
    // A null reference node appends, which covers both -1 and count.
    m_row->InsertBefore(cell.get(),
                        index == -1 || index == count ? nullptr : cells[static_cast<size_t>(index)]);
    CHtmlTableCell wrapped(cell.get());
    wrapped.SetContent("&nbsp;");
    return wrapped;
}

CHtmlTableCell CHtmlTableRow::InsertCellAtColumn(int column)
{
    int position = 0;
    // With spans [2,1], column 0 or 2 inserts a new cell there, column 1 widens the first cell to
    // 3, and a column at or past 3, or a negative one, appends.
    for (long index = 0;; ++index) {
        CHtmlTableCell cell = GetCell(index);
        if (!cell.IsValid())
            return InsertCell(index);
        long span = cell.GetColSpan();
        if (column == position)
            return InsertCell(index);
        if (position < column && column < position + span) {
            cell.SetColSpan(span + 1);
            return cell;
        }
        position += span;
    }
}

// With takeCovering, spans [2,1] give the first cell for column 1 and the last cell for column 5.
CHtmlTableCell CHtmlTableRow::GetCellAtColumn(int column, BOOL takeCovering) const
{
    CHtmlTableCell previous;
    int position = 0;
    for (CNoteNode* c : CellsOf(m_row.get())) {
        CHtmlTableCell cell(c);
        if (position == column)
            return cell;
        if (position > column)
            break;
        previous = cell;
        position += cell.GetColSpan();
    }
    return takeCovering ? previous : CHtmlTableCell();
}

BOOL CHtmlTableRow::DeleteCellAtColumn(int column)
{
    int position = 0;
    CHtmlTableCell cell = GetCell(0);
    // Steps with GetNextElement, so the walk stops at the first element that is not a cell.
    while (cell.IsValid()) {
        long span = cell.GetColSpan();
        if (span == 1 && position == column) {
            BOOL removed = cell.Remove();
            // A row left without cells goes; the table goes with its last row.
            if (GetCellCount() == 0) {
                // The table is found through the row's ancestors, so it is looked up before the
                // row is removed.
                CHtmlTable table = GetTable();
                Remove();
                if (table.IsValid() && table.GetRowCount() == 0)
                    table.Remove();
            }
            return removed;
        }
        // A spanned cell covering column narrows by one instead; a column past the row's width
        // gives FALSE.
        if (span > 1 && position <= column && column < position + span)
            return cell.SetColSpan(span - 1);
        position += span;
        cell = CHtmlTableCell(cell.GetNextElement().GetNode());
    }
    return FALSE;
}
