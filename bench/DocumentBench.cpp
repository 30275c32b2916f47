// What the map's own forms cost as maps grow: for maps of 1,000, 10,000 and
// 100,000 topics, the time to save and load the native file, to serialise
// the map (the snapshot's lines, and its whole text), what one edit of a
// topic's text pays in the document (its undo step and recovery record), to
// undo and redo it, and the memory the history holds after a run of edits.
// Prints a table; there is no pass or fail.
#include "bench/BenchMeasures.h"
#include "document/CMapBase.h"
#include "document/CMapSnapshot.h"

#include <windows.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace {

// A map without a window; its pane texts are its own fields.
class BenchMap : public CMapBase {
public:
    using CMapBase::WriteSnapshot;

    CString GetPaneText(int nKind) override { return nKind == 1 ? GetNotebookText() : GetNoteHtml(); }
    void SetPaneText(int nKind, const CString& strText) override
    {
        if (nKind == 1)
            SetNotebookText(strText);
        else
            SetNoteHtml(strText);
    }
};

// Eight main branches on each side and eight children per topic below
// them, breadth first; Chinese texts, every tenth one on two lines, a memo on
// every ninth.
std::vector<CMapTreeNode*> BuildMap(BenchMap& map, int nTopics)
{
    std::vector<CMapTreeNode*> topics;
    std::deque<CMapTreeNode*> parents;
    int children = 0; // of parents.front()
    CString text;
    for (int i = 0; i < nTopics; ++i) {
        CMapTreeNode* parent = i % 2 ? map.GetLeftRoot() : map.GetRightRoot();
        if (i >= 16) {
            parent = parents.front();
            if (++children == 8) {
                parents.pop_front();
                children = 0;
            }
        }
        text.Format(i % 10 == 0 ? "思考分支 %d\r\n第二行的说明文字" : "思考分支 %d 的内容", i);
        CMapTreeNode* topic = map.AppendChild(parent, text, 0, FALSE);
        if (i % 9 == 0)
            topic->m_pMemo.reset(new CTopicMemo("这是一条备注"));
        topics.push_back(topic);
        parents.push_back(topic);
    }
    for (int i = 0; i < CMapBase::MAX_LINKS; ++i) {
        CMapLink& link = map.GetLinks()[i];
        link.m_bInUse = 1;
        link.m_pStart = topics[(i * 7919) % topics.size()];
        link.m_pEnd = topics[(i * 104729 + 13) % topics.size()];
    }
    for (int i = 0; i < 50; ++i)
        map.AddFloatingTopic(i * 40, -300, "浮动节点", 0);
    return topics;
}

struct Figures {
    int nTopics = 0;
    double fileMegabytes = 0, save = 0, load = 0, lines = 0, snapshotText = 0, push = 0, undo = 0;
    int nEdits = 0;
    double historyMegabytes = 0, memoryMegabytes = 0, peakMegabytes = 0, editsSeconds = 0;
};

template <class Step> double Average(int nRuns, Step step)
{
    const double start = Seconds();
    for (int i = 0; i < nRuns; ++i)
        step();
    return (Seconds() - start) / nRuns;
}

Figures Measure(int nTopics, const std::string& folder, double editBudgetSeconds)
{
    Figures f;
    f.nTopics = nTopics;
    const int runs = nTopics >= 100000 ? 1 : 5;
    auto* map = new BenchMap;
    map->CMapBase::SetRecoveryFolder(folder.c_str());
    map->SetRecoveryName("\\fbench.qxx");
    std::vector<CMapTreeNode*> topics = BuildMap(*map, nTopics);

    const CString path = (folder + "\\bench.qlmr").c_str();
    f.save = Average(runs, [&] { map->SaveMapFile(path); });
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    GetFileAttributesExA(path, GetFileExInfoStandard, &attributes);
    f.fileMegabytes = attributes.nFileSizeLow / (1024.0 * 1024.0);
    f.load = Average(runs, [&] {
        map->ResetMap();
        map->LoadMapFile(path);
    });
    map->ClearHistory();
    map->PushSnapshot();
    f.lines = Average(runs, [&] { CMapSnapshot::Lines(*map); });
    f.snapshotText = Average(runs, [&] { map->WriteSnapshot(); });
    // One edit as the document pays it, then its undo and redo.
    CMapTreeNode* edited = map->GetRightRoot()->m_pFirstChild;
    int edit = 0;
    CString changed;
    f.push = Average(runs, [&] {
        changed.Format("改过 %d", ++edit);
        map->SetTopicText(edited, changed, CMapBase::EncodeTopicText(changed, 0));
        map->PushSnapshot();
    });
    f.undo = Average(runs,
                     [&] {
                         map->Undo();
                         map->Redo();
                     }) /
             2;

    // Edits as a user makes them: change a topic's text, take a snapshot.
    // Loads and undos made new topics: collect them afresh.
    topics.clear();
    for (CMapTreeNode* root : {map->GetRightRoot(), map->GetLeftRoot()})
        for (CMapTreeNode* t = root->m_pFirstChild; t != nullptr; t = map->NextTopicPreorder(t, root))
            topics.push_back(t);
    map->ClearHistory();
    map->PushSnapshot();
    const double before = Megabytes(MemoryCounters().PagefileUsage);
    const double start = Seconds();
    CString text;
    while (f.nEdits < 1000 && Seconds() - start < editBudgetSeconds) {
        CMapTreeNode* topic = topics[(f.nEdits * 31) % topics.size()];
        text.Format("已修改 %d", f.nEdits);
        map->SetTopicText(topic, text, CMapBase::EncodeTopicText(text, 0));
        map->PushSnapshot();
        ++f.nEdits;
    }
    f.editsSeconds = Seconds() - start;
    f.historyMegabytes = Megabytes(map->GetHistory().GetDeltaTextBytes());
    f.memoryMegabytes = Megabytes(MemoryCounters().PagefileUsage) - before;
    f.peakMegabytes = Megabytes(MemoryCounters().PeakPagefileUsage);
    delete map;
    DeleteFileA(path);
    return f;
}

} // namespace

int main()
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "quillmere-bench";
    CreateDirectoryA(folder.c_str(), nullptr);

    printf("Native file, snapshots and undo (times per operation, ms; memory in MB)\n\n");
    printf("%8s %8s %8s %8s %8s %9s %9s %8s %7s %9s %9s %9s %9s\n", "topics", "file MB", "save", "load",
           "lines", "snapshot", "edit+rec", "undo", "edits", "history", "memory", "per 1000", "peak");
    for (int n : {1000, 10000, 100000}) {
        // A thousand edits of the smallest map fit in the run time; the larger
        // maps get a budget and their memory is extrapolated.
        const Figures f = Measure(n, folder, n == 1000 ? 60.0 : 10.0);
        const double scale = 1000.0 / f.nEdits;
        printf("%8d %8.1f %8.1f %8.1f %8.1f %9.1f %9.1f %8.1f %7d %9.1f %9.1f %9.1f %9.1f\n", f.nTopics,
               f.fileMegabytes, f.save * 1e3, f.load * 1e3, f.lines * 1e3, f.snapshotText * 1e3, f.push * 1e3,
               f.undo * 1e3, f.nEdits, f.historyMegabytes, f.memoryMegabytes, f.memoryMegabytes * scale,
               f.peakMegabytes);
        fflush(stdout);
    }
    printf("\nlines: the map's snapshot as shared lines (each topic's cached text reused); snapshot: its\n"
           "whole text; edit+rec: what one edit of a topic's text pays in the document (the undo step and\n"
           "the recovery record); undo: one undo or redo of that edit; edits: edits made (at most 1000,\n"
           "within a time budget); history: MB of text the history's differences hold after them;\n"
           "memory: growth of the process's private bytes over the edits; per 1000: that growth scaled\n"
           "to 1000 edits; peak: the process's peak private bytes so far. Maps too large for 1000 edits\n"
           "within the budget stop early: their per-1000 figure is extrapolated, not measured.\n");
    RemoveDirectoryA(folder.c_str());
    return 0;
}
