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
#include <memory>
#include <vector>

#include <wx/string.h>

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

private:
    LoadResult LoadImpl(const wxString& text, wxString* error, std::size_t entryLimit);

    std::shared_ptr<Impl> m_impl;
};

}  // namespace swsprite
