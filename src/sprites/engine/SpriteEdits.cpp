/*
 * Supplies an empty sprite text, renders entry previews into caller-owned slots, and applies byte
 * edits to a sprite. The last two both go through a loaded Source: previews reuse a model that is
 * already held if there is one, while edits are always checked on a fresh load of the changed
 * text.
 */
#include "sprites/engine/SpriteEdits.h"

#include <wx/translation.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteLoadedModels.h"
#include "sprites/engine/SpriteXml.h"

namespace swsprite {

namespace {

const char* const kNotValidated = wxTRANSLATE("The SVG metadata changes could not be validated safely.");
const char* const kWouldProtect = wxTRANSLATE("The SVG metadata changes would protect an editable icon.");

}  // namespace

const wxString& EmptySpriteText()
{
    static const wxString text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                 "data-quorvel-sprite=\"1\"></svg>";
    return text;
}

// The slots must point to at least slotCount vectors. If loading fails, slots and entryCount stay
// as they were. On success entryCount is the full number of entries, and a slot without a preview
// is left empty.
Source::LoadResult BuildEntryPreviewSource(const wxString& text, std::vector<unsigned char>* slots,
                                           std::size_t slotCount, std::size_t& entryCount)
{
    Source source;
    // A sprite a caller holds loaded has been checked and qualified whole
    // already; its model is exactly what a load of the text would build.
    source.m_impl = FindLoadedModel(text);
    if (!source.m_impl) {
        const Source::LoadResult result = source.LoadImpl(text, nullptr, slotCount);
        if (result != Source::LoadResult::Loaded)
            return result;
    }
    const std::vector<Entry>& entries = source.Entries();
    entryCount = entries.size();
    for (std::size_t i = 0; i < slotCount; ++i)
        slots[i].clear();
    std::size_t budget = kPreviewBudgetBytes;
    for (std::size_t i = 0; i < entries.size() && i < slotCount; ++i) {
        if (!entries[i].previewable)
            continue;
        wxString preview;
        if (!source.BuildStaticProjection(i, preview, nullptr))
            continue;
        const std::string bytes = sw::ToUtf8(preview);
        // A preview that no longer fits leaves room for a smaller later one.
        if (bytes.empty() || bytes.size() > budget)
            continue;
        slots[i].assign(bytes.begin(), bytes.end());
        budget -= bytes.size();
    }
    return Source::LoadResult::Loaded;
}

bool ApplyCheckedEdits(const Source& source, const std::string& sourceUtf8, const EditSet& edits, wxString& output,
                       wxString* error)
{
    const std::string edited = ApplyEditSet(sourceUtf8, edits);
    // An edit set that changes no byte needs no reload and returns the source's own text.
    if (edited == sourceUtf8) {
        output = source.Text();
        return true;
    }
    const wxString text = sw::FromUtf8(edited);
    Source reloaded;
    if (reloaded.Load(text) != Source::LoadResult::Loaded || reloaded.Entries().size() != source.Entries().size()) {
        SetError(error, kNotValidated);
        return false;
    }
    // The entries are compared by position, which the equal counts checked above make possible. An
    // icon that was already protected may stay so.
    for (std::size_t i = 0; i < source.Entries().size(); ++i)
        if (source.Entries()[i].editable && !reloaded.Entries()[i].editable) {
            SetError(error, kWouldProtect);
            return false;
        }
    output = text;
    return true;
}

}  // namespace swsprite
