// CMapFrameRequests: what a map view asks of the main frame that holds it:
// the commands the frame owns (undo, redo and save, asked for by keys) and
// the frame's shared topic clip, through which a branch copied in one map
// pastes into another map of the same frame. The frame implements it and
// hands it to each of its views; tests plug in a recording fake.
//
// A view with none uses its own clip and leaves the commands undone.
#pragma once

#include "framework/CString.h"

class CMapFrameRequests {
public:
    enum Command { COMMAND_UNDO = 1, COMMAND_REDO = 2, COMMAND_SAVE = 3 };

    virtual ~CMapFrameRequests() = default;

    virtual void RunCommand(Command command) = 0;
    // The map-dialect text of the last topic or branch copied in any map of
    // the frame; empty when there is none.
    virtual CString GetSharedClip() = 0;
    virtual void SetSharedClip(const CString& strClip) = 0;
    // Shows the address in the side pane's browser page; false when the
    // frame has none, and the view opens it through the shell instead.
    virtual bool ShowUrlInBrowserPage(const CString& /*strUrl*/) { return false; }
};
