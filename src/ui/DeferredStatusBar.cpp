#include "ui/DeferredStatusBar.h"

#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/intl.h>
#include <wx/toplevel.h>

#include "platform/ui/AccessibleWindow.h"

namespace sw {

namespace {

// The bar as one read-only text: its fields' texts, one line each, also
// its description. It lists no items of its own, so that the controls the
// bar holds (the zoom field) stay on the bus as its children.
class StatusBarAnswers final : public swplatform::DescribedAnswers {
public:
    explicit StatusBarAnswers(wxStatusBar& bar) : DescribedAnswers(bar), m_bar(bar) {}

    void Describe(std::vector<swplatform::AccessibleItem>& items) override
    {
        swplatform::AccessibleItem& self = items.emplace_back();
        self.role = swplatform::AccessibleRole::StatusBar;
        self.name = _("Status bar").utf8_string();
        self.description = Text();
        self.state.readOnly = true;
    }
    bool Act(int, int) override { return false; }
    std::string Text() override
    {
        std::string all;
        for (int field = 0; field < m_bar.GetFieldsCount(); ++field) {
            wxString fieldText = m_bar.GetStatusText(field);
            fieldText.Trim().Trim(false);
            const std::string text = fieldText.utf8_string();
            if (!text.empty())
                all += (all.empty() ? "" : "\n") + text;
        }
        return all;
    }

private:
    wxStatusBar& m_bar;
};

}  // namespace

DeferredStatusBar::DeferredStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name),
      m_screenReader(std::make_unique<swplatform::AccessibleWindow>(*this, std::make_unique<StatusBarAnswers>(*this)))
{
}

DeferredStatusBar::~DeferredStatusBar() = default;

void DeferredStatusBar::SetStatusTextAtNextPaint(const wxString& text, int field)
{
    m_atNextPaint = true;
    SetStatusText(text, field);
    m_atNextPaint = false;
}

void DeferredStatusBar::SetOutcomeText(const wxString& text, int field)
{
    SetStatusText(text, field);
    if (field < 0 || field >= GetFieldsCount())
        return;
    // Where the field's text lies in the bar's text, in characters: the
    // fields with text before it, each followed by a line break.
    int offset = 0;
    for (int before = 0; before < field; ++before) {
        wxString earlier = GetStatusText(before);
        earlier.Trim().Trim(false);
        if (!earlier.empty())
            offset += static_cast<int>(earlier.length()) + 1;
    }
    wxString shown = GetStatusText(field);
    shown.Trim().Trim(false);
    m_screenReader->TextInserted(offset, static_cast<int>(shown.length()));
}

void ShowOutcomeLine(wxWindow& window, const wxString& text)
{
    auto* frame = wxDynamicCast(wxGetTopLevelParent(&window), wxFrame);
    wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    if (bar == nullptr)
        return;
    if (auto* deferred = dynamic_cast<DeferredStatusBar*>(bar))
        deferred->SetOutcomeText(text, 0);
    else
        bar->SetStatusText(text, 0);
}

void DeferredStatusBar::DoUpdateStatusText(int number)
{
    if (!m_atNextPaint) {
        wxStatusBar::DoUpdateStatusText(number);
        return;
    }
    wxRect rect;
    if (GetFieldRect(number, rect))
        RefreshRect(rect);
}

}  // namespace sw
