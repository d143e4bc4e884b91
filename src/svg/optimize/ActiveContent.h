// The one rule by which markup from outside is judged inert: what runs
// script, loads a document or reaches outside the file is found here, and
// every road that keeps outside markup (the import sanitiser, the command
// line's gate and its optimiser) asks this rule, so that no spelling passes
// one road that another refuses.
//
// Callers may rely on:
// - elements are judged by their namespace as resolved from the element up
//   (no default declared anywhere counting as SVG, one declared empty as
//   none) and their local name, ASCII case-folded: `script` and `handler`
//   in any namespace go;
// - inside a foreign object (and, as a page reads a drawing, inside an
//   unprefixed title or desc) only XHTML of a short passive list stays, in
//   the XHTML namespace exactly and by its name as written (text structure,
//   lists, tables, and `img` only with a data: raster source), with only
//   the attributes class, style, id, lang, dir, title, width, height, alt,
//   xml:lang, xml:space and an img's raster src;
// - elsewhere an unprefixed name by which an HTML parser leaves the drawing
//   (div, p, img, font with colour, face or size in any case, ...) goes, so that a drawing
//   inlined into a page stays a drawing; outside the SVG namespace only a
//   prefixed name stays, of passive XHTML or of a vocabulary no browser
//   reads (never MathML);
// - an element without a prefix that SVG 1.1 does not define (link, video,
//   ...) carries only the attributes kept XHTML may carry, and a font none
//   of colour, face and size in any case;
// - attributes by their local name and value: every `on…` handler, `srcdoc`,
//   any value that spells a script or HTML document URL anywhere in it (a
//   list of animation values included, white space and control characters
//   ignored), and a URL value (href, src, data, content and the other
//   loading attributes, xml:base) that is neither a local fragment nor, on
//   an image, a data: URL of a raster type;
// - animation of a link or source attribute towards a value that is not a
//   local fragment;
// - CSS, in a style attribute, a presentation property that takes url() or a
//   style element of any namespace, that the grammar of PassiveCss.h does
//   not let through;
// - processing instructions anywhere in the tree; and, since a page reads
//   them otherwise than XML does, a comment it would end early and a CDATA
//   section holding a ">" where it reads HTML (which it takes for a comment
//   ending at the first ">").
#pragma once

#include <string>
#include <string_view>

class wxXmlNode;
class wxXmlAttribute;

namespace swsvg {

inline constexpr const char* kXhtmlNamespaceUri = "http://www.w3.org/1999/xhtml";

// The element's local name in lower case and its namespace as resolved.
struct QualifiedElementName {
    std::string local;
    std::string uri;
};
QualifiedElementName ResolveElementName(const wxXmlNode* element);

// An element that is removed with everything inside it.
bool IsActiveElement(const wxXmlNode* element);
// Whether a browser reads `element` as markup of a page (inside a foreign
// object, or in a page a drawing's title or desc), where only the passive
// XHTML list and its attributes stay.
bool IsPageMarkup(const wxXmlNode* element);
// An attribute of `element` that is removed.
bool IsActiveAttribute(const wxXmlNode* element, const wxXmlAttribute& attribute);
// A data: URL whose media type is a raster image (PNG, JPEG, GIF, BMP, WebP).
bool IsRasterDataUrl(std::string_view value);
// True for a value that names a script or HTML document URL anywhere in it.
bool SpellsScriptUrl(std::string_view value);

// A comment text that an HTML parser ends before XML does ("<!-->",
// "<!--->", or "--!>" inside), letting what follows it out as markup.
bool PageEndsCommentEarly(std::string_view text);

// The first thing in the tree (or, given the document node, in the whole
// document, prolog and epilogue included) that the rule removes, described in a short
// phrase ("the h:script element", "the onclick attribute of the img
// element"); empty when the whole tree is inert.
std::string FindActiveContent(const wxXmlNode* root);

// The first thing the rule removes, as above, and, when only its CSS
// refuses it, what in that CSS does (the phrase of FindActiveCss: "the var()
// function", "a url() that leaves the file", "an escape"); `css` is empty
// for markup, scripts and links refused for what they are.
struct ActiveContentFinding {
    std::string what;
    std::string css;
};
ActiveContentFinding FindActiveContentFinding(const wxXmlNode* root);

// What in the CSS of an element (a style sheet) or of an attribute makes the
// rule remove it; empty when it is kept or removed for something else.
std::string RefusedCssOfElement(const wxXmlNode* element);
std::string RefusedCssOfAttribute(const wxXmlNode* element, const wxXmlAttribute& attribute);

}  // namespace swsvg
