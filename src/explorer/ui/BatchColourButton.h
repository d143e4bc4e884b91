// The colour swatch button of the batch colour dialogs: its face shows the
// colour, a click asks for a new one, which is shown at once, reported to
// the dialog and, once Remember bound it, stored in the dialog's scope.
#pragma once

#include <functional>
#include <string>

#include <wx/bmpbuttn.h>
#include <wx/colour.h>
#include <wx/string.h>

#include "explorer/ui/BatchSettings.h"

namespace sw {

class IconExplorerColorButton : public wxBitmapButton {
public:
    using ColourCallback = std::function<void(const wxColour&)>;
    // The caption names the button (window name and tool tip) and titles the
    // colour chooser. With `opaqueOnly` a chosen colour loses its alpha.
    IconExplorerColorButton(wxWindow* parent, const wxColour& colour, const wxString& caption,
                            ColourCallback onChanged, bool opaqueOnly);

    // Takes the stored colour of `key` when it parses (and reports it to the
    // change callback); from then on every picked colour is stored there in
    // the toolkit's CSS form, rgb(R, G, B) or rgba(R, G, B, A).
    void Remember(const ExplorerBatchSettings& settings, const std::string& key);

    const wxColour& GetColour() const { return m_colour; }
    // The click: asks with `chooser` and applies the answer.
    void PickColour();
    // Renders the swatch again when the face's size changed, or always with
    // `force`.
    void UpdateSwatch(bool force);
    const wxSize& GetSwatchSize() const { return m_swatchSize; }
    int GetSwatchRenderCount() const { return m_renders; }

    // The colour chooser, replaceable by tests: parent, colour in and out,
    // caption; true when the user confirmed.
    std::function<bool(wxWindow*, wxColour&, const wxString&)> chooser;

protected:
    wxSize DoGetBestSize() const override;

private:
    wxColour m_colour;
    wxString m_caption;
    ColourCallback m_onChanged;
    ColourCallback m_onRemember;
    wxSize m_swatchSize{0, 0};
    bool m_opaqueOnly = false;
    int m_renders = 0;
};

}  // namespace sw
