/*
 * Starts programs, optionally waiting for them to end, and checks file names and paths.
 * LaunchProcess builds the command line and hands it to the hook from SetLaunchHook when one is
 * set; otherwise it calls CreateProcessA. The hook lives in a function-local static that both
 * functions share. ValidateFileName checks one name byte by byte and finishes with the device-name
 * table. IsPlainFilePath splits a drive or share path at its backslashes and checks every name
 * with ValidateFileName.
 */
#include "frame/ProcessLaunch.h"

#include "framework/CString.h"
#include "framework/CWinThread.h"
#include "framework/CWnd.h"

#include <cstring>
#include <string>
#include <vector>

std::string ModulePath()
{
    std::string path(MAX_PATH, '\0');
    for (;;) {
        // A path that does not fit is cut off, and its length comes back equal to the buffer's
        // size, so n < size means the whole path fitted. For a 300-character path, 260 bytes are
        // too few and the buffer doubles to 520.
        DWORD n = GetModuleFileNameA(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (n == 0)
            return std::string();
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

namespace {
// CreateProcess refuses command lines of 32,768 characters or more.
const size_t kMaxCommandLine = 32767;

// The running program's folder (with its trailing backslash) and the given
// program's name, with ".exe" when it has no extension.
std::string ProgramInOwnFolder(LPCSTR lpszProgram)
{
    CString own(ModulePath().c_str());
    CString given(lpszProgram);
    int ownSlash = own.ReverseFind('\\');
    int givenSlash = given.ReverseFind('\\');
    CString name = givenSlash >= 0 ? given.Mid(givenSlash + 1) : given;
    if (name.ReverseFind('.') < 0)
        name += ".exe";
    // With no backslash in the module path, ownSlash is -1 and the folder is empty. For
    // C:\Apps\q.exe and tools\viewer this gives C:\Apps\viewer.exe; a name with any dot keeps its
    // extension.
    return std::string(own.Left(ownSlash + 1)) + std::string(name);
}

LaunchHook& TheLaunchHook()
{
    static LaunchHook hook;
    return hook;
}

// The given window, or the thread's main window when it is none.
HWND WindowToMinimize(HWND hWnd)
{
    if (IsWindow(hWnd))
        return hWnd;
    CWnd* pMain = AfxGetMainWnd();
    return pMain != nullptr ? pMain->GetSafeHwnd() : nullptr;
}
} // namespace

int LaunchProcess(LPCSTR lpszProgram, LPCSTR lpszArgument, BOOL bQuote, BOOL bSameFolder, BOOL bWait,
                  BOOL bMinimize, HWND hWnd)
{
    if (lpszProgram == nullptr)
        return -1;
    std::string program = bSameFolder ? ProgramInOwnFolder(lpszProgram) : std::string(lpszProgram);
    std::string commandLine;
    if (bQuote)
        commandLine = "\"" + program + "\"";
    if (lpszArgument != nullptr) {
        if (!commandLine.empty())
            commandLine += ' ';
        // Without bQuote and with a null argument, the command line stays empty and CreateProcessA
        // gets only the program.
        commandLine += "\"" + std::string(lpszArgument) + "\"";
    }
    if (commandLine.size() > kMaxCommandLine)
        return -1;
    if (TheLaunchHook())
        return TheLaunchHook()(bQuote ? commandLine : program + "\n" + commandLine);

    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    // CreateProcess may write into the command line, so it gets a copy of its own.
    std::string buffer = commandLine;
    if (!CreateProcessA(bQuote ? nullptr : program.c_str(), &buffer[0], nullptr, nullptr, FALSE,
                        DETACHED_PROCESS, nullptr, nullptr, &si, &pi))
        return -1;
    if (!bWait) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return 0;
    }
    // The window is minimised only while waiting, and it is restored once the process has ended.
    HWND hMinimized = bMinimize ? WindowToMinimize(hWnd) : nullptr;
    if (hMinimized != nullptr)
        ShowWindow(hMinimized, SW_MINIMIZE);
    WaitForSingleObject(pi.hProcess, INFINITE);
    if (hMinimized != nullptr)
        ShowWindow(hMinimized, SW_RESTORE);
    DWORD exitCode = 0;
    GetExitCodeProcess(pi.hProcess, &exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(exitCode);
}

LaunchHook SetLaunchHook(LaunchHook hook)
{
    LaunchHook old = std::move(TheLaunchHook());
    TheLaunchHook() = std::move(hook);
    return old;
}

namespace {
bool IsForbiddenNameByte(unsigned char ch)
{
    // Control bytes 0 to 31 are never allowed in a name.
    if (ch < 32)
        return true;
    switch (ch) {
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
        return true;
    default:
        return false;
    }
}

// The result for a base name (the part before the first dot) that names a device.
int DeviceNameCode(const char* base, int length)
{
    struct Device {
        const char* name;
        int code;
    };
    static const Device kThreeLetter[] = {{"AUX", -3}, {"CON", -4}, {"NUL", -5}, {"PRN", -6}};
    if (length == 3) {
        for (const Device& d : kThreeLetter)
            if (_strnicmp(base, d.name, 3) == 0)
                return d.code;
    }
    if (length == 4 && base[3] >= '1' && base[3] <= '9') {
        if (_strnicmp(base, "COM", 3) == 0)
            return 42 - base[3];
        if (_strnicmp(base, "LPT", 3) == 0)
            return 33 - base[3];
    }
    if (length == 6 && _strnicmp(base, "CLOCK$", 6) == 0)
        return -2;
    return 0;
}
} // namespace

int ValidateFileName(LPCSTR lpszName)
{
    if (lpszName == nullptr || lpszName[0] == '\0')
        return -1;
    const int kMaxName = 256;
    int firstDot = -1;
    int firstOther = -1;
    int length = -1;
    // Only the first 256 bytes are read; a name with no zero among them yields -1.
    for (int i = 0; i < kMaxName; ++i) {
        unsigned char ch = static_cast<unsigned char>(lpszName[i]);
        if (ch == '\0') {
            length = i;
            break;
        }
        if (ch == '.') {
            if (firstDot < 0)
                firstDot = i;
            continue;
        }
        if (firstOther < 0)
            firstOther = i;
        if (AfxIsLeadByte(ch) && lpszName[i + 1] != '\0') {
            // A double-byte character: its trail byte may look like '\' or
            // '|' but is part of the character.
            ++i;
            continue;
        }
        if (IsForbiddenNameByte(ch))
            return ch;
    }
    if (length < 0)
        return -1;
    if (firstOther < 0)
        return '.';
    // A name that starts with a dot, such as .notes, is accepted without the device check.
    if (firstDot == 0)
        return 0;
    // The base is the part before the first dot, so CON.txt gives the same code as CON.
    return DeviceNameCode(lpszName, firstDot < 0 ? length : firstDot);
}

bool IsPlainFilePath(LPCSTR lpszPath)
{
    if (lpszPath == nullptr || strlen(lpszPath) >= MAX_PATH)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(lpszPath);
    size_t start;
    size_t minNames;
    if (((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':' && p[2] == '\\') {
        start = 3;
        minNames = 1;
    } else if (p[0] == '\\' && p[1] == '\\') {
        start = 2;
        minNames = 3; // the server, the share and the file
    } else {
        return false;
    }
    // Split at the backslashes, passing over double-byte characters, whose
    // second byte may be a backslash's.
    std::vector<std::string> names(1);
    for (size_t i = start; p[i] != 0; ++i) {
        if (p[i] == '\\') {
            names.emplace_back();
            continue;
        }
        names.back() += static_cast<char>(p[i]);
        if (AfxIsLeadByte(p[i]) && p[i + 1] != 0)
            names.back() += static_cast<char>(p[++i]);
    }
    // C:\a gives one name and \\srv\share\f gives three. A trailing or doubled backslash leaves an
    // empty name, which ValidateFileName rejects with -1.
    if (names.size() < minNames)
        return false;
    for (const std::string& name : names) {
        if (ValidateFileName(name.c_str()) != 0)
            return false;
    }
    return true;
}
