// Screen readers for owner-drawn controls. A control that paints its own
// items (a grid of thumbnails, a strip of icons, a gallery of styles) has no
// native children the desktop's accessibility bus could describe; it hands an
// AccessibleAnswers to an AccessibleWindow, which gives the control's native
// widget an accessibility object whose children are the control's items.
//
// Callers may rely on: child 0 is the control itself and child i its item
// i - 1, as in every answer below; the answers are asked on the window's
// thread only, and never after the AccessibleWindow is gone; a default
// action a client asks for runs later on the event loop, never inside the
// client's request, and only while the item still stands where the client
// found it (a list changed since then answers no action).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class wxWindow;

namespace swplatform {

// The control itself is a list (of its items) or a push button (with no
// items and a default action of its own).
enum class AccessibleRole : std::uint8_t { List, ListItem, OutlineItem, PushButton };

struct AccessibleState {
    bool focusable = false;
    bool focused = false;
    bool selectable = false;
    bool selected = false;
    bool multiSelectable = false;
    bool offScreen = false;
    bool unavailable = false;
};

struct AccessibleRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Texts are UTF-8. An empty default action means the child has none.
class AccessibleAnswers {
public:
    virtual ~AccessibleAnswers() = default;
    virtual int ChildCount() = 0;
    virtual std::string Name(int child) = 0;
    virtual std::string Description(int child) = 0;
    virtual AccessibleRole Role(int child) = 0;
    virtual AccessibleState State(int child) = 0;
    // In screen coordinates.
    virtual AccessibleRect ScreenRect(int child) = 0;
    virtual std::string DefaultAction(int child) = 0;
    virtual bool DoDefaultAction(int child) = 0;
    // Makes the child the selection and the keyboard focus item.
    virtual bool Select(int child) = 0;
    // The selected children, in list order.
    virtual std::vector<int> Selections() = 0;
    // The child at a screen point, 0 for none.
    virtual int ChildAt(int screenX, int screenY) = 0;
};

class AccessibleWindow {
public:
    // Installs the object on the window's native widget; the window must
    // outlive this object (make it a member of the window).
    AccessibleWindow(wxWindow& window, std::unique_ptr<AccessibleAnswers> answers);
    ~AccessibleWindow();
    AccessibleWindow(const AccessibleWindow&) = delete;
    AccessibleWindow& operator=(const AccessibleWindow&) = delete;

    // The items were replaced, added, removed or renamed: the objects a
    // client holds for the old items go defunct.
    void ChildrenChanged();
    // The selection changed; the selected items' states are announced.
    void SelectionChanged();
    // The keyboard focus item moved to this child (0: the control itself).
    void FocusMoved(int child);

    AccessibleAnswers& Answers() { return *m_answers; }

    struct Native;

private:
    std::unique_ptr<AccessibleAnswers> m_answers;
    Native* m_native = nullptr;
};

}  // namespace swplatform
