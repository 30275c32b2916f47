// Where the time of one edit goes on big maps, and what relayout saves: for
// maps of 10,000 and 100,000 topics and edits of several kinds, the model
// change, the undo step with its recovery write, the relayout from the topics
// the edit noted, the layout that checks every shown topic, the whole-tree
// layout passes over the same map (measures kept), a layout with nothing
// changed, a layout that measures everything afresh, and the paint of a
// 1280 x 1024 client. Prints a table; no pass or fail.
#include "BenchMaps.h"
#include "bench/BenchMeasures.h"
#include "canvas/CMapView.h"
#include "canvas/CSectionBitmap.h"
#include "controls/CViewServices.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

const int CX = 1280;
const int CY = 1024;
const int RUNS = 5;

class BenchView : public CMapView {
public:
    using CMapBase::PushSnapshot;
};

double Milliseconds(const std::function<void()>& f)
{
    const double start = Seconds();
    f();
    return (Seconds() - start) * 1e3;
}

// The old layout's passes over both trees, with the measures kept.
void WholeTreePasses(BenchView& view, CDC* pDC)
{
    const int right = view.LayoutRightSubtree(pDC, view.GetRightRoot(), 0, 0);
    const int left = view.LayoutLeftSubtree(pDC, view.GetLeftRoot(), 0, 0);
    view.MeasureRightExtent(pDC, view.GetRightRoot(), 0);
    view.MeasureLeftExtent(pDC, view.GetLeftRoot(), 0);
    view.PlaceTopicsRight(pDC, view.GetRightRoot(), (CY - right) / 2, 0);
    view.ApplyOffsetsRight(view.GetRightRoot());
    view.PlaceTopicsLeft(pDC, view.GetLeftRoot(), (CY - left) / 2, 0);
    view.ApplyOffsetsLeft(view.GetLeftRoot());
}

// An edit as the view's commands make it: the change, with the topics it
// changed noted.
struct Edit {
    const char* pszName;
    std::function<void(BenchView&, CMapTreeNode*, int)> change;
};

void MeasureSize(int nTopics)
{
    BenchView view;
    PopulateBenchMap(view, nTopics);
    CSectionBitmap section(nullptr, CX, CY);
    CDC* dc = section.GetDC();
    view.DrawMap(dc, section.GetBits(), CX, CY);
    view.PushSnapshot();
    std::vector<CMapTreeNode*> topics;
    for (CMapTreeNode* t = view.GetRightRoot()->m_pFirstChild; t != nullptr;
         t = view.NextTopicPreorder(t, view.GetRightRoot()))
        topics.push_back(t);

    const Edit edits[] = {
        {"text",
         [](BenchView& v, CMapTreeNode* t, int i) {
             CString text;
             text.Format("已修改 %d", i);
             v.SetTopicText(t, text, CMapBase::EncodeTopicText(text, 0));
             v.NoteTopicChanged(t);
         }},
        {"text+line",
         [](BenchView& v, CMapTreeNode* t, int i) {
             CString text;
             text.Format("已修改 %d\n%s", i, i % 2 ? "第二行" : "第二行\n第三行");
             v.SetTopicText(t, text, CMapBase::EncodeTopicText(text, 0));
             v.NoteTopicChanged(t);
         }},
        {"insert",
         [](BenchView& v, CMapTreeNode* t, int) {
             v.NoteTopicChanged(v.AppendChild(t, "新主题", 0, FALSE));
             v.NoteTopicChanged(t);
         }},
        {"fold",
         [](BenchView& v, CMapTreeNode* t, int) {
             t->m_bExpanded = !t->m_bExpanded;
             v.NoteTopicChanged(t);
         }},
        {"size",
         [](BenchView& v, CMapTreeNode* t, int i) {
             t->m_nSize = i % 2 ? 130 : 100;
             v.NoteTopicChanged(t);
         }},
    };
    for (const Edit& edit : edits) {
        double change = 0, undo = 0, relayout = 0, checked = 0, passes = 0, paint = 0;
        for (int i = 0; i < RUNS; ++i) {
            // topics in the middle of the map, a new one each run
            CMapTreeNode* topic = topics[topics.size() / 3 + static_cast<size_t>(i) * 97];
            change += Milliseconds([&] { edit.change(view, topic, i); });
            undo += Milliseconds([&] { view.PushSnapshot(); });
            relayout += Milliseconds([&] { view.RelayOutMap(dc, CX, CY); });
            paint += Milliseconds([&] { view.DrawMap(dc, section.GetBits(), CX, CY); });
            // the same edit once more, laid out by checking every topic
            edit.change(view, topic, i + 1);
            checked += Milliseconds([&] { view.LayOutMap(dc, CX, CY); });
            passes += Milliseconds([&] { WholeTreePasses(view, dc); });
            // the passes wrote positions of their own over pending moves: the
            // check places every topic they moved afresh
            view.LayOutMap(dc, CX, CY);
        }
        std::printf("%8d %-10s %9.2f %9.2f %10.2f %9.2f %9.2f %9.2f\n", nTopics, edit.pszName, change / RUNS,
                    undo / RUNS, relayout / RUNS, checked / RUNS, passes / RUNS, paint / RUNS);
    }
    // Nothing changed: what finding that out costs, from the notes and by
    // checking every topic.
    const double unchanged = Milliseconds([&] { view.RelayOutMap(dc, CX, CY); });
    const double unchangedChecked = Milliseconds([&] { view.LayOutMap(dc, CX, CY); });
    std::printf("%8d %-10s %9s %9s %10.2f %9.2f\n", nTopics, "none", "", "", unchanged, unchangedChecked);
    // Everything measured and placed afresh, as after a zoom.
    view.Zoom(1);
    const double fresh = Milliseconds([&] { view.LayOutMap(dc, CX, CY); });
    view.Zoom(2);
    std::printf("%8d %-10s %9s %9s %10.2f\n", nTopics, "zoom", "", "", fresh);
    std::fflush(stdout);
}

} // namespace

int main()
{
    CViewServices services;
    CMapViewServices::Install(&services);
    std::printf("One edit on a big map, ms (mean of %d edits; client %d x %d)\n\n", RUNS, CX, CY);
    std::printf("%8s %-10s %9s %9s %10s %9s %9s %9s\n", "topics", "edit", "change", "undo step", "relayout",
                "checked", "passes", "paint");
    for (int n : {10000, 100000})
        MeasureSize(n);
    std::printf("\nchange: the model change, with the changed topics noted; undo step: the snapshot and\n"
                "recovery write; relayout: the layout of edits and paints after the edit, from the noted\n"
                "topics, moves of what did not change left pending; checked: the same edit laid out by\n"
                "checking every shown topic and applying every move (the layout after a change that\n"
                "names no topics); passes: the whole-tree layout passes over the same map with the\n"
                "measures kept (the layout before relayout); paint: a paint that lays out (nothing left\n"
                "to do) and draws; none: a layout with nothing changed; zoom: a layout that measures and\n"
                "places every topic afresh.\n");
    return 0;
}
