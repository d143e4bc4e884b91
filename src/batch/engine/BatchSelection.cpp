/*
 * Turns the paths a user picked into a snapshot of resolved, fingerprinted SVG files, and later
 * gathers the colours of such a snapshot. ReadBatchSelection resolves each path, drops repeats by
 * path key, reads the bytes through the engine's hook and stores their hash with the item.
 * DiscoverBatchColors reads the same files again and goes on only while each hash still matches,
 * so the snapshot has to be taken first and passed in unchanged. Both rely on the path and hash
 * helpers at the top; the functions share no mutable state, and failures travel as diagnostics
 * beside the result.
 */
#include "batch/engine/BatchSelection.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <unordered_set>

#include "batch/transform/ColorOperations.h"
#include "platform/FileIo.h"

namespace sw {

namespace {

using Category = IconExplorerBatchDiagnosticCategory;

// Any fixed value other than the standard basis; stored fingerprints depend
// on it, so it never changes.
constexpr std::uint64_t kFnvSecondBasis = 0x6c62272e07bb0142ull;

std::filesystem::path SelectionFsPath(const wxString& path) { return std::filesystem::path(BatchPathBytes(path)); }

}  // namespace

// The byte is mixed in before the multiplication, which wraps modulo 2^64; swapping the two steps
// would give different hashes. Reading bytes as unsigned char keeps values from 128 up from being
// sign-extended into the high bits. Empty input returns the basis itself.
std::uint64_t Fnv1a64(std::string_view bytes, std::uint64_t basis)
{
    constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;
    for (unsigned char byte : bytes) {
        basis ^= byte;
        basis *= kFnvPrime;
    }
    return basis;
}

std::string Fnv128Hex(std::string_view bytes)
{
    // The prefix takes 7 characters and the two hashes 16 each, so 39 plus the terminating null
    // fill the buffer exactly; a longer prefix needs a larger buffer.
    char text[40];
    std::snprintf(text, sizeof text, "fnv128:%016llx%016llx",
                  static_cast<unsigned long long>(Fnv1a64(bytes, kFnvOffsetBasis64)),
                  static_cast<unsigned long long>(Fnv1a64(bytes, kFnvSecondBasis)));
    return text;
}

// Works on the text alone: "/a/./b/../c.svg" becomes "/a/c.svg" without a look at the disk. Links
// stay unresolved and relative paths stay relative, so callers that need one key per file resolve
// the path first.
std::string BatchPathKey(const wxString& path) { return SelectionFsPath(path).lexically_normal().string(); }

std::optional<wxString> ResolveBatchInput(const wxString& path, std::error_code& error)
{
    // Cleared first, so that an empty result with no error tells the caller the path was refused
    // for its kind, not because a step failed.
    error.clear();
    // The file must exist for this to succeed. The checks below see the link's target: a link
    // "a.svg" to "b.png" is refused, while a link "logo" to "a.svg" passes.
    const std::filesystem::path final = std::filesystem::canonical(SelectionFsPath(path), error);
    if (error)
        return std::nullopt;
    std::string extension = final.extension().string();
    // Folds ASCII letters only, so the outcome does not depend on the process locale.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : char(c); });
    if (extension != ".svg")
        return std::nullopt;
    const swplatform::PathStatus status = swplatform::QueryPathStatus(final, true);
    if (status.error) {
        error = status.error;
        return std::nullopt;
    }
    if (status.type != swplatform::PathType::Regular)
        return std::nullopt;
    return BatchPathFromBytes(final.string());
}

bool IsSameBatchFile(const wxString& first, const wxString& second)
{
    // Equal keys settle it without the disk, so two equal names match even when no such file
    // exists.
    if (BatchPathKey(first) == BatchPathKey(second))
        return true;
    // Catches links and hard links whose texts differ. If the comparison fails, for example
    // because a file is missing, the answer is false.
    std::error_code error;
    const bool same = std::filesystem::equivalent(SelectionFsPath(first), SelectionFsPath(second), error);
    return same && !error;
}

std::optional<IconExplorerBatchSelection> ReadBatchSelection(const IconExplorerBatchEngine& engine,
                                                             const std::vector<wxString>& selectedPaths,
                                                             const std::vector<wxString>& hiddenPaths,
                                                             std::uint64_t explorerGeneration,
                                                             std::uint64_t explorerRevision,
                                                             std::vector<IconExplorerBatchDiagnostic>* diagnostics)
{
    auto report = [diagnostics](IconExplorerBatchDiagnostic diagnostic) {
        if (diagnostics)
            diagnostics->push_back(std::move(diagnostic));
    };
    // Hidden paths are resolved like the selected ones so that their keys compare equal. One that
    // fails to resolve is skipped without a finding, since it could only have set a flag.
    std::unordered_set<std::string> hiddenKeys;
    for (const wxString& path : hiddenPaths) {
        std::error_code error;
        if (const auto final = ResolveBatchInput(path, error))
            hiddenKeys.insert(BatchPathKey(*final));
    }

    // Keeps the sort key beside its item, so that sorting need not work it out again for every
    // comparison.
    struct Keyed {
        std::string key;
        IconExplorerBatchSelectionItem item;
    };
    std::vector<Keyed> chosen;
    std::unordered_set<std::string> seen;
    for (const wxString& path : selectedPaths) {
        std::error_code error;
        const auto final = ResolveBatchInput(path, error);
        if (!final) {
            report(MakeBatchDiagnosticFromError(Category::invalid_selection, "batch.selection.invalid_svg", path, error,
                                                TextNote(SW_TEXT("Selection is not a readable regular SVG file"))));
            continue;
        }
        std::string key = BatchPathKey(*final);
        // Two links to one file resolve to one key and give one item. The key is recorded before
        // the read, so an unreadable file picked twice is reported once. Two hard links have
        // different resolved paths and remain two items.
        if (!seen.insert(key).second)
            continue;
        std::string bytes;
        if (!engine.Hooks().readFile(*final, bytes, error)) {
            report(MakeBatchDiagnosticFromError(Category::missing_input, "batch.selection.read_failed", *final, error,
                                                TextNote(SW_TEXT("Unable to read selected SVG"))));
            continue;
        }
        // Must be looked up before the key is moved into the list below.
        const bool hidden = hiddenKeys.count(key) != 0;
        chosen.push_back({std::move(key), {*final, Fnv128Hex(bytes), hidden}});
    }
    if (chosen.empty()) {
        report(MakeBatchDiagnostic(Category::invalid_selection, "batch.selection.empty", wxString(),
                                   TextNote(SW_TEXT("No eligible SVG files were selected"))));
        return std::nullopt;
    }
    // Orders by path key, so the result does not depend on the order of picking. The keys are
    // unique, so there are no ties.
    std::sort(chosen.begin(), chosen.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    IconExplorerBatchSelection selection;
    selection.explorerGeneration = explorerGeneration;
    selection.explorerRevision = explorerRevision;
    selection.items.reserve(chosen.size());
    for (Keyed& keyed : chosen)
        selection.items.push_back(std::move(keyed.item));
    return selection;
}

IconExplorerBatchItemState DefaultBatchColorCollector(const wxString& path, std::string_view bytes,
                                                      std::vector<IconExplorerReplaceColorEntry>& colors,
                                                      std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                                      IconExplorerBatchColorTarget target)
{
    std::vector<ColorInventoryEntry> found;
    const IconExplorerBatchItemState state = BuildColorInventory(path, bytes, found, diagnostics, target);
    // Replaces whatever the caller's list held, whatever state the inventory returned.
    colors.clear();
    colors.reserve(found.size());
    for (const ColorInventoryEntry& entry : found)
        colors.push_back({entry.colour, entry.isCurrentColor});
    return state;
}

IconExplorerReplaceColorInventory IconExplorerBatchEngine::DiscoverBatchColors(
    const std::vector<IconExplorerBatchSelectionItem>& items, const IconExplorerBatchEditorDocument& editorDocument,
    const std::function<bool()>& isCancelled, IconExplorerBatchColorTarget target) const
{
    IconExplorerReplaceColorInventory inventory;
    // The early returns for a bad request or an editor conflict rely on this initial status.
    inventory.status = IconExplorerBatchStatus::rejected;
    // The cast also catches a target number outside the accepted 0 to 2.
    if (items.empty() || static_cast<std::uint32_t>(target) > 2u) {
        inventory.diagnostics.push_back(
            MakeBatchDiagnostic(Category::invalid_selection, "batch.request.invalid", wxString(),
                                TextNote(SW_TEXT("Color discovery selection or scope is invalid"))));
        return inventory;
    }
    // Runs before any file is read, and one match refuses the whole request, even when the editor
    // opened the file through a link.
    if (editorDocument.isOpen) {
        for (const auto& item : items) {
            if (IsSameBatchFile(item.path, editorDocument.path)) {
                inventory.diagnostics.push_back(MakeBatchDiagnostic(
                    Category::current_editor_conflict, "batch.current_editor_conflict", item.path,
                    TextNote(SW_TEXT(
                        "The current Editor document is part of this modifying batch; close it or remove it from the "
                        "selection"))));
                return inventory;
            }
        }
    }
    // Key 0 is the currentColor keyword; every other colour is its RGB value
    // plus one, so that opacity never splits one colour in two.
    std::set<std::uint32_t> keys;
    for (const auto& item : items) {
        // Asked once per file, before its read. Colours are copied to the result only after the
        // loop, so a cancelled run returns none, though earlier findings stay.
        if (isCancelled && isCancelled()) {
            inventory.status = IconExplorerBatchStatus::cancelled;
            inventory.diagnostics.push_back(MakeBatchDiagnostic(Category::cancelled, "batch.cancelled", item.path,
                                                                TextNote(SW_TEXT("Color discovery was cancelled"))));
            return inventory;
        }
        std::string bytes;
        std::error_code error;
        // An unreadable file is skipped and the rest still count; its finding alone changes the
        // final status.
        if (!m_hooks.readFile(item.path, bytes, error)) {
            inventory.diagnostics.push_back(
                MakeBatchDiagnosticFromError(Category::missing_input, "batch.input.read_failed", item.path, error,
                                             TextNote(SW_TEXT("Unable to read selected SVG colors"))));
            continue;
        }
        // Unlike a failed read, changed content ends the run, because the colours would no longer
        // describe the snapshot.
        if (Fnv128Hex(bytes) != item.fingerprint) {
            inventory.status = IconExplorerBatchStatus::rejected;
            inventory.diagnostics.push_back(
                MakeBatchDiagnostic(Category::stale_selection, "batch.selection.stale", item.path,
                                    TextNote(SW_TEXT("Selected SVG content changed after the selection snapshot"))));
            return inventory;
        }
        std::vector<IconExplorerReplaceColorEntry> found;
        const IconExplorerBatchItemState state = m_colors(item.path, bytes, found, inventory.diagnostics, target);
        // Any other state adds no colours, but findings the collector has already appended stay in
        // the result.
        if (state != IconExplorerBatchItemState::changed && state != IconExplorerBatchItemState::unchanged)
            continue;
        // Red (255, 0, 0) packs to 0xFF0000 and is stored as 0xFF0001. Black is stored as 1, which
        // keeps it apart from currentColor.
        for (const auto& entry : found) {
            if (entry.isCurrentColor)
                keys.insert(0);
            else
                keys.insert((std::uint32_t(entry.color.Red()) << 16 | std::uint32_t(entry.color.Green()) << 8 |
                             std::uint32_t(entry.color.Blue())) +
                            1);
        }
    }
    // The set iterates in ascending order, so currentColor comes first if present, then colours by
    // red, green and blue, each once.
    for (std::uint32_t key : keys) {
        IconExplorerReplaceColorEntry entry;
        if (key == 0) {
            entry.isCurrentColor = true;
        } else {
            // Undoes the packing: key 0xFF8001 gives 0xFF8000, and the narrowing casts keep the
            // low eight bits, giving 255, 128, 0. Alpha is set to opaque.
            const std::uint32_t rgb = key - 1;
            entry.color = Colour(static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                                 static_cast<unsigned char>(rgb), 255);
        }
        inventory.colors.push_back(entry);
    }
    // One finding is enough to change the status, even when every file was read. An empty colour
    // list still counts as completed.
    inventory.status = inventory.diagnostics.empty() ? IconExplorerBatchStatus::completed
                                                     : IconExplorerBatchStatus::completed_with_diagnostics;
    return inventory;
}

}  // namespace sw
