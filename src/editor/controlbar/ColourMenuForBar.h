// The colour popup menu as the control bar's swatches show it, and what its
// entries do.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "editor/controlbar/ControlBar.h"

namespace sw {

// Every entry ends in ControlBar::ApplyPaintColour with the bar's paint
// target, except "Add Color to Palette" and the automatic gradients. The
// dialogs and message boxes are virtual so that tests can answer them.
class StandardColourMenu : public ControlBarColourMenu {
public:
    void Show(ControlBar& bar, wxWindow* button) override;
    void OnCommand(ControlBar& bar, wxCommandEvent& event) override;
    // Builds or refreshes the menu for the bar's target without showing it.
    void BuildFor(ControlBar& bar);

protected:
    virtual bool RunChooseColour(wxWindow* parent, wxColour& colour, const wxString& caption);
    // False on Cancel; otherwise `typed` holds the text as it was typed.
    virtual bool RunHtmlColourDialog(wxWindow* parent, const wxString& caption, const wxString& text, wxString& typed);
    virtual void ShowMessage(const wxString& message, long style, const wxString& caption);

private:
    void OnChooseColour(ControlBar& bar);
    void OnSetGradient(ControlBar& bar);
    void OnSetHtmlColour(ControlBar& bar);
    void OnAddColourToPalette(ControlBar& bar);
    void OnRecentGradient(ControlBar& bar, std::size_t index);
    void OnAutoGradient(ControlBar& bar, int id);
};

std::unique_ptr<ControlBarColourMenu> MakeControlBarColourMenu();

// The HTML colour entry's loop: asks with `initialText` until the answer
// reads as "#RGB" or "#RRGGBB" (ParseHtmlColourEntry); after each refused
// answer `refused` runs and the question starts again from `initialText`.
// None when `ask` gives none (Cancel).
std::optional<sw::Colour> AskHtmlColour(const wxString& initialText,
                                        const std::function<std::optional<wxString>(const wxString&)>& ask,
                                        const std::function<void()>& refused);

}  // namespace sw
