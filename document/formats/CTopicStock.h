// CTopicStock: empty tree topics made on a thread of their own while a
// reader parses its file, one for each element that may become a topic, so
// that the first writes to the memory they take (most of a large import's
// time) happen beside the parse instead of after it. The reader hands them
// to the map in turn as it adds topics; the ones it never hands over are
// deleted with the stock.
//
// The thread makes topics only between Start and Finish. No other topic may
// be made meanwhile: a topic takes its code and serial number from counters
// that every topic shares.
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
    // Stops the making and waits for the thread; the topics made so far stay.
    void Finish();
    // The next topic made, which the caller now owns, or null when all were
    // taken (the caller makes its own from then on).
    CMapTreeNode* Take() { return m_nTaken < m_nMade ? m_topics[m_nTaken++] : nullptr; }
    size_t GetCount() const { return m_nMade; }

private:
    // Ends the making and deletes the topics never taken.
    void Clear();
    void Make(const char* pText, size_t nLength, const char* pszMark, size_t nMost);

    // Room for as many topics as the thread may make, taken at once, so
    // that it is written once and never copied as it fills.
    std::unique_ptr<CMapTreeNode*[]> m_topics;
    // Written by the thread; read once it has ended.
    size_t m_nMade = 0;
    size_t m_nTaken = 0;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};
