// Editing at the speed of typing on big maps, at 1,000, 10,000 and 100,000
// topics: one edit as the map window makes it (the model change, the undo
// step with its recovery write, the relayout and the repaint of a 1280 x 1024
// client), one undo or redo repainted, the memory of the whole process after
// 1,000 edits, and the load of a native file shown unfolded with the peak
// memory it took. Each map size runs in a process of its own, so that the
// memory figures are that map's alone. Prints a table; no pass or fail.
#include "BenchMaps.h"
#include "bench/BenchMeasures.h"
#include "canvas/CMapView.h"
#include "canvas/CSectionBitmap.h"
#include "controls/CViewServices.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int CX = 1280;
const int CY = 1024;
const int EDITS = 1000;
// Edits stop early when a map is too slow for 1000 of them in this time; the
// row then says how many were made.
const double EDIT_BUDGET_SECONDS = 120.0;

class BenchView : public CMapView {};

void Show(BenchView& view, CSectionBitmap& section)
{
    view.DrawMap(section.GetDC(), section.GetBits(), CX, CY);
}

// One map size: prints its row.
int MeasureRow(int nTopics, const char* pszPath, const char* pszFolder)
{
    CViewServices services;
    CMapViewServices::Install(&services);
    CSectionBitmap section(nullptr, CX, CY);
    auto* view = new BenchView;
    view->CMapBase::SetRecoveryFolder(pszFolder);
    view->SetRecoveryName("\\fbench.qxx");

    // Open as the frame opens a file: empty, read, first snapshot, show.
    double start = Seconds();
    view->ClearHistory();
    view->ResetMap();
    view->LoadMapFile(pszPath);
    view->PushSnapshot();
    Show(*view, section);
    const double load = Seconds() - start;
    const double loadPeak = Megabytes(MemoryCounters().PeakPagefileUsage);

    std::vector<CMapTreeNode*> topics;
    for (CMapTreeNode* root : {view->GetRightRoot(), view->GetLeftRoot()})
        for (CMapTreeNode* t = root->m_pFirstChild; t != nullptr; t = view->NextTopicPreorder(t, root))
            topics.push_back(t);

    // Edits as typing commits them: a topic's new text through the view's
    // one road, then the repaint.
    int edits = 0;
    CString text;
    double documentEdit = 0;
    start = Seconds();
    while (edits < EDITS && Seconds() - start < EDIT_BUDGET_SECONDS) {
        CMapTreeNode* topic = topics[(edits * 31) % topics.size()];
        text.Format("已修改 %d", edits);
        const double editStart = Seconds();
        view->EditMap([&] {
            view->SetTopicText(topic, text, CMapBase::EncodeTopicText(text, 0));
            // as the editor's commit does
            view->NoteTopicChanged(topic);
            return CMapView::EditResult::ValuesChanged(topic, topic);
        });
        documentEdit += Seconds() - editStart;
        Show(*view, section);
        ++edits;
    }
    const double edit = (Seconds() - start) / edits;
    documentEdit /= edits;
    const double memory = Megabytes(MemoryCounters().PagefileUsage);

    // Undo and redo, each repainted.
    const int steps = nTopics >= 100000 ? 4 : 20;
    double documentUndo = 0;
    start = Seconds();
    for (int i = 0; i < steps; ++i) {
        double stepStart = Seconds();
        view->Undo();
        documentUndo += Seconds() - stepStart;
        Show(*view, section);
        stepStart = Seconds();
        view->Redo();
        documentUndo += Seconds() - stepStart;
        Show(*view, section);
    }
    const double undo = (Seconds() - start) / (2 * steps);
    documentUndo /= 2 * steps;

    // New topics as the insert key makes them, each deleted again by the
    // delete key, each repainted: a child of a topic deep in the map.
    const int inserts = 20;
    double documentInsert = 0;
    start = Seconds();
    for (int i = 0; i < inserts; ++i) {
        view->SelectTopic(topics[topics.size() - 1 - (i * 7919) % (topics.size() / 2)]);
        double stepStart = Seconds();
        view->RunInsert(0);
        documentInsert += Seconds() - stepStart;
        Show(*view, section);
        stepStart = Seconds();
        view->RunDelete(false);
        documentInsert += Seconds() - stepStart;
        Show(*view, section);
    }
    const double insert = (Seconds() - start) / (2 * inserts);
    documentInsert /= 2 * inserts;

    std::printf("%8d %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f %7d %11.1f %10.3f %10.1f\n", nTopics,
                edit * 1e3, documentEdit * 1e3, undo * 1e3, documentUndo * 1e3, insert * 1e3,
                documentInsert * 1e3, edits, memory, load, loadPeak);
    std::fflush(stdout);
    delete view;
    return 0;
}

// Long sibling chains: the time to open a native file whose right tree is
// one topic with n children, and to undo the deletion of them all.
int MeasureSiblings(const char* pszFolder)
{
    std::printf("\n%10s %10s %10s\n", "siblings", "load s", "undo s");
    for (int n : {10000, 50000, 200000}) {
        const std::string path = std::string(pszFolder) + "\\siblings.qlmr";
        {
            BenchView view;
            CMapTreeNode* previous = nullptr;
            for (int i = 0; i < n; ++i)
                previous = view.AppendReadTopic(view.GetRightRoot(), previous, "兄弟主题");
            view.SaveMapFile(path.c_str());
        }
        BenchView view;
        double start = Seconds();
        view.ResetMap();
        view.LoadMapFile(path.c_str());
        const double load = Seconds() - start;
        view.ClearHistory();
        view.PushSnapshot();
        view.DeleteBranch(view.GetRightRoot(), FALSE);
        view.PushSnapshot();
        start = Seconds();
        view.Undo();
        const double undo = Seconds() - start;
        std::printf("%10d %10.3f %10.3f\n", n, load, undo);
        std::fflush(stdout);
        DeleteFileA(path.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* drawing = ApplyPaintWalkSetting();
    if (argc == 3 && std::string(argv[1]) == "make") {
        SaveRichBenchMap(std::atoi(argv[2]), "bench-map.qlmr");
        return 0;
    }
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "quillmere-edit-bench";
    if (argc == 3 && std::string(argv[1]) == "row")
        return MeasureRow(std::atoi(argv[2]), "bench-map.qlmr", folder.c_str());

    CreateDirectoryA(folder.c_str(), nullptr);
    if (argc == 2 && std::string(argv[1]) == "siblings")
        return MeasureSiblings(folder.c_str());
    std::printf(
        "Editing big maps (ms per operation; memory in MB of the whole process; a %d x %d client; %s)\n\n",
        CX, CY, drawing);
    std::printf("%8s %10s %10s %10s %10s %10s %10s %7s %11s %10s %10s\n", "topics", "edit ms", "of it doc",
                "undo ms", "of it doc", "insert ms", "of it doc", "edits", "memory MB", "load s", "peak MB");
    std::fflush(stdout);
    for (int n : {1000, 10000, 100000}) {
        RunChild("make " + std::to_string(n));
        RunChild("row " + std::to_string(n));
    }
    RunChild("siblings");
    std::printf("\nedit: the model change, undo step, recovery write, relayout and repaint of one edit,\n"
                "averaged over the edits made (1000, or fewer when %.0f s ran out); undo: one undo or redo,\n"
                "repainted; insert: a new child of a topic deep in the map, or its deletion, by the\n"
                "insert and delete keys' road, repainted; of it doc: the share of the document (model\n"
                "change, undo step and recovery write; the undo or redo itself), without relayout and\n"
                "repaint; memory: the process's\n"
                "private bytes after those edits; load: reading the\n"
                "native file, the first snapshot, layout and paint, unfolded; peak: the process's peak\n"
                "private bytes up to the end of that load. siblings: a right tree of one level of n\n"
                "topics, opened from its file and restored by an undo.\n",
                EDIT_BUDGET_SECONDS);
    DeleteFileA("bench-map.qlmr");
    DeleteFileA((folder + "\\fbench.qxx").c_str());
    RemoveDirectoryA(folder.c_str());
    return 0;
}
