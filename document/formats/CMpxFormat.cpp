// MPX (project exchange) files: comma-separated records, one per line, in
// which the topic tree is the outline of the tasks.
#include "document/formats/CMpxFormat.h"

#include "document/CMapBase.h"

#include "document/CTextFileReader.h"
#include "document/CTextFileWriter.h"
#include "document/CTextLineUtil.h"
#include "document/ImportLimits.h"
#include "document/SafeFile.h"

#include <algorithm>
#include <vector>

namespace {

const char* const MPX_HEADER_LINES[] = {
    "MPX,Quillmere 0.04.08,4.0",
    "0,Quillmere (C) Brackenfold. All rights reserved.",
    "0,https://quillmere.example/",
    "60,ID,Outline Level,Name",
    "61,90,3,1",
};

// The field separator that the header record declares: the character
// right after "MPX". Only characters that cannot be the second byte of a
// double-byte character qualify; anything else means the usual comma.
char DeclaredSeparator(const CString& header)
{
    if (header.GetLength() <= 3)
        return ',';
    const char c = header[3];
    const bool usable = c == '\t' || (c >= ' ' && c < '0' && c != '"') || (c > '9' && c < '@');
    return usable ? c : ',';
}

// The next record; a quoted field may go on over several lines, which are
// joined with a line feed.
bool ReadRecord(CTextFileReader& reader, const CTextLineUtil& util, char separator, CString& record)
{
    if (!reader.ReadLine(record))
        return false;
    bool open = util.EndsInsideQuotes(record, separator, false);
    CString next;
    while (open && reader.ReadLine(next)) {
        record += "\n" + next;
        open = util.EndsInsideQuotes(next, separator, true);
    }
    return true;
}

struct MpxTask {
    int level;
    CString name;
};

// The file's name without its folder and extension.
CString FileTitleOf(LPCSTR pszFileName)
{
    CString title = pszFileName;
    const int slash = std::max(title.ReverseFind('\\'), title.ReverseFind('/'));
    title = title.Mid(slash + 1);
    const int dot = title.ReverseFind('.');
    return dot > 0 ? title.Left(dot) : title;
}

} // namespace

FileStatus CMpxFormat::Write(LPCSTR pszFileName)
{
    const CTextLineUtil util;
    CTextFileWriter writer(pszFileName, CTextFileBase::ENCODING_ANSI);
    for (LPCSTR line : MPX_HEADER_LINES) {
        writer.WriteString(line);
        writer.WriteEndOfLine();
    }
    writer.WriteString("70,1,1," + util.QuoteField(Map().GetTopicText(Map().GetRightRoot()), ','));
    writer.WriteEndOfLine();
    Map().SetMpxTaskId(2);
    for (CMapTreeNode* root : {Map().GetRightRoot(), Map().GetLeftRoot()}) {
        for (CMapTreeNode* child = root->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
            Map().SetMpxBuffer(CString());
            Map().AppendMpxTasks(child, 2);
            writer.WriteString(Map().GetMpxBuffer());
        }
    }
    writer.Close();
    return writer.GetSaveStatus();
}

// Project-planning programs write a summary task of the whole project at
// level 0 and the top-level tasks at level 1; this program's own files have
// the central topic as the one task of level 1. A file with neither has the
// project's title (or the file's name) as its centre, with every level-1
// task below it.
bool CMpxFormat::Parse(LPCSTR pszFileName)
{
    m_readFailure = MapFileSizeStatus(pszFileName);
    if (m_readFailure != FileStatus::Ok)
        return false;
    m_readFailure = FileStatus::ReadFailed;
    const CTextLineUtil util;
    CTextFileReader reader(pszFileName);
    CString record;
    if (!reader.ReadLine(record) || !util.IsMpxHeader(record)) {
        m_readFailure = RefusalOf(pszFileName, MapFileKind::Mpx);
        return false;
    }
    m_readFailure = FileStatus::NotAMap;
    const char sep = DeclaredSeparator(record);
    int levelField = 0, nameField = 0;
    CString projectTitle;
    std::vector<MpxTask> tasks;
    int summaries = 0, topLevel = 0;
    while (ReadRecord(reader, util, sep, record)) {
        if (util.IsTaskFieldsRecord(record)) {
            levelField = util.GetFieldIndex(record, sep, "3");
            nameField = util.GetFieldIndex(record, sep, "1");
        } else if (util.IsTaskRecord(record)) {
            const int level = util.GetFieldInt(record, sep, levelField);
            if (level < 0)
                return false;
            summaries += level == 0 ? 1 : 0;
            topLevel += level == 1 ? 1 : 0;
            tasks.push_back({level, util.GetField(record, sep, nameField)});
        } else if (record.Left(3) == CString("30") + sep) {
            projectTitle = util.GetField(record, sep, 1);
        }
    }
    // The level of the centre's children.
    int firstLevel = 2;
    size_t first = 0;
    if (summaries > 0 || topLevel > 1 || (topLevel == 1 && tasks[0].level != 1)) {
        firstLevel = 1;
        if (!tasks.empty() && tasks[0].level == 0) {
            m_strCentral = tasks[0].name;
            first = 1;
        } else {
            m_strCentral = !projectTitle.IsEmpty() ? projectTitle : FileTitleOf(pszFileName);
        }
    } else if (!tasks.empty() && tasks[0].level == 1) {
        m_strCentral = tasks[0].name;
        first = 1;
    }
    for (size_t i = first; i < tasks.size(); ++i) {
        m_texts.Add(tasks[i].name);
        m_depths.Add(std::max(tasks[i].level - firstLevel, 0));
    }
    return true;
}

void CMpxFormat::Fill()
{
    FillOutline(m_strCentral, m_texts, m_depths);
}
