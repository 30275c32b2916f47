// Starting another program (in practice a second copy of this one, which
// then shows one map of its own) and checking a proposed file name.
#pragma once

#include "framework/AfxTypes.h"

#include <functional>
#include <string>

// The running program's full path, however long; empty when it cannot be had.
std::string ModulePath();

// Starts lpszProgram with lpszArgument (or none when it is null).
// bQuote: the command line is the quoted program followed by the quoted
// argument; otherwise it is only the quoted argument and the program is
// passed separately. bSameFolder: the program is looked for in the folder of
// the running program (".exe" is added when it has no extension).
// bWait: waits for the process to end (minimising hWnd, or the thread's main
// window, meanwhile when bMinimize is set).
// Returns -1 when the process could not be created (also when the command
// line would be longer than the system accepts), 0 when it runs and was
// not waited for, else its exit code.
int LaunchProcess(LPCSTR lpszProgram, LPCSTR lpszArgument, BOOL bQuote, BOOL bSameFolder, BOOL bWait,
                  BOOL bMinimize, HWND hWnd);

// Tests put a hook in place of the start of the process: it gets the
// command line (the program, when it is passed separately, first on a
// line of its own) and returns what LaunchProcess returns. Returns the
// hook it replaced; an empty hook starts processes again.
using LaunchHook = std::function<int(const std::string& strCommandLine)>;
LaunchHook SetLaunchHook(LaunchHook hook);

// 0 when the name can be used as a file name; -1 for a null, empty or
// 256-byte or longer name, the byte value of the first forbidden byte
// (control characters and " * / : < > ? \ |), 46 for a name of dots only,
// and -2 to -24 for the device names CLOCK$, AUX, CON, NUL, PRN, COM1-9 and
// LPT1-9 (with or without an extension).
int ValidateFileName(LPCSTR lpszName);

// Whether the path is a plain file path: on a drive ("C:\...") or a share
// ("\\server\share\..."), each name in it one that ValidateFileName
// accepts, a file name at its end, shorter than MAX_PATH. Relative paths,
// device paths ("\\?\...", "\\.\...") and URLs are not.
bool IsPlainFilePath(LPCSTR lpszPath);
