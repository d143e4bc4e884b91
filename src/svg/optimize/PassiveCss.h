// The CSS that kept markup may carry, wherever it stands (a style sheet, a
// style attribute, a presentation attribute that takes url()): a small
// grammar that is let through because it is named here, not because a list
// of dangerous spellings missed it.
//
// Callers may rely on:
// - a value passes when it holds no backslash (no escape), no control
//   character, none of ! ; < > @ { } outside quotes, balanced quotes and
//   parentheses at most 8 deep, and no function but url() with a local
//   fragment and the colour functions rgb(), rgba(), hsl() and hsla(), in
//   the comma and the space form (so no hwb, image-set, cross-fade, image,
//   var, calc, expression or any prefixed spelling of them);
// - a declaration list passes when each declaration, split as a CSS
//   tokenizer splits it, is a property name of lower-case letters, digits
//   and "-" (no custom property, and none of all, behavior, -moz-binding,
//   nor any animation or transition property), a colon and a passing value,
//   with an optional trailing !important;
// - a sheet passes when it holds no at-rule at all and each rule is a
//   selector (no escape, no quote, no function other than the pseudo-class
//   ones) and a block that is a passing declaration list; comments are
//   blanked first and an unclosed one fails.
#pragma once

#include <string>
#include <string_view>

namespace swsvg {

enum class CssText {
    Value,         // one property's value, as in fill="url(#g)"
    Declarations,  // a style attribute
    Sheet,         // the text of a style element
};

// Empty when the text passes; otherwise a short phrase naming the first
// thing that does not ("the image-set() function", "the @import rule", "an
// escape").
std::string FindActiveCss(std::string_view css, CssText kind);

// The phrase FindActiveCss gives for a url() that names something outside
// the file (a reference, not a CSS feature).
inline constexpr const char* kCssUrlLeavingFile = "a url() that leaves the file";

// The at-rule a sheet begins one of its statements with, lower-cased and
// with its "@" ("@import"), or empty.
std::string FirstCssAtRule(std::string_view sheet);

}  // namespace swsvg
