// The batch's saved-style choice.
#include "styles/library/BatchStyleService.h"

#include <filesystem>
#include <set>

#include "common/text/TextNote.h"
#include "platform/SamePath.h"
#include "styles/library/LibraryFile.h"
#include "styles/library/LibraryStore.h"
#include "styles/library/SourceStyleApplication.h"

namespace swstyles {
namespace {

// Checks a batch's frozen style choice, turns it into text, compares it with the library on disk
// and applies it to one source text at a time. The class keeps no state, so each call that needs
// the library parses the frozen text in the options again. Verify runs IsValid first and depends
// on it, while ResolveTargets repeats only the style lookup and the mode check. Failures come back
// as codes, messages or batch diagnostics for the caller to show.
std::string Utf8Of(const wxString& text)
{
    // The length is taken from the buffer and not from a terminator, so a NUL inside the text is
    // kept and can still be refused or compared later.
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

// Quotes and backslashes get a backslash in front, so a"b becomes "a\"b" and an unescaped quote
// can only end the field. Line breaks are copied as they are.
void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
}

bool ParseSnapshotLibrary(const sw::IconExplorerBatchStyleOptions& style, StyleLibrary& library)
{
    // The parser's reason is dropped because callers report the failure in their own words or
    // write an empty field for it.
    Diagnostic ignored;
    return ParseStyleLibrary(style.libraryText, library, ignored);
}

// The result points into `library.styles`, so the library must outlive it and stay unchanged. The
// first style with the key wins; null means there is none.
const ElementStyle* FindStyle(const StyleLibrary& library, const std::string& key)
{
    for (const ElementStyle& candidate : library.styles)
        if (candidate.key == key)
            return &candidate;
    return nullptr;
}

// Exact comparison after lexical normalisation; no case folding here.
bool SamePathText(const std::string& a, const std::string& b)
{
    // "/a/./b/../c" and "/a/c" match here, but links are not resolved. That is why callers also
    // try SameExistingFile.
    return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

bool SameExistingFile(const std::string& a, const std::string& b)
{
    const auto first = swplatform::IdentifyFile(a);
    const auto second = swplatform::IdentifyFile(b);
    // Both files must be identified first; otherwise two missing files would compare as equal
    // empty values.
    return first && second && *first == *second;
}

sw::IconExplorerBatchDiagnostic MakeDiagnostic(sw::IconExplorerBatchDiagnosticCategory category, std::string code,
                                               std::string message, const wxString& path, std::string cause)
{
    sw::IconExplorerBatchDiagnostic diagnostic;
    diagnostic.category = category;
    diagnostic.code = std::move(code);
    diagnostic.message = std::move(message);
    diagnostic.path = path;
    diagnostic.phase = "transform";
    diagnostic.cause = std::move(cause);
    return diagnostic;
}

}  // namespace

std::string CanonicalLibraryText(const StyleLibrary& library)
{
    std::string text;
    Diagnostic ignored;
    return WriteStyleLibrary(library, text, ignored) ? text : std::string();
}

bool LibraryBatchStyleSnapshot::IsValid(const sw::IconExplorerBatchStyleOptions& style) const
{
    const std::string path = Utf8Of(style.libraryPath);
    // The cheap checks come before the parse, so the size limit also bounds the parser's input.
    // The empty-path test must stay ahead of the look at `path[0]`.
    if (style.mode < 0 || style.mode > 2 || !IsSafeKey(style.styleKey) || !style.libraryIdentityValid ||
        style.libraryText.empty() || style.libraryText.size() > kMaxSnapshotLibraryBytes || path.empty() ||
        path[0] != '/' || style.exactIds.size() > kMaxSnapshotIds)
        return false;
    StyleLibrary library;
    if (!ParseSnapshotLibrary(style, library) || !FindStyle(library, style.styleKey))
        return false;
    // An empty id list passes. Otherwise the ids must be distinct and keep to both limits: 64 ids
    // of 1024 bytes reach exactly 65536 and pass, while one more byte in a further id fails.
    std::set<std::string> seen;
    std::size_t total = 0;
    for (const std::string& id : style.exactIds) {
        total += id.size();
        if (id.empty() || id.size() > kMaxSnapshotIdBytes || id.find('\0') != std::string::npos ||
            !seen.insert(id).second || total > kMaxSnapshotIdTotal)
            return false;
    }
    // A library that parses but cannot be written back is refused too, since Verify compares
    // canonical texts and two empty ones would look equal.
    return !CanonicalLibraryText(library).empty();
}

std::string LibraryBatchStyleSnapshot::Serialize(const sw::IconExplorerBatchStyleOptions& style) const
{
    // The order and form of these fields are the format: changing either gives different text for
    // the same choice.
    std::string out = "Shapewright.BatchStyle.1\n";
    AppendQuoted(out, Utf8Of(style.libraryPath));
    out += '\n';
    AppendQuoted(out, style.styleKey);
    out += ':' + std::to_string(style.mode) + '\n';
    out += std::string(style.libraryIdentityValid ? "1" : "0") + ':' + std::to_string(style.libraryVolumeSerial) + ':' +
           std::to_string(style.libraryFileIndex) + ':' + std::to_string(style.libraryWriteTime) + '\n';
    AppendQuoted(out, style.libraryText);
    out += '\n';
    StyleLibrary library;
    // A library that does not parse gives an empty quoted field, so the number of fields stays the
    // same.
    AppendQuoted(out, ParseSnapshotLibrary(style, library) ? CanonicalLibraryText(library) : std::string());
    out += '\n';
    // Ids are written in their given order, so the same ids in another order serialize
    // differently.
    out += std::to_string(style.exactIds.size()) + '\n';
    for (const std::string& id : style.exactIds) {
        AppendQuoted(out, id);
        out += '\n';
    }
    return out;
}

bool LibraryBatchStyleSnapshot::Verify(const sw::IconExplorerBatchStyleOptions& style, std::string& code,
                                       std::string& message) const
{
    if (!IsValid(style)) {
        code = "batch.style.invalid_options";
        message = SW_TEXT("The saved style snapshot or targets are invalid. Choose the style and preview again.");
        return false;
    }
    const std::string path = Utf8Of(style.libraryPath);
    StyleLibrary library;
    // The result can be ignored because IsValid has just parsed the same text.
    ParseSnapshotLibrary(style, library);
    StoredLibrary fresh;
    Diagnostic diagnostic;
    // The library is looked up by its id in the folder of the saved path, not by file name. The
    // file found may therefore be another one, which the path comparison below detects.
    if (!LoadLibrary(StyleLibraryStore(std::filesystem::path(path).parent_path()), library.id, fresh, diagnostic)) {
        code = "batch.style.library_unavailable";
        message = "The saved style library is unavailable. Go Back and preview again. " + diagnostic.message;
        return false;
    }
    const std::string freshPath = fresh.path.string();
    const bool samePath = SamePathText(path, freshPath) || SameExistingFile(path, freshPath);
    const sw::DiskBaseline& baseline = fresh.baseline;
    // Everything must match, not only the content: a file rewritten with the same bytes still
    // fails when its write time or file index has moved.
    if (!samePath || !baseline.trusted || baseline.volumeSerial != style.libraryVolumeSerial ||
        baseline.fileIndex != style.libraryFileIndex || baseline.lastWriteTime != style.libraryWriteTime ||
        baseline.bytes != style.libraryText || CanonicalLibraryText(fresh.library) != CanonicalLibraryText(library)) {
        code = "batch.style.library_changed";
        message =
            SW_TEXT("The saved style library changed or was replaced after selection. Go Back and preview again.");
        return false;
    }
    code.clear();
    message.clear();
    return true;
}

bool LibraryBatchStyleSnapshot::IsLibraryPath(const sw::IconExplorerBatchStyleOptions& style,
                                              const wxString& path) const
{
    const std::string library = Utf8Of(style.libraryPath);
    const std::string candidate = Utf8Of(path);
    // Two empty paths would otherwise compare as equal text.
    if (library.empty() || candidate.empty())
        return false;
    return SamePathText(library, candidate) || SameExistingFile(library, candidate);
}

sw::IconExplorerBatchItemState
LibraryBatchStyleSnapshot::ResolveTargets(const sw::IconExplorerBatchStyleOptions& style, const wxString& path,
                                          std::string_view source, std::string& output,
                                          std::vector<sw::IconExplorerBatchDiagnostic>& diagnostics) const
{
    // The output starts as the source text, so every early return leaves the caller the unchanged
    // file. The copy also serves for the comparison at the end.
    const std::string text(source);
    output = text;
    StyleLibrary library;
    // `chosen` points into `library`, so both have to stay in scope until the edit is mapped.
    const ElementStyle* chosen = ParseSnapshotLibrary(style, library) ? FindStyle(library, style.styleKey) : nullptr;
    if (!chosen || style.mode < 0 || style.mode > 2) {
        diagnostics.push_back(
            MakeDiagnostic(sw::IconExplorerBatchDiagnosticCategory::invalid_selection, "batch.style.invalid_options",
                           SW_TEXT("Choose an available saved style and apply mode."), path, "invalid_style"));
        return sw::IconExplorerBatchItemState::failed;
    }
    Diagnostic diagnostic;
    sw::TextNote note;
    std::uint64_t targets = 0;
    if (!MapStyleEditToSource(*chosen, static_cast<std::uint32_t>(style.mode), style.exactIds, text, output, diagnostic,
                              note, targets)) {
        // The failed call was given `output` to write to, so the source text is put back.
        output = text;
        diagnostics.push_back(MakeDiagnostic(sw::IconExplorerBatchDiagnosticCategory::unsupported_svg, diagnostic.code,
                                             diagnostic.message, path, diagnostic.code));
        diagnostics.back().note = std::move(note);
        return sw::IconExplorerBatchItemState::unsupported;
    }
    // The count is reported even when the text ends up the same, so an unchanged file can still
    // show how many elements were targeted.
    sw::IconExplorerBatchDiagnostic counted =
        MakeDiagnostic(sw::IconExplorerBatchDiagnosticCategory::information, "batch.style.targets", std::string(), path,
                       "target_count");
    counted.note = sw::TextNote::PluralCount("Style targets: {count} artwork element(s).",
                                             "Style targets: {count} artwork element(s).",
                                             static_cast<std::uint64_t>(targets));
    counted.message = sw::EnglishNote(counted.note);
    diagnostics.push_back(std::move(counted));
    // The state follows from comparing the texts, not from the target count: applying a style that
    // is already there gives unchanged.
    return output == text ? sw::IconExplorerBatchItemState::unchanged : sw::IconExplorerBatchItemState::changed;
}

}  // namespace swstyles
