/*
 * Turns a path into one record of raw and decoded text for an interactive open, then hands its
 * disk snapshot to the prepared document. ReadOpenSource aims the record's pointers at text it
 * already holds where it can. AdoptOpenSource comes last, since it may move away the bytes those
 * pointers refer to.
 */
#include "editor/documents/OpenSource.h"

#include <wx/translation.h>

#include "editor/documents/DocumentPreparation.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/validation/SourceDecoding.h"

namespace sw {

bool ReadOpenSource(const wxString& path, bool recoveryCopy, OpenSource& source, wxString& readFailure)
{
    if (!ReadFileForOpen(path, source.bytes, source.snapshot, source.hasSnapshot, readFailure))
        return false;
    source.source = source.hasSnapshot ? &source.snapshot.bytes : &source.bytes;
    source.recovery = recoveryCopy;
    source.repairedMarker = false;
    if (recoveryCopy) {
        // The stripped text goes into bytes while the snapshot keeps the file as read, so source
        // has to be aimed at bytes again.
        source.bytes = swsvg::StripRepairMarker(*source.source, source.repairedMarker);
        source.source = &source.bytes;
    }
    bool sameAsBytes = false;
    source.decodedOk =
        swsvg::DecodeSourceBytesToUtf8(*source.source, source.decodedUtf8, source.decodeFailure, &sameAsBytes);
    source.decoded = sameAsBytes ? source.source : &source.decodedUtf8;
    return true;
}

void AdoptOpenSource(qvSvgDocument& prepared, OpenSource& source)
{
    // Only a document that has no path and is also marked modified is passed over; either
    // condition alone still sets a baseline.
    if (!prepared.GetFilePath().empty() || !prepared.IsMarkedModified()) {
        if (source.repairedMarker || !source.hasSnapshot)
            prepared.SetDiskBaseline(DiskBaseline{});
        else
            // Nothing of this open reads the bytes any more.
            prepared.SetDiskBaseline(std::move(source.snapshot));
    }
    if (source.repairedMarker) {
        prepared.MarkModified();
        prepared.SetChangeCount(prepared.GetChangeCount() + 1);
    }
}

wxString OpenFailureMessage(const swsvg::SvgSourceDiagnostic& error, const wxString& path)
{
    wxString message = _("Quorvel Shapewright was unable to open the file for editing.\nThis may be due to a format "
                         "error or unsupported SVG code.");
    message += wxS("\n\n") + swsvg::FormatDiagnosticLine(error, false);
    if (error.line > 0)
        message += error.column < 1 ? wxString::Format(_("\nLine %d."), error.line)
                                    : wxString::Format(_("\nLine %d, column %d."), error.line, error.column);
    message += wxS("\n\n") + path + wxS("\n\n") +
               _("Choose \"Edit SVG Source\" to inspect the code\nand correct the reported error.");
    return message;
}

}  // namespace sw
