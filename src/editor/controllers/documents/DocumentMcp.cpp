// The bridge's document tools: the interactive open's checks, where every
// question becomes a refusal or follows the tool's parameters.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include <wx/filename.h>
#include <wx/translation.h>

#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/history/CommandHistory.h"
#include "common/files/SourceFile.h"
#include "common/settings/Settings.h"
#include "common/text/TextConversion.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/documents/RecoveryController.h"
#include "editor/controllers/export/SourceWindowController.h"
#include "editor/documents/DocumentPreparation.h"
#include "editor/documents/DocumentRoad.h"
#include "editor/documents/McpPreparation.h"
#include "platform/FileIo.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/validation/OpenFindings.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceValidation.h"

namespace sw {

namespace {

// The text of a new, empty symbol sprite.
const char kSpriteTemplate[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "data-quorvel-sprite=\"1\"></svg>\n";

// Stores the message when the caller passed a string and returns false in every case, so a refusal
// anywhere in this file is a single return statement.
bool McpFail(wxString* error, const wxString& message)
{
    if (error)
        *error = message;
    return false;
}

// The file once more without a snapshot: a regular file, bounded like the
// snapshot, all of it.
bool ReadBoundedForMcp(const wxString& path, std::string& bytes, wxString* error)
{
    const std::filesystem::path file(sw::WxToPathBytes(path));
    const swplatform::PathStatus status = swplatform::QueryPathStatus(file, true);
    std::error_code failure;
    // The size is asked for only when the path is a regular file. Anything else gets 0 here and is
    // refused by the type test below, not by its size.
    const std::uintmax_t size =
        status.type == swplatform::PathType::Regular ? std::filesystem::file_size(file, failure) : 0;
    std::ifstream in(file, std::ios::binary);
    // All tests come before the buffer is allocated, so an oversized file costs no memory. A file
    // of exactly kMaxOpenFileBytes still passes.
    if (status.type != swplatform::PathType::Regular || failure || !in || size > kMaxOpenFileBytes)
        return McpFail(error, BridgeUnreadablePathMessage(path, wxS("Unable to read bounded SVG source.")));
    bytes.assign(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // The file can shrink between the size query and the read: measured at 1000 bytes but yielding
    // 900, it is refused, as the buffer would end in 100 zero bytes. On failure the contents of
    // bytes must not be used.
    if (static_cast<std::uintmax_t>(in.gcount()) != size)
        return McpFail(error, wxS("Unable to read complete SVG source."));
    return true;
}

}  // namespace

bool DocumentController::CreateSpriteDocumentFromMcp(bool force, wxString* error)
{
    if (error)
        error->clear();
    // An active document is required even with force, which only waives the test for unsaved
    // changes. The open below differs: it also works with no document.
    const qvSvgDocument* active = ActiveDocument();
    if (!active || (!force && active->IsModified()))
        return McpFail(error, wxS("Document has unsaved changes or is unavailable."));
    std::unique_ptr<qvSvgDocument> document;
    wxString message;
    // Success needs both a true result and a document. The general wording stands in when the call
    // left no message of its own.
    if (!m_roadSeams->CreateSpriteSession(kSpriteTemplate, wxString(), std::nullopt, document, message) || !document)
        return McpFail(error, message.empty() ? wxString(wxS("SVG sprite documents are not available.")) : message);
    // Name and modified mark are set before the attach, because the move there gives the document
    // away and leaves this pointer empty.
    document->SetFileName(wxS("Sprite.svg"));
    document->MarkModified();
    if (!AttachLoadedDocument(std::move(document), wxString(), true))
        return McpFail(error, wxS("Unable to activate the new SVG sprite."));
    // Changed only once the attach has succeeded, so a refusal keeps the shown document's origin.
    // While the flag is false, IsExplorerAutoSaveDue reports false, and an Explorer open asks
    // about unsaved changes instead of saving them by itself.
    m_documentFromExplorer = false;
    return true;
}

// Path, unsaved changes, reading, decoding, checks and preparation all come before
// AttachLoadedDocument, so a refusal at any of those steps leaves the shown document in place.
bool DocumentController::OpenDocumentFromMcp(const wxString& path, bool force, bool allowResize, wxString* error)
{
    // Cleared before the first test, so that an early refusal does not leave the findings of an
    // earlier open to be read as its own.
    m_lastOpenFindings.clear();
    if (path.empty())
        return McpFail(error, wxS("Missing file path."));
    // A relative path would be read from whatever folder the editor runs
    // in: the opens take the saves' rule.
    if (const wxString refused = CheckMcpSavePath(path); !refused.empty())
        return McpFail(error, refused);
    // The path's own bytes: a name that is not UTF-8 names its file too.
    std::error_code missing;
    if (!std::filesystem::is_regular_file(std::filesystem::path(sw::WxToPathBytes(path)), missing))
        return McpFail(error, BridgeUnreadablePathMessage(path, wxS("File not found.")));
    // With no document open there is nothing to lose: the file simply
    // becomes the current document.
    const qvSvgDocument* active = ActiveDocument();
    if (active && !force && active->IsModified())
        return McpFail(error, wxS("Document has unsaved changes."));

    // The snapshot is bounded like the plain read after it: an agent names
    // the path, and any file would otherwise be read whole into memory.
    DiskBaseline snapshot;
    // Filled only when no snapshot could be taken. The reference below then names whichever buffer
    // holds the file, without copying it.
    std::string plain;
    const bool hasSnapshot =
        ReadSourceFileSnapshot(std::filesystem::path(sw::WxToPathBytes(path)), snapshot, nullptr, kMaxOpenFileBytes);
    if (!hasSnapshot && !ReadBoundedForMcp(path, plain, error))
        return false;
    const std::string& bytes = hasSnapshot ? snapshot.bytes : plain;

    std::string decoded;
    swsvg::SvgSourceDiagnostic decodeFailure;
    // The decoded text serves the sprite test and the sprite session. The strict checks and the
    // preparation further down start again from the raw bytes.
    if (!swsvg::DecodeSourceBytesToUtf8(bytes, decoded, decodeFailure))
        return McpFail(error, decodeFailure.message);
    const wxString folder = wxFileName(path).GetPath();

    // Sprites leave the function inside this branch, before the strict checks, so their open
    // reports no source findings.
    if (m_roadSeams->IsSymbolSprite(decoded)) {
        std::unique_ptr<qvSvgDocument> sprite;
        wxString message;
        // The returned value is not looked at: the pointer alone decides whether there is a
        // session to attach.
        m_roadSeams->CreateSpriteSession(decoded, path, std::nullopt, sprite, message);
        if (!sprite)
            return McpFail(error, message);
        // Without a snapshot the baseline stays empty, since the plain read yields bytes only.
        sprite->SetDiskBaseline(hasSnapshot ? snapshot : DiskBaseline{});
        if (!AttachLoadedDocument(std::move(sprite), path, true))
            return McpFail(error, m_inlineRefusal.empty() ? wxS("Unable to activate the SVG sprite document.")
                                                          : m_inlineRefusal);
        m_documentFromExplorer = false;
        DocumentFolders().open = folder;
        return true;
    }

    if (CurrentSettings().strictSvgSyntaxWhenOpeningIcons) {
        bool decodable = false;
        std::string checked;
        const swsvg::SvgSourceValidationResult result = swsvg::RunOpenSourceChecks(bytes, decodable, true, checked);
        // Collected before the validity test, so a refused file still leaves its findings for the
        // caller to report.
        m_lastOpenFindings = swsvg::CollectSourceFindings(result);
        if (!result.valid)
            return McpFail(error, wxS("Unable to open file: ") + swsvg::EnglishDiagnosticLine(result.diagnostic, true));
    }

    wxString failure;
    std::vector<swsvg::SvgSourceDiagnostic> removed;
    std::unique_ptr<qvSvgDocument> document =
        PrepareDocumentForMcp(bytes, path, allowResize, *m_roadSeams, failure, &removed);
    if (!document)
        return McpFail(error, failure);
    // Appended, not assigned: two warnings from the strict checks and one removal give three
    // entries, the removal last.
    m_lastOpenFindings.insert(m_lastOpenFindings.end(), removed.begin(), removed.end());
    // The snapshot is moved out here, and bytes may refer into it, so nothing after this line may
    // read bytes.
    document->SetDiskBaseline(hasSnapshot ? std::move(snapshot) : DiskBaseline{});
    // Not interactive: a refused inline session is the tool's error, not a box.
    if (!AttachLoadedDocument(std::move(document), path, false))
        return McpFail(error,
                       m_inlineRefusal.empty() ? wxS("Unable to activate SVG content in the Editor.") : m_inlineRefusal);
    m_documentFromExplorer = false;
    // The folders are remembered only after a successful attach; a refused path does not change
    // where the next file dialog starts.
    DocumentFolders().open = folder;
    DocumentFolders().saveAs = folder;
    SaveLastFolders();
    if (RecoveryController* recovery = m_recovery.get())
        recovery->DoAutoSave();
    return true;
}

// Only checks the text and loads nothing. With strict checking off it accepts any text and leaves
// the findings empty.
bool DocumentController::ValidateSvgTextForEditor(const wxString& svg, wxString* error)
{
    m_lastOpenFindings.clear();
    if (!CurrentSettings().strictSvgSyntaxWhenOpeningIcons)
        return true;
    const swsvg::SvgSourceValidationResult result = swsvg::ValidateSvgSource(svg, {}, swsvg::OpenCheckOptions(true));
    m_lastOpenFindings = swsvg::CollectSourceFindings(result);
    if (!result.valid)
        return McpFail(error, wxS("Unable to load SVG: ") + swsvg::EnglishDiagnosticLine(result.diagnostic, true));
    return true;
}

bool DocumentController::ReplaceDocumentSvgFromMcp(const wxString& svg, wxString* error)
{
    // The shown sprite is tested first, so that refusal keeps the earlier findings; only the
    // missing-data refusal clears them.
    if (svg.empty()) {
        const qvSvgDocument* shown = ActiveDocument();
        if (shown && shown->GetSpriteSession())
            return McpFail(error, wxS("Replacing sprite source through this single-icon operation is not available."));
        m_lastOpenFindings.clear();
        return McpFail(error, wxS("Missing SVG data."));
    }
    return ReplaceDocumentSvgWith(
        PrepareSvgReplacement(ToUtf8(svg), CurrentSettings().strictSvgSyntaxWhenOpeningIcons, *m_roadSeams), error);
}

// Works from its arguments alone and touches no member of the controller. The result carries a
// document or an error, and findings in either case; ReplaceDocumentSvgWith applies it.
DocumentController::PreparedSvgReplacement DocumentController::PrepareSvgReplacement(std::string utf8, bool strict,
                                                                                     const DocumentRoadSeams& seams)
{
    PreparedSvgReplacement prepared;
    if (utf8.empty()) {
        prepared.error = wxS("Missing SVG data.");
        return prepared;
    }
    if (seams.IsSymbolSprite(utf8)) {
        prepared.error = wxS("Replacing sprite source through this single-icon operation is not available.");
        return prepared;
    }
    if (strict) {
        const swsvg::SvgSourceValidationResult result =
            swsvg::ValidateSvgSourceUtf8(utf8, {}, swsvg::OpenCheckOptions(true));
        prepared.findings = swsvg::CollectSourceFindings(result);
        if (!result.valid) {
            prepared.error = wxS("Unable to load SVG: ") + swsvg::EnglishDiagnosticLine(result.diagnostic, true);
            return prepared;
        }
    }
    // The door of document_open, whether or not the strict checks ran: the
    // text is decoded, its prolog checked, sanitised and loaded with its
    // style sheet's bindings, and refused with the same words.
    std::vector<swsvg::SvgSourceDiagnostic> removed;
    // The text is moved away, so this must stay its last use. The path is empty because the text
    // comes from no file, and resizing is not allowed.
    prepared.document = PrepareDocumentForMcp(std::move(utf8), wxString(), false, seams, prepared.error, &removed);
    prepared.findings.insert(prepared.findings.end(), removed.begin(), removed.end());
    return prepared;
}

bool DocumentController::ReplaceDocumentSvgWith(PreparedSvgReplacement prepared, wxString* error)
{
    // The preparation tested the new text for a sprite; this tests the document about to be
    // replaced.
    const qvSvgDocument* shown = ActiveDocument();
    if (shown && shown->GetSpriteSession())
        return McpFail(error, wxS("Replacing sprite source through this single-icon operation is not available."));
    m_lastOpenFindings.clear();
    SvgCanvas* canvas = m_host.canvas();
    if (!canvas || !canvas->HasDocument())
        return McpFail(error, wxS("No active document."));
    // Published before the error test, so a failed preparation reports its findings too.
    m_lastOpenFindings = std::move(prepared.findings);
    if (!prepared.document)
        return McpFail(error, prepared.error);
    // Each return from here on needs its own Thaw, or the canvas stays frozen and stops
    // repainting.
    canvas->Freeze();
    if (!canvas->SetDocument(prepared.document)) {
        canvas->Thaw();
        return McpFail(error, wxS("Unable to load SVG content into document."));
    }
    qvSvgDocument* document = ActiveDocument();
    // The canvas has already accepted the new content here, so the undo history is emptied before
    // refusing.
    if (!document) {
        m_host.history().Clear();
        canvas->Thaw();
        return McpFail(error, wxS("No active document."));
    }
    CloseInlineSvgSessionOwner("document_detached");
    const wxString rootId = document->GetRootId();
    // A root id of "logo" names the document "logo"; a default name is taken only when the id is
    // empty.
    const wxString name = rootId.empty() ? TakeDefaultDocumentName() : rootId;
    // The emptied path cuts the link to the file shown before, so the replacement is not tied to
    // it.
    document->SetFilePath(wxString());
    document->SetFileName(name);
    document->MarkSaved();
    ResetViewsForNewDocument(*document);
    m_host.updateStatusText();
    m_host.sourceWindow->Refresh();
    // Thawed only after views, status text and source window are up to date, so the intermediate
    // states are not painted.
    canvas->Thaw();
    ApplyDocumentTransition(DocumentTransitionReason::NewDocument, true);
    return true;
}

}  // namespace sw
