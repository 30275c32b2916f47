// CTopicStock: empty tree topics made on a thread of their own while a
// reader parses its file, one for each element that may become a topic, so
// that the first writes to the memory they take (most of a large import's
// time) happen beside the parse instead of after it. The reader hands them
// to the map in turn as it adds topics; the ones it never hands over are
// deleted with the stock.
//
// The thread makes topics only between Start and Finish, and between
// Continue and Finish. A topic made elsewhere meanwhile still gets a code
// and serial number of its own (the counters every topic shares are
// atomic), but its serial number falls among the stock's, which the reader
// hands out in the file's order.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>

class CMapTreeNode;

class CTopicStock {
public:
    CTopicStock() = default;
    ~CTopicStock();
    CTopicStock(const CTopicStock&) = delete;
    CTopicStock& operator=(const CTopicStock&) = delete;

    // Starts making a topic for each occurrence of pszMark in the text, at
    // most nMost of them. The text must stay until Finish.
    void Start(const char* pText, size_t nLength, const char* pszMark, size_t nMost);
    // Starts making nCount topics while the caller takes them, as Continue
    // does after a Start that found no marks.
    void Start(size_t nCount);
    // Stops the making and waits for the thread; the topics made so far stay.
    void Finish();
    // Finishes the stock's making when it goes: made after the text Start
    // was given, it goes before that text does, however its scope is left.
    class FinishOnLeave {
    public:
        explicit FinishOnLeave(CTopicStock* pStock) : m_pStock(pStock) {}
        ~FinishOnLeave()
        {
            if (m_pStock != nullptr)
                m_pStock->Finish();
        }
        FinishOnLeave(const FinishOnLeave&) = delete;
        FinishOnLeave& operator=(const FinishOnLeave&) = delete;

    private:
        CTopicStock* const m_pStock;
    };
    // Once Finish has run: starts making nMore topics after the ones not
    // yet taken, while the caller takes them (at most nMost in all, as
    // Start was told). The caller makes no topic of its own meanwhile: Take
    // waits for the thread while it is making.
    void Continue(size_t nMore);
    // The next topic made, which the caller now owns, or null when all were
    // taken and the thread makes no more (the caller makes its own from then
    // on).
    CMapTreeNode* Take();
    // The topics made so far, taken or not.
    size_t GetCount() const { return m_nMade.load(std::memory_order_acquire); }

private:
    // Ends the making and deletes the topics never taken.
    void Clear();
    // Clears the stock and makes room for nMost topics; false when there
    // is none.
    bool Reserve(size_t nMost);
    void Make(const char* pText, size_t nLength, const char* pszMark, size_t nMost);
    void MakeMore(size_t nMore);
    // Makes one topic and counts it; false when there is no memory for it.
    bool MakeOne();

    // Room for as many topics as the thread may make, taken at once, so
    // that it is written once and never copied as it fills.
    std::unique_ptr<CMapTreeNode*[]> m_topics;
    size_t m_nMost = 0;
    // Counted by the thread once the topic is in its place.
    std::atomic<size_t> m_nMade{0};
    size_t m_nTaken = 0;
    std::atomic<bool> m_bStop{false};
    // Whether the thread may still make a topic.
    std::atomic<bool> m_bMaking{false};
    std::thread m_thread;
};
