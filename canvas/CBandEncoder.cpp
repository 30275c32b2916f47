/*
 * Writes an export's bands to a row writer, either on one worker thread or on the caller's thread.
 * Encode stores a pointer to the band under the mutex and signals m_handed. Run writes that band
 * outside the lock, records any failure, clears m_pBand and signals m_done, and Wait blocks on
 * m_done. The destructor sets m_bStop and joins, and a band still pending is written before Run
 * returns.
 */
#include "canvas/CBandEncoder.h"

#include "canvas/CSectionBitmap.h"
#include "imaging/CPictureRowWriter.h"

#include <system_error>

CBandEncoder::CBandEncoder(CPictureRowWriter& rows, bool bThread) : m_rows(rows)
{
    if (!bThread)
        return;
    try {
        // If starting the thread throws, m_thread stays unjoinable, so HasThread is false and
        // Encode writes the band itself.
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // no thread to be had: Encode writes in hand
    }
}

CBandEncoder::~CBandEncoder()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_handed.notify_one();
    m_thread.join();
}

bool CBandEncoder::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_pBand == nullptr; });
    return !m_bFailed;
}

void CBandEncoder::Encode(const CSectionBitmap& band)
{
    if (!m_thread.joinable()) {
        m_bFailed = m_bFailed || !WriteBand(band);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bFailed)
            return;
        m_pBand = &band;
    }
    m_handed.notify_one();
}

void CBandEncoder::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // a band handed before the end is written first: the caller waits for it
        m_handed.wait(lock, [this] { return m_bStop || m_pBand != nullptr; });
        if (m_pBand == nullptr)
            return;
        const CSectionBitmap* band = m_pBand;
        // The mutex is not held while the writer works, so the lock covers only the hand-over
        // fields.
        lock.unlock();
        const bool written = WriteBand(*band);
        lock.lock();
        m_bFailed = m_bFailed || !written;
        m_pBand = nullptr;
        m_done.notify_one();
    }
}

bool CBandEncoder::WriteBand(const CSectionBitmap& band)
{
    const BYTE* bits = static_cast<const BYTE*>(band.GetBits());
    const size_t stride = static_cast<size_t>(band.GetWidth()) * 4;
    // Rows are lent from the last stored row back to the first. With width 3, the stride is 12
    // bytes and row r starts at bits + 12*r.
    for (int r = band.GetHeight() - 1; r >= 0; --r)
        if (!m_rows.LendRow(bits + static_cast<size_t>(r) * stride))
            return false;
    // the band may be drawn over once the caller's next Wait returns
    return m_rows.ReturnRows();
}
