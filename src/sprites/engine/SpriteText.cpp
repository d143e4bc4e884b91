/*
 * Keeps a bounded, mutex-guarded memory from English text to the note it came from. Composing
 * stores the pair and moves it to the newest place; lookup copies the note back out by exact text.
 * A reason found there stays a note, and any other is wrapped as plain text.
 */
#include "sprites/engine/SpriteText.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "common/text/TextNote.h"

namespace swsprite {

namespace {

// Oldest first; a text composed again moves to the end.
struct Remembered {
    std::mutex lock;
    std::deque<std::string> order;
    std::map<std::string, sw::TextNote, std::less<>> notes;
};

Remembered& Texts()
{
    static Remembered texts;
    return texts;
}

}  // namespace

wxString ComposedText(const sw::TextNote& note)
{
    std::string english = sw::EnglishNote(note);
    Remembered& texts = Texts();
    {
        const std::lock_guard<std::mutex> held(texts.lock);
        const auto [at, added] = texts.notes.insert_or_assign(english, note);
        // `order` and `notes` hold the same keys, so the search succeeds here and the text keeps a
        // single place in the queue.
        if (!added)
            texts.order.erase(std::find(texts.order.begin(), texts.order.end(), english));
        texts.order.push_back(at->first);
        if (texts.order.size() > kRememberedTexts) {
            // The front string is the key to erase, so it must outlive this line.
            texts.notes.erase(texts.order.front());
            texts.order.pop_front();
        }
    }
    return wxString::FromUTF8(english);
}

std::optional<sw::TextNote> ComposedNote(const wxString& text)
{
    if (text.empty())
        return std::nullopt;
    const std::string english = text.utf8_string();
    Remembered& texts = Texts();
    const std::lock_guard<std::mutex> held(texts.lock);
    const auto found = texts.notes.find(english);
    if (found == texts.notes.end())
        return std::nullopt;
    return found->second;
}

sw::TextNote ReasonNote(const wxString& reason)
{
    if (std::optional<sw::TextNote> composed = ComposedNote(reason))
        return std::move(*composed);
    return sw::TextNote(reason.utf8_string());
}

}  // namespace swsprite
