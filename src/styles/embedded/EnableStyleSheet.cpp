/*
 * Prepares a command that gives a blank icon an empty, enabled style sheet. Checks on the document
 * come first, then a snapshot is taken, and the styled result is written out and read back as a
 * trial before any command is made. The command carries the snapshot in a check of its own, so
 * that a document changed in the meantime is refused. The public function wraps this sequence, so
 * that a failure or a standard exception ends with a null command and a filled diagnostic.
 */
#include "styles/embedded/EnableStyleSheet.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "styles/embedded/ClassStyles.h"
#include "styles/embedded/DocumentStyles.h"
#include "styles/embedded/ImportMapping.h"
#include "styles/embedded/StyleEditCommand.h"
#include "styles/embedded/StyleSnapshots.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace swsvgstyles {

namespace {

// Returns true with command still null when the sheet is already there, so callers must test the
// pointer as well as the result. refresh is a reference and is moved from only once the trial has
// passed.
bool Prepare(qvSvgDocument& document, std::unique_ptr<sw::Command>& command, Diagnostic& diagnostic,
             std::function<void()>& refresh)
{
    const wxlunasvg::Document* model = document.GetElementModel();
    if (!model || !model->rootElement())
        return diagnostic.Fail("svg.styles.no_document", SW_TEXT("Open an icon first."));
    const auto styles = std::dynamic_pointer_cast<DocumentStyles>(document.GetEmbeddedStyles());
    // Comes before the blank test, since an icon that already has rules or an enabled sheet needs
    // no change, even if it contains artwork.
    if (styles && (!styles->rules.empty() || styles->sheetEnabled))
        return true;
    if (!IsDocumentBlank(document))
        return diagnostic.Fail("svg.styles.enable_nonempty",
                               SW_TEXT("This icon contains artwork or resources. Use Embed "
                                       "Styles in Icon to review their conversion."));
    // Appearance that only the source may change (an important
    // declaration, an unmapped property) would be lost once the sheet
    // takes over, so the icon must be reviewed first.
    if (!document.GetUnsupportedSources().empty())
        return diagnostic.Fail("svg.styles.enable_source",
                               SW_TEXT("The original SVG has source-managed appearance that "
                                       "cannot be converted safely. Review its SVG source first."));
    // The list is taken from the whole model and serves both the budget check and the capture. The
    // loop after it looks only at the root's direct children: a single element there refuses the
    // icon, while text nodes do not.
    const std::vector<wxlunasvg::SVGElement*> elements = CollectElements(*model);
    for (const wxlunasvg::SVGNode* child : model->rootElement()->children())
        if (child->isElement())
            return diagnostic.Fail(
                "svg.styles.enable_source",
                SW_TEXT("An unmanaged stylesheet requires SVG source review before changing style mode."));
    if (styles && !ValidateRules(styles->rules, diagnostic))
        return false;
    if (!CheckStyleCopyBudget(document, elements, diagnostic))
        return false;

    // Shared, because the check inside the command needs it after this function has returned.
    std::shared_ptr<RemoveStylesSnapshot> snapshot;
    if (!TakeRemoveStylesSnapshot(document, snapshot, diagnostic))
        return false;
    // The enabled state is set on this captured object, which then goes to both the trial output
    // and the edit, so what is tested is what the command will apply.
    const std::shared_ptr<DocumentStyles> enabled = CaptureDocumentStyles(document, elements);
    enabled->sheetEnabled = true;
    ++enabled->revision;
    wxXmlDocument xml;
    if (!ProjectStyledXml(document, *enabled, xml, diagnostic, nullptr, 9, false, false))
        return false;
    // The size is set from the document's own texts after the projection has filled the tree and
    // before it is written, so the trial text includes it.
    SetXmlAttribute(*xml.GetRoot(), "width", sw::ToUtf8(document.GetWidthText()));
    SetXmlAttribute(*xml.GetRoot(), "height", sw::ToUtf8(document.GetHeightText()));
    // The icon as it will be saved must open again as a styled icon.
    ImportSource source;
    if (!ReadDocumentStyles(WriteStyledXml(xml), source)) {
        // The reader reports into source, so its reason has to be moved over to the caller's
        // diagnostic by hand.
        diagnostic = source.diagnostic;
        return false;
    }
    // A second, separate test: the text was accepted by the style reader, and now the renderer's
    // parser must load it too. The loaded document is dropped at once.
    if (!wxlunasvg::Document::loadFromData(source.source))
        return diagnostic.Fail(
            "svg.styles.enable_source",
            SW_TEXT("The empty stylesheet could not be validated safely. The icon was not modified."));

    std::unique_ptr<sw::Command> edit =
        MakeEditCommand(document, enabled, {}, document.GetRootColorText(), std::move(refresh), false);
    // Repeats the conditions tested above when the command asks for them. document is captured by
    // reference and must outlive the command. Any failure, whatever CheckSnapshotCurrent wrote
    // into check, is replaced by the one stale message.
    command = MakeRemoveStylesCommand(std::move(edit), [&document, snapshot](Diagnostic& check) {
        if (IsDocumentBlank(document) && document.GetUnsupportedSources().empty() &&
            CheckSnapshotCurrent(document, *snapshot, check))
            return true;
        return check.Fail("svg.styles.enable_stale",
                          SW_TEXT("The icon changed before enabling its empty stylesheet. Try again."));
    });
    return true;
}

}  // namespace

bool PrepareEnableEmptyStyleSheet(qvSvgDocument& document, std::unique_ptr<sw::Command>& command,
                                  Diagnostic& diagnostic, std::function<void()> refresh)
{
    // Both outputs are cleared first, so the early success for an existing sheet leaves a null
    // command and no old failure.
    command.reset();
    diagnostic.Clear();
    try {
        if (!Prepare(document, command, diagnostic, refresh)) {
            command.reset();
            return false;
        }
    } catch (const std::exception& failure) {
        // An exception may come after command was set, so it is dropped here as well; the
        // exception's own text becomes the message.
        command.reset();
        return diagnostic.Fail("svg.styles.enable_failed", failure.what());
    }
    return true;
}

}  // namespace swsvgstyles
