// CLinkOpener: the one way the program opens a link: a topic's text, a
// word of a link edit, the address of a button or a label. The text may come
// from any map the user received, so it is never handed to a command
// interpreter: web and mail addresses and existing local documents open
// straight away, anything else (programs, folders, other schemes, unknown
// paths) only after the user agreed (Open) or not at all (OpenPlain), and
// every target reaches the shell as one whole quoted parameter. Text with
// quotes or control characters is refused, since no address or path the
// shell opens holds them.
//
// The shell is behind an interface, so that the decisions are tested
// without starting anything.
#pragma once

#include "framework/CString.h"

class CLinkOpener {
public:
    enum class Kind { Refused, Web, Mail, Document, Other };

    class Shell {
    public:
        virtual ~Shell() = default;
        virtual bool IsExistingFile(LPCSTR pszPath) = 0;
        // Yes/No to the question; true for Yes.
        virtual bool Ask(LPCSTR pszQuestion) = 0;
        // ShellExecute's "open" of the target as the file; true when it opened.
        virtual bool Open(LPCSTR pszTarget, int nShow) = 0;
        // The HTML handler's command line (the classes root's ".htm" open
        // command); false when there is none.
        virtual bool ReadHtmlCommand(CString& strCommand) = 0;
        // CreateProcess of the command line, no interpreter between.
        virtual bool Run(LPCSTR pszCommandLine, int nShow) = 0;
    };

    // What the text is, without asking anybody.
    static Kind Classify(const CString& strText, Shell& shell);
    // Whether the text is plainly a web or mail address or names a document
    // (a path without a scheme whose extension is not one of a program or
    // script; the file need not exist), judged by its form alone.
    static bool IsPlain(const CString& strText);
    // The handler's command line with the placeholder ("%1" in quotes, or
    // bare) replaced by the target as one quoted parameter; without a
    // placeholder the quoted target is appended. False for a target that
    // cannot be quoted.
    static bool BuildHandlerCommand(const CString& strHandler, const CString& strTarget, CString& strCommand);
    // The question asked before opening what is not plainly a document.
    static CString Question(const CString& strTarget);
    // Opens the text as a link; true when something was opened.
    static bool Open(const CString& strText, int nShow, Shell& shell);
    // Opens the text only when it is plain; nothing is asked.
    static bool OpenPlain(const CString& strText, int nShow, Shell& shell);
    // The system's shell, asking through the message box hook.
    static Shell& SystemShell();

private:
    static bool OpenClassified(const CString& target, Kind kind, int nShow, Shell& shell);
};
