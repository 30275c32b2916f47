// MPX (project exchange) files: comma-separated records, one per line, in
// which the topic tree is the outline of the tasks.
#include "document/CMapBase.h"

#include "document/CTextFileReader.h"
#include "document/CTextFileWriter.h"
#include "document/CTextLineUtil.h"
#include "document/SafeFile.h"

namespace {

// Written as they stand before any task record; the export follows them with the central topic and
// then the tasks.
const char* const MPX_HEADER_LINES[] = {
    "MPX,Quillmere 0.04.08,4.0",
    "0,Quillmere (C) Brackenfold. All rights reserved.",
    "0,https://quillmere.example/",
    "60,ID,Outline Level,Name",
    "61,90,3,1",
};

// The next record; a quoted field may go on over several lines, which are
// joined with a line feed.
bool ReadRecord(CTextFileReader& reader, const CTextLineUtil& util, CString& record)
{
    // The first line is tested from outside any quotes, each added line with the third argument
    // true. A file that ends while a field is still open yields the record read so far; false
    // comes only when no first line is left.
    if (!reader.ReadLine(record))
        return false;
    bool open = util.EndsInsideQuotes(record, ',', false);
    CString next;
    while (open && reader.ReadLine(next)) {
        record += "\n" + next;
        open = util.EndsInsideQuotes(next, ',', true);
    }
    return true;
}

} // namespace

// The central topic is written as id 1 at level 1. The main topics of the right side and then the
// left follow at level 2, numbered on from 2, so the left root's own text is never written.
bool CMapBase::ExportMpx(LPCSTR pszFileName)
{
    const CTextLineUtil util;
    CTextFileWriter writer(pszFileName, CTextFileBase::ENCODING_ANSI);
    for (LPCSTR line : MPX_HEADER_LINES) {
        writer.WriteString(line);
        writer.WriteEndOfLine();
    }
    writer.WriteString("70,1,1," + util.QuoteField(GetTopicText(m_pRightRoot), ','));
    writer.WriteEndOfLine();
    m_nMpxTaskId = 2;
    for (CMapTreeNode* root : {m_pRightRoot, m_pLeftRoot}) {
        for (CMapTreeNode* child = root->m_pFirstChild; child != nullptr; child = child->m_pNextSibling) {
            // The buffer is refilled for each main topic and written out after it, so it holds one
            // branch at a time.
            m_strMpxBuffer.Empty();
            AppendMpxTasks(child, 2);
            writer.WriteString(m_strMpxBuffer);
        }
    }
    writer.Close();
    return Report(writer.GetSaveStatus());
}

bool CMapBase::ImportMpx(LPCSTR pszFileName)
{
    const CTextLineUtil util;
    CTextFileReader reader(pszFileName);
    CString record;
    if (!reader.ReadLine(record) || !util.IsMpxHeader(record))
        return false;
    int levelField = 0, nameField = 0;
    CString central;
    CStringArray names;
    CArray<int> depths;
    while (ReadRecord(reader, util, record)) {
        if (util.IsTaskFieldsRecord(record)) {
            levelField = util.GetFieldIndex(record, ',', "3");
            nameField = util.GetFieldIndex(record, ',', "1");
        } else if (util.IsTaskRecord(record)) {
            // Level 1 becomes the central text and any deeper level an outline depth: level 2 is a
            // main topic (depth 0), level 4 is depth 2. A level below 1 ends the import before the
            // map is touched.
            const int level = util.GetFieldInt(record, ',', levelField);
            const CString name = util.GetField(record, ',', nameField);
            if (level < 1)
                return false;
            if (level == 1) {
                central = name;
            } else {
                names.Add(name);
                depths.Add(level - 2);
            }
        }
    }
    SetCentralText(central);
    m_pSelectedTopic = m_pRightRoot;
    InsertOutlineEntries(names, depths);
    return true;
}
