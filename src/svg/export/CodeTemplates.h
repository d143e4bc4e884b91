// The icon as source code for other ecosystems: a Vue single-file component,
// a React function component, a C++ constant with a sample that renders it,
// and the icon turned into a reusable `symbol`. Pure functions of their
// inputs, on UTF-8 text; none of them fails.
#pragma once

#include <string>
#include <string_view>

namespace wxlunasvg {
class Document;
}

namespace swsvg {

// The component texts carry the name with its blanks turned into "_": Vue
// as a string, with what would end it or the script written as escapes;
// React as the function's name, every character an identifier cannot hold
// turned into "_" as well ("_" before a leading digit and after a reserved
// word). Each template writes the icon's text in the one form its host
// reads back as the same text and never as code:
// - Vue: the SVG text goes in as it stands (on the line of "</template>")
//   but for what the template compiler would read as code: where it would
//   find an interpolation or a directive, the svg start tag gains v-pre, so
//   nothing of it is compiled. Its style elements, which a template drops,
//   leave the markup and their sheets go to a scoped style block after the
//   script, where no "</" and no "v-bind" of them is read by the compiler.
//   Text without a style element gets no style block.
// - React: braces and ">" in text are written as references; an element
//   whose name JSX would read as a value (a capital, a dot, a namespace,
//   "this") is left out with all it holds, and so are comments and
//   processing instructions; CDATA sections become text. Namespace
//   attributes take React's names (xlink:href as xlinkHref, xml:space as
//   xmlSpace, ...); any other, and a name JSX cannot read, is left out.
//   None of what is left out draws.
// Text without any of these comes out as the template around it unchanged.
std::string MakeVueTsSource(std::string_view svg, std::string_view iconName);
std::string MakeReactTsSource(std::string_view svg, std::string_view iconName);
// The SVG in a raw string constant. Wherever the text holds its delimiter
// )SVG" the literal is split into adjacent literals that join into the text as
// written, so nothing of the icon ends it. Attribute values written in
// double quotes that begin with "url" or end with ")" are written between
// single quotes (a single quote inside as its reference), so that no )"
// stands in the text for readers who paste it under another delimiter;
// text between the tags is never changed. The icon name is not used.
std::string MakeCppSource(std::string_view svg, std::string_view iconName);

// The first `svg` start tag becomes a `symbol` tag without its xmlns, width,
// height and xml:space attributes (a prefixed namespace declaration stays),
// gaining `id="<symbolId>"` when it has no attribute ending in a word "id";
// a closing tag at the very end becomes "</symbol>" with the trailing white
// space kept. Text without an svg start tag comes back unchanged. Scanned
// with plain code: the input may be megabytes long.
std::string ConvertSvgToSymbol(std::string_view svg, std::string_view symbolId);

// The SwiftUI source of the document; empty without a document or root. A
// negative precision counts as 0.
std::string GetSwiftUIShapeText(const wxlunasvg::Document* document, int precision);

}  // namespace swsvg
