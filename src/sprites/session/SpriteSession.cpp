#include "sprites/session/SpriteSession.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteXml.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/sanitize/SvgSanitizer.h"
#include "svg/validation/SourceDiagnostics.h"

namespace swsprite {

namespace {

const char* const kNoEditableEntry = "This sprite has no editable entry.";
const char* const kUnrepresentable = "This entry cannot be represented safely by the editor.";
const char* const kNoLogicalCanvas = "The sprite icon has no finite logical canvas.";
const char* const kStructureNotAvailable = "Sprite structure changes are not available in this build.";
const char* const kSharedNotAvailable = "Shared symbol editing is not available in this build.";

std::unique_ptr<InlineSvgContextFinder>& InstalledFinder()
{
    static std::unique_ptr<InlineSvgContextFinder> finder;
    return finder;
}

// The root's width and height become its logical canvas, so that the
// workspace opens at the icon's own size; they end up last, width first.
bool SetExplicitCanvasSize(wxString& text, wxString& failure)
{
    swsvg::ViewBoxRect box;
    if (!swsvg::ReadSvgViewBox(text, box) || !(box.width > 0) || !(box.height > 0)) {
        failure = kNoLogicalCanvas;
        return false;
    }
    wxXmlDocument document;
    wxStringInputStream input(text);
    {
        wxLogNull quiet;
        if (!document.Load(input) || !document.GetRoot())
            return false;
    }
    wxXmlNode* root = document.GetRoot();
    root->DeleteAttribute("width");
    root->DeleteAttribute("height");
    root->AddAttribute("width", sw::FromUtf8(FormatRoundTripNumber(box.width)));
    root->AddAttribute("height", sw::FromUtf8(FormatRoundTripNumber(box.height)));
    wxStringOutputStream output(nullptr, wxConvUTF8);
    {
        wxLogNull quiet;
        if (!document.Save(output, 2))
            return false;
    }
    text = output.GetString();
    return true;
}

std::shared_ptr<qvSvgDocument> NewBlankIcon(const wxString& name, int width, int height)
{
    auto document = std::make_shared<qvSvgDocument>();
    if (!document->New(name, width, height, false, false))
        return nullptr;
    return document;
}

}  // namespace

std::optional<swsvg::InlineSvgContext> InlineSvgContextFinder::FindInlineSvgContextForFile(const wxString&) const
{
    return std::nullopt;
}

InlineSvgContextFinder& CurrentInlineSvgContextFinder()
{
    static InlineSvgContextFinder fallback;
    return InstalledFinder() ? *InstalledFinder() : fallback;
}

std::unique_ptr<InlineSvgContextFinder> InstallInlineSvgContextFinder(std::unique_ptr<InlineSvgContextFinder> finder)
{
    std::swap(InstalledFinder(), finder);
    return finder;
}

std::unique_ptr<qvSvgDocument> Session::Create(const wxString& text, const wxString& path, wxString* error,
                                               bool* isSprite, int precision)
{
    SetError(error, wxString());
    if (isSprite)
        *isSprite = false;
    std::shared_ptr<Session> session(new Session());
    wxString message;
    const Source::LoadResult loaded = session->m_source.Load(text, &message);
    if (isSprite)
        *isSprite = loaded != Source::LoadResult::NotSprite;
    if (loaded != Source::LoadResult::Loaded) {
        SetError(error, loaded == Source::LoadResult::NotSprite ? wxString() : message);
        return nullptr;
    }
    if (precision >= 0) {
        Source rounded;
        if (session->m_source.RoundEntryGeometry(static_cast<unsigned>(std::min(precision, 5)), rounded)) {
            session->m_source = rounded;
            session->markedModified = true;
        }
    }
    session->filePath = path;
    session->fileName = path.empty() ? wxString("Sprite.svg") : wxFileName(path).GetFullName();
    const std::size_t count = session->EntryCount();
    session->entryCount = count;
    const std::size_t slots = std::max<std::size_t>(count, 1);
    session->entryWorkspaces.assign(slots, nullptr);
    session->m_baselineTexts.assign(slots, wxString());
    session->m_workspaceFailures.assign(slots, wxString());
    session->m_entryViews.assign(slots, EntryView());
    for (std::size_t i = 0; i < count; ++i)
        session->m_entryIds.push_back(++session->m_lastEntryId);
    if (!path.empty())
        session->inlineBinding = CurrentInlineSvgContextFinder().FindInlineSvgContextForFile(path);

    auto carrier = std::make_unique<qvSvgDocument>();
    if (count > 0) {
        wxString failure;
        const std::shared_ptr<qvSvgDocument> first = session->PrepareEntryWorkspace(0, &failure);
        if (!first || !carrier->LoadFromData(first->GetSvgText(), path, false)) {
            SetError(error, failure.empty() ? wxString("The sprite's first editing workspace could not be prepared.")
                                            : failure);
            return nullptr;
        }
    } else if (!carrier->New("Sprite", 32, 32, false, false)) {
        SetError(error, "The empty sprite workspace could not be prepared.");
        return nullptr;
    }
    carrier->AttachSpriteWorkspace(session, 0);
    carrier->OwnSpriteSession(session);
    return carrier;
}

bool Session::BuildWorkspace(std::size_t index, std::shared_ptr<qvSvgDocument>& workspace, wxString& failure)
{
    if (!CanProjectEntry(index))
        return false;
    try {
        wxString text;
        const bool built = Entries()[index].editable ? m_source.BuildEntrySource(index, text, &failure)
                                                     : m_source.BuildExportSource(index, text, &failure);
        if (!built || !SetExplicitCanvasSize(text, failure))
            return false;
        swsvg::PixelSize size;
        swsvg::SvgSourceDiagnostic diagnostic;
        swsvg::EmbeddedStyleRecord styles;
        const wxString cleaned = swsvg::SanitizeSvgTextWithDiagnostics(text, size, &diagnostic, &styles);
        if (cleaned.empty()) {
            failure = diagnostic.message;
            return false;
        }
        swsvg::StyleImportSource importSource;
        if (styles.hasStyleSheet) {
            importSource.source = std::move(styles.text);
            importSource.hasStyleSheet = true;
        }
        auto document = std::make_shared<qvSvgDocument>();
        if (!document->LoadFromData(cleaned, filePath, true, &importSource, swsvg::SvgEditingProjection::SpriteEntry))
            return false;
        workspace = std::move(document);
        return true;
    } catch (const std::exception& e) {
        failure = sw::FromUtf8(e.what());
        return false;
    }
}

void Session::Install(std::size_t index, const std::shared_ptr<qvSvgDocument>& workspace)
{
    workspace->AttachSpriteWorkspace(shared_from_this(), index);
    m_builtWorkspaces.push_back(workspace);
    m_baselineTexts[index] = workspace->GetSvgText();
    entryWorkspaces[index] = workspace;
}

std::shared_ptr<qvSvgDocument> Session::PrepareEntryWorkspace(std::size_t index, wxString* error)
{
    if (EntryCount() == 0 && index == 0) {
        if (!entryWorkspaces[0]) {
            std::shared_ptr<qvSvgDocument> blank = NewBlankIcon("Empty sprite", 24, 24);
            if (!blank)
                return nullptr;
            Install(0, blank);
        }
        SetError(error, wxString());
        return entryWorkspaces[0];
    }
    if (index >= EntryCount()) {
        SetError(error, "The requested sprite entry no longer exists.");
        return nullptr;
    }
    if (entryWorkspaces[index])
        return entryWorkspaces[index];
    std::shared_ptr<qvSvgDocument> workspace;
    wxString failure;
    if (!BuildWorkspace(index, workspace, failure)) {
        if (failure.empty())
            failure = kUnrepresentable;
        if (Entries()[index].previewable)
            m_workspaceFailures[index] = failure;
        workspace = NewBlankIcon("Protected sprite entry", 32, 32);
        if (!workspace) {
            SetError(error, "The protected entry workspace could not be prepared.");
            return nullptr;
        }
    }
    Install(index, workspace);
    SetError(error, wxString());
    return workspace;
}

std::shared_ptr<qvSvgDocument> Session::PrepareEntryWorkspace(std::size_t index)
{
    return PrepareEntryWorkspace(index, nullptr);
}

bool Session::IsEntryEditable(std::size_t index) const
{
    return index < EntryCount() && m_workspaceFailures[index].empty() &&
           (Entries()[index].editable || IsSharedEditingEntry(index));
}

bool Session::CanProjectEntry(std::size_t index) const
{
    return index < EntryCount() && Entries()[index].previewable && m_workspaceFailures[index].empty();
}

wxString Session::EntryUnavailableReason(std::size_t index) const
{
    if (index >= EntryCount())
        return kNoEditableEntry;
    if (!m_workspaceFailures[index].empty())
        return m_workspaceFailures[index];
    return Entries()[index].reason;
}

bool Session::IsSharedEditingEntry(std::size_t index) const
{
    return m_sharedWorkspace && EntryIdentity(index) != 0 && EntryIdentity(index) == m_sharedEntryId &&
           entryWorkspaces[index] == m_sharedWorkspace;
}

bool Session::IsSharedEditingActive() const
{
    if (!m_sharedWorkspace)
        return false;
    const auto found = std::find(m_entryIds.begin(), m_entryIds.end(), m_sharedEntryId);
    return found != m_entryIds.end() && IsSharedEditingEntry(static_cast<std::size_t>(found - m_entryIds.begin()));
}

void Session::SetActiveEntry(std::size_t index)
{
    if (index == m_activeEntry)
        return;
    // Shared-symbol editing never starts in this build, so there is nothing
    // to leave before another entry becomes active.
    m_activeEntry = index;
    ++editCounter;
}

wxString Session::ComposeWorkspaceEdits(wxString* error) const
{
    SetError(error, wxString());
    std::vector<EntryEdit> edits;
    for (std::size_t i = 0; i < EntryCount(); ++i) {
        if (!entryWorkspaces[i] || !Entries()[i].editable || !m_workspaceFailures[i].empty())
            continue;
        const wxString current = entryWorkspaces[i]->GetSvgText();
        if (current.length() != m_baselineTexts[i].length() || current != m_baselineTexts[i])
            edits.push_back(EntryEdit{i, current, m_baselineTexts[i]});
    }
    wxString composed;
    if (!m_source.Compose(edits, composed, error))
        return wxString();
    return composed;
}

wxString Session::EffectiveSource(wxString* error) const { return ComposeWorkspaceEdits(error); }

std::string Session::EffectiveSource(std::string& reason) const
{
    wxString message;
    const wxString text = EffectiveSource(&message);
    reason = sw::ToUtf8(message);
    return sw::ToUtf8(text);
}

bool Session::RequestEntryActivation(std::size_t index)
{
    if (index >= EntryCount() && !(EntryCount() == 0 && index == 0))
        return false;
    return m_activationHandler && m_activationHandler(index);
}

void Session::SetCanvasSessionCallback(std::function<bool(std::size_t)> handler)
{
    m_activationHandler = std::move(handler);
}

std::uint64_t Session::EntryIdentity(std::size_t index) const
{
    return index < m_entryIds.size() ? m_entryIds[index] : 0;
}

std::vector<sw::SpriteEntryKey> Session::EntryKeys() const { return m_entryIds; }

std::optional<std::size_t> Session::EntryIndexOf(const qvSvgDocument& workspace) const
{
    for (std::size_t i = 0; i < entryWorkspaces.size(); ++i)
        if (entryWorkspaces[i].get() == &workspace)
            return i;
    return std::nullopt;
}

bool Session::IsEntryViewAvailable(std::size_t index) const
{
    // Asking the window to show the entry changes no sprite state.
    return const_cast<Session*>(this)->RequestEntryActivation(index);
}

bool Session::CommitSharedSymbolEdit(std::shared_ptr<const sw::SpriteStructureState>&,
                                     std::shared_ptr<const sw::SpriteStructureState>&, std::string& error)
{
    error = kSharedNotAvailable;
    return false;
}

bool Session::RestoreStructureState(const std::shared_ptr<const sw::SpriteStructureState>&, bool, std::string& error)
{
    error = kStructureNotAvailable;
    return false;
}

}  // namespace swsprite
