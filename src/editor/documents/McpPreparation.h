// The bridge's preparation of checked SVG bytes into a document that is not
// yet attached: sanitising, the canvas rules without questions (a canvas
// mapped onto its declared size is fitted; one that must be scaled down
// only when the caller allows it) and loading. Failures are the tool's
// English messages.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "editor/documents/DocumentRoadSeams.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/validation/SourceDiagnostics.h"

namespace sw {

// None with the message in `error`. A fitted canvas marks the document
// resized on open. `removed`, when given, receives one warning for each
// thing the sanitiser removed (what ran script, loaded a document or
// reached outside the file, another vocabulary's elements...).
std::unique_ptr<qvSvgDocument> PrepareDocumentForMcp(const std::string& bytes, const wxString& path,
                                                     bool allowResize, const DocumentRoadSeams& seams,
                                                     wxString& error,
                                                     std::vector<swsvg::SvgSourceDiagnostic>* removed = nullptr);
// The same with the bytes handed over: they are freed once the sanitiser
// has made its text of them, before the document is loaded from that.
std::unique_ptr<qvSvgDocument> PrepareDocumentForMcp(std::string&& bytes, const wxString& path, bool allowResize,
                                                     const DocumentRoadSeams& seams, wxString& error,
                                                     std::vector<swsvg::SvgSourceDiagnostic>* removed = nullptr);

}  // namespace sw
