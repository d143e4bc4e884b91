// The entry of ShapewrightCli: start the toolkit's base runtime in console
// mode (no display, no event loop), catch interrupts, run, and return the
// result's exit code as the process's.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <nlohmann/json.hpp>

#include "cli/catalog/CommandLineParser.h"
#include "cli/commit/SpriteExport.h"
#include "cli/main/SpriteExportProgram.h"
#include "cli/run/ExecutionHooks.h"
#include "cli/result/ResultEnvelope.h"
#include "cli/run/Run.h"
#include "platform/ProcessMemory.h"

// The toolkit's runtime needs one application object; the entry never runs
// its event loop.
class ShapewrightCliApplication : public wxAppConsole {
public:
    bool OnInit() override { return true; }
};

namespace {

void ReportStartFailure(const std::vector<std::string>& arguments)
{
    if (swcli::RequestsJsonOutput(arguments)) {
        const nlohmann::json result = {
            {"cliVersion", std::string(swcli::kCliVersion)},
            {"command", ""},
            {"diagnostics",
             nlohmann::json::array({nlohmann::json{{"code", "cli.initialization_failed"},
                                                   {"message", "Unable to initialize the console runtime."},
                                                   {"severity", "error"}}})},
            {"exitCode", 10},
            {"schemaVersion", 1},
            {"status", "failed"}};
        std::cout << result.dump() << '\n';
        std::cout.flush();
    } else {
        std::fputs("Unable to initialize the Shapewright console runtime.\n", stderr);
    }
}

int Execute(std::vector<std::string> arguments)
{
    // The real arguments never reach the toolkit, so it parses no options of
    // its own (a "--display" among the operation's options stays ours).
    char programName[] = "Shapewright";
    char* toolkitArgv[] = {programName, nullptr};
    int toolkitArgc = 1;
    if (!wxEntryStart(toolkitArgc, toolkitArgv)) {
        ReportStartFailure(arguments);
        return 10;
    }
    // The toolkit made a console application: its instance is reached as
    // that type (the GUI application type that wxTheApp names would be a
    // cast to a class it is not).
    wxAppConsole* application = wxAppConsole::GetInstance();
    application->SetAppName("Shapewright");
    application->SetVendorName("Quorvel");
    wxStandardPaths::Get().UseAppInfo(wxStandardPaths::AppInfo_AppName | wxStandardPaths::AppInfo_VendorName);
    delete wxLog::SetActiveTarget(new wxLogStderr());
    // No image handler is registered: PNG output is encoded with libpng by
    // the raster library, and the toolkit's image support would load the
    // GUI library and GTK on every start of a program that scripts run once
    // per command.

    // Without the handler an interrupt would still end the process at once;
    // the run goes on and simply cannot be cancelled cooperatively.
    swcli::InstallInterruptHandling();
    swcli::SpriteExportProgram spriteExport;
    swcli::InstallSpriteExportService(&spriteExport);
    const swcli::ExecutionHooks hooks = swcli::MakeEntryHooks();
    const int exitCode = swcli::Run(arguments, std::cout, std::cerr, hooks);
    std::cout.flush();
    swcli::WriteEntryPollCount();
    swcli::InstallSpriteExportService(nullptr);
    wxEntryCleanup();
    return exitCode;
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(ShapewrightCliApplication);

// On Linux the arguments are already bytes: they reach the parser as they
// are, and the parser refuses one that is not UTF-8 with its offset.
int main(int argc, char** argv)
{
    swplatform::KeepLargeAllocationsInHeap();
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return Execute(std::move(arguments));
}
