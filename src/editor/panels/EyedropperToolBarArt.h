// The one-button tool bar that starts the colours panel's screen
// eyedropper: its art (a plain background that blends into the panel; the
// focus mark is the shared tool-bar art's) and what it answers to an
// accessibility client.
#pragma once

#include <cstdint>
#include <memory>

#include <wx/string.h>

#include "platform/ui/AccessibleWindow.h"
#include "ui/QuorvelToolBarArtProvider.h"

class wxAuiToolBar;

namespace sw {

class EyedropperToolBarArt : public QuorvelToolBarArtProvider {
public:
    wxAuiToolBarArt* Clone() override;
    void DrawPlainBackground(wxDC& dc, wxWindow* wnd, const wxRect& rect) override;
};

// The tool bar presented as one push button. The toolkit here offers no
// accessibility objects to install, so these answers stand as plain calls:
// child 0 is the tool bar itself, any other child id is refused.
class EyedropperAccessible {
public:
    enum class Answer { Ok, False, InvalidArgument };
    enum class Role { PushButton };
    static constexpr std::uint32_t kStateFocusable = 0x1;
    static constexpr std::uint32_t kStateFocused = 0x2;
    static constexpr std::uint32_t kStateUnavailable = 0x4;
    static constexpr std::uint32_t kStateInvisible = 0x8;
    static constexpr std::uint32_t kStateOffscreen = 0x10;

    explicit EyedropperAccessible(wxAuiToolBar* toolBar) : m_toolBar(toolBar) {}

    Answer GetName(int child, wxString* name) const;
    Answer GetChildCount(int* count) const;
    // Queues the click of the button (so the eyedropper starts after the
    // caller has returned); refused while the bar is disabled or unshown.
    Answer DoDefaultAction(int child) const;
    Answer GetDefaultAction(int child, wxString* action) const;
    Answer GetHelpText(int child, wxString* help) const;
    Answer GetRole(int child, Role* role) const;
    Answer GetState(int child, std::uint32_t* state) const;

private:
    wxAuiToolBar* m_toolBar;
};

// The answers above in the words of the platform's accessibility layer.
std::unique_ptr<swplatform::AccessibleAnswers> MakeEyedropperScreenReaderAnswers(const EyedropperAccessible& answers,
                                                                                 wxAuiToolBar* toolBar);

}  // namespace sw
