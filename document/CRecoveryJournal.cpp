#include "document/CRecoveryJournal.h"

#include "document/CFileWriteOps.h"
#include "document/CMapBase.h"
#include "document/CMapXmlWriter.h"
#include "document/CSafeFileWriter.h"

#include <zlib.h>

#include <cstring>
#include <vector>

namespace {

const char RECORD_MARK[2] = {'Q', 'J'};
// Records may grow to the checkpoint's size (at least this) before the next
// checkpoint replaces them.
const ULONGLONG MIN_JOURNAL_BYTES = 1024 * 1024;

void PutWord(std::string& out, size_t n)
{
    const auto v = static_cast<uint32_t>(n);
    const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    out.append(bytes, 4);
}

// Reads a word at the position and moves past it; false past the end.
bool GetWord(const std::string& in, size_t& pos, size_t nEnd, uint32_t& value)
{
    if (nEnd < 4 || pos > nEnd - 4)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(in.data() + pos);
    value = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    pos += 4;
    return true;
}

uint32_t Checksum(const char* p, size_t n)
{
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(p), static_cast<uInt>(n)));
}

std::string IndentedLine(const CMapTextLines::Line& line)
{
    std::string text(static_cast<size_t>(line.nDepth) * 4, ' ');
    line.AppendTo(text);
    if (line.end == CMapTextLines::END_OPEN)
        text += '>';
    else if (line.end == CMapTextLines::END_EMPTY)
        text += " />";
    return text;
}

// Applies one record's payload to the lines; false, the lines unchanged, when
// it does not fit them.
bool ApplyPayload(const std::string& in, size_t pos, size_t nEnd, std::vector<std::string>& lines)
{
    std::vector<std::string> result = lines;
    uint32_t hunks = 0;
    if (!GetWord(in, pos, nEnd, hunks))
        return false;
    for (uint32_t h = 0; h < hunks; ++h) {
        uint32_t at = 0, removed = 0, inserted = 0;
        if (!GetWord(in, pos, nEnd, at) || !GetWord(in, pos, nEnd, removed) ||
            !GetWord(in, pos, nEnd, inserted) || at > result.size() || removed > result.size() - at)
            return false;
        std::vector<std::string> added;
        for (uint32_t i = 0; i < inserted; ++i) {
            uint32_t length = 0;
            if (!GetWord(in, pos, nEnd, length) || length > nEnd - pos)
                return false;
            added.emplace_back(in, pos, length);
            pos += length;
        }
        result.erase(result.begin() + at, result.begin() + at + removed);
        result.insert(result.begin() + at, std::make_move_iterator(added.begin()),
                      std::make_move_iterator(added.end()));
    }
    if (pos != nEnd)
        return false;
    lines.swap(result);
    return true;
}

// The map's start tag names the file the map was saved as.
const char SAVED_AS[] = "SavedAs";

// The state's head as the recovery file writes it: the map's start tag with
// the file it was saved as.
void NameSavedAs(CMapTextLines& state, const CString& strSavedAs)
{
    if (strSavedAs.IsEmpty())
        return;
    for (CMapTextLines::Line& line : state[CMapTextLines::HEAD]) {
        if (line.text->GetHead().compare(0, 5, "<Map ") != 0)
            continue;
        std::string tag(line.text->GetHead());
        CMapXmlWriter(tag).Attribute(SAVED_AS, strSavedAs);
        line.text = CMapLineText::Make(tag);
        return;
    }
}

} // namespace

CRecoveryJournal::~CRecoveryJournal()
{
    Close();
}

void CRecoveryJournal::Close()
{
    if (m_hFile == INVALID_HANDLE_VALUE)
        return;
    CFileWriteOps::Current().Close(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
}

HANDLE CRecoveryJournal::RecordHandle()
{
    if (m_hFile == INVALID_HANDLE_VALUE)
        m_hFile = CFileWriteOps::Current().OpenExisting(m_strPath);
    return m_hFile;
}

void CRecoveryJournal::Reset()
{
    Close();
    m_pStaged.reset();
    m_stagedState = CMapTextLines();
    m_strPath.Empty();
    m_bWritten = false;
    m_state = CMapTextLines();
    m_bTreesCounted = false;
    m_nSerial = 0;
    m_moves.clear();
    m_nFileSize = m_nFlushedSize = m_nCheckpointSize = 0;
}

void CRecoveryJournal::KeepRoom()
{
    if (!m_bTreesCounted)
        m_state.KeepRoom();
}

void CRecoveryJournal::NoteMove(unsigned long long nFrom, unsigned long long nTo,
                                const CMapHistory::Delta& delta, bool bForward)
{
    const unsigned long long at = m_moves.empty() ? m_nSerial : m_nMovedSerial;
    if (!m_bWritten || m_nSerial == 0 || at != nFrom || nTo == m_nSerial) {
        // back where the file stands, or a state it does not lead from
        m_moves.clear();
        return;
    }
    CMapHistory::Delta move;
    for (const CMapHistory::Hunk& hunk : delta) {
        // the head names the map's file here: the next step compares it
        if (hunk.nSection == CMapTextLines::HEAD || hunk.nSection >= CMapTextLines::IMAGES)
            continue;
        move.push_back(hunk);
        if (!bForward)
            std::swap(move.back().before, move.back().after);
    }
    m_moves.push_back(std::move(move));
    m_nMovedSerial = nTo;
}

bool CRecoveryJournal::NeedsCheckpoint(const CString& strPath) const
{
    return !m_bWritten || strPath != m_strPath ||
           m_nFileSize - m_nCheckpointSize > std::max(m_nCheckpointSize, MIN_JOURNAL_BYTES);
}

FileStatus CRecoveryJournal::Stage(const CString& strPath, CMapBase& map, const CMapTextLines& snapshot,
                                   unsigned long long nSerial, const CString& strSavedAs)
{
    m_pStaged.reset();
    // The trees the file shares with the snapshot are written from it.
    const bool shared = snapshot.SharesTreesWithFile();
    CMapTextLines state = snapshot.FileForm(map, !shared);
    const CMapTextLines& trees = shared ? snapshot : state;
    NameSavedAs(state, strSavedAs);
    auto writer = std::make_unique<CSafeFileWriter>();
    writer->Open(strPath);
    const size_t size = state.PutFileText([&](const char* p, size_t n) { writer->Write(p, n); }, &trees);
    writer->Write("", 1);
    const FileStatus status = writer->Flush();
    if (status != FileStatus::Ok)
        return status;
    m_pStaged = std::move(writer);
    m_strStagedPath = strPath;
    for (int tree : {CMapTextLines::RIGHT_TREE, CMapTextLines::LEFT_TREE}) {
        m_stagedTreeSizes[tree] = trees[tree].size();
        CMapTextLines::Lines().swap(state[tree]);
    }
    m_stagedState = std::move(state);
    m_nStagedSerial = nSerial;
    m_nStagedSize = size + 1;
    return status;
}

void CRecoveryJournal::CommitStaged(const CString& strPath, unsigned long long nSerial)
{
    if (m_pStaged == nullptr)
        return;
    std::unique_ptr<CSafeFileWriter> staged = std::move(m_pStaged);
    if (m_bWritten || strPath != m_strStagedPath || nSerial != m_nStagedSerial || nSerial == 0)
        return; // dropped: the writer removes its file
    // (a file open elsewhere cannot be replaced)
    Close();
    if (staged->Commit() != FileStatus::Ok)
        return;
    m_strPath = strPath;
    m_bWritten = true;
    m_state = std::move(m_stagedState);
    m_stagedState = CMapTextLines();
    m_bTreesCounted = true;
    m_treeSizes = m_stagedTreeSizes;
    m_nSerial = nSerial;
    m_nFileSize = m_nFlushedSize = m_nCheckpointSize = m_nStagedSize;
}

FileStatus CRecoveryJournal::WriteStep(const CString& strPath, CMapBase& map, const CMapTextLines& snapshot,
                                       unsigned long long nSerial, const CMapHistory::Delta& delta,
                                       unsigned long long nPreviousSerial)
{
    CommitStaged(strPath, nPreviousSerial);
    const bool moved = !m_moves.empty() && m_nMovedSerial == nPreviousSerial;
    if (NeedsCheckpoint(strPath) || m_nSerial == 0 || (m_nSerial != nPreviousSerial && !moved) ||
        snapshot.HasCustomMarkers() || m_state.HasCustomMarkers()) {
        const FileStatus status = Write(strPath, snapshot.FileForm(map), map.GetFilePath());
        m_nSerial = m_bWritten ? nSerial : 0;
        return status;
    }
    // The undos and redos since the file's state, each a record of its
    // own, go to the file with the step's record in one write. Should it
    // fail, the file restores a state of the history (a record cut short
    // is ignored with everything after it), and the next step writes a
    // checkpoint.
    std::vector<CMapHistory::Delta> moves;
    moves.swap(m_moves);
    if (!moved)
        moves.clear();
    std::string records;
    for (const CMapHistory::Delta& move : moves) {
        if (move.empty())
            continue;
        records += Record(move, StateSizes());
        ApplyToState(move);
    }
    // The file form shares the snapshot's trees and sets: the step's hunks
    // there are the file's. The head (which names the map's file here), the
    // images and the tail are compared here, in the order of the sections.
    CMapHistory::Delta fileDelta;
    CMapTextLines outside = CMapTextLines::EndOf(map, CMapTextLines::Form::File);
    outside[CMapTextLines::HEAD] = snapshot[CMapTextLines::HEAD];
    NameSavedAs(outside, map.GetFilePath());
    CMapTextLines oldOutside;
    for (int section : {CMapTextLines::HEAD, CMapTextLines::IMAGES, CMapTextLines::TAIL})
        oldOutside[section] = m_state[section];
    CMapHistory::Delta outsideDelta = CMapHistory::Difference(oldOutside, outside);
    auto next = outsideDelta.begin();
    for (; next != outsideDelta.end() && next->nSection == CMapTextLines::HEAD; ++next)
        fileDelta.push_back(std::move(*next));
    for (const CMapHistory::Hunk& hunk : delta) {
        if (hunk.nSection > CMapTextLines::HEAD && hunk.nSection < CMapTextLines::IMAGES)
            fileDelta.push_back(hunk);
    }
    for (; next != outsideDelta.end(); ++next)
        fileDelta.push_back(std::move(*next));
    if (!fileDelta.empty()) {
        records += Record(fileDelta, StateSizes());
        ApplyToState(fileDelta);
    }
    if (records.empty()) {
        m_nSerial = nSerial;
        return FileStatus::Ok;
    }
    const FileStatus status = Append(records);
    m_bWritten = status == FileStatus::Ok;
    m_nSerial = m_bWritten ? nSerial : 0;
    return status;
}

FileStatus CRecoveryJournal::Write(const CString& strPath, CMapTextLines state, const CString& strSavedAs)
{
    m_pStaged.reset();
    NameSavedAs(state, strSavedAs);
    m_moves.clear();
    // (trees only counted cannot be compared)
    const bool bCheckpoint = NeedsCheckpoint(strPath) || m_bTreesCounted;
    m_nSerial = 0;
    FileStatus status;
    if (bCheckpoint) {
        status = WriteCheckpoint(strPath, state);
    } else {
        const CMapHistory::Delta delta = CMapHistory::Difference(m_state, state);
        if (delta.empty())
            return FileStatus::Ok;
        status = Append(Record(delta, m_state));
    }
    m_bWritten = status == FileStatus::Ok;
    if (m_bWritten) {
        m_state = std::move(state);
        m_bTreesCounted = false;
    }
    return status;
}

FileStatus CRecoveryJournal::WriteCheckpoint(const CString& strPath, const CMapTextLines& state)
{
    Close();
    m_strPath = strPath;
    CSafeFileWriter writer;
    writer.Open(strPath);
    const size_t size = state.PutFileText([&](const char* p, size_t n) { writer.Write(p, n); });
    writer.Write("", 1);
    const FileStatus status = writer.Commit();
    if (status == FileStatus::Ok)
        m_nFileSize = m_nFlushedSize = m_nCheckpointSize = size + 1;
    return status;
}

FileStatus CRecoveryJournal::Append(const std::string& record)
{
    CFileWriteOps& ops = CFileWriteOps::Current();
    const HANDLE hFile = RecordHandle();
    if (hFile == INVALID_HANDLE_VALUE)
        return FileStatusFromError(::GetLastError(), FileStatus::WriteFailed);
    if (ops.Seek(hFile, m_nFileSize) && ops.Write(hFile, record.data(), static_cast<DWORD>(record.size()))) {
        m_nFileSize += record.size();
        return FileStatus::Ok;
    }
    const FileStatus status = FileStatusFromError(::GetLastError(), FileStatus::WriteFailed);
    // What did reach the disk is cut off again; were that to fail too, the
    // reader still stops at the broken record. The next write is a
    // checkpoint, which opens the file anew.
    if (ops.Seek(hFile, m_nFileSize))
        ops.Truncate(hFile);
    Close();
    return status;
}

// The records went through the handle kept open for them; should the
// flush fail, what is not known to be on the disk is cut off.
void CRecoveryJournal::FlushRecords()
{
    if (!m_bWritten || m_nFlushedSize == m_nFileSize)
        return;
    CFileWriteOps& ops = CFileWriteOps::Current();
    const HANDLE hFile = RecordHandle();
    if (hFile != INVALID_HANDLE_VALUE && ops.Flush(hFile)) {
        m_nFlushedSize = m_nFileSize;
        return;
    }
    if (hFile != INVALID_HANDLE_VALUE && ops.Seek(hFile, m_nFlushedSize))
        ops.Truncate(hFile);
    Close();
    m_bWritten = false;
    m_nSerial = 0;
    m_moves.clear();
}

std::string CRecoveryJournal::Record(const CMapHistory::Delta& delta, const CMapTextLines& before)
{
    SectionSizes sizes;
    for (int section = 0; section < CMapTextLines::SECTION_COUNT; ++section)
        sizes[section] = before[section].size();
    return Record(delta, sizes);
}

CRecoveryJournal::SectionSizes CRecoveryJournal::StateSizes() const
{
    SectionSizes sizes;
    for (int section = 0; section < CMapTextLines::SECTION_COUNT; ++section)
        sizes[section] = m_state[section].size();
    if (m_bTreesCounted) {
        for (int tree : {CMapTextLines::RIGHT_TREE, CMapTextLines::LEFT_TREE})
            sizes[tree] = m_treeSizes[tree];
    }
    return sizes;
}

void CRecoveryJournal::ApplyToState(const CMapHistory::Delta& delta)
{
    if (!m_bTreesCounted) {
        CMapHistory::Apply(m_state, delta, true);
        return;
    }
    CMapHistory::Delta outside;
    for (const CMapHistory::Hunk& hunk : delta) {
        if (hunk.nSection == CMapTextLines::RIGHT_TREE || hunk.nSection == CMapTextLines::LEFT_TREE)
            m_treeSizes[hunk.nSection] = m_treeSizes[hunk.nSection] - hunk.before.size() + hunk.after.size();
        else
            outside.push_back(hunk);
    }
    CMapHistory::Apply(m_state, outside, true);
}

std::string CRecoveryJournal::Record(const CMapHistory::Delta& delta, const SectionSizes& before)
{
    std::string payload;
    PutWord(payload, delta.size());
    // Positions count lines of the whole file, in the state the hunks before
    // have already made: sections before a hunk have their new sizes.
    size_t sectionStart = 0;
    int section = 0;
    const auto sizeAfter = [&](int s) {
        size_t size = before[s];
        for (const CMapHistory::Hunk& hunk : delta)
            if (hunk.nSection == s)
                size = size - hunk.before.size() + hunk.after.size();
        return size;
    };
    for (const CMapHistory::Hunk& hunk : delta) {
        while (section < hunk.nSection)
            sectionStart += sizeAfter(section++);
        PutWord(payload, sectionStart + hunk.nPosition);
        PutWord(payload, hunk.before.size());
        PutWord(payload, hunk.after.size());
        for (const CMapTextLines::Line& line : hunk.after) {
            const std::string text = IndentedLine(line);
            PutWord(payload, text.size());
            payload += text;
        }
    }
    std::string record(RECORD_MARK, 2);
    PutWord(record, payload.size());
    record += payload;
    PutWord(record, Checksum(payload.data(), payload.size()));
    return record;
}

std::string CRecoveryJournal::Restore(const std::string& content)
{
    const size_t zero = content.find('\0');
    if (zero == std::string::npos)
        return content;
    std::vector<std::string> lines;
    for (size_t start = 0; start < zero;) {
        size_t end = content.find("\r\n", start);
        if (end == std::string::npos || end > zero)
            end = zero;
        lines.emplace_back(content, start, end - start);
        start = end + 2;
    }
    size_t pos = zero + 1;
    while (content.size() - pos >= 2 && memcmp(content.data() + pos, RECORD_MARK, 2) == 0) {
        size_t at = pos + 2;
        uint32_t length = 0, sum = 0;
        if (!GetWord(content, at, content.size(), length) || length > content.size() - at)
            break;
        const size_t payload = at;
        at += length;
        if (!GetWord(content, at, content.size(), sum) || sum != Checksum(content.data() + payload, length) ||
            !ApplyPayload(content, payload, payload + length, lines))
            break;
        pos = at;
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

CString CRecoveryJournal::SavedAsOf(const CMapXmlTree::Element& map)
{
    return map.Text(SAVED_AS);
}
