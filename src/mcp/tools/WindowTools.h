// The tool builders that read or change the main window: the capability
// report of the active document, app_getInfo, the preferences read and
// changed by prefs_get and prefs_set (with the refresh of what shows them),
// and the SVG diagnostics of the window's last source check.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <wx/string.h>

namespace sw {
class MainFrame;
}

namespace swsvg {
struct SvgSourceDiagnostic;
}

namespace swmcp {

// The capability object with activeDocumentRestrictions while the canvas
// shows an SVG sprite document. `frame` may be null.
nlohmann::json MakeWindowCapabilitiesJson(const sw::MainFrame* frame);

// What app_getInfo reports beside the window's own state.
struct AppInfoFacts {
    std::string appName;
    int port = 0;
    nlohmann::json bridgeRecord;
    bool sidecarRunning = false;
};
// {appName, version "2.30", build, platform, mcpTcpPort, bridge,
// mcpSidecarRunning, documentLoaded, document, capabilities}.
nlohmann::json MakeAppInfoJson(const sw::MainFrame* frame, const AppInfoFacts& facts);

// The preference's value in force; false (out untouched) for a key outside
// the 22.
bool GetPrefsJson(const std::string& key, nlohmann::json& out);
// Checks, stores in the settings in force, writes to the settings store at
// once and refreshes what shows the preference (when `frame` is given).
// False with "Preferences are not available." without a store, with the
// key's sentence for a wrong type or range, with `message` left empty for a
// key outside the 22.
bool ApplyPrefsValues(sw::MainFrame* frame, const std::string& key, const nlohmann::json& value,
                      std::string& message);

// One object per finding, in stored order: {code, severity, message (the
// display text without line prefix), line, column, suggestion}.
nlohmann::json MakeSvgDiagnosticListJson(const std::vector<swsvg::SvgSourceDiagnostic>& findings);
// The findings of the window's most recent source check.
nlohmann::json MakeSvgDiagnosticListJson(const sw::MainFrame* frame);
// -32000 with `message`; with findings, data {category "svg_validation"
// when one is an error, else "svg_import" with a synthetic
// "svg.import.failed" error appended, diagnostics}.
nlohmann::json MakeSvgImportRejection(const nlohmann::json& id, const wxString& message,
                                      const std::vector<swsvg::SvgSourceDiagnostic>& findings);
nlohmann::json MakeSvgImportRejection(const sw::MainFrame* frame, const nlohmann::json& id, const wxString& message);

}  // namespace swmcp
