#include "common/text/TextNote.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace sw {

TextNote& TextNote::Value(const std::string& name, const std::string& value) {
    fields.push_back({name, value, {}});
    return *this;
}

TextNote& TextNote::Part(const std::string& name, const TextNote& part) {
    fields.push_back({name, std::string(), {part}});
    return *this;
}

TextNote TextNote::PluralCount(const char* one, const char* many, std::uint64_t count) {
    TextNote note(one);
    note.plural = many;
    note.count = count;
    return note.Value("count", std::to_string(count));
}

std::string RenderNote(const TextNote& note, const std::function<std::string(const std::string&)>& translate,
                       const PluralTranslation& translatePlural) {
    std::string text;
    if (!note.plural.empty())
        text = translatePlural ? translatePlural(note.text, note.plural, note.count)
                               : translate(note.count == 1 ? note.text : note.plural);
    else if (!note.text.empty())
        text = translate(note.text);
    std::string result;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('{', at);
        const std::size_t close = open == std::string::npos ? open : text.find('}', open + 1);
        if (close == std::string::npos) {
            result += text.substr(at);
            break;
        }
        const std::string name = text.substr(open + 1, close - open - 1);
        const TextNote::Field* field = nullptr;
        for (const TextNote::Field& candidate : note.fields) {
            if (candidate.name == name) field = &candidate;
        }
        result += text.substr(at, open - at);
        if (!field) {
            result += text.substr(open, close + 1 - open);
        } else if (field->part.empty()) {
            result += field->value;
        } else {
            result += RenderNote(field->part.front(), translate, translatePlural);
        }
        at = close + 1;
    }
    return result;
}

std::string EnglishNote(const TextNote& note) {
    return RenderNote(note, [](const std::string& text) { return text; },
                      [](const std::string& one, const std::string& many, std::uint64_t count) {
                          return count == 1 ? one : many;
                      });
}

}  // namespace sw
