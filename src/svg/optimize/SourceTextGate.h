// The one gate for every road that writes an icon's text back from a file
// it read (the Explorer's batches and icon versions, the colour, geometry,
// paint and style transforms, the optimiser, the command line's review): a
// text passes only when nothing in it runs script, loads a document or
// reaches outside the file, and a page that inlines it reads the markup an
// XML reader does. A writer that keeps the source cannot mend what it
// keeps, so it refuses, in the words the command line's `check` uses, and
// writes nothing.
//
// The gate has two halves, and `check` asks them in this order:
// - the page-reading half judges the whole document (prolog and epilogue
//   too) by the rule of ActiveContent.h, and the text as written by
//   sw::FindElementPageKeepsOpen (an HTML element a page keeps open); its
//   refusal names what it found ("…: the math element.");
// - the export half is the batch export gate (sw::CheckBatchExportSvgSafety),
//   which refuses by kind (references, declarations, images from files).
// A writer with a reader of its own asks the page-reading half before that
// reader, so that what a page would run is named as `check` names it, and
// the export half once its reader has accepted the text, so that a kind the
// writer names itself keeps its own words; a writer without one asks the
// whole gate. Either way every text `check` refuses is refused.
//
// Callers may rely on: a text over the export gate's size (16 MiB) or
// nesting (256) bounds is never parsed here unbounded.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/text/TextNote.h"

namespace swsvg {

// The refusal sentence for a finding of the page-reading half ("Scripts,
// active content and references outside the file are not supported: the
// math element.").
std::string PageReadingRefusal(std::string_view found);
// The same sentence for a window to show in its language; the finding,
// which names markup as written, goes in as it is.
sw::TextNote PageReadingRefusalNote(std::string_view found);

// The refusal sentence for the first thing in the text that is active or
// that a page reads otherwise than XML does; empty when there is none or
// when the text is not well-formed XML (the caller's own parse names that).
// The caller bounds the text's size and nesting first.
std::string FindPageReadingRefusal(std::string_view svgText, const std::function<bool()>* cancel = nullptr);

// The whole gate. `accepted` receives what the export gate accepts (the text
// without a leading byte order mark or the standard SVG 1.1 document type
// declaration); `parseFailed`, when given, tells a text that is not SVG at
// all from one that was refused. On refusal `accepted` is empty and
// `message` names what was found; `note`, when given, receives the
// page-reading sentence as a note (empty for the export gate's own
// sentences, which a window looks up whole). Where both halves refuse, the
// page-reading finding names the text.
bool CheckSourceKeptAsRead(const std::string& svgText, std::string& accepted, std::string& message,
                           bool* parseFailed = nullptr, const std::function<bool()>* cancel = nullptr,
                           sw::TextNote* note = nullptr);

// The halves for a writer with its own reader. Refused: `message` (and
// `note`, for the page-reading half) name what was found. Unreadable: the
// half could not read the text within its bounds; the page-reading half
// leaves that to the writer's reader and to the export half, the export
// half gives its sentence in `message`, and the writer refuses the text.
enum class KeptSourceVerdict { Passed, Refused, Unreadable };
KeptSourceVerdict JudgePageReading(std::string_view svgText, std::string& message, sw::TextNote* note = nullptr);
KeptSourceVerdict JudgeExportSafety(std::string_view svgText, std::string& message);

}  // namespace swsvg
