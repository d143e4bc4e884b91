// A status bar whose texts that describe the window's state may wait for the
// window's next frame. The toolkit's bar repaints a changed field at once, so
// that a text set before a long step still shows; a text that only follows
// the document (its size, the hint beside it) needs no paint of its own, and
// a document change that sets several would draw the bar once for each before
// the canvas shows the change.
//
// A screen reader reads the bar as one status bar named "Status bar" whose
// text (and description) is its fields' texts. A line that tells the outcome
// of what the person asked for (a batch's report, an export's count) is told
// to the reader once as it shows; help and hover lines only show.
#pragma once

#include <memory>

#include <wx/statusbr.h>

namespace swplatform {
class AccessibleWindow;
}

namespace sw {

class DeferredStatusBar : public wxStatusBar {
public:
    DeferredStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name);
    ~DeferredStatusBar() override;

    // Sets the field's text; the bar shows it with the window's next paint.
    void SetStatusTextAtNextPaint(const wxString& text, int field);
    // Shows the outcome line in the field at once and tells the reader.
    void SetOutcomeText(const wxString& text, int field = 0);

protected:
    void DoUpdateStatusText(int number) override;

private:
    bool m_atNextPaint = false;
    std::unique_ptr<swplatform::AccessibleWindow> m_screenReader;
};

// Shows an outcome line in the first field of the status bar of `window`'s
// frame (SetOutcomeText); nothing without a bar.
void ShowOutcomeLine(wxWindow& window, const wxString& text);

}  // namespace sw
