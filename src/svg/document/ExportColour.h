// The colour an export draws currentColor in.
//
// While an icon is open, its element model's root carries a colour that
// follows the window's appearance (white on a dark window), so that
// currentColor stays visible on the canvas. Exports must not depend on how
// the window looks: they draw currentColor in the icon's own root colour as
// the saved file states it, and in black where the icon states none.
//
// Callers may rely on:
// - while an ExportColourScope lives, the model's root holds the icon's own
//   colour (laid out again when asked and when the colour changed);
// - when it ends, the root holds exactly the colour it held before, laid out
//   again if it had been;
// - nothing of this is recorded as an edit, and the document's modified
//   state is untouched.
#pragma once

#include <string>

class qvSvgDocument;

namespace swsvg {

// The icon's own colour text: its saved root colour when that is a colour,
// "#000000" otherwise.
std::string IconOwnColourText(const qvSvgDocument& document);

class ExportColourScope {
public:
    // `relayout` for exports that render the laid-out model (bitmaps); code
    // exporters read the attributes and need no new layout.
    explicit ExportColourScope(const qvSvgDocument& document, bool relayout = false);
    ~ExportColourScope();
    ExportColourScope(const ExportColourScope&) = delete;
    ExportColourScope& operator=(const ExportColourScope&) = delete;

private:
    const qvSvgDocument& m_document;
    std::string m_previous;
    bool m_hadColour = false;
    bool m_changed = false;
    bool m_relayout = false;
};

}  // namespace swsvg
