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

// The component texts carry the name with its blanks turned into "_"; the
// SVG text goes in unchanged (Vue: on the line of "</template>") but for
// what the framework would read as code: where Vue would find an
// interpolation or a directive, the svg start tag gains v-pre, so nothing
// of it is compiled; in JSX, braces in text are written as references.
std::string MakeVueTsSource(std::string_view svg, std::string_view iconName);
std::string MakeReactTsSource(std::string_view svg, std::string_view iconName);
// The SVG in a raw string constant: attribute values written "url(...)" in
// double quotes are requoted with single quotes, so the raw string's
// delimiter stays unambiguous for readers who paste it elsewhere. The icon
// name is not used.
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
