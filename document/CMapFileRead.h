// CMapFileRead: the part of opening a map file that touches neither a map
// nor a window: what the file holds, told by its head, and its whole parse
// (the native file's tree, or an interchange format's reader holding what
// it parsed). The open then empties the map and builds from it.
//
// The trees' topics of a native file are built in the read as well
// (CMapBranches): what is left for the map is to take them over with the
// rest of the file, which touches the program's windows. A read on its own
// thread has an importer that can fill its map apart do so
// (CMapFormat::FillApart), for the map to take over in the same way.
//
// The read runs on the caller's thread, or on a thread of its own started
// while the program's frame is being made (the file named on the command
// line). Either way it is the read: the file is not looked at again, and a
// file changed after it makes no difference to the map built. The object
// never outlives its thread: its destructor waits for the read to end.
#pragma once

#include "document/CMapBranches.h"
#include "document/CMapXmlTree.h"
#include "document/FileStatus.h"
#include "document/MapFileKind.h"
#include "document/formats/CMapFormat.h"
#include "framework/CString.h"

#include <memory>
#include <thread>

class CMapFileRead {
public:
    // The reader of an interchange format for a file of that kind, made
    // without its map; null for a kind read as a native file.
    using ReaderOf = std::unique_ptr<CMapFormat> (*)(MapFileKind kind);

    // A file whose head decides how it is read: by the reader readerOf
    // gives for its kind, or as a native file.
    CMapFileRead(const CString& strPath, ReaderOf readerOf);
    // A file read by the given reader, whatever it holds.
    CMapFileRead(const CString& strPath, std::unique_ptr<CMapFormat> reader);
    ~CMapFileRead();
    CMapFileRead(const CMapFileRead&) = delete;
    CMapFileRead& operator=(const CMapFileRead&) = delete;

    // Work on the map built apart, done on the read's own thread once it is
    // built (its first layout, say), which keeps what it made for the open
    // to take: the map an import filled apart, or a native file's branches
    // (of a map not too large for the work to stand beside its parse).
    class FilledWork {
    public:
        virtual ~FilledWork() = default;
        virtual void Run(CMapBase& filled) = 0;
    };
    // Given before Start. Once finished: the work if it ran, null if not (no
    // map was built apart, or the work ran out of memory).
    void SetFilledWork(std::unique_ptr<FilledWork> work) { m_work = std::move(work); }
    FilledWork* GetFilledWork() const { return m_bWorkDone ? m_work.get() : nullptr; }
    // The work given, whether it ran, runs or will run: what the caller
    // tells it while the read runs it must take on any thread.
    FilledWork* GetWork() const { return m_work.get(); }

    // Starts the read on a thread of its own; without a thread the read
    // waits for Finish.
    void Start();
    // Ends the read: waits for the thread, or reads here when none read.
    // What it read is there once it returns.
    void Finish();

    const CString& GetPath() const { return m_strPath; }
    // Once finished: the reader of an import, which holds what it parsed
    // (or why it could not); null for a native file.
    CMapFormat* GetImportReader() const { return m_reader.get(); }
    // Once finished, for a native file: its "Map" element, or null with
    // GetStatus saying why.
    const CMapXmlTree::Element* GetMapElement() const { return m_pMap; }
    FileStatus GetStatus() const { return m_status; }
    // Once finished, for a native file whose tree was read: its trees'
    // topics, built apart, for the map to take (CMapBase::BuildMapFrom).
    CMapBranches* GetBranches() const { return m_branches.get(); }
    // Frees the native file's tree, and the branches, once its map is built.
    void FreeTree();

private:
    void Read();
    // The read on its own thread.
    void ReadAhead();

    const CString m_strPath;
    const ReaderOf m_readerOf = nullptr;
    std::unique_ptr<CMapFormat> m_reader;
    CMapXmlTree m_tree;
    const CMapXmlTree::Element* m_pMap = nullptr;
    std::unique_ptr<CMapBranches> m_branches; // after the tree, freed before it
    FileStatus m_status = FileStatus::ReadFailed;
    bool m_bRead = false;
    std::unique_ptr<FilledWork> m_work;
    bool m_bWorkDone = false;
    std::thread m_thread;
};
