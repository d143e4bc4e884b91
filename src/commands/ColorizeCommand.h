// Whole-icon colour adjustments (variants, desaturation, inversion,
// brightness and contrast, hue and saturation, levels, palette) as one
// undoable edit: every attribute text is recorded just before the
// adjustment overwrites it (by the command itself where no record of the
// history's takes the step back).
#pragma once

#include <string>
#include <vector>

#include "batch/transform/IconColorAdjustment.h"
#include "commands/core/Command.h"
#include "common/paint/ColorText.h"
#include "svg/model/Property.h"

namespace wxlunasvg {
class Document;
class SVGElement;
}  // namespace wxlunasvg

namespace sw {

// One attribute text as it was just before an adjustment wrote it.
struct ColourChangeRecord {
    wxlunasvg::SVGElement* element = nullptr;
    wxlunasvg::PropertyID id = wxlunasvg::PropertyID::Unknown;
    std::string oldText;
    bool hadAttribute = false;
};
// Puts the recorded texts back, last write first, so an attribute written
// twice ends at its text from before the first write.
void RestoreColourChanges(const std::vector<ColourChangeRecord>& records);

class ColorizeIconCommand : public sw::Command {
public:
    // Modes 5 to 7.
    ColorizeIconCommand(wxlunasvg::Document* document, int mode, double first, double second);
    // The variants and invert.
    ColorizeIconCommand(wxlunasvg::Document* document, int mode, int first = 0, int second = 0);
    // The palette mode.
    ColorizeIconCommand(wxlunasvg::Document* document, int mode, double first, double second,
                        std::vector<Colour> palette);

    void execute() override;
    void undo() override;
    void refresh() override;
    // The adjustment only writes attributes: under a record it keeps no
    // texts of its own (a whole icon's are tens of thousands).
    void UndoneByRecord() override { m_undoneByRecord = true; }

    using ChangeRecord = ColourChangeRecord;
    const std::vector<ChangeRecord>& Changes() const { return m_changes; }

private:
    wxlunasvg::Document* m_document;
    int m_mode;
    std::vector<ChangeRecord> m_changes;
    double m_first;
    double m_second;
    std::vector<Colour> m_palette;
    bool m_undoneByRecord = false;
};

}  // namespace sw
