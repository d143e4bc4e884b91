#include "installer/ui/DocumentView.h"

#include <string>
#include <utility>

#include <wx/html/htmlcell.h>
#include <wx/html/winpars.h>
#include <wx/dcclient.h>

#include "common/text/LineBreaks.h"
#include "ui/FocusRing.h"

namespace swinstall {

namespace {

// A word whose line may, or may not, end before it, as the text's rules say
// rather than by the spaces around it.
class BreakableWord : public wxHtmlWordCell {
public:
    BreakableWord(const wxString& word, const wxDC& dc, bool mayBreakBefore)
        : wxHtmlWordCell(word, dc), m_mayBreakBefore(mayBreakBefore)
    {
    }
    bool IsLinebreakAllowed() const override { return m_mayBreakBefore; }

private:
    bool m_mayBreakBefore;
};

std::u32string ToCodePoints(const wxString& text)
{
    std::u32string out;
    for (wxString::const_iterator at = text.begin(); at != text.end(); ++at)
        out += static_cast<char32_t>((*at).GetValue());
    return out;
}

wxString FromCodePoints(const std::u32string& text)
{
    wxString out;
    for (const char32_t c : text)
        out += wxUniChar(static_cast<wxUint32>(c));
    return out;
}

class BreakingParser : public wxHtmlWinParser {
public:
    explicit BreakingParser(wxHtmlWindowInterface* window) : wxHtmlWinParser(window) {}

    void InitParser(const wxString& source) override
    {
        wxHtmlWinParser::InitParser(source);
        m_last = 0;
    }

protected:
    // Every run of text is cut here, Latin ones too: a word the toolkit
    // placed itself would be joined to a piece placed here by the spaces it
    // sees, not by the rules.
    void AddText(const wxString& text) override
    {
        if (GetWhitespaceMode() != Whitespace_Normal) {
            wxHtmlWinParser::AddText(text);
            m_last = 0;
            return;
        }
        const sw::BrokenText broken = sw::BreakIntoLinePieces(ToCodePoints(text), m_last);
        for (std::size_t i = 0; i < broken.pieces.size(); ++i) {
            auto* word = new BreakableWord(FromCodePoints(broken.pieces[i]), *GetDC(), i > 0 || broken.firstMayBreak);
            ApplyStateToCell(word);
            GetContainer()->InsertCell(word);
        }
        if (!broken.pieces.empty())
            m_last = broken.pieces.back().back();
    }

private:
    char32_t m_last = 0;
};

}  // namespace

DocumentView::DocumentView(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style)
    : wxHtmlWindow(parent, id, position, size, style)
{
    // The view's own parser, with its handlers and file system, replaced
    // before any page is set.
    auto* parser = new BreakingParser(this);
    parser->SetFS(m_FS);
    delete m_Parser;
    m_Parser = parser;
    Bind(wxEVT_PAINT, &DocumentView::PaintWithFocusRing, this);
    sw::RepaintWhenFocusMoves(*this);
}

void DocumentView::PaintWithFocusRing(wxPaintEvent& event)
{
    wxHtmlWindow::OnPaint(event);
    if (!sw::HoldsKeyboardFocus(*this))
        return;
    wxPaintDC dc(this);
    sw::DrawFocusRing(*this, dc, wxRect(GetClientSize()), GetBackgroundColour());
}

}  // namespace swinstall
