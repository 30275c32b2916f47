#include "notes/CHtmlTable.h"

#include "notes/NoteMessages.h"

CHtmlTable::CHtmlTable(CNoteNode* element)
    : CHtmlElement(element), m_table(element != nullptr && element->IsElement(L"TABLE") ? element : nullptr)
{
}

std::vector<CNoteNode*> CHtmlTable::RowsOf(const CNoteNode* table)
{
    std::vector<CNoteNode*> rows;
    for (CNoteNode* c = table != nullptr ? table->GetFirstChild() : nullptr; c != nullptr; c = c->GetNext()) {
        if (c->IsElement(L"TR")) {
            rows.push_back(c);
        } else if (c->IsElement(L"THEAD") || c->IsElement(L"TBODY") || c->IsElement(L"TFOOT")) {
            for (CNoteNode* r = c->GetFirstChild(); r != nullptr; r = r->GetNext()) {
                if (r->IsElement(L"TR"))
                    rows.push_back(r);
            }
        }
    }
    return rows;
}

long CHtmlTable::GetRowCount() const
{
    return static_cast<long>(RowsOf(m_table.get()).size());
}

int CHtmlTable::GetColumnCount() const
{
    CHtmlTableRow first = GetRow(0);
    int count = 0;
    for (long i = 0, n = first.GetCellCount(); i < n; ++i)
        count += first.GetCell(i).GetColSpan();
    return count;
}

CHtmlTableRow CHtmlTable::GetRow(long index) const
{
    std::vector<CNoteNode*> rows = RowsOf(m_table.get());
    if (index < 0 || index >= static_cast<long>(rows.size()))
        return CHtmlTableRow();
    return CHtmlTableRow(rows[static_cast<size_t>(index)]);
}

CHtmlTableCell CHtmlTable::GetCellAt(long row, int column, BOOL takeCovering) const
{
    CHtmlTableRow r = GetRow(row);
    return r.IsValid() ? r.GetCellAtColumn(column, takeCovering) : CHtmlTableCell();
}

CHtmlTableRow CHtmlTable::InsertRow(long index, int cells)
{
    if (!m_table)
        return CHtmlTableRow();
    if (cells < 0)
        cells = GetColumnCount();
    std::vector<CNoteNode*> rows = RowsOf(m_table.get());
    long count = static_cast<long>(rows.size());
    if (index < -1 || index > count)
        return CHtmlTableRow();
    CNoteNodePtr row = CNoteNode::CreateElement(L"TR");
    if (index >= 0 && index < count) {
        CNoteNode* before = rows[static_cast<size_t>(index)];
        before->GetParent()->InsertBefore(row.get(), before);
    } else if (count > 0) {
        CNoteNode* last = rows.back();
        last->GetParent()->InsertBefore(row.get(), last->GetNext());
    } else {
        CNoteNodePtr body = CNoteNode::CreateElement(L"TBODY");
        m_table->AppendChild(body.get());
        body->AppendChild(row.get());
    }
    CHtmlTableRow wrapped(row.get());
    for (int i = 0; i < cells; ++i)
        wrapped.InsertCell(0);
    return wrapped;
}

BOOL CHtmlTable::InsertColumn(int column)
{
    BOOL all = TRUE;
    for (CNoteNode* r : RowsOf(m_table.get())) {
        if (!CHtmlTableRow(r).InsertCellAtColumn(column).IsValid())
            all = FALSE;
    }
    return all;
}

BOOL CHtmlTable::DeleteRow(long index)
{
    CHtmlTableRow row = GetRow(index);
    if (!row.IsValid())
        return FALSE;
    row.Remove();
    if (GetRowCount() == 0)
        Remove();
    else
        RemoveEmptyColumns();
    return TRUE;
}

BOOL CHtmlTable::DeleteColumn(int column)
{
    // Rows are taken before the loop: a row that loses its last cell leaves
    // the table, and the rows after it must still be worked on.
    std::vector<CNoteNode*> rows = RowsOf(m_table.get());
    std::vector<CNoteNodePtr> held(rows.begin(), rows.end());
    BOOL all = TRUE;
    for (CNoteNodePtr& r : held) {
        if (!CHtmlTableRow(r.get()).DeleteCellAtColumn(column))
            all = FALSE;
    }
    return all;
}

BOOL CHtmlTable::BuildSpanGrid(int* rows, int* cols, std::vector<int>* grid)
{
    *rows = static_cast<int>(GetRowCount());
    *cols = GetColumnCount();
    grid->clear();
    if (*rows == 0 || *cols == 0)
        return FALSE;
    grid->assign(static_cast<size_t>(*rows) * static_cast<size_t>(*cols), 0);
    std::vector<CNoteNode*> rowNodes = RowsOf(m_table.get());
    for (int r = 0; r < *rows; ++r) {
        int position = 0;
        CHtmlTableCell cell = CHtmlTableRow(rowNodes[static_cast<size_t>(r)]).GetCell(0);
        for (; cell.IsValid(); cell = CHtmlTableCell(cell.GetNextElement().GetNode())) {
            if (cell.GetRowSpan() > 1) {
                ShowNoteError("此操作当前不被支持!");
                grid->clear();
                return FALSE;
            }
            int span = static_cast<int>(cell.GetColSpan());
            if (position < *cols)
                (*grid)[static_cast<size_t>(r) * static_cast<size_t>(*cols) + static_cast<size_t>(position)] =
                    span;
            position += span;
        }
        if (position != *cols) {
            ShowNoteError("行内的列数不匹配!");
            grid->clear();
            return FALSE;
        }
    }
    return TRUE;
}

void CHtmlTable::RemoveEmptyColumns()
{
    int rows = 0, cols = 0;
    std::vector<int> grid;
    if (!BuildSpanGrid(&rows, &cols, &grid))
        return;
    for (int column = cols - 1; column >= 0; --column) {
        bool empty = true;
        for (int r = 0; r < rows && empty; ++r)
            empty =
                grid[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(column)] == 0;
        if (empty)
            DeleteColumn(column);
    }
}
