// The sprite engine's texts that are built from parts: a refusal that gives
// the reason of the icon it met, a list of the icons that use another. They
// travel as English through every step that hands a message on (the command
// line, the bridge and the tests read them so); the engine keeps each with
// the note it was made from, so that the window showing one can put it
// together again in the interface language.
//
// Callers may rely on:
// - ComposedText returns exactly the English of the note;
// - ComposedNote finds a text among the last kRememberedTexts the engine
//   composed, matched byte for byte; any other text is no note of the engine
//   (a fixed text, or one an older run made) and gets none;
// - both may be called from any thread.
#pragma once

#include <cstddef>
#include <optional>

#include <wx/string.h>

// The note type is the text layer's (common/text/TextNote.h), which the
// callers that read a note include themselves.
namespace sw {
struct TextNote;
}

namespace swsprite {

inline constexpr std::size_t kRememberedTexts = 256;

// The English of `note`, remembered with it.
wxString ComposedText(const sw::TextNote& note);

// The note the engine made `text` from, if it did.
std::optional<sw::TextNote> ComposedNote(const wxString& text);

// A reason put into a larger text: a composed one as its note, any other as
// a text of its own, which the window looks up whole.
sw::TextNote ReasonNote(const wxString& reason);

}  // namespace swsprite
