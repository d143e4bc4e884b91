// Screen readers for owner-drawn controls. A control that paints its own
// items (a grid of thumbnails, a strip of icons, a gallery of styles) has no
// native children the desktop's accessibility bus could describe; it hands an
// AccessibleAnswers to an AccessibleWindow, which gives the control's native
// widget an accessibility object whose children are the control's items.
//
// Callers may rely on: child 0 is the control itself and child i its item
// i - 1, as in every answer below; the answers are asked on the window's
// thread only, never once the window or one of its parents has begun to be
// destroyed, and never while or after the AccessibleWindow goes (what a
// client asks then is answered from what it was last told); a default
// action a client asks for runs later on the event loop, never inside the
// client's request, and only while the item still stands where the client
// found it (a list changed since then answers no action); a control without
// items keeps its widget's own children (the pop-ups of a canvas).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class wxIdleEvent;
class wxMenu;
class wxWindow;

namespace swplatform {

// The control itself is a list (of its items), a tool bar (of its buttons),
// a tree (of its rows), or one control with no items of its own.
enum class AccessibleRole : std::uint8_t {
    List,
    ListItem,
    OutlineItem,
    PushButton,
    ToggleButton,
    CheckBox,
    ComboBox,
    ToolBar,
    Tree,
    PageTab,
    // A row of page tabs, its items the tabs.
    PageTabList,
    Canvas,
    // Read-only text: the control's Text() is its content.
    Text,
    // A window's status bar: read-only text as Text is, by the role a
    // reader's status-bar command looks for.
    StatusBar,
    Link,
    // A control with a value: the control's Value() answers it.
    Slider,
    ProgressBar,
    // A window that holds others (its items follow its own children).
    Panel,
    // The title of a part of a window (a pane's caption).
    Heading,
    // A message that shows by itself for a while: its name is its text.
    Notification,
};

struct AccessibleState {
    bool focusable = false;
    bool focused = false;
    bool selectable = false;
    bool selected = false;
    bool multiSelectable = false;
    bool offScreen = false;
    bool unavailable = false;
    bool checkable = false;
    bool checked = false;
    bool pressed = false;
    bool expandable = false;
    bool expanded = false;
    bool readOnly = false;
};

// A value in [minimum, maximum]; `text` says it as a reader should ("214
// degrees"), empty for the number alone. A step of 0 means any value.
struct AccessibleValue {
    double current = 0;
    double minimum = 0;
    double maximum = 0;
    double step = 0;
    std::string text;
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
    // A child with more than its default action lists them all, the default
    // first; DoAction runs the one at `index` of that list.
    virtual std::vector<std::string> Actions(int child);
    virtual bool DoAction(int child, int index);
    // The content of a control of role Text.
    virtual std::string Text() { return {}; }
    // The value of a control of role Slider or ProgressBar; false for none.
    virtual bool Value(AccessibleValue& /*value*/) { return false; }
    // Sets the value as a user would (the control reports the change as a
    // drag does); false when the control takes none.
    virtual bool SetValue(double /*value*/) { return false; }
    // The control may have changed since the last answer (the event loop
    // fell idle, or an action ran).
    virtual void Invalidate() {}
    // The items come after the widget's own child windows instead of taking
    // their place: for a window that draws parts of its own (captions,
    // buttons) between the child windows it holds.
    virtual bool ItemsFollowOwnChildren() { return false; }
};

// Answers from one description of the control and all its items, made
// once per turn of the event loop: for controls whose items are few.
struct AccessibleItem {
    AccessibleRole role = AccessibleRole::PushButton;
    std::string name;
    std::string description;
    // The first is the default action.
    std::vector<std::string> actions;
    AccessibleState state;
    // The control's value (items[0] only).
    std::optional<AccessibleValue> value;
    // In screen coordinates; the control's own rectangle is its window's.
    AccessibleRect rect;
};

class DescribedAnswers : public AccessibleAnswers {
public:
    explicit DescribedAnswers(wxWindow& window) : m_window(window) {}
    // items[0] is the control, items[i] its item i - 1.
    virtual void Describe(std::vector<AccessibleItem>& items) = 0;
    // Runs action `index` of the child's list; false when it is not there.
    virtual bool Act(int child, int index) = 0;
    // Sets the control's value; false when it takes none.
    virtual bool ChangeValue(double /*value*/) { return false; }
    // A control of many items may describe them one at a time, each when a
    // reader first asks for it: it answers its item count here (Describe is
    // then never called) and describes child n (0: the control) in
    // DescribeItem. -1, the default, describes all at once through Describe.
    virtual int DescribedItemCount() { return -1; }
    virtual void DescribeItem(int /*child*/, AccessibleItem& /*item*/) {}

    int ChildCount() override;
    std::string Name(int child) override;
    std::string Description(int child) override;
    AccessibleRole Role(int child) override;
    AccessibleState State(int child) override;
    AccessibleRect ScreenRect(int child) override;
    std::string DefaultAction(int child) override;
    bool DoDefaultAction(int child) override { return Act(child, 0); }
    bool Select(int child) override;
    std::vector<int> Selections() override;
    int ChildAt(int screenX, int screenY) override;
    std::vector<std::string> Actions(int child) override;
    bool DoAction(int child, int index) override { return Act(child, index); }
    void Invalidate() override { m_described = false; }
    bool Value(AccessibleValue& value) override;
    bool SetValue(double value) override { return ChangeValue(value); }

    // An item's rectangle from the window's client coordinates.
    AccessibleRect ScreenRectOf(int x, int y, int width, int height) const;

protected:
    wxWindow& m_window;

private:
    const std::vector<AccessibleItem>& Items();
    AccessibleItem ItemAt(int child);
    // The items described so far, when described one at a time.
    const AccessibleItem& ItemDescribed(int child);
    std::vector<AccessibleItem> m_items;
    std::unordered_map<int, AccessibleItem> m_itemsDescribed;
    bool m_described = false;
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
    // The control's text (a text or status bar role) took `length`
    // characters at `offset`: the bus is told of the insertion once, which
    // a reader speaks. A client that never asked about the control hears
    // nothing, as of the other changes.
    void TextInserted(int offset, int length);

    AccessibleAnswers& Answers() { return *m_answers; }

    // Tells the bus what changed since it last asked: names, descriptions
    // and states of the control and of the items a client holds, and the
    // number of items. Runs by itself a few times a second from the first
    // question of a client on, while the window is on screen.
    void AnnounceChanges();
    // Called by the first question of a client.
    void StartAnnouncing();

    struct Native;

    class AnnounceTimer;

private:
    void OnIdle(wxIdleEvent& event);

    std::unique_ptr<AccessibleAnswers> m_answers;
    Native* m_native = nullptr;
    wxWindow* m_window = nullptr;
    std::unique_ptr<AnnounceTimer> m_timer;
};

// Gives a window that this code does not own an accessibility object; it
// lives as long as the window.
void AttachAccessible(wxWindow& window, std::unique_ptr<AccessibleAnswers> answers);

// One control without items that this code does not own: its role, a name
// made when asked (UTF-8), the window's tool tip as its description, and
// an action when `run` is given.
void MakeAccessibleControl(wxWindow& window, AccessibleRole role, std::function<std::string()> name,
                           std::string action = {}, std::function<void()> run = {});

// The value of a number field that the program builds around a toolkit
// text field; asked on the window's thread only.
class NumberAnswers {
public:
    virtual ~NumberAnswers() = default;
    virtual bool Value(AccessibleValue& value) = 0;
    // Takes the value as typing it and confirming would.
    virtual void SetValue(double value) = 0;
};

// The toolkit's text field `field` is read as a spin button whose value,
// range and step `answers` give; its text stays readable and editable as
// before. The answers are held weakly: the field's owner keeps them and
// lets them go before it goes.
void MakeSpinButton(wxWindow& field, std::weak_ptr<NumberAnswers> answers);
// Answers from two functions: `value` fills in the value (false for none),
// `set` takes a new one.
std::shared_ptr<NumberAnswers> NumberFrom(std::function<bool(AccessibleValue&)> value,
                                          std::function<void(double)> set);
// The value of such a field changed: a reader is told.
void AnnounceNumberChanged(wxWindow& field);

// For controls the toolkit draws: the accessible name a screen reader says
// (UTF-8), and a field named by its label, which it is labelled by.
void SetAccessibleName(wxWindow& window, const std::string& name);
void SetAccessibleDescription(wxWindow& window, const std::string& description);
void SetAccessibleLabel(wxWindow& field, wxWindow& label);
// The name a screen reader reads for the window now (UTF-8; empty for none),
// and the description it reads after it.
std::string AccessibleName(wxWindow& window);
std::string AccessibleDescription(wxWindow& window);
// Ties a dialog's label to the field it names, for the keyboard and for a
// reader alike: the label's mnemonic moves the focus into `field`, and
// `field` is labelled by the label and by no other, named by the label's
// text unless it has a name of its own. A null `field` unties the label
// from whatever the toolkit tied it to (the toolkit ties a label to the
// next window made after it, whichever that is). `label` is a static text
// or the caption of a framed group.
void TieLabel(wxWindow& label, wxWindow* field);
// The window is labelled by `label` too (a frame around a tied field).
void RelateToLabel(wxWindow& window, wxWindow& label);
// Unties from the window the labels the toolkit tied to it (a check box
// made after a unit's label is labelled by that unit); the relations the
// program set stay. A check box, a radio button or a framed group is
// labelled by its own text.
void UntieToolkitLabels(wxWindow& window);
// The window's tool tip as its name, for a button that shows only a picture.
void NameByToolTip(wxWindow& window);
// A pop-up window takes the keys through its grab but the desktop never
// makes it the active window, so the toolkit reports none of its controls
// as focused. Tells the pop-up it holds the keyboard (`held`) or no longer
// does, so that its focused control is the one the bus reports.
void TellPopupFocus(wxWindow& popup, bool held);
// Gives the keyboard to `target` once a pop-up that held it has closed.
// The window under a pop-up never lost the focus on the desktop, so when
// the toolkit's focus is still on `target` neither the program nor the bus
// would hear it come back: both are told as when it takes the focus.
void GiveFocusBack(wxWindow& target);
// Tells the bus that the pop-up's focused control has the focus before the
// pop-up holds the keyboard (TellPopupFocus), for a reader to hear where
// the keys go from the moment it opens. Only the control and the bus learn
// of it: the pop-up's window and the program's focus events stay as they
// were, for the toolkit would take the first click into a pop-up told so
// for the focus leaving it. TellPopupFocus(popup, false) takes it back.
void AnnouncePopupFocus(wxWindow& popup);

// A pop-up that shows a message by itself for a while (it takes no focus):
// the bus reads the pop-up as a notification named by `text` (UTF-8) and is
// told each time it shows it. Call after showing the pop-up.
void AnnounceNotification(wxWindow& popup, const std::string& text);

// A top-level window that is a dialog is read as one: with `message`
// empty, role dialog; else an alert (a question or a notice the program
// asks), its message (UTF-8) the description a reader speaks after the
// title.
void MarkDialogWindow(wxWindow& window, const std::string& message = {});

// A pop-up menu is read by `name` (UTF-8): the menu and the window it
// shows in, for a reader to say what the menu is for as it opens.
void NamePopupMenu(wxMenu& menu, const std::string& name);

// The field is described by `label` (a unit, or a note after the field):
// its description is its own, if it has one, followed by the label's
// text, kept as the label's text changes. Tying it again to the same
// label does nothing more.
void DescribeByLabel(wxWindow& field, wxWindow& label);

// The text of a label or a menu item as a name: no mnemonic marks, no
// accelerator after a tab, no trailing colon.
std::string AccessibleNameFromLabel(const std::string& label);

}  // namespace swplatform
