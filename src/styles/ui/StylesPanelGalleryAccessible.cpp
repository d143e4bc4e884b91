// What the saved-styles gallery tells screen readers: the gallery is a list
// and each saved style a list item, whose default action applies it.
#include <memory>
#include <string>
#include <vector>

#include <wx/scrolwin.h>
#include <wx/translation.h>

#include "styles/ui/StylesPanel.h"

#include "ui/FocusRing.h"

namespace swstylesui {

// Answers a screen reader's questions from the panel's live state and keeps nothing but a
// reference to the panel, which therefore has to outlive it. Child 0 is the gallery as a whole,
// and child n is the style at index n - 1. Requests to select or apply go through the same panel
// methods as mouse and keys, so both routes leave the same selection behind.
class StylesPanel::GalleryAccessible final : public swplatform::AccessibleAnswers {
public:
    explicit GalleryAccessible(StylesPanel& panel) : m_panel(panel) {}

    int ChildCount() override
    {
        const swstyles::StyleLibrary* library = m_panel.CurrentLibrary();
        return library ? static_cast<int>(library->styles.size()) : 0;
    }

    std::string Name(int child) override
    {
        if (child == 0)
            return wxString(_("Saved styles")).utf8_string();
        const swstyles::StyleLibrary* library = m_panel.CurrentLibrary();
        // IsStyle is false without a library, so the pointer is not followed when it is null.
        return IsStyle(child) ? library->styles[static_cast<std::size_t>(child - 1)].name : std::string();
    }

    std::string Description(int child) override
    {
        if (child == 0)
            return m_panel.m_galleryHelp.utf8_string();
        return m_panel.GetStyleDescription(child - 1).utf8_string();
    }

    swplatform::AccessibleRole Role(int child) override
    {
        return child == 0 ? swplatform::AccessibleRole::List : swplatform::AccessibleRole::ListItem;
    }

    swplatform::AccessibleState State(int child) override
    {
        swplatform::AccessibleState state;
        state.focusable = true;
        const bool focused = sw::HoldsKeyboardFocus(*m_panel.m_gallery);
        if (child == 0) {
            state.focused = focused;
            return state;
        }
        // A child number can be out of date once the library has shrunk; it then gets a blank
        // state.
        if (!IsStyle(child))
            return {};
        state.selectable = true;
        state.selected = child - 1 == m_panel.m_selectedIndex;
        // The keyboard focus belongs to the one gallery window, so the selected item reports it on
        // the window's behalf.
        state.focused = state.selected && focused;
        state.offScreen = !ClientCell(child).Intersects(wxRect(m_panel.m_gallery->GetClientSize()));
        return state;
    }

    swplatform::AccessibleRect ScreenRect(int child) override
    {
        // Stays empty for a child that does not exist.
        wxRect rect;
        if (child == 0)
            rect = m_panel.m_gallery->GetScreenRect();
        else if (IsStyle(child))
            rect = wxRect(m_panel.m_gallery->ClientToScreen(ClientCell(child).GetTopLeft()), ClientCell(child).GetSize());
        return {rect.x, rect.y, rect.width, rect.height};
    }

    std::string DefaultAction(int child) override
    {
        return IsStyle(child) ? wxString(_("Apply Complete Appearance")).utf8_string() : std::string();
    }

    bool DoDefaultAction(int child) override
    {
        if (!IsStyle(child))
            return false;
        // Selecting comes first because ApplySavedStyle is given no index.
        m_panel.SelectGalleryItem(child - 1, true);
        m_panel.ApplySavedStyle(0);
        return true;
    }

    bool Select(int child) override
    {
        if (!IsStyle(child))
            return false;
        if (!m_panel.m_gallery->HasFocus())
            m_panel.m_gallery->SetFocus();
        m_panel.SelectGalleryItem(child - 1, true);
        return true;
    }

    std::vector<int> Selections() override
    {
        // With nothing selected, -1 + 1 gives 0, which IsStyle rejects, so the list is empty.
        if (IsStyle(m_panel.m_selectedIndex + 1))
            return {m_panel.m_selectedIndex + 1};
        return {};
    }

    int ChildAt(int screenX, int screenY) override
    {
        // A miss is -1, so adding one turns it into child 0, the gallery itself.
        return m_panel.HitTestGallery(m_panel.m_gallery->ScreenToClient(wxPoint(screenX, screenY))) + 1;
    }

private:
    bool IsStyle(int child) const
    {
        const swstyles::StyleLibrary* library = m_panel.CurrentLibrary();
        return library && child >= 1 && child <= static_cast<int>(library->styles.size());
    }

    // The cell at the current scroll position, in the gallery's client
    // coordinates.
    wxRect ClientCell(int child) const
    {
        // GalleryCellRect ignores scrolling, so the position is shifted here before it is compared
        // with the window or turned into screen coordinates.
        const wxRect cell = m_panel.GalleryCellRect(child - 1);
        return wxRect(m_panel.m_gallery->CalcScrolledPosition(cell.GetTopLeft()), cell.GetSize());
    }

    StylesPanel& m_panel;
};

// The gallery window has to exist by now, since it is dereferenced. Until this has run,
// SelectGalleryItem finds no reader and skips its notices.
void StylesPanel::InstallGalleryScreenReader()
{
    m_galleryScreenReader =
        std::make_unique<swplatform::AccessibleWindow>(*m_gallery, std::make_unique<GalleryAccessible>(*this));
}

}  // namespace swstylesui
