#include "editor/controlbar/ColourMenuForBar.h"

#include <wx/intl.h>
#include <wx/menu.h>

#include "common/paint/PaintColors.h"
#include "common/palette/ColorPalette.h"
#include "common/ui/ColourTextButton.h"
#include "editor/controlbar/ColourMenu.h"

namespace sw {

namespace {

wxColour ToolkitColourForBar(const sw::Colour& colour)
{
    return wxColour(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha());
}

sw::Colour EngineColourForBar(const wxColour& colour)
{
    if (!colour.IsOk())
        return {};
    return sw::Colour(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha());
}

class BarColourMenu : public ControlBarColourMenu {
public:
    void Show(ControlBar& bar, wxWindow* button) override
    {
        LoadColorPalettes();
        ColourMenuContent content;
        content.paintTarget = bar.GetPaintTarget();
        content.recentColours = RecentColours();
        content.recentGradients = RecentGradients();
        content.palettes = &LoadedColorPalettes();
        GetColourPopupMenuBuilder().Build(content);
        const wxPoint at = button->GetParent()->ClientToScreen(button->GetPosition());
        bar.PopupMenu(GetColourPopupMenu(), bar.ScreenToClient(wxPoint(at.x, at.y + button->GetSize().GetHeight())));
    }

    void OnCommand(ControlBar& bar, wxCommandEvent& event) override
    {
        const int id = event.GetId();
        std::optional<sw::Colour> colour;
        switch (id) {
        case kColourMenuNone:
            colour = sw::kNoPaintColour;
            break;
        case kColourMenuCurrentColor:
            colour = sw::kCurrentColorMarker;
            break;
        case kColourMenuBlack:
            colour = sw::Colour(0, 0, 0, 255);
            break;
        case kColourMenuWhite:
            colour = sw::Colour(255, 255, 255, 255);
            break;
        case kColourMenuChoose: {
            const bool stroke = bar.GetPaintTarget() == 1;
            wxColour chosen = stroke ? bar.GetStrokeColour() : bar.GetFillColour();
            if (ChooseColour(wxGetTopLevelParent(&bar), chosen,
                             stroke ? _("Choose Stroke Color") : _("Choose Fill Color")))
                colour = EngineColourForBar(chosen);
            break;
        }
        default:
            colour = ColourForMenuEntry(id, RecentColours(), {}, LoadedColorPalettes());
        }
        if (!colour || !colour->IsOk())
            return;
        AddRecentColour(RecentColours(), *colour);
        bar.ApplyPaintColour(ToolkitColourForBar(*colour));
    }
};

}  // namespace

std::unique_ptr<ControlBarColourMenu> MakeControlBarColourMenu() { return std::make_unique<BarColourMenu>(); }

}  // namespace sw
