// The file a drag out of the pixel preview hands to other programs: the
// icon's SVG text in a new file of the drag folder, named after the icon with
// a number that grows through the run.
#pragma once

#include <string>

class qvSvgDocument;

namespace sw {

// The document's SVG text as it would be saved, indented when the settings
// ask for indented SVG code.
std::string PreviewDragText(const qvSvgDocument& document);

// The file name's stem with * ? \ / : " < > | as "_"; "Icon" when empty.
std::string DragFileBaseName(const std::string& documentFileName);

// "DragDrop" in the editor's data folder, else in the owner-only runtime
// folder; created when missing. Empty when neither can be made.
std::string PreviewDragFolder();

// Writes the text to a file created new (mode 0600) in `folder` as
// "<base>_<n>.svg", n counting up through the run and skipping names that
// exist or are taken while it tries; an existing file is never truncated.
// Registers the file for deletion at exit. Empty when the text is empty or
// no file could be written (a short write leaves no file behind).
std::string WritePreviewDragFile(const std::string& folder, const std::string& documentFileName,
                                 const std::string& text);

}  // namespace sw
