// The models of complete sprite loads that some Source still holds, so that
// a later reader of the same text (the previews of a sprite's first icons)
// can take the loaded model instead of scanning, checking, parsing and
// qualifying the whole sprite again.
//
// Callers may rely on:
// - only models of complete loads are kept, and only while a Source holds
//   them: nothing here keeps a model alive;
// - a model is found only for a text equal, code point for code point, to
//   the text that model was loaded from, so it is exactly what a load of
//   that text would build;
// - the registry may be used from several threads at once; a model found is
//   shared read-only and must only be read (its decision caches are not).
#pragma once

#include <memory>
#include <string_view>

#include <wx/string.h>

#include "sprites/engine/SpriteSource.h"

namespace swsprite {

void RememberLoadedModel(const std::shared_ptr<Source::Impl>& model);
// Null when no live model was loaded from `text`.
std::shared_ptr<Source::Impl> FindLoadedModel(const wxString& text);

// Whether the toolkit text is the UTF-8 text `utf8`: every code point read
// and compared in turn, without a conversion of the whole text.
bool TextEqualsUtf8(const wxString& text, std::string_view utf8);

}  // namespace swsprite
