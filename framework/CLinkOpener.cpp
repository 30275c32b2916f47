/*
 * Decides how a piece of link text may be opened and opens it through a Shell. Classify sorts the
 * trimmed text into refused, web, mail, existing document or other, using only a file check from
 * the shell. Open asks the user before opening an Other, while OpenPlain opens only what IsPlain
 * accepts by form and never asks. Both end in OpenClassified, which tries the shell's open first
 * and, for web and other targets, falls back to running the registered HTML handler with the
 * target substituted as one quoted parameter. SystemShellImpl is the real shell, shared through
 * SystemShell.
 */
#include "framework/CLinkOpener.h"

#include "framework/AfxMessageBox.h"
#include "framework/RegQueryDefaultValue.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

bool StartsWithNoCase(const CString& strText, LPCSTR pszPrefix)
{
    const int n = static_cast<int>(std::strlen(pszPrefix));
    return strText.GetLength() >= n && strText.Left(n).CompareNoCase(pszPrefix) == 0;
}

// Files that run something when the shell opens them.
const char* const PROGRAM_EXTENSIONS[] = {
    ".exe", ".com", ".bat", ".cmd", ".pif", ".scr", ".vbs", ".vbe", ".js",  ".jse", ".wsf", ".wsh",
    ".msi", ".msp", ".lnk", ".hta", ".cpl", ".reg", ".ps1", ".jar", ".url", ".scf", ".inf", ".application"};

// True when the text has no extension after its last separator, or when its extension is in
// PROGRAM_EXTENSIONS, compared without case. For example, "C:\docs\a.txt" gives ".txt" and false,
// and "C:\a.b\readme" has its dot before the slash and gives true.
bool IsProgramPath(const CString& strText)
{
    // Windows drops trailing dots and blanks from a file name: "a.exe." runs a.exe.
    CString strPath = strText;
    strPath.TrimRight(". ");
    const int dot = strPath.ReverseFind('.');
    const int slash = std::max(strPath.ReverseFind('\\'), strPath.ReverseFind('/'));
    if (dot < 0 || dot < slash)
        return true; // no extension: the shell may still run it
    const CString ext = strPath.Mid(dot);
    return std::any_of(std::begin(PROGRAM_EXTENSIONS), std::end(PROGRAM_EXTENSIONS),
                       [&](const char* p) { return ext.CompareNoCase(p) == 0; });
}

// A byte for which IsLeadByteAt holds is skipped together with the byte after it, so a double-byte
// character's second byte is never tested. Any other byte below 32, a double quote or 127 makes
// the text unquotable.
bool HasUnquotableByte(const CString& strText)
{
    for (int i = 0; i < strText.GetLength(); ++i) {
        if (strText.IsLeadByteAt(i)) {
            ++i;
            continue;
        }
        const unsigned char ch = static_cast<unsigned char>(strText[i]);
        if (ch < 32 || ch == '"' || ch == 127)
            return true;
    }
    return false;
}

class SystemShellImpl : public CLinkOpener::Shell {
public:
    bool IsExistingFile(LPCSTR pszPath) override
    {
        // A directory, or a path whose attributes cannot be read, counts as no file.
        const DWORD attributes = ::GetFileAttributesA(pszPath);
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }
    bool Ask(LPCSTR pszQuestion) override
    {
        return AfxMessageBox(pszQuestion, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
    }
    bool Open(LPCSTR pszTarget, int nShow) override
    {
        const HINSTANCE result = ::ShellExecuteA(nullptr, "open", pszTarget, nullptr, nullptr, nShow);
        // ShellExecuteA reports success with a value greater than 32. Smaller values are error
        // codes.
        return reinterpret_cast<INT_PTR>(result) > 32;
    }
    bool ReadHtmlCommand(CString& strCommand) override
    {
        CString strType;
        // Two reads are needed: the default value of .htm names a file type, and that type's
        // shell\open\command default value is the handler's command line.
        if (RegQueryDefaultValue(HKEY_CLASSES_ROOT, ".htm", strType) != ERROR_SUCCESS || strType.IsEmpty())
            return false;
        if (RegQueryDefaultValue(HKEY_CLASSES_ROOT, strType + "\\shell\\open\\command", strCommand) !=
            ERROR_SUCCESS)
            return false;
        return !strCommand.IsEmpty();
    }
    bool Run(LPCSTR pszCommandLine, int nShow) override
    {
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(nShow);
        PROCESS_INFORMATION process = {};
        // Copied because CreateProcessA takes a writable command line buffer.
        std::string line = pszCommandLine;
        // With no application name, the first token of the command line names the program. Both
        // handles are closed at once because nothing waits on the process.
        if (!::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &process))
            return false;
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
        return true;
    }
};

} // namespace

// The order of checks matters. Refused text is caught before any scheme test, and a path counts as
// a Document only if it has no program extension and also exists as a file. Everything else,
// including folders and unknown schemes, is Other.
CLinkOpener::Kind CLinkOpener::Classify(const CString& strText, Shell& shell)
{
    CString text = strText;
    text.Trim();
    if (text.IsEmpty() || HasUnquotableByte(text))
        return Kind::Refused;
    if (StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://"))
        return Kind::Web;
    if (StartsWithNoCase(text, "mailto:"))
        return Kind::Mail;
    if (!IsProgramPath(text) && shell.IsExistingFile(text))
        return Kind::Document;
    return Kind::Other;
}

bool CLinkOpener::BuildHandlerCommand(const CString& strHandler, const CString& strTarget,
                                      CString& strCommand)
{
    if (HasUnquotableByte(strTarget))
        return false;
    const CString quoted = "\"" + strTarget + "\"";
    int at = strHandler.Find("\"%1\"");
    int length = 4;
    if (at < 0) {
        at = strHandler.Find("%1");
        length = 2;
    }
    if (at < 0) {
        strCommand = strHandler + " " + quoted;
        return true;
    }
    strCommand = strHandler.Left(at) + quoted + strHandler.Mid(at + length);
    return true;
}

CString CLinkOpener::Question(const CString& strTarget)
{
    return "这个链接不是网页、邮件地址或文档，打开它可能会运行程序：\n" + strTarget + "\n确实要打开吗？";
}

// Judged by form alone, with no file check, so a path that does not exist can still be plain.
bool CLinkOpener::IsPlain(const CString& strText)
{
    CString text = strText;
    text.Trim();
    if (text.IsEmpty() || HasUnquotableByte(text))
        return false;
    if (StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://") ||
        StartsWithNoCase(text, "mailto:"))
        return true;
    // Any other scheme (a colon after two or more letters) is not plain; a
    // drive letter is one letter.
    if (text.Find(':') > 1)
        return false;
    return !IsProgramPath(text);
}

bool CLinkOpener::Open(const CString& strText, int nShow, Shell& shell)
{
    CString target = strText;
    target.Trim();
    // Web, Mail and Document open without a question. Only Other asks, and refusing the question
    // stops here.
    const Kind kind = Classify(target, shell);
    if (kind == Kind::Refused)
        return false;
    if (kind == Kind::Other && !shell.Ask(Question(target)))
        return false;
    return OpenClassified(target, kind, nShow, shell);
}

bool CLinkOpener::OpenPlain(const CString& strText, int nShow, Shell& shell)
{
    CString target = strText;
    target.Trim();
    if (!IsPlain(target))
        return false;
    // Document is the default, since any text that passed IsPlain without a web or mail scheme is
    // a path.
    Kind kind = Kind::Document;
    if (StartsWithNoCase(target, "mailto:"))
        kind = Kind::Mail;
    else if (StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://"))
        kind = Kind::Web;
    return OpenClassified(target, kind, nShow, shell);
}

bool CLinkOpener::OpenClassified(const CString& target, Kind kind, int nShow, Shell& shell)
{
    if (shell.Open(target, nShow))
        return true;
    // Addresses the shell has no handler for go to the browser, as its
    // one parameter.
    CString handler, command;
    // Mail and Document targets have no fallback and fail when the shell cannot open them.
    if ((kind != Kind::Web && kind != Kind::Other) || !shell.ReadHtmlCommand(handler) ||
        !BuildHandlerCommand(handler, target, command))
        return false;
    return shell.Run(command, nShow);
}

CLinkOpener::Shell& CLinkOpener::SystemShell()
{
    // One instance, made on first use and shared by every caller.
    static SystemShellImpl shell;
    return shell;
}
