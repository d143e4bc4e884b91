// The editor program's entry point.
#include <wx/app.h>
#include <wx/log.h>

#include "app/MyApp.h"
#include "platform/ProcessMemory.h"

wxIMPLEMENT_APP_NO_MAIN(sw::MyApp);

int main(int argc, char** argv)
{
    swplatform::KeepLargeAllocationsInHeap();
    // Failed toolkit checks must not stop the user with a dialog.
    wxDisableAsserts();
    wxLog::SetLogLevel(wxLOG_Info);
    const int status = wxEntry(argc, argv);
    return sw::CurrentApplicationState().ideSetupFinished ? 0 : status;
}
