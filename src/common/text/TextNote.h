// A message made below the windows, kept as its English text with named
// fields ("{path}") and what goes into them, so that a window can show it in
// the interface language while logs, the command line and the bridge keep
// the English. A field holds either a value shown as it is (a path, a count,
// an error name) or another note, translated in turn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Marks an English text for the catalogues and leaves it as it is: the code
// that makes it has no toolkit, so the window that shows it translates it.
#define SW_TEXT(text) text

namespace sw {

struct TextNote {
    struct Field;

    TextNote();
    explicit TextNote(std::string english);

    TextNote& Value(const std::string& name, const std::string& value);
    TextNote& Part(const std::string& name, const TextNote& part);

    // A note whose English is `one` for a count of 1 and `many` for any
    // other, the count in its field {count}; the catalogues give each
    // language its own forms, chosen by the count.
    static TextNote PluralCount(const char* one, const char* many, std::uint64_t count);

    bool empty() const { return text.empty(); }

    std::string text;
    std::vector<Field> fields;
    std::string plural;       // the English for a count other than 1; empty in a note without a count
    std::uint64_t count = 0;  // what chooses between `text` and `plural`
};

struct TextNote::Field {
    std::string name;
    std::string value;
    std::vector<TextNote> part;  // one note, or none for a value
};

// Made once the field is a whole type, as the fields' list needs.
inline TextNote::TextNote() = default;
inline TextNote::TextNote(std::string english) : text(std::move(english)) {}

// The note with `translate` applied to its text and to each part's, then the
// fields put in; a value is not looked at again, so braces in a path stay as
// they are, and a name without a field stays in its braces. A note with a
// count has its text from `translatePlural` (the English forms and the
// count); without that hook, `translate` gets the English form the count
// chooses.
using PluralTranslation = std::function<std::string(const std::string&, const std::string&, std::uint64_t)>;
std::string RenderNote(const TextNote& note, const std::function<std::string(const std::string&)>& translate,
                       const PluralTranslation& translatePlural = {});
// The note as it was made, in English.
std::string EnglishNote(const TextNote& note);

}  // namespace sw
