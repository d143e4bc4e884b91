// The bytes of one interactive open, read once and decoded once, and the
// texts and state the open derives from them: what the checks, the sprite
// steps and the preparation read, without a window.
#pragma once

#include <string>

#include <wx/string.h>

#include "common/files/SourceFile.h"
#include "svg/validation/SourceDiagnostics.h"

class qvSvgDocument;

namespace sw {

struct OpenSource {
    OpenSource() = default;
    // The pointers below point into the record itself.
    OpenSource(const OpenSource&) = delete;
    OpenSource& operator=(const OpenSource&) = delete;

    // The file's bytes: the snapshot's own when there is one, else those of
    // the plain read or of a recovery copy without its marker.
    std::string bytes;
    DiskBaseline snapshot;
    bool hasSnapshot = false;
    const std::string* source = &bytes;
    // One of this editor's recovery copies, and whether it carried the
    // repaired-source marker.
    bool recovery = false;
    bool repairedMarker = false;
    // The bytes as UTF-8. Bytes that are UTF-8 as they stand are read where
    // they are (`decoded` points at them) rather than copied.
    bool decodedOk = false;
    std::string decodedUtf8;
    const std::string* decoded = &decodedUtf8;
    swsvg::SvgSourceDiagnostic decodeFailure;
};

// Reads the file with its disk snapshot (ReadFileForOpen); a recovery copy
// loses its marker line; then the bytes are decoded once. False with the
// error box's text when the file cannot be read. Bytes that do not decode
// are no failure here: `decodedOk` is false with the decoder's message.
bool ReadOpenSource(const wxString& path, bool recoveryCopy, OpenSource& source, wxString& readFailure);

// The prepared document's disk baseline: the snapshot, unless the file was
// read without one or held a repaired source, which opens as unsaved work.
// A document already untitled and modified (a flattened copy) keeps none.
void AdoptOpenSource(qvSvgDocument& prepared, OpenSource& source);

// The error box's text for a file that cannot be opened for editing.
wxString OpenFailureMessage(const swsvg::SvgSourceDiagnostic& error, const wxString& path);

}  // namespace sw
