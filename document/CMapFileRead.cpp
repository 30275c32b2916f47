#include "document/CMapFileRead.h"

#include "document/CMapNativeFile.h"
#include "document/formats/CTopicStock.h"
#include "framework/CPhaseClock.h"

#include <new>
#include <system_error>

namespace {

// The most topics of a native file's branches worked on in the read: what
// the work makes (a layout's records) stands beside the whole parse, which
// the open of a larger map frees first.
const size_t WORKED_BESIDE_PARSE_MOST = size_t{1} << 18;

} // namespace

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

// Beside the frame an import's map is filled too, and the work given is done
// on the map built apart. On the caller's thread nothing would run beside
// them: the fill is left for the map to show, which is by then emptied of
// what it held, and the open does the work itself.
void CMapFileRead::ReadAhead()
{
    Read();
    if (m_status != FileStatus::Ok)
        return;
    CMapBase* built = nullptr;
    if (m_reader != nullptr) {
        m_reader->FillApart();
        built = m_reader->GetFilledApart();
    } else if (m_branches != nullptr &&
               static_cast<size_t>(m_branches->GetLeftIndex().GetCount() +
                                   m_branches->GetRightIndex().GetCount()) <= WORKED_BESIDE_PARSE_MOST) {
        built = m_branches.get();
    }
    if (m_work == nullptr || built == nullptr)
        return;
    try {
        m_work->Run(*built);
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
