// The in-memory model of one symbol sprite: the text exactly as loaded, its
// parsed tree, the byte span of every element, its icons and the indexes
// later sprite operations read. A loaded Source is never changed; an
// operation that changes a sprite produces new text that is loaded again.
//
// Callers may rely on:
// - Text() is byte for byte the loaded text;
// - Load keeps the previous model on NotSprite and Invalid, and Invalid
//   carries exactly one English message;
// - content the engine cannot edit faithfully never fails a load: it
//   protects the whole sprite or single icons with a fixed English reason.
// A loaded Source is used by one thread at a time; separate Sources may load
// on separate threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

class wxXmlNode;

namespace swsprite {

struct SvgCodeFormatOptions;

enum class EntryKind : std::int32_t { Symbol = 0, DefsGroupLayer = 1, View = 2, StackLayer = 3, DefsSvgLayer = 4 };

struct Entry {
    wxString id;
    wxString title;
    wxString reason;  // empty when the entry is editable
    bool editable = false;
    bool previewable = false;
    EntryKind kind = EntryKind::Symbol;
    bool mapped = false;
};

// One edited icon workspace: the icon, the workspace's current standalone
// text and the standalone text it was opened from.
struct EntryEdit {
    std::size_t index = 0;
    wxString edited;
    wxString base;
};

enum class StructureKind : std::int32_t { Insert = 0, Duplicate = 1, Rename = 2, Remove = 3, Move = 4, Sort = 5 };

inline constexpr std::size_t kNoIndex = std::numeric_limits<std::size_t>::max();

// One structural change of a sprite. `kind` holds a StructureKind value; an
// empty `name` or `id` leaves the current one (or lets the engine choose an
// id), an empty `markup` inserts a blank icon of the default size.
struct StructureRequest {
    std::int32_t kind = 0;
    std::size_t index = 0;
    std::size_t target = kNoIndex;
    wxString name;
    wxString id;
    wxString markup;
    std::vector<wxString> retainedIds;  // ids new elements must not take
};

struct StructureQualification {
    bool allowed = false;
    wxString reason;
    std::vector<std::size_t> users;  // ascending; rename and remove only
};

struct NewSpriteSettings {
    wxString name;
    wxString description;
    int iconWidth = 24;
    int iconHeight = 24;
    int iconCount = 10;
};

struct StandaloneIconInput {
    wxString name;
    wxString svgText;
};

struct SpriteInfo {
    wxString name;
    wxString description;
    int iconWidth = 24;
    int iconHeight = 24;
};

struct EntryProperties {
    wxString id;
    wxString name;
    wxString description;
    wxString preserveAspectRatio;  // as authored, empty when absent
    wxString width;                // authored texts, read only
    wxString height;
    double viewBox[4] = {0, 0, 24, 24};
    bool hasViewBox = false;  // viewBox holds a parsed canvas of positive size
    bool editable = false;
    wxString reason;
};

// An absent member leaves that property unchanged.
struct EntryPropertyChange {
    std::optional<wxString> id;
    std::optional<wxString> name;
    std::optional<wxString> description;
    std::optional<wxString> preserveAspectRatio;
    std::optional<double> width;
    std::optional<double> height;
};

struct SharedStyle {
    wxString className;
    wxString declarations;
    std::vector<std::size_t> users;  // entries, ascending
    bool editable = false;
    wxString reason;
};

// A shared gradient, or a shared symbol.
struct SharedResource {
    wxString id;
    wxString markup;  // the element's exact source text
    std::vector<std::size_t> users;
    bool editable = false;
    wxString reason;
};

class Source {
public:
    enum class LoadResult : std::int32_t { NotSprite = 0, Loaded = 1, Invalid = 2 };
    struct Impl;

    LoadResult Load(const wxString& text, wxString* error = nullptr);
    // Qualifies only the first `entryLimit` entries; the others stay neither
    // editable nor previewable, with an empty reason.
    LoadResult LoadLimited(const wxString& text, std::size_t entryLimit, wxString* error = nullptr);
    // Load for text already in strict UTF-8: the same results, with no wide
    // copy of a text that is not a sprite.
    LoadResult LoadUtf8(const std::string& utf8, wxString* error = nullptr);
    // The same, taking over the bytes instead of copying them.
    LoadResult LoadOwnedUtf8(std::string&& utf8, wxString* error = nullptr);
    // Whether both hold a model of the same text, byte for byte.
    bool HasSameText(const Source& other) const;

    const std::vector<Entry>& Entries() const;
    const wxString& Text() const;
    // Internal model, for the other operations of the sprite engine.
    const Impl* Model() const { return m_impl.get(); }

    // Standalone SVG of one icon that draws what the icon draws inside the
    // sprite. The entry source is refused unless the icon is editable, the
    // export source unless it is previewable; on refusal `source` is left as
    // it was and `error` holds the icon's reason.
    bool BuildEntrySource(std::size_t index, wxString& source, wxString* error = nullptr) const;
    bool BuildExportSource(std::size_t index, wxString& source, wxString* error = nullptr) const;
    // The export fragment of one icon; a stack layer is placed in the sprite
    // root's viewport, so the fragment looks as the layer does in the sprite.
    bool BuildStackFragment(std::size_t index, wxString& fragment, wxString* error = nullptr) const;
    // The icon as a standalone SVG (SpriteStandalone.h) whose root carries
    // no presentation of its own: a root opacity other than 1 moves onto a
    // last group around everything but title and desc.
    bool ResolveEntryAppearance(std::size_t entryIndex, wxString& output, wxString* error = nullptr,
                                bool normalizeOrigin = false) const;
    // The resolved icon with its numbers rounded and written as the options
    // ask; never moved to the origin.
    bool FormatStandaloneEntrySvg(std::size_t entryIndex, wxString& output, wxString* error,
                                  const SvgCodeFormatOptions& options) const;
    // Drops the marker classes a projection added, unless the sprite itself
    // defines or uses the same name.
    void RemoveSourceMarkerClasses(wxXmlNode* element) const;
    // Writes edited workspaces back into the sprite: named views through
    // their owner cells, every other icon through the composer. `text` is
    // the complete new sprite text, written only on success. `loaded`, when
    // given, receives the model of that text where the composition loaded it
    // to check it, and is left empty otherwise.
    bool Compose(const std::vector<EntryEdit>& edits, wxString& text, wxString* error = nullptr,
                 Source* loaded = nullptr) const;

    // Whether a structural change can be made without changing what other
    // content sees. Decisions are kept per (kind, index, target).
    StructureQualification QualifyStructureChange(const StructureRequest& request) const;
    // The sprite as a whole can be managed; `reason` is cleared first.
    bool IsFullyQualifiedCollection(wxString* reason = nullptr) const;
    // Carries out one structural change. `origins` gives, per icon of the new
    // text, its old index or kNoIndex for a new icon. On failure nothing is
    // written but `error`.
    bool Transform(const StructureRequest& request, wxString& newSource, std::vector<std::size_t>& origins,
                   std::size_t& activeIndex, wxString* error = nullptr) const;
    // The same, handing over the loaded model of the new text, which the
    // change loads to check it, instead of the text.
    bool Transform(const StructureRequest& request, Source& changed, std::vector<std::size_t>& origins,
                   std::size_t& activeIndex, wxString* error = nullptr) const;
    // Every id of the sprite's elements, as its tree holds them.
    void CollectElementIds(std::set<std::string>& ids) const;

    // A new sprite of placeholder icons, or of 2 to 1,000 standalone icons.
    // `failedIcon` names the input that caused a failure, else kNoIndex.
    static bool CreateEmpty(const NewSpriteSettings& settings, wxString& text, wxString* error = nullptr);
    static bool CreateFromIcons(const wxString& name, const std::vector<StandaloneIconInput>& icons, wxString& text,
                                std::size_t& failedIcon, wxString* error = nullptr);

    SpriteInfo GetSpriteInfo() const;
    // The default icon size (width, height).
    std::pair<int, int> GetSpriteProperties() const;
    bool SetSpriteProperties(const SpriteInfo& info, wxString& text, wxString* error = nullptr) const;

    // Class rules of the sprite-wide sheets and gradients several icons
    // paint with; a replacement yields the new text and the icons it affects.
    std::vector<SharedStyle> SharedStyleUsers() const;
    std::vector<SharedResource> SharedGradientUsers() const;
    bool ReplaceSharedStyle(const wxString& className, const wxString& declarations, wxString& newSource,
                            std::vector<std::size_t>& users, wxString* error = nullptr) const;
    bool ReplaceSharedGradient(const wxString& id, const wxString& markup, wxString& newSource,
                               std::vector<std::size_t>& users, wxString* error = nullptr) const;

    // Whether a symbol other icons draw through <use> may be edited once for
    // all of them: `users` lists its consumers, `markup` holds its title.
    // Decisions are kept per entry.
    SharedResource QualifySharedSymbol(std::size_t index) const;
    // Composes the edited workspace of such a symbol; refused when the edit
    // changes its consumers or resizes or reinterprets its viewport.
    bool ApplySharedSymbolEdit(const EntryEdit& edit, wxString& text, wxString* error = nullptr) const;

    // Rounds path data and user-space gradient end points of the editable
    // icons to `precision` decimals (0 to 5). True only when something was
    // rounded and the result loads with the same icons, then in `rounded`.
    bool RoundEntryGeometry(unsigned precision, Source& rounded) const;

    bool GetEntryProperties(std::size_t index, EntryProperties& properties, wxString* error = nullptr) const;
    // An id change is a rename of the icon; the other members then apply to
    // the renamed text.
    bool SetEntryProperties(std::size_t index, const EntryPropertyChange& change, wxString& text,
                            wxString* error = nullptr) const;

private:
    friend class EntryComposer;
    friend LoadResult BuildEntryPreviewSource(const wxString& text, std::vector<unsigned char>* slots,
                                              std::size_t slotCount, std::size_t& entryCount);

    // `classMap` receives, from each class written into the projection's
    // private sheet, the sprite class it stands for (empty for a local rule).
    bool BuildStaticProjection(std::size_t index, wxString& source, wxString* error,
                               std::map<std::string, std::string>* classMap = nullptr) const;
    // The projection of an entry whose `gate` flag is set; otherwise the
    // entry's reason.
    bool BuildGatedProjection(std::size_t index, bool Entry::*gate, wxString& source, wxString* error) const;
    // Composes edited workspaces of ordinary icons back into the sprite;
    // `sharedSymbol` names the symbol of a shared-symbol edit. On refusal
    // `text` is not written and `error` holds the message.
    bool ComposeInternal(const std::vector<EntryEdit>& edits, wxString& text, wxString* error,
                         const std::size_t* sharedSymbol = nullptr, Source* loaded = nullptr) const;
    SharedResource DecideSharedSymbol(std::size_t index) const;
    StructureQualification DecideStructureChange(const StructureRequest& request) const;
    bool ComposeNamedViewEdits(const std::vector<EntryEdit>& edits, wxString& text, wxString* error) const;
    // A small symbol sprite around one named view: the export form clips
    // every piece of top-level artwork to the view, the editable form copies
    // the view's owner alone.
    bool BuildViewSource(std::size_t index, bool exportForm, Source& viewSource, wxString* error, bool qualifying) const;
    LoadResult LoadImpl(const wxString& text, wxString* error, std::size_t entryLimit);
    LoadResult LoadBytes(std::string bytes, wxString* error, std::size_t entryLimit);
    // Runs on the installed model, because it projects views of the sprite
    // itself; it never fails the load.
    void QualifyViews(const wxString& wholeReason, std::size_t qualifiedCount, bool unlimited);

    std::shared_ptr<Impl> m_impl;
};

// The canvas of a standalone SVG: positive width and height when both read,
// else the viewBox size.
bool ReadSvgCanvasSize(const wxString& text, double& width, double& height);

// The text of a sprite without icons, which Load accepts.
const wxString& EmptySpriteText();

// Standalone previews of the first `slotCount` icons of a sprite text, within
// a budget of 8 MiB of preview bytes for all slots together. On Loaded,
// `entryCount` is the sprite's number of icons and slot i holds the UTF-8
// preview of icon i, or nothing when the icon cannot be previewed or its
// preview no longer fits; on any other result nothing is touched. While a
// Source holds a complete load of the same text, that load's model is read
// (from any thread) instead of loading the text again.
Source::LoadResult BuildEntryPreviewSource(const wxString& text, std::vector<unsigned char>* slots,
                                           std::size_t slotCount, std::size_t& entryCount);

}  // namespace swsprite
