#include "document/CMapFileRead.h"

#include "document/CMapNativeFile.h"
#include "document/formats/CTopicStock.h"
#include "framework/CPhaseClock.h"

#include <new>
#include <system_error>

CMapFileRead::CMapFileRead(const CString& strPath, ReaderOf readerOf)
    : m_strPath(strPath), m_readerOf(readerOf)
{
}

CMapFileRead::CMapFileRead(const CString& strPath, std::unique_ptr<CMapFormat> reader)
    : m_strPath(strPath), m_reader(std::move(reader))
{
}

CMapFileRead::~CMapFileRead()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CMapFileRead::Start()
{
    if (m_bRead || m_thread.joinable())
        return;
    try {
        m_thread = std::thread(&CMapFileRead::ReadAhead, this);
    } catch (const std::system_error&) {
        // Finish reads on its caller's thread.
    }
}

void CMapFileRead::Finish()
{
    if (m_thread.joinable())
        m_thread.join();
    if (!m_bRead)
        Read();
}

void CMapFileRead::Read()
{
    QUILLMERE_PHASE("file read");
    if (m_reader == nullptr && m_readerOf != nullptr)
        m_reader = m_readerOf(KindOfMapFile(m_strPath));
    if (m_reader != nullptr) {
        const bool parsed = m_reader->Parse(m_strPath);
        m_status = parsed ? FileStatus::Ok : m_reader->GetReadFailure();
    } else {
        CTopicStock stock;
        m_pMap = CMapNativeFile::Read(m_strPath, m_tree, m_status, &stock);
        if (m_pMap != nullptr) {
            QUILLMERE_PHASE("file read: branches");
            m_branches = std::make_unique<CMapBranches>(m_pMap, &stock);
        }
    }
    m_bRead = true;
}

// Beside the frame an import's map is filled too. On the caller's thread
// nothing would run beside the fill: it is left for the map to show, which
// is by then emptied of what it held.
void CMapFileRead::ReadAhead()
{
    Read();
    if (m_reader == nullptr || m_status != FileStatus::Ok)
        return;
    m_reader->FillApart();
    CMapBase* filled = m_reader->GetFilledApart();
    if (m_work == nullptr || filled == nullptr)
        return;
    try {
        m_work->Run(*filled);
        m_bWorkDone = true;
    } catch (const std::bad_alloc&) {
        // the open does the work itself
    }
}

void CMapFileRead::FreeTree()
{
    m_branches.reset();
    m_pMap = nullptr;
    m_tree.Clear();
}
