// The one gate for every road that writes an icon's text back from a file
// it read (the Explorer's batches and icon versions, the colour, geometry,
// paint and style transforms, the optimiser, the command line's review): a
// text passes only when nothing in it runs script, loads a document or
// reaches outside the file, and a page that inlines it reads the markup an
// XML reader does. A writer that keeps the source cannot mend what it
// keeps, so it refuses, in the words the command line's `check` uses, and
// writes nothing.
//
// Callers may rely on:
// - the page-reading half judges the whole document (prolog and epilogue
//   too) by the rule of ActiveContent.h, and the text as written by
//   sw::FindElementPageKeepsOpen (an HTML element a page keeps open);
// - the full gate is that half and the batch export gate
//   (sw::CheckBatchExportSvgSafety): a text either refuses is refused, and
//   where both refuse, the page-reading finding names it, as `check` does;
// - a text over the export gate's size or nesting bounds is never parsed
//   here for the page-reading half.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace swsvg {

// The refusal sentence for a finding of the page-reading half ("Scripts,
// active content and references outside the file are not supported: the
// math element.").
std::string PageReadingRefusal(std::string_view found);

// The refusal sentence for the first thing in the text that is active or
// that a page reads otherwise than XML does; empty when there is none or
// when the text is not well-formed XML (the caller's own parse names that).
// The caller bounds the text's size and nesting first.
std::string FindPageReadingRefusal(std::string_view svgText, const std::function<bool()>* cancel = nullptr);

// The full gate. `accepted` receives what the export gate accepts (the text
// without a leading byte order mark or the standard SVG 1.1 document type
// declaration); `parseFailed`, when given, tells a text that is not SVG at
// all from one that was refused. On refusal `accepted` is empty and
// `message` names what was found.
bool CheckSourceKeptAsRead(const std::string& svgText, std::string& accepted, std::string& message,
                           bool* parseFailed = nullptr, const std::function<bool()>* cancel = nullptr);

// The gate as a writer with its own reader asks it, before that reader:
// Refused, with `message` naming what was found, is refused at once;
// Unreadable (the gate could not read the text as an SVG drawing within
// its bounds) lets the writer name its own reading's failure first, and a
// writer whose reader did read the text refuses it with `message` then.
enum class KeptSourceVerdict { Passed, Refused, Unreadable };
KeptSourceVerdict JudgeSourceKeptAsRead(std::string_view svgText, std::string& message);

}  // namespace swsvg
