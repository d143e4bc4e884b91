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
#include <string>
#include <vector>

#include <wx/string.h>

class wxXmlNode;

namespace swsprite {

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

class Source {
public:
    enum class LoadResult : std::int32_t { NotSprite = 0, Loaded = 1, Invalid = 2 };
    struct Impl;

    LoadResult Load(const wxString& text, wxString* error = nullptr);
    // Qualifies only the first `entryLimit` entries; the others stay neither
    // editable nor previewable, with an empty reason.
    LoadResult LoadLimited(const wxString& text, std::size_t entryLimit, wxString* error = nullptr);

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
    // Drops the marker classes a projection added, unless the sprite itself
    // defines or uses the same name.
    void RemoveSourceMarkerClasses(wxXmlNode* element) const;
    // Writes edited workspaces back into the sprite: named views through
    // their owner cells, every other icon through the composer. `text` is
    // the complete new sprite text, written only on success.
    bool Compose(const std::vector<EntryEdit>& edits, wxString& text, wxString* error = nullptr) const;

private:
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
                         const std::size_t* sharedSymbol = nullptr) const;
    bool ComposeNamedViewEdits(const std::vector<EntryEdit>& edits, wxString& text, wxString* error) const;
    // A small symbol sprite around one named view: the export form clips
    // every piece of top-level artwork to the view, the editable form copies
    // the view's owner alone.
    bool BuildViewSource(std::size_t index, bool exportForm, Source& viewSource, wxString* error, bool qualifying) const;
    LoadResult LoadImpl(const wxString& text, wxString* error, std::size_t entryLimit);
    // Runs on the installed model, because it projects views of the sprite
    // itself; it never fails the load.
    void QualifyViews(const wxString& wholeReason, std::size_t qualifiedCount, bool unlimited);

    std::shared_ptr<Impl> m_impl;
};

// The text of a sprite without icons, which Load accepts.
const wxString& EmptySpriteText();

// Standalone previews of the first `slotCount` icons of a sprite text, within
// a budget of 8 MiB of preview bytes for all slots together. On Loaded,
// `entryCount` is the sprite's number of icons and slot i holds the UTF-8
// preview of icon i, or nothing when the icon cannot be previewed or its
// preview no longer fits; on any other result nothing is touched.
Source::LoadResult BuildEntryPreviewSource(const wxString& text, std::vector<unsigned char>* slots,
                                           std::size_t slotCount, std::size_t& entryCount);

}  // namespace swsprite
