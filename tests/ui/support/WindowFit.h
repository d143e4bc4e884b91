// Whether a shown window holds its texts: every label, button, check box,
// drop-down list and status field has room for its whole text, no control
// lies over a sibling or beyond the window it is in, and the window stays
// inside the screen's work area. Also picks the catalogue whose texts are
// widest in the interface font, for the windows to be checked in.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combo.h>
#include <wx/dcmemory.h>
#include <wx/listctrl.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/tglbtn.h>
#include <wx/toolbar.h>

namespace window_fit {

// A push button's label needs this much room beyond its text on either side
// before the theme's padding cuts it.
constexpr int kButtonTextRoom = 4;
// A pane's tool row may sit this far over its header's edge to line its
// icons up with the row's other controls; nothing of the icons is cut.
constexpr int kOverhangAllowed = 2;
// A check box's or radio button's best width ends this far past its text.
constexpr int kBoxRoomAfterText = 1;

// ---- the catalogues, read as plain text ------------------------------------

inline std::string Unescaped(const std::string& quoted)
{
    std::string out;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] != '\\' || i + 1 == quoted.size()) {
            out += quoted[i];
            continue;
        }
        const char next = quoted[++i];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
}

// The translations of a catalogue (msgstr of each entry, plural forms
// included), empty ones left out.
inline std::vector<std::string> Translations(const std::filesystem::path& catalogue)
{
    std::ifstream in(catalogue);
    std::vector<std::string> texts;
    std::string line;
    std::string current;
    bool inTranslation = false;
    const auto flush = [&] {
        if (inTranslation && !current.empty())
            texts.push_back(current);
        current.clear();
    };
    while (std::getline(in, line)) {
        if (line.rfind("msgstr", 0) == 0) {
            flush();
            inTranslation = true;
        } else if (line.rfind("msgid", 0) == 0 || line.rfind("#", 0) == 0 || line.empty()) {
            flush();
            inTranslation = false;
            continue;
        }
        const std::size_t open = line.find('"');
        const std::size_t close = line.rfind('"');
        if (inTranslation && open != std::string::npos && close > open)
            current += Unescaped(line.substr(open + 1, close - open - 1));
    }
    flush();
    return texts;
}

// The width of every line of every translation in the interface font, menu
// codes left out.
inline long TextWidth(const std::vector<std::string>& texts)
{
    wxBitmap bitmap(8, 8);
    wxMemoryDC dc(bitmap);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    long total = 0;
    for (const std::string& text : texts) {
        const wxString shown = wxStripMenuCodes(wxString::FromUTF8(text), wxStrip_Mnemonics);
        for (const wxString& line : wxSplit(shown, '\n', '\0'))
            total += dc.GetTextExtent(line).x;
    }
    return total;
}

// The name (file name without ".po") of the catalogue in `folder` whose
// texts are widest, the English one (`leaveOut`) not counted.
inline std::string WidestCatalogue(const std::filesystem::path& folder, const std::string& leaveOut = "en")
{
    std::string widest;
    long most = -1;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".po" || entry.path().stem() == leaveOut)
            continue;
        const long width = TextWidth(Translations(entry.path()));
        std::fprintf(stderr, "catalogue %s: %ld px\n", entry.path().stem().c_str(), width);
        if (width > most) {
            most = width;
            widest = entry.path().stem().string();
        }
    }
    return widest;
}

// ---- what a window shows ---------------------------------------------------

inline wxString RectText(const wxRect& r)
{
    return wxString::Format(wxS("(%d, %d) %d x %d"), r.x, r.y, r.width, r.height);
}

inline wxString Describe(wxWindow* window)
{
    wxString text;
    if (auto* control = wxDynamicCast(window, wxControl))
        text = control->GetLabelText();
    text.Replace(wxS("\n"), wxS(" "));
    if (text.length() > 40)
        text = text.Left(40) + wxS("...");
    return window->GetClassInfo()->GetClassName() + wxString(wxS(" \"")) + text + wxS("\" ") +
           RectText(window->GetScreenRect());
}

inline bool Scrolls(wxWindow* window) { return dynamic_cast<wxScrollHelperBase*>(window) != nullptr; }

// The widest line of the label in the control's own font, and the lines'
// height together.
inline wxSize LabelExtent(wxControl* control)
{
    wxSize size;
    const wxString label = control->GetLabelText();
    for (const wxString& line : wxSplit(label, '\n', '\0')) {
        const wxSize one = control->GetTextExtent(line.empty() ? wxString(wxS(" ")) : line);
        size.x = std::max(size.x, one.x);
        size.y += one.y;
    }
    return size;
}

// The texts the control cannot show whole.
inline void CheckText(wxWindow* window, std::vector<wxString>& faults)
{
    auto* control = wxDynamicCast(window, wxControl);
    if (!control || control->GetLabelText().empty())
        return;
    const wxSize size = control->GetSize();
    if (wxDynamicCast(window, wxStaticText) && !wxDynamicCast(window, wxStaticBox)) {
        // Lines lost count, not the leading of a script's taller font.
        const wxSize need = LabelExtent(control);
        const int lines = static_cast<int>(wxSplit(control->GetLabelText(), '\n', '\0').size());
        const bool linesLost = lines > 1 && size.y + need.y / lines / 2 < need.y;
        if (size.x + 1 < need.x || linesLost)
            faults.push_back(wxString::Format(wxS("text cut: %s needs %d x %d"), Describe(window), need.x, need.y));
    } else if (wxDynamicCast(window, wxCheckBox) || wxDynamicCast(window, wxRadioButton)) {
        // The toolkit's best width holds a little room after the text.
        const wxSize need = control->GetBestSize();
        if (size.x + kBoxRoomAfterText < need.x)
            faults.push_back(wxString::Format(wxS("box label cut: %s needs %d"), Describe(window), need.x));
    } else if (wxDynamicCast(window, wxButton) || wxDynamicCast(window, wxToggleButton)) {
        const wxSize need = LabelExtent(control);
        if (size.x < need.x + 2 * kButtonTextRoom)
            faults.push_back(wxString::Format(wxS("button label cut: %s needs %d"), Describe(window), need.x));
    } else if (!wxDynamicCast(window, wxStaticBox) && !wxDynamicCast(window, wxChoice) &&
               !wxDynamicCast(window, wxComboCtrl)) {
        // A control that draws its own label (a link, a pane's tab, the
        // installer's check box) asks for its text's room in its best width;
        // a row of tabs may give it less height than its best, never less
        // than its text's.
        const wxSize need(control->GetBestSize().x, LabelExtent(control).y);
        if (size.x + 1 < need.x || size.y < need.y)
            faults.push_back(wxString::Format(wxS("label cut: %s needs %d x %d"), Describe(window), need.x, need.y));
    }
}

// The text a drop-down list shows closed fits its field.
inline void CheckChoice(wxWindow* window, std::vector<wxString>& faults)
{
    if (auto* combo = wxDynamicCast(window, wxComboCtrl)) {
        const wxString text = combo->GetValue();
        const int need = combo->GetTextExtent(text).x;
        if (!text.empty() && need > combo->GetTextRect().width)
            faults.push_back(wxString::Format(wxS("list text cut: %s shows \"%s\", needs %d, has %d (best width %d)"),
                                              Describe(window), text, need, combo->GetTextRect().width,
                                              combo->GetBestSize().x));
    } else if (auto* choice = wxDynamicCast(window, wxChoice)) {
        const wxString text = choice->GetStringSelection();
        if (text.empty())
            return;
        int widest = 0;
        for (unsigned i = 0; i < choice->GetCount(); ++i)
            widest = std::max(widest, choice->GetTextExtent(choice->GetString(i)).x);
        // The arrow and the frame take what the best size holds beyond the
        // widest item.
        const int need = choice->GetTextExtent(text).x + choice->GetBestSize().x - widest;
        if (choice->GetSize().x + 1 < need)
            faults.push_back(
                wxString::Format(wxS("list text cut: %s shows \"%s\", needs %d"), Describe(window), text, need));
    }
}

// Each heading of a report list fits its column (the desktop draws a
// heading with room of its own on either side, as it does a cell).
inline constexpr int kHeadingRoom = 12;
inline void CheckListHeadings(wxWindow* window, std::vector<wxString>& faults)
{
    auto* list = wxDynamicCast(window, wxListCtrl);
    if (!list || !list->InReportView())
        return;
    for (int i = 0; i < list->GetColumnCount(); ++i) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        if (!list->GetColumn(i, column) || column.GetText().empty())
            continue;
        const int need = list->GetTextExtent(column.GetText()).x + kHeadingRoom;
        if (list->GetColumnWidth(i) < need)
            faults.push_back(wxString::Format(wxS("list heading cut: %s column %d \"%s\" needs %d, has %d"),
                                              Describe(window), i, column.GetText(), need, list->GetColumnWidth(i)));
    }
}

// Every status field shows its whole text.
inline void CheckStatusBar(wxStatusBar* bar, std::vector<wxString>& faults)
{
    if (!bar || !bar->IsShownOnScreen())
        return;
    for (int i = 0; i < bar->GetFieldsCount(); ++i) {
        const wxString text = bar->GetStatusText(i);
        wxRect field;
        if (text.empty() || !bar->GetFieldRect(i, field))
            continue;
        const int need = bar->GetTextExtent(text).x;
        if (bar->GetField(i).IsEllipsized() || need > field.width)
            faults.push_back(
                wxString::Format(wxS("status field %d cut: \"%s\" needs %d, has %d"), i, text, need, field.width));
    }
}

// Shown children of one parent that lie over each other, and children that
// reach beyond the parent's client area (unless the parent scrolls them).
// A static box is drawn around the controls inside it.
inline void CheckPlaces(wxWindow* parent, std::vector<wxString>& faults)
{
    std::vector<wxWindow*> shown;
    for (wxWindow* child : parent->GetChildren())
        if (!child->IsTopLevel() && child->IsShownOnScreen() && child->GetSize().x > 0 && child->GetSize().y > 0)
            shown.push_back(child);
    const wxRect client(wxPoint(0, 0), parent->GetClientSize());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const wxRect a = shown[i]->GetRect();
        // A frame's bars lie outside its client area.
        const bool bar = wxDynamicCast(shown[i], wxStatusBar) || wxDynamicCast(shown[i], wxToolBar) ||
                         wxDynamicCast(shown[i], wxMenuBar);
        if (!Scrolls(parent) && !bar && !wxRect(client).Inflate(kOverhangAllowed).Contains(a) &&
            !wxDynamicCast(parent, wxBookCtrlBase))
            faults.push_back(
                wxString::Format(wxS("beyond its window: %s in %s"), Describe(shown[i]), Describe(parent)));
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const wxRect b = shown[j]->GetRect();
            if (!a.Intersects(b))
                continue;
            const bool framed = (wxDynamicCast(shown[i], wxStaticBox) && a.Contains(b)) ||
                                (wxDynamicCast(shown[j], wxStaticBox) && b.Contains(a));
            if (!framed)
                faults.push_back(wxS("overlap: ") + Describe(shown[i]) + wxS(" and ") + Describe(shown[j]));
        }
    }
}

// Everything found wrong with the shown top-level window and what it holds.
inline std::vector<wxString> FitFaults(wxWindow* top)
{
    std::vector<wxString> faults;
    const wxRect area = wxDisplay(0u).GetClientArea();
    if (!area.Contains(top->GetScreenRect()))
        faults.push_back(wxS("larger than the screen or off it: ") + RectText(top->GetScreenRect()) +
                         wxS(" in a work area of ") + RectText(area));
    const auto walk = [&](const auto& self, wxWindow* window) -> void {
        CheckPlaces(window, faults);
        for (wxWindow* child : window->GetChildren()) {
            if (child->IsTopLevel() || !child->IsShownOnScreen())
                continue;
            CheckText(child, faults);
            CheckChoice(child, faults);
            CheckListHeadings(child, faults);
            if (auto* bar = wxDynamicCast(child, wxStatusBar))
                CheckStatusBar(bar, faults);
            self(self, child);
        }
    };
    walk(walk, top);
    return faults;
}

}  // namespace window_fit
