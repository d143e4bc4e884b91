// The editable icon: one element-model document with everything the editor
// keeps beside it (element index, colours in use, file identity, disk
// baseline, modified state, the source texts written back unchanged) and the
// roads in and out: transactional loading and creation, SVG text output,
// saving, and the icon properties command.
//
// Loading and creation change the document only in a final step that cannot
// fail: a refused text leaves it exactly as it was. Text output never changes
// the document and throws SvgNumericError (never returns partial text).
// Interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <wx/string.h>

#include "commands/core/Command.h"
#include "common/files/SourceFile.h"
#include "common/paint/ColorText.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/OutputSerialization.h"
#include "styles/library/ApplyStyle.h"
#include "styles/library/StyleCapture.h"
#include "svg/model/Element.h"
#include "svg/model/Graphics.h"
#include "svg/model/wxlunasvg.h"

class qvSvgDocument;
namespace wxlunasvg {
class SVGPathElement;
}

namespace swsvg {

// Declared ahead for the document's friendship; described below.
bool SaveDocumentTo(qvSvgDocument& document, const wxString& target, wxString* error, bool interactive,
                    const sw::DiskBaseline* expectedBaseline, bool createOnly);

// Returns a document to the empty state of a new one when its file closes:
// the sprite links, the element model (withdrawn from the document services
// first), the index, colours, names, baseline and every other field go back
// to their constructed values. Only the change generation and the edit
// stamp move on by one, so that anything prepared against the closed file
// sees that it is gone.
void ResetSvgDocument(qvSvgDocument& document);

enum class SvgEditingProjection { PlainDocument = 0, SpriteEntry = 1 };

// The icon's own properties: explicit and remembered size, title,
// description and the root's attributes (id and preserveAspectRatio count).
struct IconProperties {
    wxString width;
    wxString height;
    wxString lastWidth;
    wxString lastHeight;
    wxString title;
    wxString description;
    wxlunasvg::AttributeList rootAttributes;  // storage order, as the element holds it

    static bool Equals(const IconProperties& a, const IconProperties& b, bool withContent);
};

// The outcome of every interactive open; the values are stable.
enum class InteractiveDocumentOpenResult : int {
    Opened = 0,
    AlreadyActive = 1,
    OpenElsewhere = 2,
    Cancelled = 3,
    Refused = 4,
    Failed = 5,
};

// Filled by the open road; each test or action may be unset.
struct InteractiveDocumentOpenSteps {
    // The file is the active document already; reactivateDocument then
    // brings it forward.
    std::function<bool()> isAlreadyActive;
    std::function<void()> reactivateDocument;
    // Another running instance took the file.
    std::function<bool()> openedElsewhere;
    // Reads the file; an outcome ends the open, none goes on to attach it.
    std::function<std::optional<InteractiveDocumentOpenResult>()> loadDocument;
    // The Explorer bar still wants the file opened.
    std::function<bool()> explorerTargetAccepted;
    // The current document may be replaced (its unsaved changes were dealt with).
    std::function<bool()> replaceAccepted;
    // The caller still wants the open to go on.
    std::function<bool()> callerAccepted;
    std::function<bool()> attachDocument;
    std::function<void()> onCancelled;
    std::function<void()> onFailed;
};

}  // namespace swsvg

class qvSvgDocument {
public:
    class SvgPropertiesCommand;

    qvSvgDocument() = default;
    ~qvSvgDocument();
    qvSvgDocument(const qvSvgDocument&) = delete;
    qvSvgDocument& operator=(const qvSvgDocument&) = delete;

    // --- state and identity -------------------------------------------
    std::shared_ptr<swsvg::SpriteSession> GetSpriteSession() const;
    bool IsActiveSpriteEntry() const;
    // Makes the document the editing workspace of a sprite entry; the
    // session is not kept alive by the document.
    void AttachSpriteWorkspace(const std::shared_ptr<swsvg::SpriteSession>& session, std::uint64_t entry)
    {
        workspaceSession = session;
        entryIndex = entry;
    }
    // The carrier of a newly opened sprite owns its session until whoever
    // installs the carrier takes the session over.
    void OwnSpriteSession(const std::shared_ptr<swsvg::SpriteSession>& session) { spriteSession = session; }

    wxString GetFileName() const;
    void SetFileName(const wxString& name);
    wxString GetFilePath() const;
    void SetFilePath(const wxString& path);
    wxString GetFolder() const;
    void SetFolder(const wxString& folder);
    const sw::DiskBaseline& GetDiskBaseline() const;
    void SetDiskBaseline(sw::DiskBaseline baseline);
    const std::optional<swsvg::InlineSvgContext>& GetInlineEditBinding() const;
    bool IsMarkedModified() const;
    void MarkModified();
    bool IsModified() const;
    void SetModified(bool modified);
    void NoteChange();
    void MarkSaved();
    // The change count of a plain document; the command history keeps it in
    // step with its undo stack.
    std::int32_t GetChangeCount() const { return changeCount; }
    void SetChangeCount(std::int32_t count)
    {
        changeCount = count;
        ++editStamp;
    }
    // Grows with every change of the modified state or the change count
    // (edits, undo, redo, saves), never repeating: a copy taken at one value
    // is still current while the value stays.
    std::uint64_t GetEditStamp() const { return editStamp; }

    wxString GetDisplayTitle() const;
    void AdoptInlineBindingFrom(const qvSvgDocument& other);
    float GetWidth() const;
    float GetHeight() const;
    // Truncated canvas size, at least 1 by 1; (0, 0) without a document.
    void GetPixelSize(int& width, int& height) const;
    wxString GetWidthText() const { return widthText; }
    wxString GetHeightText() const { return heightText; }
    wxString GetTitle() const;
    // The title as the document holds it, UTF-8, as the description is.
    const std::string& GetTitleUtf8() const { return title; }
    wxString GetDescription() const;
    // The description as the document holds it, UTF-8: it may be as long as
    // the rest of the icon.
    const std::string& GetDescriptionUtf8() const { return description; }
    wxString GetViewBoxText() const;
    wxString GetRootId() const;
    wxString GetPreserveAspectRatio() const;
    bool RenderToCanvasBitmap(float zoom, bool halfResolution);
    // The entry of the styles panel and the style tools: prepares the command
    // that applies a saved style to `targets` (shapes and groups), or says why
    // not in `diagnostic`. `slot` is emptied first; true with an empty slot
    // means nothing changes.
    bool PrepareApplyStyle(const std::vector<wxlunasvg::SVGElement*>& targets, const swstyles::ElementStyle& style,
                           swstyles::ApplyMode mode, std::unique_ptr<sw::Command>& slot, std::uint64_t& targetCount,
                           swstyles::Diagnostic& diagnostic, std::function<void()> refresh,
                           const swstyles::LockPredicate& isLocked = {});
    // Reads the appearance `element` shows as a saved style.
    bool CaptureElementStyle(const wxlunasvg::Element& element, swstyles::ElementStyle& style,
                             swstyles::Diagnostic& diagnostic, std::vector<std::string>* notes = nullptr,
                             const swstyles::LockPredicate& isLocked = {}) const;
    // What every style capture and application reads of this icon: the
    // elements whose source appearance the model could not keep and the
    // root colour the source gave, both fixed at load; edits never change
    // them (unlike the root colour text below, which style edits exchange).
    swstyles::StyleSourceContext GetStyleSourceContext() const
    {
        return {document.get(), &unsupportedSources, &sourceRootColor};
    }
    const swstyles::UnsupportedSourceMap& GetUnsupportedSources() const { return unsupportedSources; }
    const std::string& GetSourceRootColor() const { return sourceRootColor; }

    wxlunasvg::Document* GetElementModel() const { return document.get(); }
    std::uint64_t GetDocumentGeneration() const { return documentGeneration; }
    // True only for the copy that a load or a creation builds before it
    // commits: no other code can reach that copy, so nothing can change it
    // between the preparation of a rewrite and the rewrite's first run.
    bool IsUnpublishedCopy() const { return unpublishedCopy; }
    const std::vector<wxlunasvg::SVGElement*>& GetElements() const { return elements; }
    bool HasShapes() const { return hasShapes; }
    // Whether the text output goes through the embedded style sheet or the
    // geometry number rewrite (the history's source check then writes the
    // whole document).
    bool HasEmbeddedStyles() const { return embeddedStyles != nullptr; }
    // The style model and the root colour text, which a style command
    // exchanges with the ones it holds so that undo and redo copy nothing.
    const std::shared_ptr<swsvg::EmbeddedStyles>& GetEmbeddedStyles() const { return embeddedStyles; }
    void ExchangeEmbeddedStyles(std::shared_ptr<swsvg::EmbeddedStyles>& other)
    {
        embeddedStyles.swap(other);
        ++styleStamp;
    }
    const std::string& GetRootColorText() const { return rootColorText; }
    void ExchangeRootColorText(std::string& other)
    {
        rootColorText.swap(other);
        ++styleStamp;
    }
    // Moves whenever the style model or the root colour text is exchanged or
    // replaced (neither is part of the element tree): a check that proved
    // the written text at one stamp holds for the styling while it stays.
    std::uint64_t GetStyleStamp() const { return styleStamp; }
    bool RewritesGeometryNumbers() const { return rewriteGeometryNumbers; }
    const std::vector<sw::Colour>& GetUsedColors() const { return usedColors; }
    bool WasSaveCancelled() const { return saveCancelled; }
    // The open fitted an oversized canvas into 1024 x 1024.
    bool WasResizedOnOpen() const { return resizedOnOpen; }
    void SetResizedOnOpen(bool resized) { resizedOnOpen = resized; }
    const swsvg::RememberedCircleMap& GetCircleOrigins() const { return circleOrigins; }
    swsvg::RememberedCircleMap& GetCircleOrigins() { return circleOrigins; }
    const wxString& GetPrologComments() const { return prologComments; }

    // --- loading and creating ------------------------------------------
    bool LoadFromData(const wxString& svgText, wxString filePath, bool normalize,
                      const swsvg::StyleImportSource* importSource = nullptr,
                      swsvg::SvgEditingProjection projection = swsvg::SvgEditingProjection::PlainDocument);
    // The text to load is the sanitiser's rewrite of a source that passed
    // the source limit (16 MiB): its indentation may take it past that
    // limit, up to twice it, as for any rewrite of this program's.
    void SetLoadsRewrittenSource(bool rewritten) { loadsRewrittenSource = rewritten; }
    // The same from UTF-8 text: what the open road reads stays UTF-8.
    bool LoadFromUtf8(std::string_view svgText, wxString filePath, bool normalize,
                      const swsvg::StyleImportSource* importSource = nullptr,
                      swsvg::SvgEditingProjection projection = swsvg::SvgEditingProjection::PlainDocument);
    // The same with the text handed over: the root tag is rewritten in it
    // rather than in a copy, and it is freed once the element model and the
    // style reading have it, before the trial writes.
    bool LoadFromOwnedUtf8(std::string&& svgText, wxString filePath, bool normalize,
                           const swsvg::StyleImportSource* importSource = nullptr,
                           swsvg::SvgEditingProjection projection = swsvg::SvgEditingProjection::PlainDocument);
    bool New(wxString iconId, int width, int height, bool viewBoxOnly, bool withStyleSheet);
    // The element index after an edit: the element list, shapes and used
    // colours. Changes no document content (the edit's own normalisation,
    // NormalizeEdited, ran inside the edit).
    void UpdateAfterEdit();
    // A recorded edit moved the element model's change count from `before`
    // to `after` without changing what the index lists (no element inserted
    // or removed, no fill or stroke written): an index built at `before`
    // stands for `after` too, and the next UpdateAfterEdit has nothing to do.
    void NoteRecordedEdit(std::uint64_t before, std::uint64_t after, bool indexChanges);
    // The process-wide change count moved from `before` to `after` while
    // this document's tree stayed as it was (a copy of it was built, which
    // counts as changes to the copy's tree): what was known of the tree at
    // `before` holds at `after`, the index included.
    void NoteCountMovedAside(std::uint64_t before, std::uint64_t after) const;
    // Whether the tree at change count `later` (the count now) is the one
    // it was at `earlier`, as far as the counts tell: the same count, or one
    // that moved only aside since (NoteCountMovedAside).
    bool TreeStandsBetween(std::uint64_t earlier, std::uint64_t later) const
    {
        return earlier == later || (earlier == asideFrom && later == asideTo && asideFrom != asideTo);
    }
    // The index after a recorded step that moved the element model's change
    // count from `before` to `after`: `edited` are the elements (in the tree
    // now) whose attributes it wrote or that it inserted, `parents` those
    // whose children it inserted or removed, `placed` the tops of the
    // subtrees it put in the tree (inserted or moved). When the index was
    // current at `before`, only what these reach is indexed again (the
    // result is the same as UpdateAfterEdit's); otherwise this is
    // UpdateAfterEdit.
    void UpdateIndexAfterStep(std::uint64_t before, std::uint64_t after,
                              const std::vector<wxlunasvg::SVGElement*>& edited,
                              const std::vector<wxlunasvg::SVGElement*>& parents,
                              const std::vector<wxlunasvg::SVGElement*>& placed = {});
    void RebuildIndex();
    void IndexElements(wxlunasvg::SVGElement* element, bool normalize);
    // The load-time normalisation applied to the elements an edit changed:
    // paths in the editor's form, ellipse radii stated, group attributes
    // pushed down (groups and their subtrees). Idempotent: on its own output
    // it changes nothing. The commands run it while their changes are
    // recorded, so undo puts back what it rewrote.
    void NormalizeEdited(const std::vector<wxlunasvg::SVGElement*>& edited);
    // While a recorded edit runs (an EditNormalization lives), every path
    // it writes is brought to the editor's form after it. A writer that can
    // give that form itself asks first: the document of the running edit
    // when it is this element's and would rewrite this path, else null.
    static qvSvgDocument* RewritingEditOf(const wxlunasvg::SVGElement* element);
    // Stores path data in the editor's form that the rewrite would give back
    // as it is, with what the path parser reads from it: NormalizeEdited then
    // leaves the path as it is without reading it again.
    void StoreEditorPathData(wxlunasvg::SVGPathElement* element, std::string_view text, wxlunasvg::Path geometry);
    // A copy of a path whose text the rewrite proved it gives back as it is
    // is left as it is too, as long as both hold the same text.
    void NoteCopiedPath(const wxlunasvg::SVGElement* source, const wxlunasvg::SVGElement* copy);
    class EditNormalization {
    public:
        explicit EditNormalization(qvSvgDocument* document);
        ~EditNormalization();
        EditNormalization(const EditNormalization&) = delete;
        EditNormalization& operator=(const EditNormalization&) = delete;

    private:
        qvSvgDocument* m_previous;
    };

    // --- text output ----------------------------------------------------
    using Selection = std::vector<std::uint32_t>;
    wxString GetSvgText(const Selection* selection = nullptr, bool header = true) const;
    wxString GetSvgTextForSave(bool header = true) const;
    // GetSvgText as UTF-8, with every check of it; the load trials and the
    // save use it, so a large icon is never widened to the toolkit's string.
    std::string GetSvgTextUtf8(const Selection* selection = nullptr, bool header = true) const;
    std::string GetSvgTextForSaveUtf8(bool header = true) const;
    // A document of its own holding a copy of this one's tree and of what
    // its save text is made of, so that another thread can write that text
    // (GetSvgTextForSaveUtf8, the same bytes) while this one goes on being
    // edited, without laying it out; its cost follows the nodes copied.
    // Null where the text needs the window's own services (a sprite, a
    // style sheet, the geometry rewrite), for a canvas whose size is not
    // finite, or without a tree.
    std::unique_ptr<qvSvgDocument> CopyForSaveText() const;
    std::string AddSvgHeaderUtf8(bool generatorAsked) const;
    wxString AddSvgHeader(bool generatorAsked) const;
    wxString GetClipboardSvgText(const Selection* selection = nullptr, bool singleLine = false) const;
    // GetClipboardSvgText as UTF-8, with every check of it.
    std::string GetClipboardSvgUtf8(const Selection* selection = nullptr, bool singleLine = false) const;
    wxString GetCleanSvgText(const Selection* selection = nullptr) const;

    // --- saving ---------------------------------------------------------
    bool Save();
    bool SaveForAutoSave(const wxString& fallbackPath, wxString* error = nullptr);

    // --- icon properties --------------------------------------------------
    // What the written text takes from the document rather than from the
    // element tree: the root's width and height texts, the explicit size
    // remembered while the icon is responsive, the title and the
    // description. A history step keeps them beside its record of the tree,
    // so that undo and redo give them back with it.
    struct RootTexts {
        wxString width;
        wxString height;
        wxString lastWidth;
        wxString lastHeight;
        std::string title;        // UTF-8
        std::string description;  // UTF-8
        bool operator==(const RootTexts&) const = default;
    };
    RootTexts GetRootTexts() const;
    void SetRootTexts(const RootTexts& texts);
    swsvg::IconProperties CaptureIconProperties(bool withContent) const;
    bool GetExplicitDimensions(wxString& width, wxString& height, wxString* error = nullptr) const;
    bool PrepareExplicitDimensionsCommand(bool remove, std::unique_ptr<sw::Command>& slot, wxString* error,
                                          std::function<void()> onRefresh);
    // Width, height, id, title, description, preserveAspectRatio.
    bool PrepareIconPropertiesCommand(const wxString request[6], std::unique_ptr<sw::Command>& slot, wxString* error,
                                      std::function<void()> onRefresh);

private:
    // `owned`, when given, is the text `svgText` views, the loader's to
    // change and free.
    bool LoadFromUtf8Source(std::string_view svgText, std::string* owned, wxString filePath, bool normalize,
                            const swsvg::StyleImportSource* importSource, swsvg::SvgEditingProjection projection);

    friend bool swsvg::SaveDocumentTo(qvSvgDocument&, const wxString&, wxString*, bool, const sw::DiskBaseline*, bool);
    friend class SvgPropertiesCommand;
    friend void swsvg::ResetSvgDocument(qvSvgDocument&);

    void ApplyIconProperties(const swsvg::IconProperties& state, bool withContent);
    wxString WriteBody(const Selection* selection, int precision) const;
    // The element writer's UTF-8 text of a document without embedded styles.
    std::string WritePlainBody(const Selection* selection, int precision) const;
    // GetSvgTextUtf8 with its checks; with `proven` (a load's trial texts,
    // whose text is not wanted) what passed before is not checked again and
    // what passes is added; the text then may come back empty.
    std::string WriteSvgTextUtf8(const Selection* selection, bool header, swsvg::ProvenChecks* proven) const;
    // Throws SvgNumericError when the laid-out canvas size is not finite.
    void RequireFiniteCanvas() const;
    void ClearIndex();
    void CommitFrom(qvSvgDocument& staging);

    std::weak_ptr<swsvg::SpriteSession> workspaceSession;
    std::shared_ptr<swsvg::SpriteSession> spriteSession;
    std::uint64_t entryIndex = 0;
    std::unique_ptr<wxlunasvg::Document> document;
    std::uint64_t documentGeneration = 0;
    bool unpublishedCopy = false;
    std::vector<wxlunasvg::SVGElement*> elements;
    bool hasShapes = false;
    std::vector<sw::Colour> usedColors;
    wxString fileName;
    wxString filePath;
    std::optional<swsvg::InlineSvgContext> inlineBinding;
    wxString folder;
    sw::DiskBaseline diskBaseline;
    bool markedModified = false;
    bool saveCancelled = false;
    bool resizedOnOpen = false;
    bool loadsRewrittenSource = false;
    wxString prologComments;
    wxString widthText;
    wxString heightText;
    wxString lastWidthText;
    wxString lastHeightText;
    bool rewriteGeometryNumbers = false;
    std::string title;        // UTF-8, as the description
    std::string description;  // UTF-8: held once, in the form the file takes
    std::int32_t changeCount = 0;
    std::uint64_t editStamp = 0;
    swstyles::UnsupportedSourceMap unsupportedSources;
    std::string sourceRootColor;
    std::string rootColorText;
    std::shared_ptr<swsvg::EmbeddedStyles> embeddedStyles;
    std::uint64_t styleStamp = 0;
    swsvg::RememberedCircleMap circleOrigins;
    // Paths whose data the editor's rewrite left as it was, by serial: the
    // element, its attribute revision then and the precision written with.
    struct PathRewriteStamp {
        const wxlunasvg::SVGElement* element = nullptr;
        std::uint64_t revision = 0;
        int precision = 0;
        // The text left is one the rewrite gives back unchanged.
        bool fixed = false;
    };
    std::unordered_map<int, PathRewriteStamp> pathRewriteStamps;
    void NormalizeOne(wxlunasvg::SVGElement* element, int precision);
    // The element model and its change count the index was built for.
    const void* indexedModel = nullptr;
    // Moved on, without a change of the index, by a copy of the tree.
    mutable std::uint64_t indexedAt = 0;
    // The last run of counts that moved aside (see NoteCountMovedAside).
    mutable std::uint64_t asideFrom = 0;
    mutable std::uint64_t asideTo = 0;
    // What the index keeps beside the element list so that a step's update
    // need not read every element again.
    struct IndexCache;
    std::shared_ptr<IndexCache> indexCache;
    bool RelistChangedParents(const std::vector<wxlunasvg::SVGElement*>& parents,
                              const std::vector<wxlunasvg::SVGElement*>& placed, bool& relisted);
};

// The undoable change of the icon's properties. It refuses to run on a
// document that was reloaded or whose properties changed since preparation.
class qvSvgDocument::SvgPropertiesCommand : public sw::Command {
public:
    SvgPropertiesCommand(qvSvgDocument& document, swsvg::IconProperties state, std::function<void()> onRefresh,
                         bool withContent);
    void execute() override;
    void undo() override;
    void refresh() override;

private:
    void CheckSameDocument() const;

    qvSvgDocument* document;
    wxlunasvg::Document* elementModel;
    std::uint64_t documentGeneration;
    swsvg::IconProperties before;
    swsvg::IconProperties after;
    std::function<void()> onRefresh;
    bool withContent;
    bool verified = false;
    bool applied = false;
};

namespace swsvg {

// The common save road: Save As, the document windows and the two entry
// points above. Not interactive: nothing is shown, failures are reported
// through `error` only.
bool SaveDocumentTo(qvSvgDocument& document, const wxString& target, wxString* error, bool interactive,
                    const sw::DiskBaseline* expectedBaseline = nullptr, bool createOnly = false);
bool WriteSvgFile(const wxString& target, const wxString& svgText, wxString* error, bool interactive,
                  const sw::DiskBaseline* expectedBaseline, bool createOnly);
bool ReportWriteFailure(const wxString& detail, const wxString& headline, const wxString& target, wxString* error,
                        bool interactive);

// The repair marker of auto-saved recovery texts.
inline constexpr char kRepairMarker[] = "<!--Shapewright: repaired source requires explicit save-->";
std::string StripRepairMarker(const std::string& bytes, bool& markerFound);
InteractiveDocumentOpenResult EvaluateOpenSteps(const InteractiveDocumentOpenSteps& steps);

// Gradient texts of an element-model document.
std::vector<wxString> CollectGradientSources(const wxlunasvg::Document* document);
wxString GetGradientSvgById(const wxlunasvg::Document* document, const wxString& id);

}  // namespace swsvg
