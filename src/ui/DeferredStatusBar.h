// A status bar whose texts that describe the window's state may wait for the
// window's next frame. The toolkit's bar repaints a changed field at once, so
// that a text set before a long step still shows; a text that only follows
// the document (its size, the hint beside it) needs no paint of its own, and
// a document change that sets several would draw the bar once for each before
// the canvas shows the change.
//
// A screen reader reads the bar as one text named "Status bar" whose
// content (and description) is its fields' texts.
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

protected:
    void DoUpdateStatusText(int number) override;

private:
    bool m_atNextPaint = false;
    std::unique_ptr<swplatform::AccessibleWindow> m_screenReader;
};

}  // namespace sw
