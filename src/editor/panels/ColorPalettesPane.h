// The docked "ColorPalettes" pane: three hand-painted tabs, Palettes, Colors
// and Styles, over a book of the three pages. The chosen tab is remembered
// across runs under Persistent_Options/ColorPanel/V1/ActivePage.
#pragma once

#include <functional>
#include <memory>

#include <wx/control.h>
#include <wx/panel.h>

class wxSimplebook;

namespace swplatform {
class AccessibleWindow;
}

namespace sw {

class ColorPalettesPanel;
class ColorsPanel;
class SidePanelHost;

inline constexpr const char* kActiveColourPageKey = "Persistent_Options/ColorPanel/V1/ActivePage";

// The stored text of a page and back: "Colors" (exactly) is 1, "Styles" 2,
// anything else 0.
int ColourPageFromSetting(const std::string& text);
const char* ColourPageSetting(int page);

class ColorPalettesPane : public wxPanel {
public:
    class TabButton : public wxControl {
    public:
        TabButton(wxWindow* parent, const wxString& label, std::function<void()> action);
        ~TabButton() override;

        bool IsSelected() const { return m_selected; }
        bool IsPressed() const { return m_pressed; }
        void SetSelected(bool selected);
        const wxString& DisplayText() const { return m_display; }
        // What a click does.
        void Press() { m_action(); }
        // The tab's minimum size follows its font.
        bool SetFont(const wxFont& font) override;

    private:
        // The minimum size that holds the display text in the font in force.
        void TakeTextRoom();
        void OnPaint(wxPaintEvent& event);
        void OnEnter(wxMouseEvent& event);
        void OnLeave(wxMouseEvent& event);
        void OnLeftDown(wxMouseEvent& event);
        void OnLeftUp(wxMouseEvent& event);
        void OnKeyDown(wxKeyEvent& event);

        wxString m_display;
        std::function<void()> m_action;
        bool m_selected = false;
        bool m_hovered = false;
        bool m_pressed = false;
        std::unique_ptr<swplatform::AccessibleWindow> m_screenReader;
    };

    // Makes the Styles page with the book as parent; null gives a
    // placeholder page. The page is made when it is first shown or asked
    // for (EnsureStylesPage), not with the pane: most starts never show it.
    using PageFactory = std::function<wxWindow*(wxWindow* parent)>;

    ColorPalettesPane(wxWindow* parent, std::shared_ptr<SidePanelHost> host, PageFactory stylesPage,
                      std::function<void()> stylesShown = {});

    void SelectPage(int page, bool remember);
    int ActivePage() const { return m_activePage; }

    ColorPalettesPanel* PalettesPanel() const { return m_palettes; }
    ColorsPanel* GetColorsPanel() const { return m_colors; }
    // The Styles page as it is now: the placeholder until it is made.
    wxWindow* StylesPage() const { return m_styles; }
    // Makes the Styles page now if it is not made yet; the page, or the
    // placeholder when the factory gives none.
    wxWindow* EnsureStylesPage();
    TabButton* Tab(int page) const { return m_tabs[page]; }
    wxPanel* TabBar() const { return m_tabBar; }

private:
    wxPanel* m_tabBar = nullptr;
    wxSimplebook* m_book = nullptr;
    ColorPalettesPanel* m_palettes = nullptr;
    ColorsPanel* m_colors = nullptr;
    wxWindow* m_styles = nullptr;
    PageFactory m_stylesFactory;
    bool m_stylesMade = false;
    TabButton* m_tabs[3] = {};
    int m_activePage = 0;
    std::function<void()> m_stylesShown;
};

}  // namespace sw
