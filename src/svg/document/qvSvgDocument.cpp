/*
 * Keeps an icon's identity and modified state, answers questions about its size and root
 * attributes, and hands style work and bitmap rendering on to the style library and the element
 * model. Name, path, folder, disk baseline, inline binding and modified state live in one of two
 * places: the sprite session when GetSpriteSession finds one, otherwise the document's own fields.
 * The accessors ask for the session afresh on each call, so attaching or losing one switches where
 * they read and write. Changes to the modified state also move the edit stamp, by which holders of
 * a copy notice that it is out of date.
 */
#include "svg/document/qvSvgDocument.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "common/text/TextConversion.h"
#include "svg/model/StructureElements.h"

using namespace wxlunasvg;
using namespace swsvg;

namespace swsvg {

namespace {

// An absent root, a name the model does not know and an attribute that is not set all give the
// same empty string, so a caller cannot tell them apart.
wxString RootAttributeText(const Document* document, std::string_view name)
{
    if (!document || !document->rootElement())
        return wxString();
    const PropertyID id = propertyIdFromName(name);
    if (id == PropertyID::Unknown)
        return wxString();
    const AttributeEntry* entry = document->rootElement()->findAttribute(id);
    return entry ? sw::FromUtf8(entry->value) : wxString();
}

void ResetBaseline(sw::DiskBaseline& baseline) { baseline = sw::DiskBaseline(); }

}  // namespace

}  // namespace swsvg

// The body runs before the members are destroyed, so the element model still exists while the
// services drop what they hold under its address.
qvSvgDocument::~qvSvgDocument() { swsvg::CurrentDocumentServices().ForgetDocument(document.get()); }

// An owned session wins over the workspace link. That link is weak: once the session has been
// destroyed, lock gives null and the accessors fall back to the document's own fields.
std::shared_ptr<swsvg::SpriteSession> qvSvgDocument::GetSpriteSession() const
{
    if (spriteSession)
        return spriteSession;
    return workspaceSession.lock();
}

bool qvSvgDocument::IsActiveSpriteEntry() const
{
    const std::shared_ptr<swsvg::SpriteSession> session = GetSpriteSession();
    if (!session)
        return true;
    // The index is kept from the time of attaching, so it is checked against the present list
    // before it is used.
    if (entryIndex >= session->entryWorkspaces.size())
        return false;
    // The entry must still point to this very object: a document whose place was given to another
    // workspace is no longer the active one.
    return session->entryWorkspaces[entryIndex].get() == this && session->IsEntryEditable(entryIndex);
}

wxString qvSvgDocument::GetFileName() const
{
    if (auto session = GetSpriteSession())
        return session->fileName;
    return fileName;
}

void qvSvgDocument::SetFileName(const wxString& name)
{
    if (auto session = GetSpriteSession())
        session->fileName = name;
    else
        fileName = name;
}

wxString qvSvgDocument::GetFilePath() const
{
    if (auto session = GetSpriteSession())
        return session->filePath;
    return filePath;
}

void qvSvgDocument::SetFilePath(const wxString& path)
{
    // One rule for both storages. A changed path discards the disk baseline, which described the
    // former file, while the inline binding survives if both paths belong to the same inline
    // session. The comparisons need the old path, so the assignment comes last. Setting the same
    // path again keeps both.
    auto apply = [&](wxString& currentPath, sw::DiskBaseline& baseline,
                     std::optional<swsvg::InlineSvgContext>& binding) {
        if (currentPath.length() != path.length() || currentPath != path) {
            ResetBaseline(baseline);
            if (binding && !swsvg::IsSameInlineSession(currentPath, path))
                binding.reset();
        }
        currentPath = path;
    };
    if (auto session = GetSpriteSession())
        apply(session->filePath, session->diskBaseline, session->inlineBinding);
    else
        apply(filePath, diskBaseline, inlineBinding);
}

wxString qvSvgDocument::GetFolder() const
{
    if (auto session = GetSpriteSession())
        return session->folder;
    return folder;
}

void qvSvgDocument::SetFolder(const wxString& value)
{
    if (auto session = GetSpriteSession())
        session->folder = value;
    else
        folder = value;
}

const sw::DiskBaseline& qvSvgDocument::GetDiskBaseline() const
{
    if (auto session = GetSpriteSession())
        return session->diskBaseline;  // the session outlives this call's caller
    return diskBaseline;
}

void qvSvgDocument::SetDiskBaseline(sw::DiskBaseline baseline)
{
    if (auto session = GetSpriteSession())
        session->diskBaseline = std::move(baseline);
    else
        diskBaseline = std::move(baseline);
}

const std::optional<swsvg::InlineSvgContext>& qvSvgDocument::GetInlineEditBinding() const
{
    if (auto session = GetSpriteSession())
        return session->inlineBinding;
    return inlineBinding;
}

bool qvSvgDocument::IsMarkedModified() const
{
    if (auto session = GetSpriteSession())
        return session->markedModified;
    return markedModified;
}

// The flag stands apart from the revisions and the change count: while it is set, IsModified
// answers true even when those show no change.
void qvSvgDocument::MarkModified()
{
    ++editStamp;
    if (auto session = GetSpriteSession())
        session->markedModified = true;
    else
        markedModified = true;
}

bool qvSvgDocument::IsModified() const
{
    if (auto session = GetSpriteSession())
        return session->markedModified || session->currentRevision != session->savedRevision;
    // Tests for non-zero rather than positive, because the count is signed and can be set from
    // outside: -1 differs from the saved state just as 1 does.
    return markedModified || changeCount != 0;
}

void qvSvgDocument::SetModified(bool modified)
{
    ++editStamp;
    if (auto session = GetSpriteSession()) {
        if (modified) {
            // The new revision comes from the highest number given out, not from the current one.
            // With next at 5 and current at 3, an edit makes both 6, so it cannot be taken for an
            // earlier state numbered 4 or 5.
            ++session->nextRevision;
            session->currentRevision = session->nextRevision;
            ++session->editCounter;
        } else {
            session->savedRevision = session->currentRevision;
            session->savedText.clear();
        }
        return;
    }
    // A plain document keeps no revisions here; whatever the count was, it becomes 1 or 0.
    // NoteChange is the one that adds to it.
    changeCount = modified ? 1 : 0;
}

void qvSvgDocument::NoteChange()
{
    // With a session the stamp moves twice, here and in SetModified. That does no harm, since
    // holders only compare it for equality.
    ++editStamp;
    if (GetSpriteSession())
        SetModified(true);
    else
        ++changeCount;
}

void qvSvgDocument::MarkSaved()
{
    ++editStamp;
    if (GetSpriteSession())
        SetModified(false);
    else
        changeCount = 0;
}

wxString qvSvgDocument::GetDisplayTitle() const
{
    const auto& binding = GetInlineEditBinding();
    if (binding)
        return wxString::Format(swsvg::CurrentDocumentServices().MakeInlineDocumentTitle(), binding->hostDisplayName);
    // A name that is not valid UTF-8 shows with its undecodable bytes marked.
    return sw::PathForDisplay(GetFileName());
}

void qvSvgDocument::AdoptInlineBindingFrom(const qvSvgDocument& other)
{
    if (!document || !other.document || !swsvg::IsSameInlineSession(GetFilePath(), other.GetFilePath()))
        return;
    // An empty binding is adopted too: if the other document has none, this one loses its own.
    const std::optional<swsvg::InlineSvgContext> copy = other.GetInlineEditBinding();
    if (auto session = GetSpriteSession())
        session->inlineBinding = copy;
    else
        inlineBinding = copy;
}

float qvSvgDocument::GetWidth() const
{
    return document && document->rootElement() ? document->rootElement()->intrinsicWidth() : 0.f;
}

float qvSvgDocument::GetHeight() const
{
    return document && document->rootElement() ? document->rootElement()->intrinsicHeight() : 0.f;
}

void qvSvgDocument::GetPixelSize(int& width, int& height) const
{
    width = height = 0;
    if (!document)
        return;
    const float w = GetWidth();
    const float h = GetHeight();
    auto clampInt = [](double v) {
        // Casting a NaN or an out-of-range double to int is undefined, so a size that is not
        // finite counts as 1 and the rest is clamped to limits that a double holds exactly.
        if (!std::isfinite(v))
            return 1;
        return static_cast<int>(std::clamp(v, -2147483647.0, 2147483647.0));
    };
    width = clampInt(std::trunc(w));
    height = clampInt(std::trunc(h));
    // When either side truncates to nothing, both are rounded instead. 24.9 by 10.2 gives 24 by
    // 10, but 0.6 by 20.7 first gives 0 by 20 and then becomes 1 by 21.
    if (width < 1 || height < 1) {
        width = clampInt(std::round(w));
        height = clampInt(std::round(h));
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
}

wxString qvSvgDocument::GetViewBoxText() const { return RootAttributeText(document.get(), "viewBox"); }
wxString qvSvgDocument::GetRootId() const { return RootAttributeText(document.get(), "id"); }
wxString qvSvgDocument::GetTitle() const { return sw::FromUtf8(title); }

wxString qvSvgDocument::GetDescription() const { return sw::FromUtf8(description); }
wxString qvSvgDocument::GetPreserveAspectRatio() const
{
    return RootAttributeText(document.get(), "preserveAspectRatio");
}

bool qvSvgDocument::PrepareApplyStyle(const std::vector<wxlunasvg::SVGElement*>& targets,
                                      const swstyles::ElementStyle& style, swstyles::ApplyMode mode,
                                      std::unique_ptr<sw::Command>& slot, std::uint64_t& targetCount,
                                      swstyles::Diagnostic& diagnostic, std::function<void()> refresh,
                                      const swstyles::LockPredicate& isLocked)
{
    // The outputs are emptied before any check, so a refusal never leaves a command or a count
    // from an earlier call.
    slot.reset();
    targetCount = 0;
    diagnostic = {};
    if (!document) {
        diagnostic = {"styles.no_document", "Open an icon first."};
        return false;
    }
    // A sprite's shared resources keep their ids: a new gradient must not
    // take one of them.
    swstyles::ReservedIds reserved;
    if (const std::shared_ptr<swsvg::SpriteSession> session = GetSpriteSession()) {
        std::map<std::string, std::string> sharedResources;
        std::string reason;
        // Without the full list of shared ids a new gradient could collide with one of them, so a
        // failed collection refuses the whole application.
        if (!session->CollectSharedResources(sharedResources, reason)) {
            diagnostic = {"styles.sprite_resources",
                          reason.empty() ? "The sprite resource inventory could not be prepared safely." : reason};
            return false;
        }
        for (const auto& [id, kind] : sharedResources)
            reserved.insert(id);
    }
    return swstyles::PrepareApplyStyle(GetStyleSourceContext(), targets, style, static_cast<std::uint32_t>(mode), slot,
                                       targetCount, diagnostic, std::move(refresh), isLocked, reserved);
}

bool qvSvgDocument::CaptureElementStyle(const wxlunasvg::Element& element, swstyles::ElementStyle& style,
                                        swstyles::Diagnostic& diagnostic, std::vector<std::string>* notes,
                                        const swstyles::LockPredicate& isLocked) const
{
    diagnostic = {};
    if (!document) {
        diagnostic = {"styles.no_document", "Open an icon first."};
        return false;
    }
    return swstyles::CaptureElementStyle(GetStyleSourceContext(), element, style, diagnostic, notes, isLocked);
}

bool qvSvgDocument::RenderToCanvasBitmap(float zoom, bool halfResolution)
{
    if (!document)
        return false;
    const float scale = halfResolution ? zoom * 0.5f : zoom;
    // Keeps each side between 1 and 32767 pixels. A width of 24 at zoom 1.5 with half resolution
    // has scale 0.75 and gives 18.
    auto side = [](double v) {
        if (!std::isfinite(v))
            return 1;
        return std::max(1, static_cast<int>(std::clamp(std::trunc(v), 0.0, 32767.0)));
    };
    const int width = side(static_cast<double>(scale) * GetWidth());
    const int height = side(static_cast<double>(scale) * GetHeight());
    Bitmap& bitmap = swsvg::CurrentDocumentServices().CanvasRenderBitmap();
    // The bitmap belongs to the services and is reused while its size fits, so its contents last
    // only until the next render into it.
    if (bitmap.isNull() || bitmap.width() != width || bitmap.height() != height)
        bitmap = Bitmap(width, height);
    if (bitmap.isNull())
        return false;
    // A reused bitmap still holds the previous picture, which would show through wherever the icon
    // is transparent.
    bitmap.clear(0x00000000);
    // Uses the unclamped scale: when a side was cut to 32767, the drawing is cropped at the right
    // or bottom rather than shrunk to fit.
    document->render(bitmap, Matrix(scale, 0, 0, scale, 0, 0));
    return true;
}

namespace swsvg {

void ResetSvgDocument(qvSvgDocument& document)
{
    // The links are dropped and the fields below written directly, not through the setters, which
    // would write to a session while one is attached. The session's own name, path and baseline
    // stay as they are for its other holders.
    document.workspaceSession.reset();
    document.spriteSession.reset();
    document.entryIndex = 0;
    // The services keep bindings keyed by the element model's address; a
    // later model may reuse that address.
    CurrentDocumentServices().ForgetDocument(document.document.get());
    // The index holds plain pointers into the element tree, so it is emptied before the tree is
    // destroyed.
    document.ClearIndex();
    document.document.reset();
    // A properties command remembers the generation it was prepared for. The address of the model
    // alone would not do, as a later one may be given the same address.
    ++document.documentGeneration;
    document.fileName.clear();
    document.filePath.clear();
    document.inlineBinding.reset();
    document.folder.clear();
    ResetBaseline(document.diskBaseline);
    document.markedModified = false;
    document.saveCancelled = false;
    document.prologComments.clear();
    document.widthText.clear();
    document.heightText.clear();
    document.lastWidthText.clear();
    document.lastHeightText.clear();
    document.rewriteGeometryNumbers = false;
    document.title.clear();
    document.description.clear();
    document.changeCount = 0;
    // Never repeats: a copy taken before the reset must not look current.
    ++document.editStamp;
    document.unsupportedSources = swstyles::UnsupportedSourceMap();
    document.sourceRootColor.clear();
    document.rootColorText.clear();
    document.embeddedStyles.reset();
    ++document.styleStamp;
    document.circleOrigins = RememberedCircleMap();
    // These stamps hold element pointers as well and must not outlive the tree they were taken
    // from.
    document.pathRewriteStamps.clear();
}

}  // namespace swsvg
