// Writes the toolkit's XML tree as UTF-8 in one pass, byte for byte what the
// toolkit's own writer gives. That writer converts every string through the
// system's character converter and builds each escaped value character by
// character, which made a document with one path of megabytes take seconds.
#pragma once

#include <string>

class wxXmlDocument;

namespace swsvg {

// The document as the toolkit writes it with `indentStep` spaces per level
// (negative: no indentation), declaration included. False, with `out`
// empty, when the toolkit's writer would refuse the document. A document
// this writer does not cover (a document type, another encoding, a string
// UTF-8 cannot carry) is handed to the toolkit's writer. With `keepTextRuns`,
// the children of an element that holds text, and of a text, tspan or
// textPath element, are written without indentation, so that text content reads back as it was (and a document
// handed to the toolkit is written without indentation at all).
bool WriteXmlTreeAsUtf8(const wxXmlDocument& document, int indentStep, std::string& out, bool keepTextRuns = false);

}  // namespace swsvg
