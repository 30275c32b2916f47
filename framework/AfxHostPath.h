// Paths as a program of the host system gives them. Run under Wine from a
// Unix shell, the program is handed Unix paths ("/home/me/plan.qlmr"),
// which the Windows calls open as well but which are no Windows path: no
// drive, no backslash to find the file's name by, nothing the program keeps
// as a map's name. Wine knows how its drives map onto the Unix file system
// and turns such a path into the Windows path of the same file.
#pragma once

#include "framework/CString.h"

// The Windows form of a Unix path (one that starts with a single "/") when
// the system is Wine and knows it ("Z:\home\me\plan.qlmr"); any other path,
// and any path on Windows itself, as it is.
CString AfxWindowsPathOf(const CString& strPath);
