#include "NoteTestSupport.h"
#include "notes/CHtmlTable.h"

#include <gtest/gtest.h>

using note_tests::MessageBoxCatcher;
using note_tests::NoteFixture;

namespace {

const std::string N = "<TD><DIV>&nbsp;</DIV></TD>"; // a cell the operations create

std::string Table(const std::string& rows)
{
    return "<TABLE><TBODY>" + rows + "</TBODY></TABLE>";
}

// The text node that reads text exactly.
CNoteNode* TableTextNode(const NoteFixture& f, const wchar_t* text)
{
    CNoteNode* root = f.note->GetRoot();
    for (CNoteNode* n = root; n != nullptr; n = n->NextInTree(root)) {
        if (n->IsText() && n->GetText() == text)
            return n;
    }
    return nullptr;
}

enum class Op { RowAbove, RowBelow, ColumnLeft, ColumnRight, Merge, Split, Grey, DeleteRow, DeleteColumn };

// The commands of the note editor's table menu, with the caret in a cell.
void RunCommand(NoteFixture& f, Op op)
{
    switch (op) {
    case Op::RowAbove:
        return f.doc.InsertRow(FALSE);
    case Op::RowBelow:
        return f.doc.InsertRow(TRUE);
    case Op::ColumnLeft:
        return f.doc.InsertColumn(FALSE);
    case Op::ColumnRight:
        return f.doc.InsertColumn(TRUE);
    default:
        break;
    }
    CHtmlTableCell cell = f.doc.GetCaretCell();
    CHtmlTable table = cell.GetTable();
    ASSERT_TRUE(cell.IsValid() && table.IsValid());
    if (op == Op::Merge)
        cell.MergeRight();
    else if (op == Op::Split)
        cell.Split();
    else if (op == Op::Grey)
        cell.SetBgColor("#808080");
    else if (op == Op::DeleteRow)
        table.DeleteRow(cell.GetRowIndex());
    else
        table.DeleteColumn(cell.GetColumnPosition());
}

const std::string k2x2 = "<TR><TD>a</TD><TD>b</TD></TR><TR><TD>c</TD><TD>d</TD></TR>";
const std::string kRagged = "<TR><TD>a</TD><TD>b</TD><TD>c</TD></TR><TR><TD>d</TD></TR>";
const std::string kSpans = "<TR><TD>a</TD><TD colspan=2>b</TD><TD>c</TD></TR>"
                           "<TR><TD>d</TD><TD>e</TD><TD colspan=2>f</TD></TR>";

struct TableCase {
    std::string rows;  // the fixture table's rows
    const wchar_t* at; // the text of the caret's cell
    Op op;
    std::string result; // the body afterwards
};

TEST(NoteTableTest, TableCommandsOnFixtureTables)
{
    const TableCase cases[] = {
        {k2x2, L"a", Op::RowBelow,
         Table("<TR><TD>a</TD><TD>b</TD></TR><TR>" + N + N + "</TR><TR><TD>c</TD><TD>d</TD></TR>")},
        {k2x2, L"c", Op::RowAbove,
         Table("<TR><TD>a</TD><TD>b</TD></TR><TR>" + N + N + "</TR><TR><TD>c</TD><TD>d</TD></TR>")},
        {k2x2, L"d", Op::RowBelow, Table(k2x2 + "<TR>" + N + N + "</TR>")},
        // a new row has as many cells as the first row's columns
        {kSpans, L"f", Op::RowBelow, Table(kSpans + "<TR>" + N + N + N + N + "</TR>")},
        {k2x2, L"a", Op::ColumnRight,
         Table("<TR><TD>a</TD>" + N + "<TD>b</TD></TR><TR><TD>c</TD>" + N + "<TD>d</TD></TR>")},
        {k2x2, L"b", Op::ColumnLeft,
         Table("<TR><TD>a</TD>" + N + "<TD>b</TD></TR><TR><TD>c</TD>" + N + "<TD>d</TD></TR>")},
        // right of a two-column cell: a cell before c; f, spanning the column, widens
        {kSpans, L"b", Op::ColumnRight,
         Table("<TR><TD>a</TD><TD colspan=2>b</TD>" + N +
               "<TD>c</TD></TR><TR><TD>d</TD><TD>e</TD><TD colspan=3>f</TD></TR>")},
        // a short row gets the new cell at its end
        {kRagged, L"c", Op::ColumnRight,
         Table("<TR><TD>a</TD><TD>b</TD><TD>c</TD>" + N + "</TR><TR><TD>d</TD>" + N + "</TR>")},
        {k2x2, L"a", Op::DeleteRow, Table("<TR><TD>c</TD><TD>d</TD></TR>")},
        {"<TR><TD>a</TD></TR>", L"a", Op::DeleteRow, ""},
        {k2x2, L"b", Op::DeleteColumn, Table("<TR><TD>a</TD></TR><TR><TD>c</TD></TR>")},
        {kSpans, L"c", Op::DeleteColumn,
         Table("<TR><TD>a</TD><TD colspan=2>b</TD></TR><TR><TD>d</TD><TD>e</TD><TD>f</TD></TR>")},
        // a short row that loses its only cell goes; the other rows keep theirs
        {kRagged, L"a", Op::DeleteColumn, Table("<TR><TD>b</TD><TD>c</TD></TR>")},
        {"<TR><TD>a</TD></TR><TR><TD>b</TD></TR>", L"b", Op::DeleteColumn, ""},
        {k2x2, L"a", Op::Merge,
         Table("<TR><TD colspan=2><DIV>a&nbsp;b</DIV></TD></TR><TR><TD>c</TD><TD>d</TD></TR>")},
        {"<TR><TD><DIV>a&nbsp;</DIV></TD><TD><DIV align=left>&nbsp;b</DIV></TD></TR>", L"a\xA0", Op::Merge,
         Table("<TR><TD><DIV>a&nbsp;b</DIV></TD></TR>")},
        {k2x2, L"b", Op::Merge, Table(k2x2)},
        {k2x2, L"a", Op::Split,
         Table("<TR><TD>a</TD>" + N + "<TD>b</TD></TR><TR><TD colspan=2>c</TD><TD>d</TD></TR>")},
        {"<TR><TD colspan=3>x</TD></TR><TR><TD>1</TD><TD>2</TD><TD>3</TD></TR>", L"x", Op::Split,
         Table("<TR><TD>x</TD><TD "
               "colspan=2><DIV>&nbsp;</DIV></TD></TR><TR><TD>1</TD><TD>2</TD><TD>3</TD></TR>")},
        {"<TR><TD colspan=4>x</TD></TR>", L"x", Op::Split,
         Table("<TR><TD colspan=2>x</TD><TD colspan=2><DIV>&nbsp;</DIV></TD></TR>")},
        {k2x2, L"d", Op::Grey,
         Table("<TR><TD>a</TD><TD>b</TD></TR><TR><TD>c</TD><TD bgcolor=#808080>d</TD></TR>")},
    };
    for (const TableCase& c : cases) {
        MessageBoxCatcher boxes;
        NoteFixture f(("<TABLE>" + c.rows + "</TABLE>").c_str());
        CNoteNode* at = TableTextNode(f, c.at);
        ASSERT_NE(at, nullptr) << c.rows;
        f.note->SetCaret(at, 0);
        RunCommand(f, c.op);
        EXPECT_EQ(f.Body(), c.result) << c.rows << " op " << static_cast<int>(c.op);
        EXPECT_TRUE(boxes.boxes.empty()) << c.rows;
    }
}

TEST(NoteTableTest, MergingBothRowsRemovesTheColumnNoCellBeginsIn)
{
    NoteFixture f(("<TABLE>" + k2x2 + "</TABLE>").c_str());
    f.note->SetCaret(TableTextNode(f, L"a"));
    EXPECT_TRUE(f.doc.GetCaretCell().MergeRight());
    f.note->SetCaret(TableTextNode(f, L"c"));
    EXPECT_TRUE(f.doc.GetCaretCell().MergeRight());
    EXPECT_EQ(f.Body(), Table("<TR><TD><DIV>a&nbsp;b</DIV></TD></TR><TR><TD><DIV>c&nbsp;d</DIV></TD></TR>"));
}

TEST(NoteTableTest, SpanGridAndItsRefusals)
{
    NoteFixture f(("<TABLE>" + kSpans + "</TABLE>").c_str());
    CHtmlTable table(f.Find("TABLE").GetNode());
    int rows = 0, cols = 0;
    std::vector<int> grid;
    ASSERT_TRUE(table.BuildSpanGrid(&rows, &cols, &grid));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 4);
    EXPECT_EQ(grid, (std::vector<int>{1, 2, 0, 1, 1, 1, 2, 0}));
    EXPECT_EQ(table.GetCellAt(0, 2, TRUE).GetNode()->GetTextContent(), L"b");
    EXPECT_FALSE(table.GetCellAt(0, 2, FALSE).IsValid());
    EXPECT_FALSE(table.GetCellAt(5, 0, TRUE).IsValid());
    EXPECT_EQ(table.GetRow(1).GetCellAtColumn(9, TRUE).GetNode()->GetTextContent(), L"f");

    struct Refusal {
        std::string rows;
        const char* message;
    } refusals[] = {
        {"<TR><TD rowspan=2>a</TD><TD>b</TD><TD>x</TD></TR><TR><TD>c</TD><TD>d</TD></TR>",
         "此操作当前不被支持!"},
        {"<TR><TD>b</TD><TD>x</TD></TR><TR><TD>c</TD></TR>", "行内的列数不匹配!"},
    };
    for (const Refusal& r : refusals) {
        MessageBoxCatcher boxes;
        NoteFixture t(("<TABLE>" + r.rows + "</TABLE>").c_str());
        t.note->SetCaret(TableTextNode(t, L"b"));
        // the merge is made, then the clean-up of the grid refuses
        EXPECT_TRUE(t.doc.GetCaretCell().MergeRight());
        EXPECT_NE(t.Body().find("<DIV>b&nbsp;x</DIV>"), std::string::npos);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, r.message);
        EXPECT_EQ(boxes.boxes[0].caption, "有错误发生");
        EXPECT_EQ(boxes.boxes[0].type, static_cast<UINT>(MB_ICONHAND | MB_OK));
    }
}

TEST(NoteTableTest, InsertingATableAndFindingTheCaretCell)
{
    MessageBoxCatcher boxes;
    NoteFixture f("<DIV>x</DIV>");
    f.doc.FilterTags();
    f.note->SetCaret(TableTextNode(f, L"x"), 1);
    EXPECT_FALSE(f.doc.InsertTable(0, 2));
    EXPECT_FALSE(f.doc.InsertTable(2, 0));
    EXPECT_TRUE(f.doc.InsertTable(2, 2));
    EXPECT_EQ(f.Body(), "<DIV>x<TABLE border=1 cellpadding=3><TBODY><TR>" + N + N + "</TR><TR>" + N + N +
                            "</TR></TBODY></TABLE></DIV>");

    // caret outside any table
    std::string before = f.Body();
    f.note->SetCaret(TableTextNode(f, L"x"), 0);
    EXPECT_FALSE(f.doc.GetCaretCell().IsValid());
    f.doc.InsertRow(TRUE);
    // the whole table selected as a control
    CNoteNode* table = f.Find("TABLE").GetNode();
    f.note->SelectControl(table);
    f.doc.InsertColumn(TRUE);
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[0].text, "只有光标在表格内才能执行表格操作!");
    EXPECT_EQ(boxes.boxes[1].text, "只有光标在表格内才能执行表格操作!");
    EXPECT_EQ(boxes.boxes[2].text, "此操作不允许执行.");
    EXPECT_EQ(f.Body(), before);

    // a new table replaces the selected one
    EXPECT_TRUE(f.doc.InsertTable(1, 1));
    EXPECT_EQ(f.Body(),
              "<DIV>x<TABLE border=1 cellpadding=3><TBODY><TR>" + N + "</TR></TBODY></TABLE></DIV>");
}

} // namespace

namespace {

// The column clean-up as the grid describes it, one column at a time: every
// column in which no cell begins is deleted from the right.
void RemoveEmptyColumnsOneByOne(CHtmlTable& table)
{
    int rows = 0, cols = 0;
    std::vector<int> grid;
    if (!table.BuildSpanGrid(&rows, &cols, &grid))
        return;
    for (int column = cols - 1; column >= 0; --column) {
        bool empty = true;
        for (int r = 0; r < rows && empty; ++r)
            empty = grid[static_cast<size_t>(r * cols + column)] == 0;
        if (empty)
            table.DeleteColumn(column);
    }
}

// Rows of equal width whose cells span 1 to 4 columns, so that many columns
// have no cell beginning in them; seed picks the table.
std::string SpannedRows(unsigned seed, int rows, int width)
{
    std::string html;
    for (int r = 0; r < rows; ++r) {
        html += "<TR>";
        for (int position = 0; position < width;) {
            seed = seed * 1103515245u + 12345u;
            int span = std::min(static_cast<int>((seed >> 16) % 4) + 1, width - position);
            html += "<TD colspan=" + std::to_string(span) + ">" + std::to_string(r) + "." +
                    std::to_string(position) + "</TD>";
            position += span;
        }
        html += "</TR>";
    }
    return html;
}

} // namespace

// The clean-up after a row delete or a merge gives the table that deleting
// the empty columns one by one gives.
TEST(NoteTableTest, EmptyColumnsGoAsDeletingThemOneByOneWould)
{
    MessageBoxCatcher boxes;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        const int rows = 1 + static_cast<int>(seed % 4);
        const std::string html =
            "<TABLE>" + SpannedRows(seed, rows, 3 + static_cast<int>(seed % 9)) + "</TABLE>";
        NoteFixture expected(html.c_str());
        CHtmlTable one(expected.Find("TABLE").GetNode());
        RemoveEmptyColumnsOneByOne(one);
        NoteFixture actual(html.c_str());
        CHtmlTable all(actual.Find("TABLE").GetNode());
        all.RemoveEmptyColumns();
        EXPECT_EQ(actual.Body(), expected.Body()) << html;
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

// Two cells at the span cap merge into a table of the same shape, not into
// one the next command calls broken; a merge whose cell would pass the cap
// is refused and changes nothing.
TEST(NoteTableTest, MergingCellsAtTheSpanCap)
{
    std::string narrow;
    for (int i = 0; i < 1200; ++i)
        narrow += "<TD>c</TD>";
    struct Case {
        std::string rows;
        std::string result;
        const char* message;
    } cases[] = {
        {"<TR><TD colspan=1000>a</TD><TD colspan=1000>b</TD></TR>"
         "<TR><TD colspan=1000>c</TD><TD colspan=1000>d</TD></TR>",
         Table("<TR><TD colspan=2><DIV>a&nbsp;b</DIV></TD></TR><TR><TD>c</TD><TD>d</TD></TR>"), nullptr},
        {"<TR><TD colspan=1000>a</TD><TD colspan=1000>b</TD></TR>",
         Table("<TR><TD><DIV>a&nbsp;b</DIV></TD></TR>"), nullptr},
        {"<TR><TD colspan=600>a</TD><TD colspan=600>b</TD></TR><TR>" + narrow + "</TR>", "",
         "此操作当前不被支持!"},
    };
    for (const Case& c : cases) {
        MessageBoxCatcher boxes;
        NoteFixture f(("<TABLE>" + c.rows + "</TABLE>").c_str());
        const std::string before = f.Body();
        f.note->SetCaret(TableTextNode(f, L"a"));
        EXPECT_EQ(f.doc.GetCaretCell().MergeRight(), c.message == nullptr ? TRUE : FALSE);
        EXPECT_EQ(f.Body(), c.message == nullptr ? c.result : before);
        ASSERT_EQ(boxes.boxes.size(), c.message == nullptr ? 0u : 1u);
        if (c.message != nullptr) {
            EXPECT_EQ(boxes.boxes[0].text, c.message);
        }
        // the table is whole: a row added below has a cell for every column
        f.note->SetCaret(f.Find("TD").GetNode());
        f.doc.InsertRow(TRUE);
        EXPECT_EQ(boxes.boxes.size(), c.message == nullptr ? 0u : 1u);
    }
}
