/*
 * Shows one colour on a bitmap button and lets a click replace it. The constructor, a resize, a
 * DPI change and a pick all go through UpdateSwatch, which draws again only for a new size unless
 * it is forced. PickColour and Remember both set the colour, force a redraw and then report it, so
 * a listener finds the button already up to date.
 */
#include "explorer/ui/BatchColourButton.h"

#include <algorithm>

#include <wx/window.h>

#include "platform/ui/AccessibleWindow.h"
#include "ui/ColourPickerControls.h"
#include "ui/ColourTextButton.h"
#include "ui/PaintSwatches.h"

namespace sw {

IconExplorerColorButton::IconExplorerColorButton(wxWindow* parent, const wxColour& colour, const wxString& caption,
                                                 ColourCallback onChanged, bool opaqueOnly)
    : wxBitmapButton(parent, wxID_ANY, MakeColorSwatchBundle(colour, 60, 14), wxDefaultPosition, wxDefaultSize, 0,
                     wxDefaultValidator, caption),
      chooser(ChooseColour),
      m_colour(colour),
      m_caption(caption),
      m_onChanged(std::move(onChanged)),
      m_opaqueOnly(opaqueOnly)
{
    SetToolTip(caption);
    SetMinSize(FromDIP(wxSize(80, 24)));
    SetBitmapMargins(0, 0);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        UpdateSwatch(false);
    });
    Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
        event.Skip();
        // Deferred so that the client size is read after the toolkit has finished the DPI change.
        CallAfter([this] { UpdateSwatch(false); });
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PickColour(); });
    UpdateSwatch(false);
}

wxSize IconExplorerColorButton::DoGetBestSize() const { return FromDIP(wxSize(80, 24)); }

void IconExplorerColorButton::UpdateSwatch(bool force)
{
    // Its picture is its only text: the caption and the colour name it.
    swplatform::SetAccessibleName(
        *this, wxString::Format(wxS("%s: %s"), m_caption, AccessibleColourName(m_colour)).utf8_string());
    // Leaves 10 DIP of face around the picture: at 100% a client area of 80 by 24 gives a swatch
    // of 70 by 14.
    const int inset = 2 * FromDIP(2) + 2 * FromDIP(3);
    const wxSize client = GetClientSize();
    const wxSize size = ToDIP(wxSize(std::max(1, client.x - inset), std::max(1, client.y - inset)));
    if (!force && size == m_swatchSize)
        return;
    m_swatchSize = size;
    SetBitmap(MakeColorSwatchBundle(m_colour, std::max(1, size.x), std::max(1, size.y)));
    SetBitmapPosition(wxLEFT);
    ++m_renders;
}

void IconExplorerColorButton::PickColour()
{
    // The chooser edits a copy, so a cancelled or invalid answer leaves the button's colour as it
    // was.
    wxColour picked = m_colour;
    if (!chooser || !chooser(GetParent(), picked, m_caption) || !picked.IsOk())
        return;
    m_colour = m_opaqueOnly ? wxColour(picked.Red(), picked.Green(), picked.Blue(), wxALPHA_OPAQUE) : picked;
    UpdateSwatch(true);
    Refresh();
    if (m_onChanged)
        m_onChanged(m_colour);
    if (m_onRemember)
        m_onRemember(m_colour);
}

void IconExplorerColorButton::Remember(const ExplorerBatchSettings& settings, const std::string& key)
{
    // The present colour is the default: with nothing stored its red, green and blue come back,
    // and the change callback still runs.
    const wxString stored =
        settings.Store().GetString(key, wxString::Format(wxS("#%02X%02X%02X"), m_colour.Red(), m_colour.Green(),
                                                         m_colour.Blue()));
    wxColour parsed;
    if (parsed.Set(stored) && parsed.IsOk()) {
        m_colour = parsed;
        UpdateSwatch(true);
        if (m_onChanged)
            m_onChanged(m_colour);
    }
    // Bound last, so the colour just read is not written back. The handler keeps its own copies of
    // both arguments.
    m_onRemember = [settings, key](const wxColour& colour) {
        settings.Check(settings.Store().SetString(key, colour.GetAsString(wxC2S_CSS_SYNTAX)));
    };
}

}  // namespace sw
