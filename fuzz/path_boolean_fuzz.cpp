// Path data on any bytes: read and written back by the geometry core,
// simplified and tidied, and combined by the four boolean commands. The
// input is the first byte (operation and fill rules) and then up to four
// path data texts, one per line. What the core writes it reads again; a
// boolean command refuses with its message or gives readable data, and its
// undo puts every path back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "commands/BooleanPathCommands.h"
#include "geometry/LivarotPathData.h"
#include "geometry/PathOperations.h"
#include "geometry/livarot/Path.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"

namespace {

// Cuts at LF at most `most - 1` times; what is left becomes the last entry, with any further line
// breaks still in it. With `most` 4, "a\nb\nc\nd\ne" gives "a", "b", "c" and "d\ne". The result is
// never empty: empty text gives one empty string, and a trailing LF gives an empty last entry.
std::vector<std::string> SplitLines(std::string_view text, std::size_t most)
{
    std::vector<std::string> lines;
    while (lines.size() + 1 < most) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            break;
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    lines.emplace_back(text);
    return lines;
}

// Escapes just enough for a value in double quotes, so an operand cannot end its `d` attribute or
// open a tag. Other bytes pass unchanged, control characters included, so the finished document
// may still fail to load.
std::string EscapeAttribute(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '"':
            out += "&quot;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '&':
            out += "&amp;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Empty data passes here, so a caller that needs a drawing has to check for that itself.
void RequireReadable(const std::string& data, std::string_view property, const std::string& from)
{
    if (data.empty())
        return;
    swfuzz::Require(sw::PathFromSvgData(data) != nullptr, property, "--- written:\n" + data + "\n--- from:\n" + from);
}

// Text the core cannot read may come back as it was; only what it read must
// come back readable.
void ExerciseTextOperations(const std::string& data)
{
    std::unique_ptr<livarot::Path> path = sw::PathFromSvgData(data);
    if (!path)
        return;
    RequireReadable(sw::LivarotPathToSvgData(*path), "the core reads the path data it writes", data);
    swfuzz::RunOrRefuse(
        [&] { RequireReadable(sw::SimplifyPathDataUtf8(data, 0.5f), "simplified path data reads again", data); },
        "simplify");
    swfuzz::RunOrRefuse([&] { RequireReadable(sw::TidyPathData(data, 0.1f), "tidied path data reads again", data); },
                        "tidy");
}

// `kind` is 0 to 3, and 3 falls to the default, exclusion. The vector is taken by value and moved
// into the command, which leaves the caller's own list intact.
std::unique_ptr<sw::Command> MakeBoolean(int kind, wxlunasvg::Document* document,
                                         std::vector<wxlunasvg::SVGElement*> targets)
{
    switch (kind) {
    case 0:
        return std::make_unique<sw::PathUnionCommand>(document, std::move(targets));
    case 1:
        return std::make_unique<sw::PathIntersectionCommand>(document, std::move(targets));
    case 2:
        return std::make_unique<sw::PathDifferenceCommand>(document, std::move(targets));
    default:
        return std::make_unique<sw::PathExclusionCommand>(document, std::move(targets));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Without this, `data[0]` would read past the input and `size - 1` would wrap round.
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    const std::vector<std::string> operands = SplitLines(swfuzz::AsText(data + 1, size - 1), 4);
    for (const std::string& operand : operands)
        ExerciseTextOperations(operand);
    if (operands.size() < 2)
        return 0;

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">";
    for (std::size_t i = 0; i < operands.size(); ++i) {
        svg += "<path id=\"p" + std::to_string(i) + "\" d=\"" + EscapeAttribute(operands[i]) + "\"";
        // Bits 0 and 1 hold the operation, so the fill rules start at bit 2, one bit per path. A
        // choice of 0x16 means kind 2 with even-odd on p0 and p2.
        if (choice & (4u << i))
            svg += " fill-rule=\"evenodd\"";
        svg += "/>";
    }
    svg += "</svg>";
    std::unique_ptr<wxlunasvg::Document> document = wxlunasvg::Document::loadFromData(svg);
    if (!document)
        return 0;
    std::vector<wxlunasvg::SVGElement*> targets;
    std::vector<std::string> before;
    for (std::size_t i = 0; i < operands.size(); ++i) {
        wxlunasvg::SVGElement* element = document->getElementById("p" + std::to_string(i)).element();
        if (!element)
            return 0;
        targets.push_back(element);
        // The starting value is read from the document, not taken from `operands`, so later
        // comparisons set one attribute reading against another.
        before.push_back(element->getAttribute(wxlunasvg::PropertyID::D));
    }

    const int kind = choice & 3;
    // `targets` is copied, not moved: the checks below still read through these pointers after
    // execute and undo, so the elements must outlive both.
    std::unique_ptr<sw::Command> command = MakeBoolean(kind, document.get(), targets);
    if (!swfuzz::RunOrRefuse([&] { command->execute(); }, svg)) {
        for (std::size_t i = 0; i < targets.size(); ++i)
            swfuzz::Require(targets[i]->getAttribute(wxlunasvg::PropertyID::D) == before[i],
                            "a refused boolean leaves the paths as they were", svg);
        return 0;
    }
    // Difference leaves its result in the last path, the other three in the first.
    wxlunasvg::SVGElement* receiver = kind == 2 ? targets.back() : targets.front();
    const std::string result = receiver->getAttribute(wxlunasvg::PropertyID::D);
    // Must come before `RequireReadable`, which would let an empty result through.
    swfuzz::Require(!result.empty(), "a boolean that succeeds draws something", svg);
    RequireReadable(result, "the boolean's path data reads again", svg);
    // Reached only when execute succeeded; a refusal has already returned after its own comparison
    // with `before`.
    command->undo();
    for (std::size_t i = 0; i < targets.size(); ++i)
        swfuzz::Require(targets[i]->getAttribute(wxlunasvg::PropertyID::D) == before[i],
                        "undoing a boolean puts each path back", svg);
    return 0;
}
