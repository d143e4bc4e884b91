// The texts a document gives: saved SVG, clipboard, clean view, gradients.
#include <cmath>
#include <string>
#include <string_view>

#include "common/settings/Settings.h"
#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "common/text/XmlText.h"
#include "svg/document/DocumentGradients.h"
#include "svg/document/ViewportResources.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/StructureElements.h"
#include "svg/validation/OutputValidation.h"
#include "svg/writer/SvgDomSerializer.h"

using namespace swsvg;

namespace swsvg {

namespace {

// The maker's web address in the generator comment.
constexpr char kMakerWebAddress[] = "https://quorvel.com/shapewright";

wxString GeneratorText()
{
    return wxS("Created with: ") + swsvg::CurrentDocumentServices().ApplicationDisplayName() + wxS(" - ") +
           wxString::FromUTF8(kMakerWebAddress);
}

std::string_view TrimXmlSpace(std::string_view text)
{
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// The text from its first "<svg" on; throws with `message` when there is none.
wxString FromRootOn(const wxString& text, const char* message)
{
    const int at = text.Find(wxS("<svg"));
    if (at == wxNOT_FOUND)
        throw SvgNumericError(wxString::FromUTF8(message));
    return text.Mid(static_cast<size_t>(at));
}

void RequireValid(const wxString& text)
{
    wxString error;
    if (!ValidateSvgOutput(text, &error))
        throw SvgNumericError(error);
}

wxString RewriteGeometry(const wxString& text, const char* failure, const char* missing)
{
    wxString rewritten;
    if (!swsvg::CurrentDocumentServices().RewriteSvgGeometryNumbers(text, rewritten))
        throw SvgNumericError(wxString::FromUTF8(failure));
    return FromRootOn(rewritten, missing);
}

// The text on one line: the line breaks the writer puts between elements go,
// those inside a text element stay, since there they are white space the
// text draws (between two runs, or as written under xml:space="preserve").
wxString WithoutLineBreaksOutsideText(const wxString& text)
{
    const std::string utf8 = sw::ToUtf8(text);
    std::string out;
    out.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::size_t open = utf8.find("<text", at);
        const std::size_t stop = open == std::string::npos ? utf8.size() : open;
        for (std::size_t i = at; i < stop; ++i)
            if (utf8[i] != '\r' && utf8[i] != '\n')
                out += utf8[i];
        if (open == std::string::npos)
            break;
        const std::size_t after = open + 5;
        const char next = after < utf8.size() ? utf8[after] : '\0';
        const std::size_t close = utf8.find("</text>", after);
        if ((next != ' ' && next != '>' && next != '\t' && next != '\n' && next != '/') || close == std::string::npos) {
            out.append(utf8, open, after - open);
            at = after;
            continue;
        }
        // A text element that closes itself holds nothing; its tag is
        // passed like any other.
        const std::size_t tagEnd = utf8.find('>', after);
        if (tagEnd != std::string::npos && tagEnd > 0 && utf8[tagEnd - 1] == '/' && tagEnd < close) {
            out.append(utf8, open, tagEnd + 1 - open);
            at = tagEnd + 1;
            continue;
        }
        out.append(utf8, open, close + 7 - open);
        at = close + 7;
    }
    return sw::FromUtf8(out);
}

}  // namespace

}  // namespace swsvg

wxString qvSvgDocument::WriteBody(const Selection* selection, int precision) const
{
    std::string body;
    if (embeddedStyles) {
        swsvg::StyleDiagnostic diagnostic;
        if (!swsvg::CurrentDocumentServices().WriteStyleSheet(*this, *embeddedStyles, body, diagnostic, selection,
                                                              precision))
            throw swsvg::PreservationError(diagnostic.message);
        return FromRootOn(sw::FromUtf8(body), SW_TEXT("The styled SVG root is missing."));
    }
    return sw::FromUtf8(WritePlainBody(selection, precision));
}

std::string qvSvgDocument::WritePlainBody(const Selection* selection, int precision) const
{
    if (!circleOrigins.empty()) {
        std::unique_ptr<wxlunasvg::Document> copy = CreateSerializationTree(*document, circleOrigins);
        if (copy && copy->rootElement())
            return SvgDomSerializer(copy.get(), wxlunasvg::Element(copy->rootElement()), selection, false, precision);
        return {};
    }
    return SvgDomSerializer(document.get(), wxlunasvg::Element(document->rootElement()), selection, false, precision);
}

wxString qvSvgDocument::GetSvgText(const Selection* selection, bool header) const
{
    return sw::FromUtf8(GetSvgTextUtf8(selection, header));
}

std::string qvSvgDocument::GetSvgTextUtf8(const Selection* selection, bool header) const
{
    return WriteSvgTextUtf8(selection, header, nullptr);
}

void qvSvgDocument::RequireFiniteCanvas() const
{
    if (!std::isfinite(GetWidth()) || !std::isfinite(GetHeight()))
        throw SvgNumericError(SW_TEXT("SVG canvas dimensions are not finite."));
}

std::string qvSvgDocument::WriteSvgTextUtf8(const Selection* selection, bool header, swsvg::ProvenChecks* proven) const
{
    if (!document || !document->rootElement())
        return std::string();
    const sw::Settings& settings = sw::CurrentSettings();
    wxlunasvg::Element root(document->rootElement());
    CheckTreeFiniteNumbers(root, proven);
    RequireFiniteCanvas();

    // The first passes stay on the writer's UTF-8 text: each conversion of a
    // whole large document costs more than the pass itself.
    std::string body = embeddedStyles ? sw::ToUtf8(WriteBody(selection, settings.decimalPrecision))
                                      : WritePlainBody(selection, settings.decimalPrecision);
    // The title and the description, either of which may be as long as all
    // the rest, go in last (the root tag's edits before them touch neither).
    WriteRootAttributesUtf8(body, widthText, heightText, GetPreserveAspectRatio(), std::string_view(),
                            std::string_view(), false);
    const bool sprite = GetSpriteSession() != nullptr;
    // The element writer leaves the root's presentation attributes out; a
    // plain icon that paints through them (fill="none" stroke=... on the
    // root) would lose its whole appearance, so every document writes them.
    WriteRootPresentationAttributesUtf8(body, root);
    if (!embeddedStyles)
        (void)WriteRootColorUtf8(body, rootColorText);
    // The usual icon needs none of the steps further below (no inner
    // viewport under the root, no gradient, no geometry rewrite): its text
    // is done once checked. The escaped title and description hold no tag.
    bool innerViewport = false;
    for (const wxlunasvg::SVGNode* c = root.element()->firstChild(); c && !innerViewport; c = c->nextSibling())
        innerViewport =
            c->isElement() && static_cast<const wxlunasvg::SVGElement*>(c)->id() == wxlunasvg::ElementID::Svg;
    const bool plain = !sprite && !innerViewport && !rewriteGeometryNumbers &&
                       body.find("<linearGradient") == std::string::npos &&
                       body.find("<radialGradient") == std::string::npos;
    std::string prolog = AddSvgHeaderUtf8(header);
    if (!prolog.empty())
        RequireValidSvgOutputUtf8(prolog + "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    // A trial text the same as one that passed before passes again: told
    // without writing the title and description into this one, which would
    // hold them a third time beside the document's and the proven text's.
    if (proven && plain && !proven->text.empty() &&
        IsTitleAndDescriptionInserted(proven->text, body, std::string_view(title), std::string_view(description),
                                      false))
        return std::string();
    // Room for the prolog only where it goes before the text: a trial text
    // is read and dropped.
    InsertTitleAndDescriptionUtf8(body, std::string_view(title), std::string_view(description), false,
                                  proven ? 0 : prolog.size());
    // One check of the whole text while it is UTF-8; the steps below work on
    // the toolkit string and are checked again only when they changed it.
    if (!proven || body != proven->text)
        RequireValidSvgOutputUtf8(body);
    if (plain) {
        if (proven) {
            proven->text = std::move(body);
            return std::string();
        }
        // In place where the room was kept; else into one text of the final
        // size, not a grown one of twice the length.
        if (body.capacity() >= body.size() + prolog.size()) {
            body.insert(0, prolog);
            return body;
        }
        prolog.reserve(prolog.size() + body.size());
        prolog += body;
        return prolog;
    }
    // These steps re-read the text as XML; they stay on UTF-8 too, and only
    // the geometry rewrite, which works on the toolkit string, converts.
    std::string text = RestoreNestedViewportsUtf8(body, root, selection == nullptr, !sprite);
    if (!sprite)
        text = RestoreGradientResourcesUtf8(text, root, GradientResourcesFileText);
    if (rewriteGeometryNumbers)
        text = sw::ToUtf8(RewriteGeometry(sw::FromUtf8(text), SW_TEXT("Converted SVG could not be serialized safely."),
                                          SW_TEXT("Converted SVG root is missing.")));
    const bool changed = text != body;
    if (proven)
        proven->text = std::move(body);
    prolog += text;
    if (changed)
        RequireValidSvgOutputUtf8(prolog);
    return prolog;
}

wxString qvSvgDocument::AddSvgHeader(bool generatorAsked) const
{
    return sw::FromUtf8(AddSvgHeaderUtf8(generatorAsked));
}

std::string qvSvgDocument::AddSvgHeaderUtf8(bool generatorAsked) const
{
    std::string out(sw::kXmlUtf8Declaration);
    const bool generatorOn = generatorAsked && sw::CurrentSettings().svgCodeAddGeneratorComment;
    const std::string generator = sw::ToUtf8(GeneratorText());
    const std::string comments = sw::ToUtf8(prologComments);
    bool generatorKept = false;
    std::size_t pos = 0;
    while ((pos = comments.find("<!--", pos)) != std::string::npos) {
        const std::size_t close = comments.find("-->", pos + 4);
        if (close == std::string::npos)
            break;
        const std::string_view comment(comments.data() + pos, close + 3 - pos);
        pos = close + 3;
        const std::string_view inner = TrimXmlSpace(comment.substr(4, comment.size() - 7));
        if (inner == generator) {
            if (!generatorOn || generatorKept)
                continue;
            generatorKept = true;
        }
        out.append(comment);
        out += '\n';
    }
    if (generatorOn && !generatorKept)
        out += "<!-- " + generator + " -->\n";
    return out;
}

wxString qvSvgDocument::GetSvgTextForSave(bool header) const
{
    if (auto session = GetSpriteSession()) {
        std::string reason;
        const std::string bytes = session->EffectiveSource(reason);
        if (bytes.empty())
            throw swsvg::PreservationError(
                reason.empty() ? std::string(SW_TEXT("The complete sprite could not be preserved safely.")) : reason);
        return swsvg::CurrentDocumentServices().DecodeSourceAsUtf8(bytes);
    }
    return GetSvgText(nullptr, header);
}

std::string qvSvgDocument::GetSvgTextForSaveUtf8(bool header) const
{
    if (GetSpriteSession()) {
        const wxString source = GetSvgTextForSave(header);
        std::string bytes = sw::ToUtf8(source);
        if (bytes.empty() && !source.empty())
            throw SvgNumericError(SW_TEXT("Failed to convert SVG to UTF-8."));
        return bytes;
    }
    return GetSvgTextUtf8(nullptr, header);
}

wxString qvSvgDocument::GetClipboardSvgText(const Selection* selection, bool singleLine) const
{
    return sw::FromUtf8(GetClipboardSvgUtf8(selection, singleLine));
}

std::string qvSvgDocument::GetClipboardSvgUtf8(const Selection* selection, bool singleLine) const
{
    if (!document || !document->rootElement())
        return std::string();
    const sw::Settings& settings = sw::CurrentSettings();
    wxlunasvg::Element root(document->rootElement());
    CheckTreeFiniteNumbers(root);
    RequireFiniteCanvas();

    const int precision = singleLine ? settings.decimalPrecisionMinify : settings.decimalPrecision;
    std::string body;
    swsvg::StyleDiagnostic diagnostic;
    const swsvg::EmbeddedStyles none;
    if (!swsvg::CurrentDocumentServices().WriteStyleSheet(*this, embeddedStyles ? *embeddedStyles : none, body,
                                                          diagnostic, selection, precision))
        throw swsvg::PreservationError(diagnostic.message);
    // Every pass stays on the writer's UTF-8 text: a copy of a large icon
    // is converted once, by the clipboard, if at all.
    const std::size_t at = body.find("<svg");
    if (at == std::string::npos)
        throw SvgNumericError(SW_TEXT("Converted SVG root is missing."));
    body.erase(0, at);
    RequireValidSvgOutputUtf8(body);
    std::string text = body;
    WriteRootAttributesUtf8(text, widthText, heightText, GetPreserveAspectRatio(), std::string_view(title),
                            std::string_view(description), singleLine);
    WriteRootPresentationAttributesUtf8(text, root);
    text = RestoreNestedViewportsUtf8(text, root, selection == nullptr, GetSpriteSession() == nullptr);
    // A copy of some elements carries the definitions they use, no more; a
    // sprite's symbols are its entries and stay.
    if (selection && !GetSpriteSession())
        text = PruneUnreferencedResourcesUtf8(text);
    if (!embeddedStyles)
        (void)WriteRootColorUtf8(text, rootColorText);
    text = RestoreGradientResourcesUtf8(text, root, GradientResourcesClipboardText);
    if (rewriteGeometryNumbers)
        text = sw::ToUtf8(RewriteGeometry(sw::FromUtf8(text),
                                          "Converted clipboard SVG could not be serialized safely.",
                                          SW_TEXT("Converted SVG root is missing.")));
    // The whole text is checked again only when a pass changed it; line
    // breaks made blanks cannot make it malformed, and the prolog is checked
    // on its own.
    const bool changed = text != body;
    if (singleLine) {
        std::string joined;
        joined.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            joined += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
        }
        text = std::move(joined);
    }
    if (changed)
        RequireValidSvgOutputUtf8(text);
    if (!singleLine) {
        const std::string prolog = AddSvgHeaderUtf8(false);
        if (!prolog.empty())
            RequireValidSvgOutputUtf8(prolog + "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
        text.insert(0, prolog);
    }
    return text;
}

wxString qvSvgDocument::GetCleanSvgText(const Selection* selection) const
{
    if (!document || !document->rootElement())
        return wxString();
    // Every check of the saved text applies to the clean text too.
    (void)GetSvgTextUtf8(selection, false);
    const sw::Settings& settings = sw::CurrentSettings();
    wxlunasvg::Element root(document->rootElement());
    const bool sprite = GetSpriteSession() != nullptr;

    wxString text = WriteBody(selection, settings.decimalPrecisionMinify);
    if (!sprite)
        text = RestoreGradientResources(text, root, GradientResourcesFileText);
    // The clean-up drops a child's paint only where it repeats what the child
    // inherits, so it must see the root's own paint.
    text = WriteRootPresentationAttributes(text, root);
    if (!embeddedStyles)
        text = swsvg::CurrentDocumentServices().CleanupSvgSource(text);
    text = WriteRootAttributes(text, widthText, heightText, GetPreserveAspectRatio(), GetTitle(), GetDescription(), true);
    text = RestoreNestedViewports(text, root, selection == nullptr, !sprite);
    if (!embeddedStyles)
        text = WriteRootColor(text, rootColorText);
    if (rewriteGeometryNumbers)
        text = RewriteGeometry(text, SW_TEXT("Converted SVG could not be serialized safely."),
                               SW_TEXT("Converted SVG root is missing."));
    text = WithoutLineBreaksOutsideText(text);
    RequireValid(text);
    return text;
}

namespace swsvg {

std::vector<wxString> CollectGradientSources(const wxlunasvg::Document* document)
{
    return CaptureGradientDefinitions(document);
}

wxString GetGradientSvgById(const wxlunasvg::Document* document, const wxString& id)
{
    wxString result;
    return FindGradientSvgById(document, id, result);
}

}  // namespace swsvg
