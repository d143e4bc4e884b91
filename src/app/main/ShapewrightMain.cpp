// The editor program's entry point.
#include <wx/app.h>
#include <wx/log.h>

#include "app/MyApp.h"
#include "platform/ProcessMemory.h"
#include "platform/UserFolders.h"

wxIMPLEMENT_APP_NO_MAIN(sw::MyApp);

int main(int argc, char** argv)
{
    swplatform::KeepLargeAllocationsInHeap();
    // A relative XDG folder is none: no library reads it against the
    // working folder.
    swplatform::DropRelativeFolderVariables();
    // Failed toolkit checks must not stop the user with a dialog.
    wxDisableAsserts();
    wxLog::SetLogLevel(wxLOG_Info);
    const int status = wxEntry(argc, argv);
    return sw::CurrentApplicationState().ideSetupFinished ? 0 : status;
}
