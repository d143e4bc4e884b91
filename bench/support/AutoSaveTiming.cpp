/*
 * Measures the mean cost of an auto-save trigger by calling one writer again and again on one
 * generated document held in memory. Five rounds mark the document changed and must each report a
 * written copy; 2,000 more follow with no change and must each report Unchanged. The second batch
 * depends on the first, whose last write left a copy that the document still matches. An
 * unexpected result ends the run with an error text and ok still false.
 */
#include "AutoSaveTiming.h"

#include <chrono>
#include <cstdint>

#include "editor/frame/AutoSave.h"
#include "svg/document/qvSvgDocument.h"

namespace swbench {

namespace {

// The root and 19,999 shapes: the element limit exactly.
std::string GenerateAutoSaveDocument()
{
    std::string text =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">\n";
    // A rect line takes about 60 bytes at most, so 80 for each element holds the text without
    // regrowth.
    text.reserve(20000 * 80);
    for (int i = 0; i < 19999; ++i) {
        const int x = (i * 7) % 500;
        const int y = (i * 13) % 500;
        // The number runs from 100000 to 839926 (i = 19998), so it has six digits, reads as a hex
        // colour and differs for each shape.
        text += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                "\" width=\"6\" height=\"4\" fill=\"#" + std::to_string(100000 + (i * 37) % 800000) + "\"/>\n";
    }
    text += "</svg>\n";
    return text;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

AutoSaveFigures TimeAutoSaveTriggers(const std::filesystem::path& folder)
{
    AutoSaveFigures figures;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    qvSvgDocument document;
    if (!document.LoadFromUtf8(GenerateAutoSaveDocument(), wxString::FromUTF8((folder / "bench.svg").string()), true)) {
        figures.error = "the generated document did not load";
        return figures;
    }
    sw::AutoSaveWriter writer(folder / sw::AutoSaveFileName(1));
    constexpr int kChangedRounds = 5;
    constexpr int kUnchangedRounds = 2000;
    double changed = 0;
    for (int round = 0; round < kChangedRounds; ++round) {
        // Each round needs a new change, or the trigger would find its last copy still current.
        // Marking comes before the clock starts and is not timed.
        document.NoteChange();
        std::string failure;
        const auto start = std::chrono::steady_clock::now();
        const sw::AutoSaveWriter::Result result = writer.Update(&document, &failure);
        changed += MillisecondsSince(start);
        if (result != sw::AutoSaveWriter::Result::Written) {
            figures.error = "a trigger after a change wrote nothing: " + failure;
            writer.Remove();
            return figures;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kUnchangedRounds; ++round) {
        if (writer.Update(&document) != sw::AutoSaveWriter::Result::Unchanged) {
            figures.error = "an unchanged trigger was not recognised";
            writer.Remove();
            return figures;
        }
    }
    figures.unchangedMs = MillisecondsSince(start) / kUnchangedRounds;
    figures.autosaveMs = changed / kChangedRounds;
    // The size has to be read before Remove takes the copy away.
    figures.copyBytes = std::filesystem::file_size(writer.Path(), error);
    writer.Remove();
    figures.ok = true;
    return figures;
}

}  // namespace swbench
