/*
 * Opens plain link targets from buttons through CLinkOpener, using a shell that forwards to the
 * system shell. A function set by SetButtonLinkShell replaces the opening of a target and makes
 * the shell report no HTML command. Targets open maximized, and a null target is refused.
 */
#include "controls/ButtonLink.h"

#include "framework/CLinkOpener.h"

namespace {

ButtonLinkShellFn g_pfnOpen = nullptr;

// The system's shell, with the "open" call replaced while a test asks.
class CButtonShell : public CLinkOpener::Shell {
public:
    bool IsExistingFile(LPCSTR pszPath) override { return System().IsExistingFile(pszPath); }
    // Asking always declines.
    bool Ask(LPCSTR) override { return false; }
    bool Open(LPCSTR pszTarget, int nShow) override
    {
        if (g_pfnOpen != nullptr)
            return g_pfnOpen(pszTarget) != FALSE;
        return System().Open(pszTarget, nShow);
    }
    bool ReadHtmlCommand(CString& strCommand) override
    {
        // While the hook is set, no HTML command is read from the system.
        return g_pfnOpen == nullptr && System().ReadHtmlCommand(strCommand);
    }
    bool Run(LPCSTR pszCommandLine, int nShow) override { return System().Run(pszCommandLine, nShow); }

private:
    static CLinkOpener::Shell& System() { return CLinkOpener::SystemShell(); }
};

} // namespace

BOOL IsOpenableLink(LPCSTR lpszTarget)
{
    return lpszTarget != nullptr && CLinkOpener::IsPlain(lpszTarget);
}

BOOL OpenButtonLink(LPCSTR lpszTarget)
{
    if (lpszTarget == nullptr)
        return FALSE;
    CButtonShell shell;
    return CLinkOpener::OpenPlain(lpszTarget, SW_SHOWMAXIMIZED, shell);
}

void SetButtonLinkShell(ButtonLinkShellFn pfn)
{
    g_pfnOpen = pfn;
}
