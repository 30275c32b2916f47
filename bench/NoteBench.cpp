// What hostile notes cost: for each kind of note, the time to load it (parse
// and build the tree), to run the tag filter, to store it again as 7-bit
// text, and to free it, with the process's working set after loading and its
// peak. Prints a table; there is no pass or fail.
#include "bench/BenchMeasures.h"
#include "framework/AfxMessageBox.h"
#include "notes/CHtmlDocument.h"
#include "notes/CHtmlTable.h"

#include <windows.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

std::string Repeat(const std::string& s, size_t n)
{
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

void Measure(const char* name, const std::string& html)
{
    auto note = std::make_shared<CNoteDocument>();
    CHtmlDocument doc;
    doc.Attach(note, nullptr);
    double t0 = Seconds();
    doc.SetHTML(html.c_str());
    double t1 = Seconds();
    SIZE_T loaded = MemoryCounters().WorkingSetSize;
    AfxSetMessageBoxHook([](HWND, LPCSTR, LPCSTR, UINT) { return IDOK; });
    doc.FilterTags();
    double t2 = Seconds();
    CString stored = doc.GetHTML();
    double t3 = Seconds();
    doc.Attach(nullptr, nullptr);
    note.reset();
    double t4 = Seconds();
    std::printf("%-34s %8.1f %8.3f %8.3f %8.3f %8.3f %9.1f %9.1f\n", name, Megabytes(html.size()), t1 - t0,
                t2 - t1, t3 - t2, t4 - t3, Megabytes(loaded), Megabytes(MemoryCounters().PeakWorkingSetSize));
}

// A table of four rows, each of cells cells spanning span columns, and the
// time of one table command on it, the column clean-up after it included.
void MeasureTable(const char* command, int cells, int span)
{
    const std::string cell = "<TD colspan=" + std::to_string(span) + "><DIV>x</DIV></TD>";
    auto note = std::make_shared<CNoteDocument>();
    CHtmlDocument doc;
    doc.Attach(note, nullptr);
    doc.SetHTML(
        ("<TABLE>" + Repeat("<TR>" + Repeat(cell, static_cast<size_t>(cells)) + "</TR>", 4) + "</TABLE>")
            .c_str());
    CHtmlTable table(note->GetElementsByTagName(L"TABLE")[0].get());
    double t0 = Seconds();
    if (std::string(command) == "merge")
        table.GetRow(0).GetCell(0).MergeRight();
    else
        table.DeleteRow(0);
    double t1 = Seconds();
    std::printf("%-12s %6d %6d %9d %8.3f\n", command, cells, span, table.GetColumnCount(), t1 - t0);
    doc.Attach(nullptr, nullptr);
}

} // namespace

int main()
{
    std::printf("%-34s %8s %8s %8s %8s %8s %9s %9s\n", "note", "MB in", "load s", "filter s", "store s",
                "free s", "WS MB", "peak MB");
    Measure("50 MB of plain text", "<DIV>" + Repeat("note text ", 5 * 1024 * 1024) + "</DIV>");
    Measure("50 MB of Chinese text (GBK)",
            "<DIV>" + Repeat("思维导图", 6 * 1024 * 1024 + 512 * 1024) + "</DIV>");
    Measure("100,000-deep unclosed nesting", Repeat("<div><span>", 50000) + "bottom");
    Measure("100,000-deep closed nesting", Repeat("<div>", 100000) + "x" + Repeat("</div>", 100000));
    Measure("100,000 stray end tags, deep", Repeat("<div>", 100000) + Repeat("</span>", 100000));
    Measure("100,000 end tags a table stops", Repeat("<div><table></div>", 100000));
    Measure("1,000,000 small elements", Repeat("<b>x</b>", 1000000));
    Measure("1,000,000 invalid references", Repeat("&#xD800;&#99999999999;&bogus;&#", 250000));
    Measure("10,000-row table", "<TABLE>" + Repeat("<TR><TD>a</TD><TD>b</TD></TR>", 10000) + "</TABLE>");
    std::printf("\n%-12s %6s %6s %9s %8s\n", "table", "cells", "span", "columns", "s");
    for (int cells : {100, 200}) {
        MeasureTable("delete row", cells, 1000);
        MeasureTable("merge", cells, 400);
    }
    return 0;
}
