/*
 * Puts the artwork of SVG files into the open document by two routes. The menu's route hands the
 * chosen files one by one to PlaceSvgFile for a plain icon, or reads them all and passes them to
 * the host's sprite insertion under a guard. The bridge's route prepares the whole list before it
 * touches the document, then submits one insert command per file and, if asked, one move, all
 * inside a transaction that is rolled back on failure. Document and history are fetched through
 * the host's callbacks on each call, so the controller keeps no pointer to either between calls.
 */
#include "editor/controllers/placement/PlaceFilesController.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/translation.h>
#include <wx/weakref.h>
#include <wx/wupdlock.h>

#include "commands/ElementTree.h"
#include "commands/InsertSvgFileCommand.h"
#include "commands/history/CommandHistory.h"
#include "common/text/TextConversion.h"
#include "editor/actions/ActionIds.h"
#include "editor/documents/DocumentPreparation.h"
#include "editor/documents/DocumentRoad.h"
#include "editor/documents/SvgInsertion.h"
#include "platform/FileIo.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"
#include "svg/validation/SourceDecoding.h"
#include "ui/CanvasInfoMessage.h"

namespace sw {

namespace {

// Makes the names of the bridge's transactions differ within one run, because a rollback is
// decided by comparing the open transaction's name with the own one.
std::atomic<std::uint64_t> g_placementTransactions{0};

// Lets a caller store the reason and return false in one statement; a null error pointer just
// drops the text.
bool FailWith(wxString* error, const wxString& message)
{
    if (error)
        *error = message;
    return false;
}

// The bridge's replies stay English in every interface language; the menu's
// placement looks the same texts up for its box.
wxString BridgeText(const char* english) { return wxString::FromUTF8(english); }

// wxTRANSLATE marks the text for the translation catalogue but yields the English, so
// ReadPlacedSvgSources looks it up itself while the bridge sends it as it stands.
wxString TooManyFiles() { return BridgeText(wxTRANSLATE("Choose no more than 1000 SVG files at once.")); }
wxString OverInsertionLimit()
{
    return BridgeText(wxTRANSLATE("The selected SVG files are unreadable or exceed the 16 MiB insertion limit."));
}

// An open document may still have no element model, and the insert commands need the model, so
// both are tested together.
bool HasLoadedModel(const qvSvgDocument* document) { return document && document->GetElementModel(); }

}  // namespace

// "my icon" becomes "my_20_icon". A character outside the plain set still leaves its code in the
// result, so the position is used for an empty name alone: the third file then gets
// "placed-svg-3".
wxString PlacedElementIdBase(const wxString& nameWithoutExtension, std::size_t position)
{
    wxString base;
    for (const wxUniChar unit : nameWithoutExtension) {
        const wxUint32 code = unit.GetValue();
        const bool plain = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') ||
                           (code >= '0' && code <= '9') || code == '-' || code == '.' || code == '_';
        if (plain)
            base += unit;
        else
            base += wxString::Format(wxS("_%X_"), code);
    }
    if (base.empty())
        base = wxString::Format(wxS("placed-svg-%zu"), position);
    return base;
}

// On failure the vector keeps the files read before the bad one, so a caller must go by the return
// value or the error text and not by whether sources is empty.
bool ReadPlacedSvgSources(const std::vector<wxString>& paths, std::vector<PlacedSvgSource>& sources,
                          wxString& error)
{
    sources.clear();
    error.clear();
    if (paths.size() > kMaxPlacedFiles) {
        error = wxGetTranslation(TooManyFiles());
        return false;
    }
    std::uint64_t total = 0;
    for (const wxString& path : paths) {
        const std::filesystem::path file(sw::WxToPathBytes(path));
        const swplatform::PathStatus status = swplatform::QueryPathStatus(file, true);
        std::error_code failure;
        // The size is asked of a regular file only; a folder or a missing path keeps size 0 and is
        // refused by the test below.
        const std::uintmax_t size =
            status.type == swplatform::PathType::Regular ? std::filesystem::file_size(file, failure) : 0;
        std::ifstream in(file, std::ios::binary);
        // The file's own size is tested before the sum, so the addition cannot overflow: total
        // never exceeds the limit and neither does size by then. After a file of 10 MiB, one of 7
        // MiB is refused, as 17 MiB is above 16.
        if (status.type != swplatform::PathType::Regular || failure || !in || size == 0 || size > kMaxPlacedBytes ||
            total + size > kMaxPlacedBytes) {
            error = wxGetTranslation(OverInsertionLimit());
            return false;
        }
        total += size;
        std::string bytes(static_cast<std::size_t>(size), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(size));
        std::string decoded;
        swsvg::SvgSourceDiagnostic diagnostic;
        // The byte count is compared with the size measured earlier, which catches a file that
        // shrank in between. The decoder does not run after such a short read, so the diagnostic
        // is still in its initial state; the general text stands in when it yields no reason.
        if (static_cast<std::uintmax_t>(in.gcount()) != size ||
            !swsvg::DecodeSourceBytesToUtf8(bytes, decoded, diagnostic)) {
            const wxString reason = swsvg::FormatDiagnosticLine(diagnostic, false);
            error = reason.empty() ? wxString(_("The SVG file could not be read.")) : reason;
            return false;
        }
        sources.push_back({FromUtf8(decoded), wxFileName(path).GetName()});
    }
    return true;
}

// A host without a file chooser gets the toolkit's dialog. The lambda copies the window pointer
// and not the controller, so the window must still exist when the chooser is called.
PlaceFilesController::PlaceFilesController(Host host) : m_host(std::move(host))
{
    if (!m_host.chooseFiles)
        m_host.chooseFiles = [window = m_host.window](wxString& folder) {
            wxFileDialog dialog(window, _("Place SVG files"), DocumentFolders().open, wxString(),
                                _("SVG files (*.svg)|*.svg"), wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE,
                                wxDefaultPosition, wxDefaultSize, wxS("filedlg"));
            std::vector<wxString> chosen;
            // Cancelling returns an empty list and leaves the caller's folder as it was, which is
            // why callers test the list before they store the folder.
            if (dialog.ShowModal() != wxID_OK)
                return chosen;
            wxArrayString paths;
            dialog.GetPaths(paths);
            folder = dialog.GetDirectory();
            chosen.assign(paths.begin(), paths.end());
            return chosen;
        };
}

// Both handlers hold this controller's address, so it must stay alive and in place for as long as
// the window can deliver these events.
void PlaceFilesController::Bind()
{
    m_host.window->Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnFilePlace(); }, kCommandPlaceFiles);
    m_host.window->Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(CanPlace()); }, kCommandPlaceFiles);
}

bool PlaceFilesController::CanPlace() const
{
    const qvSvgDocument* document = m_host.document();
    // The insertion gate is asked for a sprite alone; a plain document is enabled as soon as it
    // has a model.
    return HasLoadedModel(document) && (!document->GetSpriteSession() || m_host.canInsert());
}

// Sprites are turned away here because OnFilePlace sends them through insertIntoSprite instead. A
// null document passes the first test and is caught by the model test after it.
bool PlaceFilesController::PlaceSvgFile(const wxString& path, const wxString& label)
{
    qvSvgDocument* document = m_host.document();
    if (document && document->GetSpriteSession()) {
        ShowCanvasInfoMessage(_("Importing artwork into a sprite is not available in this test build."));
        return false;
    }
    if (!HasLoadedModel(document)) {
        wxLogWarning(_("No document loaded. Cannot place: %s"), path);
        return false;
    }
    wxString message;
    bool cancelled = false;
    // Empty text stands for both a failure and the user's refusal; the flag tells them apart, so
    // that a cancelled file is not logged as an error. It still returns false, and OnFilePlace
    // counts it among the failures.
    const wxString text = LoadSvgFileForInsertion(m_host.window, path, true, &message, cancelled);
    if (text.empty()) {
        if (!cancelled)
            wxLogError(_("Failed to load or sanitize SVG: %s"), path);
        return false;
    }
    const wxString name = label.empty() ? wxFileName(path).GetName() : label;
    try {
        auto command = std::make_unique<InsertSvgFileCommand>(text, name, false, document->GetElementModel());
        // Submit takes ownership of the command, so a plain pointer is kept beforehand to ask it
        // for the outcome afterwards.
        InsertSvgFileCommand* placed = command.get();
        m_host.history().Submit(std::move(command));
        return placed->Placed();
    } catch (const std::exception&) {
        wxLogError(_("Failed to load or sanitize SVG: %s"), path);
        return false;
    }
}

// The two branches treat a bad file differently: a plain icon takes the files that work and
// reports how many did not, while one unreadable file keeps the whole list out of a sprite.
void PlaceFilesController::OnFilePlace()
{
    const qvSvgDocument* document = m_host.document();
    if (!HasLoadedModel(document))
        return;
    if (!document->GetSpriteSession()) {
        wxString folder;
        const std::vector<wxString> paths = m_host.chooseFiles(folder);
        if (paths.empty())
            return;
        DocumentFolders().open = folder;
        DocumentFolders().saveAs = folder;
        SaveLastFolders();
        std::size_t failures = 0;
        // A failed file does not stop the loop, and files already placed stay. With three paths
        // and a broken second one, the first and third go in and the warning counts 1.
        for (const wxString& path : paths)
            if (!PlaceSvgFile(path, wxString()))
                ++failures;
        if (failures > 0)
            wxLogWarning(wxPLURAL("%zu file(s) could not be placed.", "%zu file(s) could not be placed.", failures),
                         failures);
        return;
    }
    // The guard is taken before the dialog opens, since a modal dialog goes on handling events and
    // the document may be closed or replaced meanwhile.
    const std::function<bool()> guard = m_host.captureInsertionGuard();
    if (!guard || !guard())
        return;
    wxWeakRef<wxWindow> window(m_host.window);
    wxString folder;
    const std::vector<wxString> paths = m_host.chooseFiles(folder);
    // The weak reference turns null when the window is destroyed, so it is tested before the guard
    // is called.
    if (paths.empty() || !window || !guard())
        return;
    std::vector<PlacedSvgSource> sources;
    wxString error;
    // The returned bool is not needed, because a failed read leaves its reason in error, and that
    // decides below whether the insertion runs.
    ReadPlacedSvgSources(paths, sources, error);
    if (!guard())
        return;
    // The folder is remembered only once the whole list has been read, unlike in the plain branch,
    // which stores it right after the choice.
    if (error.empty()) {
        DocumentFolders().open = folder;
        DocumentFolders().saveAs = folder;
        SaveLastFolders();
        m_host.insertIntoSprite(sources, guard, error);
    }
    // Serves both sources of failure, the read above and the sprite insertion, since both put
    // their reason into error.
    if (!error.empty())
        swsvg::CurrentDocumentServices().MessageBox(error, wxOK | wxICON_ERROR, _("Place SVG files"), {});
}

// Works in three phases: prepare and check the files, insert them, then move them if a position is
// given. A fault in the first phase returns before a transaction is begun, so the document is
// untouched. The list of placed paths is cleared at the start and filled on full success alone.
bool PlaceFilesController::PlaceFilesFromMcp(const std::vector<wxString>& paths, bool overlay,
                                             std::optional<std::pair<float, float>> position,
                                             std::vector<wxString>* placed, wxString* error)
{
    if (placed)
        placed->clear();
    if (error)
        error->clear();
    qvSvgDocument* document = m_host.document();
    if (!HasLoadedModel(document))
        return FailWith(error, BridgeText(wxTRANSLATE("No document loaded.")));
    if (paths.empty())
        return FailWith(error, BridgeText(wxTRANSLATE("paths must not be empty.")));
    // Every file is held prepared until the first insertion: the list and
    // its total are bounded like the menu's placement into a sprite.
    if (paths.size() > kMaxPlacedFiles)
        return FailWith(error, TooManyFiles());
    std::vector<PlacedSvgFile> files;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const wxString& path = paths[i];
        if (path.empty())
            return FailWith(error, BridgeText(wxTRANSLATE("paths entries must be non-empty.")));
        // The overload with an error code reports an inaccessible path as "not a regular file"
        // instead of throwing out of this method.
        if (std::error_code missing; !std::filesystem::is_regular_file(std::filesystem::path(sw::WxToPathBytes(path)), missing))
            return FailWith(
                error, BridgeUnreadablePathMessage(path, BridgeText(wxTRANSLATE("File not found.")), kMaxPlacedBytes));
        wxString message;
        bool cancelled = false;
        wxString text = LoadSvgFileForInsertion(m_host.window, path, false, &message, cancelled);
        if (text.empty())
            return FailWith(error,
                            message.empty() ? BridgeText(wxTRANSLATE("Failed to load or sanitize SVG.")) : message);
        const std::string utf8 = ToUtf8(text);
        // Counts the UTF-8 length of the prepared text, not the size on disk as
        // ReadPlacedSvgSources does, so the same files can come to different totals.
        total += utf8.size();
        if (total > kMaxPlacedBytes)
            return FailWith(error, OverInsertionLimit());
        // This parse is a trial and its tree is dropped at once; it makes a text without a root
        // element fail now, before any file has gone in.
        const std::unique_ptr<wxlunasvg::Document> parsed = wxlunasvg::Document::loadFromData(utf8);
        if (!parsed || !parsed->rootElement())
            return FailWith(error, BridgeText(wxTRANSLATE("Failed to load or sanitize SVG.")));
        files.push_back({path, std::move(text), PlacedElementIdBase(wxFileName(path).GetName(), i + 1)});
    }

    // One paint after the whole placement, not one per file.
    wxWindowUpdateLocker frozen(m_host.window);
    CommandHistory& history = m_host.history();
    std::string owned;
    // When the caller already has a transaction open, owned stays empty and this method neither
    // commits nor rolls back; the outer owner decides about the files placed so far.
    if (!history.HasOpenTransaction()) {
        owned = "mcp-place-files-" + std::to_string(++g_placementTransactions);
        if (!history.BeginTransaction(owned, "MCP document.placeFiles"))
            return FailWith(error, BridgeText(wxTRANSLATE("Unable to start transaction.")));
    }
    // Rolls back only while the open transaction is the one begun here, so a failure can't undo
    // somebody else's.
    auto fail = [&](const wxString& message) {
        if (!owned.empty() && history.HasOpenTransaction() && history.GetTransactionName() == owned)
            history.RollbackTransaction(owned);
        return FailWith(error, message);
    };

    // Serials are collected instead of pointers and resolved after the last insertion, so no
    // element pointer is carried across later submissions.
    std::vector<std::uint32_t> serials;
    std::vector<wxString> done;
    for (const PlacedSvgFile& file : files) {
        InsertSvgFileCommand* command = nullptr;
        wxString message;
        try {
            auto made = std::make_unique<InsertSvgFileCommand>(file.text, file.idBase, overlay,
                                                               document->GetElementModel());
            command = made.get();
            history.Submit(std::move(made));
        } catch (const std::exception& failure) {
            // The exception may have destroyed the command along with its owner, so the pointer is
            // cleared before the test below could use it.
            command = nullptr;
            message = FromUtf8(failure.what());
        }
        if (!command || !command->Placed()) {
            if (command)
                message = command->ErrorText();
            return fail(message.empty() ? BridgeText(wxTRANSLATE("Failed to place SVG file."))
                                        : BridgeText(wxTRANSLATE("Failed to place SVG file: ")) + message);
        }
        for (const wxlunasvg::SVGElement* element : command->InsertedElements())
            serials.push_back(static_cast<std::uint32_t>(element->serial()));
        done.push_back(file.path);
    }

    if (position) {
        std::vector<wxlunasvg::SVGElement*> elements;
        for (const std::uint32_t serial : serials) {
            wxlunasvg::SVGElement* element = m_host.layerElement(serial);
            if (!element)
                return fail(BridgeText(wxTRANSLATE("Unable to resolve placed SVG content.")));
            elements.push_back(element);
        }
        if (elements.empty())
            return fail(BridgeText(wxTRANSLATE("No SVG content was placed.")));
        // Starting from infinity lets the first box set both values. Boxes at (10, 5) and (4, 20)
        // give the corner (4, 5); a requested position of (0, 0) then shifts all elements by (-4,
        // -5), which keeps their arrangement.
        double left = std::numeric_limits<double>::infinity();
        double top = std::numeric_limits<double>::infinity();
        for (wxlunasvg::SVGElement* element : elements) {
            const wxlunasvg::Box box = wxlunasvg::Element(element).computeBoundingBox();
            left = std::min(left, static_cast<double>(box.x));
            top = std::min(top, static_cast<double>(box.y));
        }
        const double dx = static_cast<double>(position->first) - left;
        const double dy = static_cast<double>(position->second) - top;
        constexpr double kLargestFloat = 3.4028234663852886e38;
        // The offsets are narrowed to float below, and converting a double beyond float's range is
        // undefined; the finite test also stops a NaN, which would pass both comparisons.
        if (!std::isfinite(dx) || !std::isfinite(dy) || std::fabs(dx) > kLargestFloat || std::fabs(dy) > kLargestFloat)
            return fail(
                BridgeText(wxTRANSLATE("The requested position is outside the supported document coordinate range.")));
        // Artwork already at the requested position needs no move command.
        if (dx != 0 || dy != 0) {
            try {
                history.Submit(std::make_unique<PositionImportedSvgCommand>(
                    document->GetElementModel(), elements, m_host.selectionSerials(), static_cast<float>(dx),
                    static_cast<float>(dy)));
            } catch (const std::exception& failure) {
                return fail(BridgeText(wxTRANSLATE("Failed to place SVG file: ")) + FromUtf8(failure.what()));
            }
        }
    }
    // A failed commit may or may not leave the transaction open, so the state and the name are
    // looked at again before the rollback.
    if (!owned.empty() && !history.CommitTransaction(owned)) {
        if (history.HasOpenTransaction() && history.GetTransactionName() == owned)
            history.RollbackTransaction(owned);
        return FailWith(error, BridgeText(wxTRANSLATE("Transaction commit failed.")));
    }
    if (placed)
        *placed = std::move(done);
    return true;
}

}  // namespace sw
