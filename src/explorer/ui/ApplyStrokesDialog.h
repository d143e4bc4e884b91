// The options of Change Line Stroke: the width, line cap, line join and
// colour (or currentColor) that the strokes already in the selected icons
// take. It starts from the Explorer's stroke keys or the editor's drawing
// defaults and then from what it remembers in "apply-strokes"; every change
// is remembered at once. Touches no file.
#pragma once

#include <cstdint>

#include <wx/dialog.h>

#include "batch/options/BatchOptionRecords.h"
#include "explorer/ui/BatchSettings.h"

class wxCheckBox;
class wxConfigBase;
class wxSpinCtrlDouble;
class qvThemedChoice;

namespace sw {

class IconExplorerColorButton;

// currentColor's marker packed as red in the lowest byte, alpha highest.
constexpr std::uint32_t kPackedCurrentColorMarker = 0x00010001u;

struct IconExplorerApplyStrokesDialogSettings {
    double width = 2;
    std::int32_t lineCap = 0;
    std::int32_t lineJoin = 0;
    std::uint32_t colorRgba = 0xFF000000u;  // opaque black
};

// "Explorer/ApplyStrokes/Width", "LineCap", "LineJoin" and "ColorRgba" of
// the store (none without one), each falling back to the editor's defaults
// given here when missing or unusable.
IconExplorerApplyStrokesDialogSettings LoadApplyStrokesDialogSettings(wxConfigBase* store, int globalLineCap,
                                                                      int globalLineJoin, const Colour& globalStroke);

class IconExplorerApplyStrokesDialog : public wxDialog {
public:
    IconExplorerApplyStrokesDialog(wxWindow* parent, const IconExplorerApplyStrokesDialogSettings& settings);

    // All four fields present.
    IconExplorerBatchStrokeOptions GetOptions() const;

    wxSpinCtrlDouble* GetWidthField() const { return m_width; }
    qvThemedChoice* GetLineCapChoice() const { return m_cap; }
    qvThemedChoice* GetLineJoinChoice() const { return m_join; }
    wxCheckBox* GetCurrentColorCheck() const { return m_useCurrentColor; }
    IconExplorerColorButton* GetColourButton() const { return m_colour; }

private:
    ExplorerBatchSettings m_settings;
    wxSpinCtrlDouble* m_width = nullptr;
    qvThemedChoice* m_cap = nullptr;
    qvThemedChoice* m_join = nullptr;
    wxCheckBox* m_useCurrentColor = nullptr;
    IconExplorerColorButton* m_colour = nullptr;
};

}  // namespace sw
