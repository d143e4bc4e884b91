// Turning the bytes of an SVG file into an editable document that is not yet
// attached: reading the file for an open, sprites handed to the sprite
// workspace, sanitising, the canvas size rules with their two questions,
// loading and the flattened copy. The questions go through the document
// services' boxes, so the whole preparation runs without a window.
#pragma once

#include <string_view>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "common/files/SourceFile.h"
#include "editor/documents/DocumentRoadSeams.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/validation/SourceDiagnostics.h"
#include "svg/validation/XmlTreeLoader.h"

namespace swsvg {
struct SvgCanvasInfo;
}

namespace sw {

// Largest file an open reads: the decoder refuses more anyway, and a larger
// file must end in the error box rather than fill the memory.
inline constexpr std::uint64_t kMaxOpenFileBytes = 32ull * 1024 * 1024;

// The bridge's answer for a path that is not a readable file: what is there
// and which rule it breaks, then the path ("The source is not a regular file;
// it is a named pipe (FIFO). Path: /tmp/p"), or `fallback` ("File not found.")
// when nothing is there.
wxString BridgeUnreadablePathMessage(const wxString& path, const wxString& fallback,
                                     std::uint64_t byteLimit = kMaxOpenFileBytes);

// An error diagnostic without a position.
swsvg::SvgSourceDiagnostic MakeOpenFailure(const wxString& code, const wxString& message);

// True, with the error that names the limit and the count, when the source
// holds more elements than the element model takes: told from one pass over
// the text, before any check or conversion reads it.
bool ExceedsElementLimit(std::string_view decoded, swsvg::SvgSourceDiagnostic& diagnostic);

// Reads the whole file with its disk snapshot, whose bytes are then the
// file's (`bytes` stays empty: a large file is held once); when that is
// refused, once more plainly into `bytes` without one (`hasSnapshot` false).
// Regular files only, never blocking, at most kMaxOpenFileBytes. False with
// the box's text (the reason and the path).
bool ReadFileForOpen(const wxString& path, std::string& bytes, DiskBaseline& snapshot, bool& hasSnapshot,
                     wxString& message);

// None with the reason in `diagnostic` (empty when the bytes cannot be
// decoded: the caller reports the decoder's own message), or with
// `declined` set when the user said No to a size question. A recovery copy
// is loaded as it is unless flattened; a flattened copy is untitled,
// modified and named "<name>-flattened" in the source's folder. `removed`,
// when given, receives one warning for each thing the sanitiser removed.
std::unique_ptr<qvSvgDocument> PrepareDocumentForEditing(const std::string& bytes, const wxString& path, bool recovery,
                                                         swsvg::SvgSourceDiagnostic& diagnostic, bool& declined,
                                                         bool flatten, bool applyPrecision,
                                                         const DocumentRoadSeams& seams,
                                                         std::vector<swsvg::SvgSourceDiagnostic>* removed = nullptr);
// The same, for an open that decoded the bytes already (`decoded` is their
// text as UTF-8): they are not decoded once more. `checkedTree`, the tree
// the open's checks loaded (`CheckDecodedSource`), is taken over by the
// sanitiser when it stands for the bytes, and left empty. `removed`, when
// given, receives one warning for each thing the sanitiser removed.
std::unique_ptr<qvSvgDocument> PrepareDecodedDocumentForEditing(const std::string& bytes, const std::string& decoded,
                                                                const wxString& path, bool recovery,
                                                                swsvg::SvgSourceDiagnostic& diagnostic,
                                                                bool& declined, bool flatten, bool applyPrecision,
                                                                const DocumentRoadSeams& seams,
                                                                swsvg::LoadedXmlTree* checkedTree = nullptr,
                                                                std::vector<swsvg::SvgSourceDiagnostic>* removed =
                                                                    nullptr);


// The preparation in three steps, for an open that runs the costly ones away
// from the window: the sanitiser and the canvas rules (any thread), the
// canvas questions (the window's thread, through the document services'
// boxes), then the resize and the load (any thread).
struct PreparationStage {
    bool recovery = false;
    bool flatten = false;
    // The first step decided the outcome: `sprite` (a sprite session, or
    // none with `diagnostic`), or a failure in `diagnostic`.
    bool ended = false;
    std::unique_ptr<qvSvgDocument> sprite;
    swsvg::SvgSourceDiagnostic diagnostic;
    // The sanitised text, and whether the canvas rules apply to it (not to
    // a recovery copy loaded as it is).
    std::string text;
    bool canvasRules = false;
    std::shared_ptr<const swsvg::SvgCanvasInfo> info;
    bool keptStyles = false;
    swsvg::StyleImportSource importSource;
};
// `spriteTested`: the caller already knows the text is no symbol sprite and
// holds no more elements than the model takes (ExceedsElementLimit), as the
// open's first step finds out: neither is read again.
// `precision` is read on the window's thread (OpenPrecision).
PreparationStage SanitiseForEditing(const std::string& bytes, const std::string& decoded, const wxString& path,
                                    bool recovery, bool flatten, std::optional<int> precision, bool spriteTested,
                                    const DocumentRoadSeams& seams, swsvg::LoadedXmlTree* checkedTree,
                                    std::vector<swsvg::SvgSourceDiagnostic>* removed);
// Whether the canvas questions would ask anything (`dimensionsNotAgain`:
// FileDimensionsMessageNotAgain, read on the window's thread).
bool NeedsCanvasQuestion(const PreparationStage& stage, bool dimensionsNotAgain);
// False when the person said No to a size question.
bool AskCanvasQuestions(const PreparationStage& stage);
std::unique_ptr<qvSvgDocument> FinishPreparation(PreparationStage& stage, const wxString& path,
                                                 swsvg::SvgSourceDiagnostic& diagnostic);
// The sprites' rounding on open, from the settings.
std::optional<int> OpenPrecision(bool applyPrecision, bool recovery);

}  // namespace sw
