/*
 * Turns the bytes of an SVG file or recovery copy into a document ready for editing. The work runs
 * in three steps that pass a PreparationStage along: SanitiseForEditing makes the text and decides
 * on the canvas, AskCanvasQuestions puts any question to the user, and FinishPreparation loads the
 * result. The steps must run in that order, and the last one empties the stage. A stage marked as
 * ended carries either a finished sprite or a diagnostic, and passes through the later steps
 * without questions or loading. PrepareDecodedDocumentForEditing chains all three, while callers
 * may also run them separately.
 */
#include "editor/documents/DocumentPreparation.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "common/settings/Settings.h"
#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "editor/documents/DocumentRoad.h"
#include "platform/FileIo.h"
#include "svg/model/wxlunasvg.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/sanitize/SvgSanitizer.h"
#include "svg/validation/SourceDecoding.h"

namespace sw {

// Styles are kept only when there is a style sheet and the record carries no code; any code turns
// keeping off.
bool DocumentRoadSeams::KeepsEmbeddedStyles(const swsvg::EmbeddedStyleRecord& record) const
{
    return record.hasStyleSheet && record.code.empty();
}

namespace {

// A canvas side above this asks before opening.
constexpr double kLargeCanvasSide = 512.0;

swsvg::DocumentServices& Services() { return swsvg::CurrentDocumentServices(); }

swsvg::SvgSourceDiagnostic Failure(const wxString& code, const wxString& message)
{
    return MakeOpenFailure(code, message);
}

// Toolkit log output is off while bytes are prepared, so that parser
// warnings do not pop up in the middle of the open.
class QuietLog {
public:
    // The former state is saved and put back, not simply switched on, so nested use and a log that
    // was already off both come out right.
    QuietLog() : m_previous(wxLog::EnableLogging(false)) {}
    ~QuietLog() { wxLog::EnableLogging(m_previous); }

private:
    bool m_previous;
};

// "The SVG file could not be read." with the cause between it and the path
// when one is known: a folder, a FIFO or a file over the open limit.
wxString UnreadableOpenMessage(const wxString& headline, const std::filesystem::path& file, const wxString& path)
{
    // The note's texts are translated while it is rendered. An empty note leaves just the
    // headline, a blank line and the path.
    const TextNote note = UnreadableSourceNote(file, kMaxOpenFileBytes);
    const wxString reason = note.empty() ? wxString() : sw::FromUtf8(RenderNote(note, [](const std::string& text) {
        return wxGetTranslation(wxString::FromUTF8(text)).utf8_string();
    }));
    return headline + wxS("\n\n") + (reason.empty() ? wxString() : reason + wxS("\n\n")) + path;
}

// The plain second read of an open: a regular file only (a FIFO or device
// would block), no larger than the decoder takes, all of it.
bool ReadFilePlainly(const wxString& path, std::string& bytes, wxString& message)
{
    const std::filesystem::path file(sw::WxToPathBytes(path));
    // The type is checked before the stream is opened, because opening a FIFO with no writer would
    // already block. Links are followed here, so a link to a regular file can be read.
    const swplatform::PathStatus status = swplatform::QueryPathStatus(file, true);
    if (status.type != swplatform::PathType::Regular) {
        message = UnreadableOpenMessage(_("The SVG file could not be read."), file, path);
        return false;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    // The limit is tested before the buffer is allocated, so an oversized file costs no memory.
    if (error || !in || size > kMaxOpenFileBytes) {
        message = UnreadableOpenMessage(_("The SVG file could not be read."), file, path);
        return false;
    }
    bytes.assign(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // A file that shrank after its size was taken yields fewer bytes and is refused instead of
    // being opened with a tail of zeros. An empty file passes, with zero bytes read of zero.
    if (static_cast<std::uintmax_t>(in.gcount()) != size) {
        message = _("The SVG file could not be read completely.") + wxS("\n\n") + path;
        return false;
    }
    return true;
}

}  // namespace

// The specific reason wins when one can be found; the fallback is returned unchanged, without the
// path added.
wxString BridgeUnreadablePathMessage(const wxString& path, const wxString& fallback, std::uint64_t byteLimit)
{
    const std::string reason = DescribeUnreadableSource(std::filesystem::path(sw::WxToPathBytes(path)), byteLimit);
    return reason.empty() ? fallback : wxString::FromUTF8(reason) + wxS(" Path: ") + path;
}

// Only code and message are filled in; the position fields keep their defaults, since these
// failures concern the file as a whole.
swsvg::SvgSourceDiagnostic MakeOpenFailure(const wxString& code, const wxString& message)
{
    swsvg::SvgSourceDiagnostic diagnostic;
    diagnostic.code = code;
    diagnostic.message = message;
    return diagnostic;
}

bool ExceedsElementLimit(std::string_view decoded, swsvg::SvgSourceDiagnostic& diagnostic)
{
    const std::size_t count = wxlunasvg::countSvgElements(decoded);
    // A drawing with exactly the maximum number of elements is still accepted, and the diagnostic
    // is then left untouched.
    if (count <= static_cast<std::size_t>(wxlunasvg::kMaxSvgElements))
        return false;
    // The count that selects the plural form is capped at 1000000000 because it is narrowed to
    // unsigned: with 32 bits, 5000000000 would wrap to 705032704. The message itself prints the
    // full count.
    diagnostic =
        MakeOpenFailure(wxS("svg.import.elements"),
                        wxString::Format(wxPLURAL("The SVG has %llu elements; the Editor opens icons of at most %d "
                                                  "elements.",
                                                  "The SVG has %llu elements; the Editor opens icons of at most %d "
                                                  "elements.",
                                                  static_cast<unsigned>(std::min<std::size_t>(count, 1000000000u))),
                                         static_cast<unsigned long long>(count), wxlunasvg::kMaxSvgElements));
    return true;
}

// On success the content is in one of two places: in the snapshot when hasSnapshot is true, with
// bytes left empty, or in bytes when the plain read had to step in. The caller must look at
// hasSnapshot before using either.
bool ReadFileForOpen(const wxString& path, std::string& bytes, DiskBaseline& snapshot, bool& hasSnapshot,
                     wxString& message)
{
    hasSnapshot = false;
    bytes.clear();
    if (ReadSourceFileSnapshot(std::filesystem::path(sw::WxToPathBytes(path)), snapshot, nullptr, kMaxOpenFileBytes)) {
        hasSnapshot = true;
        return true;
    }
    return ReadFilePlainly(path, bytes, message);
}

std::unique_ptr<qvSvgDocument> PrepareDocumentForEditing(const std::string& bytes, const wxString& path, bool recovery,
                                                         swsvg::SvgSourceDiagnostic& diagnostic, bool& declined,
                                                         bool flatten, bool applyPrecision,
                                                         const DocumentRoadSeams& seams,
                                                         std::vector<swsvg::SvgSourceDiagnostic>* removed)
{
    // The outputs are reset before decoding, so an early return leaves nothing over from a
    // previous call.
    if (removed)
        removed->clear();
    diagnostic = swsvg::SvgSourceDiagnostic();
    declined = false;
    std::string decoded;
    swsvg::SvgSourceDiagnostic decodeFailure;
    bool sameAsBytes = false;
    if (!swsvg::DecodeSourceBytesToUtf8(bytes, decoded, decodeFailure, &sameAsBytes))
        return nullptr;
    // When decoding changed nothing, the source bytes themselves are passed as the decoded text.
    // Both arguments are references, so no second copy of the file is made.
    return PrepareDecodedDocumentForEditing(bytes, sameAsBytes ? bytes : decoded, path, recovery, diagnostic, declined,
                                            flatten, applyPrecision, seams, nullptr, removed);
}

// Runs without asking the user anything. Passing spriteTested as true skips both the sprite
// attempt and the element limit, so the caller must have done both already. The checked tree, when
// given, is empty on return and cannot be used again.
PreparationStage SanitiseForEditing(const std::string& bytes, const std::string& decoded, const wxString& path,
                                    bool recovery, bool flatten, std::optional<int> precision, bool spriteTested,
                                    const DocumentRoadSeams& seams, swsvg::LoadedXmlTree* checkedTree,
                                    std::vector<swsvg::SvgSourceDiagnostic>* removed)
{
    PreparationStage stage;
    stage.recovery = recovery;
    stage.flatten = flatten;
    if (removed)
        removed->clear();
    QuietLog quiet;
    // Whichever way the preparation goes, the checks' tree is not held past
    // it: a large drawing's tree is many times the size of its text.
    struct TreeRelease {
        swsvg::LoadedXmlTree* tree;
        ~TreeRelease()
        {
            if (tree)
                tree->Clear();
        }
    } release{checkedTree};

    // Sprites go to the sprite workspace.
    if (!spriteTested) {
        std::unique_ptr<qvSvgDocument> sprite;
        wxString message;
        // A true result means the sprite road has claimed the source, even if it failed. A null
        // sprite then becomes a diagnostic, and the text does not fall through to the ordinary
        // import.
        if (seams.CreateSpriteSession(decoded, path, precision, sprite, message)) {
            if (!sprite)
                stage.diagnostic = Failure(wxS("svg.sprite.unsupported"), message);
            stage.sprite = std::move(sprite);
            stage.ended = true;
            return stage;
        }
    }

    // Tested after the sprite attempt, so a source claimed as a sprite is not held to this limit.
    if (!spriteTested && ExceedsElementLimit(decoded, stage.diagnostic)) {
        stage.ended = true;
        return stage;
    }

    // The text stays UTF-8 from the sanitiser to the document: widening a
    // drawing of megabytes into the toolkit's text and narrowing it again
    // would cost two passes and four times its memory.
    if (!recovery || flatten) {
        // Flattening takes this branch even for a recovery copy. It asks for no style record, so
        // keptStyles stays false and the styles are not carried over separately.
        swsvg::PixelSize canvasSize;
        swsvg::EmbeddedStyleRecord styles;
        swsvg::SvgSourceDiagnostic sanitizeFailure;
        stage.text = swsvg::SanitizeSvgBytesToUtf8(bytes, canvasSize, &sanitizeFailure, flatten ? nullptr : &styles,
                                                   removed, checkedTree);
        if (stage.text.empty()) {
            stage.diagnostic = !sanitizeFailure.message.empty()
                                   ? sanitizeFailure
                                   : Failure(wxS("svg.import.unsupported"),
                                             _("The SVG could not be prepared for editing."));
            // The position is cleared for either kind of failure, so the diagnostic reaches the
            // caller without a place in the source.
            stage.diagnostic.line = stage.diagnostic.column = 0;
            stage.diagnostic.byteOffset = -1;
            stage.ended = true;
            return stage;
        }
        stage.keptStyles = !flatten && seams.KeepsEmbeddedStyles(styles);
        // The style text is moved out only after the record has been judged. FinishPreparation
        // hands it to the document beside the sanitised text.
        if (stage.keptStyles) {
            stage.importSource.source = std::move(styles.text);
            stage.importSource.hasStyleSheet = true;
        }

        // The canvas rules.
        auto info = std::make_shared<swsvg::SvgCanvasInfo>();
        // The sanitiser's own writing, which the load reads whole: its root
        // tag is all the canvas rules need.
        const bool readInfo = swsvg::ReadSvgCanvasInfoOfRootTagUtf8(stage.text, *info);
        stage.info = info;
        if (!readInfo) {
            stage.diagnostic =
                Failure(wxS("svg.import.canvas"), _("The SVG does not contain a valid canvas for editing."));
            stage.ended = true;
            return stage;
        }
        // Mode 0 is the one that leaves the canvas size alone. Ending here for the others means
        // FinishPreparation never has to rescale a drawing whose styles were kept.
        if (stage.keptStyles && info->mode != 0) {
            stage.diagnostic = Failure(wxS("svg.styles.resize"),
                                       _("This icon requires canvas resizing. This version cannot safely keep its "
                                         "embedded style bindings while rescaling the artwork."));
            stage.ended = true;
            return stage;
        }
        // Set only once all the checks have passed; the question and resize steps do nothing while
        // it is false.
        stage.canvasRules = true;
    } else {
        // A recovery copy is this editor's own output: loaded as it is.
        release.tree = nullptr;
        if (checkedTree)
            checkedTree->Clear();
        stage.text = decoded;
        // The text is already UTF-8 here, but its XML declaration may still name the encoding it
        // was read in, and a parser could act on that.
        swsvg::RenameDeclaredEncodingToUtf8(stage.text);
    }
    return stage;
}

// Decides without showing anything, so it can be asked before a dialog is possible. Recovery
// copies loaded as they are bring up no question, because canvasRules is false for them.
bool NeedsCanvasQuestion(const PreparationStage& stage, bool dimensionsNotAgain)
{
    if (stage.ended || !stage.canvasRules || !stage.info)
        return false;
    const swsvg::SvgCanvasInfo& info = *stage.info;
    // The limit is strict and one side is enough: 512 by 512 opens silently, 513 by 20 asks. Mode
    // 2 asks whatever the stored choice. A mode other than 0 and 2 asks nothing, yet
    // FinishPreparation still resizes it.
    if (info.mode == 0)
        return !dimensionsNotAgain &&
               (info.source.width > kLargeCanvasSide || info.source.height > kLargeCanvasSide);
    return info.mode == 2;
}

// Returns true when there is nothing to ask, and so also for an ended stage; false means only that
// the user declined.
bool AskCanvasQuestions(const PreparationStage& stage)
{
    if (!NeedsCanvasQuestion(stage, FileDimensionsMessageNotAgain()))
        return true;
    const swsvg::SvgCanvasInfo& info = *stage.info;
    if (info.mode == 0) {
        bool notAgain = false;
        const int answer = Services().MessageBoxWithCheck(
            _("The Shapewright editor was optimized for icons with smaller dimensions\nDo you still want to "
              "open it?"),
            wxYES_NO | wxICON_WARNING, _("Opening a Large SVG Image"), {}, _("&Don't show this message again"),
            notAgain);
        // Stored before the answer is looked at, so ticking the box counts even when the user then
        // answers No.
        if (notAgain)
            SetFileDimensionsMessageNotAgain(true);
        if (answer != wxYES)
            return false;
    } else {
        // No gives up the whole open; the drawing is not opened at its full size. The resize that
        // Yes agrees to happens later, in FinishPreparation.
        const int answer = Services().MessageBox(
            _("This SVG's canvas is very large and may not be compatible with Shapewright.\nDo you want to "
              "resize it to fit within 1024x1024 pixels (keeping aspect ratio)?"),
            wxYES_NO | wxICON_WARNING, _("Canvas Too Large"), {});
        if (answer != wxYES)
            return false;
    }
    return true;
}

// Moves the sprite or the text out of the stage, so it can be called only once for each stage. A
// null result with a diagnostic is a failure.
std::unique_ptr<qvSvgDocument> FinishPreparation(PreparationStage& stage, const wxString& path,
                                                 swsvg::SvgSourceDiagnostic& diagnostic)
{
    diagnostic = stage.diagnostic;
    if (stage.ended)
        return std::move(stage.sprite);
    QuietLog quiet;
    bool resized = false;
    // The resize works on toolkit text, so only drawings that need it pay for the conversion there
    // and back. An empty result counts as failure even if the call reports success.
    if (stage.canvasRules && stage.info && stage.info->mode != 0) {
        wxString normalized;
        swsvg::PixelSize size;
        if (!swsvg::NormalizeSvgCanvas(FromUtf8(stage.text), *stage.info, normalized, &size) || normalized.empty()) {
            diagnostic = Failure(wxS("svg.import.resize"), _("The SVG could not be resized safely."));
            return nullptr;
        }
        stage.text = ToUtf8(normalized);
        resized = true;
    }

    const bool flatten = stage.flatten;
    const bool keptStyles = stage.keptStyles;
    auto document = std::make_unique<qvSvgDocument>();
    // The sanitiser's rewrite of a source within the limit (not a recovery
    // copy, which is loaded as it was read).
    document->SetLoadsRewrittenSource(!stage.recovery || flatten);
    // The stage gives its text up: the root tag loses its width and height
    // in place instead of in a copy of the whole text.
    if (!document->LoadFromOwnedUtf8(std::move(stage.text), path, true, keptStyles ? &stage.importSource : nullptr)) {
        diagnostic = Failure(keptStyles ? wxS("svg.styles.document") : wxS("svg.import.document"),
                             _("The SVG passed XML parsing but could not be loaded into the Editor. It may contain "
                               "unsupported SVG code or style bindings that cannot be preserved safely."));
        return nullptr;
    }
    // Whatever the load left of the text is not held past it.
    std::string().swap(stage.text);
    const float width = document->GetWidth();
    const float height = document->GetHeight();
    // The finite tests are needed besides the comparisons: NaN <= 0 is false, so a NaN size would
    // otherwise pass.
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) {
        diagnostic =
            Failure(wxS("svg.import.canvas"), _("The SVG canvas dimensions must be finite and greater than zero."));
        return nullptr;
    }
    if (resized)
        document->SetResizedOnOpen(true);
    // The flattened result becomes a new, unsaved document: with no path or disk baseline it is no
    // longer tied to the source file. "logo.svg" gives the name "logo-flattened" and keeps its
    // folder. Marking it modified and raising the change count make it count as unsaved work.
    if (flatten) {
        const wxFileName name(path);
        document->SetFilePath(wxString());
        document->SetFileName(name.GetName() + wxS("-flattened"));
        document->SetFolder(name.GetPath());
        document->SetDiskBaseline(DiskBaseline{});
        document->MarkModified();
        document->SetChangeCount(document->GetChangeCount() + 1);
    }
    return document;
}

// The setting is capped at 5: 8 gives 5 and 3 stays 3. Recovery copies get no value, so their
// sprites are not rounded when reopened.
std::optional<int> OpenPrecision(bool applyPrecision, bool recovery)
{
    // A negative precision turns the sprite's rounding on open off.
    if (applyPrecision && !recovery && CurrentSettings().decimalPrecision >= 0)
        return std::min(CurrentSettings().decimalPrecision, 5);
    return std::nullopt;
}

std::unique_ptr<qvSvgDocument> PrepareDecodedDocumentForEditing(const std::string& bytes, const std::string& decoded,
                                                                const wxString& path, bool recovery,
                                                                swsvg::SvgSourceDiagnostic& diagnostic,
                                                                bool& declined, bool flatten, bool applyPrecision,
                                                                const DocumentRoadSeams& seams,
                                                                swsvg::LoadedXmlTree* checkedTree,
                                                                std::vector<swsvg::SvgSourceDiagnostic>* removed)
{
    diagnostic = swsvg::SvgSourceDiagnostic();
    declined = false;
    PreparationStage stage = SanitiseForEditing(bytes, decoded, path, recovery, flatten,
                                                OpenPrecision(applyPrecision, recovery), false, seams, checkedTree,
                                                removed);
    // The declined flag tells a user's No apart from a failure, as both return null. An ended
    // stage gets past this test, and FinishPreparation then delivers its sprite or diagnostic.
    if (!AskCanvasQuestions(stage)) {
        declined = true;
        return nullptr;
    }
    return FinishPreparation(stage, path, diagnostic);
}

}  // namespace sw
