// CBandEncoder: the bands of an export handed to a row writer on a thread
// of its own, a band at a time, while the caller draws the next. The one
// thread serves every band of the export: a thread started per band costs
// more than a band's rows (its stack is made afresh each time).
//
// Call order (the caller's thread): Wait, then Encode the next band; Wait
// again before the band is drawn over or goes. Without a thread (none was
// wanted, or none could be started) Encode writes the band's rows itself:
// when the bands are drawn on other threads the caller has nothing else to
// do, and a band handed to a thread of its own would be held until the
// caller's next Wait, after the next band is drawn.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

class CPictureRowWriter;
class CSectionBitmap;

class CBandEncoder {
public:
    // bThread: whether to encode on a thread of its own.
    CBandEncoder(CPictureRowWriter& rows, bool bThread);
    ~CBandEncoder();
    CBandEncoder(const CBandEncoder&) = delete;
    CBandEncoder& operator=(const CBandEncoder&) = delete;

    // Waits until the band handed last is written; false once any band
    // failed (the writer says why).
    bool Wait();
    // Whether bands are encoded on a thread of their own (the caller may
    // draw the next band while one is encoded).
    bool HasThread() const { return m_thread.joinable(); }
    // Hands the band over: its rows go to the writer top row first (a
    // band is a bottom-up section). Does nothing once a band failed.
    void Encode(const CSectionBitmap& band);

private:
    void Run();
    bool WriteBand(const CSectionBitmap& band);

    CPictureRowWriter& m_rows;
    std::mutex m_mutex;
    std::condition_variable m_handed; // a band for the thread, or the end
    std::condition_variable m_done;   // the thread is done with the band
    const CSectionBitmap* m_pBand = nullptr;
    bool m_bFailed = false;
    bool m_bStop = false;
    std::thread m_thread;
};
