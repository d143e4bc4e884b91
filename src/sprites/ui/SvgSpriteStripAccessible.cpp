/*
 * Answers assistive technology's questions about the icon strip by child number: 0 is the strip
 * itself, and child n is item n - 1. SvgSpriteStripAccessible keeps no copy of the items; its
 * methods check the child number and read the strip's present state for each call.
 * StripScreenReaderAnswers passes the platform's calls on to those methods and converts what they
 * return into the platform's types. Actions run the other way, ending in the strip's
 * RequestSelection.
 */
#include "sprites/ui/SvgSpriteStripAccessible.h"

#include <climits>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <wx/intl.h>
#include <wx/window.h>

#include "sprites/ui/SvgSpriteStrip.h"
#include "ui/FocusRing.h"

namespace sw {

// The upper bound is inclusive because items are numbered from 1: with 3 items, 0 to 3 are valid
// and 4 is not. An empty strip still has child 0, so callers that need an item refuse 0
// themselves.
bool SvgSpriteStripAccessible::ValidChild(int child) const
{
    return child >= 0 && static_cast<std::size_t>(child) <= m_strip.GetCount();
}

StripAccessResult SvgSpriteStripAccessible::GetLocation(int child, wxRect* screenRect) const
{
    if (!ValidChild(child) || screenRect == nullptr)
        return StripAccessResult::InvalidArgument;
    // Both rectangles are in client coordinates here, so an item's position already reflects the
    // scrolling.
    wxRect r = child == 0 ? wxRect(wxPoint(0, 0), m_strip.GetClientSize())
                          : m_strip.GetItemClientRect(static_cast<std::size_t>(child - 1));
    // Only the position is converted; width and height stay as they are.
    r.SetPosition(m_strip.ClientToScreen(r.GetPosition()));
    *screenRect = r;
    return StripAccessResult::Ok;
}

StripAccessResult SvgSpriteStripAccessible::GetName(int child, wxString* name) const
{
    if (!ValidChild(child) || name == nullptr)
        return StripAccessResult::InvalidArgument;
    *name = child == 0 ? m_strip.GetName() : m_strip.GetItemLabel(static_cast<std::size_t>(child - 1));
    return StripAccessResult::Ok;
}

// Child numbers are ints, so a count above INT_MAX is capped instead of wrapping to a negative
// value in the cast.
StripAccessResult SvgSpriteStripAccessible::GetChildCount(int* count) const
{
    if (count == nullptr)
        return StripAccessResult::InvalidArgument;
    *count = m_strip.GetCount() > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(m_strip.GetCount());
    return StripAccessResult::Ok;
}

// Items are plain numbered children without an accessible object of their own, hence isObject is
// false. Child 0 is refused because the strip is not its own child.
StripAccessResult SvgSpriteStripAccessible::GetChild(int child, bool* isObject) const
{
    if (!ValidChild(child) || child == 0 || isObject == nullptr)
        return StripAccessResult::InvalidArgument;
    *isObject = false;
    return StripAccessResult::Ok;
}

StripAccessResult SvgSpriteStripAccessible::DoDefaultAction(int child)
{
    if (!ValidChild(child) || child == 0)
        return StripAccessResult::InvalidArgument;
    if (wxWindow::FindFocus() != &m_strip)
        m_strip.SetFocus();
    // Ok means the request was made, not that the selection has changed: with a selection handler
    // installed, the strip waits for SetSelection.
    m_strip.RequestSelection(static_cast<std::size_t>(child - 1), true);
    return StripAccessResult::Ok;
}

StripAccessResult SvgSpriteStripAccessible::GetDefaultAction(int child, wxString* action) const
{
    if (!ValidChild(child) || action == nullptr)
        return StripAccessResult::InvalidArgument;
    *action = child == 0 ? wxString() : wxString(_("Select icon"));
    return StripAccessResult::Ok;
}

StripAccessResult SvgSpriteStripAccessible::GetDescription(int child, wxString* description) const
{
    if (!ValidChild(child) || description == nullptr)
        return StripAccessResult::InvalidArgument;
    *description = child == 0 ? wxString() : m_strip.GetItemDescription(static_cast<std::size_t>(child - 1));
    // False tells "nothing to describe" apart from a bad argument. Child 0 always ends here, as
    // does an item with an empty description.
    return description->empty() ? StripAccessResult::False : StripAccessResult::Ok;
}

StripAccessResult SvgSpriteStripAccessible::GetRole(int child, StripAccessRole* role) const
{
    if (!ValidChild(child) || role == nullptr)
        return StripAccessResult::InvalidArgument;
    *role = child == 0 ? StripAccessRole::List : StripAccessRole::ListItem;
    return StripAccessResult::Ok;
}

StripAccessResult SvgSpriteStripAccessible::GetState(int child, unsigned* state) const
{
    if (!ValidChild(child) || state == nullptr)
        return StripAccessResult::InvalidArgument;
    unsigned bits = kStripStateFocusable;
    if (!m_strip.IsEnabled())
        bits |= kStripStateUnavailable;
    if (!m_strip.IsShownOnScreen())
        bits |= kStripStateInvisible;
    // Focus belongs to the window, so it is reported on child 0 and also on the selected item, if
    // there is one.
    const bool focused = sw::HoldsKeyboardFocus(m_strip);
    if (child == 0) {
        if (focused)
            bits |= kStripStateFocused;
    } else {
        const std::size_t index = static_cast<std::size_t>(child - 1);
        bits |= kStripStateSelectable;
        // Without a selection GetSelection returns kNone, which equals no valid index, so no item
        // is marked selected or focused.
        if (index == m_strip.GetSelection()) {
            bits |= kStripStateSelected;
            if (focused)
                bits |= kStripStateFocused;
        }
        // An item counts as off screen only when no part of it is in the client area: one at x =
        // -80 and 70 wide is, one at x = -30 is not.
        if (!m_strip.GetItemClientRect(index).Intersects(wxRect(wxPoint(0, 0), m_strip.GetClientSize())))
            bits |= kStripStateOffscreen;
    }
    *state = bits;
    return StripAccessResult::Ok;
}

StripAccessResult SvgSpriteStripAccessible::Select(int child, unsigned flags)
{
    if (!ValidChild(child) || child == 0)
        return StripAccessResult::InvalidArgument;
    // Requests with neither flag, such as only extending or removing a selection, are declined
    // before anything changes.
    if ((flags & (kStripSelectTakeFocus | kStripSelectTakeSelection)) == 0)
        return StripAccessResult::NotImplemented;
    if ((flags & kStripSelectTakeFocus) != 0 && wxWindow::FindFocus() != &m_strip)
        m_strip.SetFocus();
    // Taking focus alone also requests the selection, since GetState reports an item as focused
    // only when it is the selected one.
    m_strip.RequestSelection(static_cast<std::size_t>(child - 1), true);
    return StripAccessResult::Ok;
}

namespace {

// Adapter between the platform's interface and the strip's answers. A refused call becomes an
// empty string, a default state, an empty rectangle or false, so no result code reaches the
// platform.
class StripScreenReaderAnswers final : public swplatform::AccessibleAnswers {
public:
    explicit StripScreenReaderAnswers(SvgSpriteStripAccessible& accessible) : m_accessible(accessible) {}

    int ChildCount() override
    {
        int count = 0;
        // The result can be ignored: GetChildCount fails only on a null pointer.
        m_accessible.GetChildCount(&count);
        return count;
    }

    std::string Name(int child) override
    {
        wxString name;
        return m_accessible.GetName(child, &name) == StripAccessResult::Ok ? name.utf8_string() : std::string();
    }

    std::string Description(int child) override
    {
        wxString description;
        // An empty description comes back as False, not Ok, and so takes the empty-string branch
        // too.
        return m_accessible.GetDescription(child, &description) == StripAccessResult::Ok ? description.utf8_string()
                                                                                        : std::string();
    }

    swplatform::AccessibleRole Role(int child) override
    {
        return child == 0 ? swplatform::AccessibleRole::List : swplatform::AccessibleRole::ListItem;
    }

    swplatform::AccessibleState State(int child) override
    {
        unsigned bits = 0;
        swplatform::AccessibleState state;
        if (m_accessible.GetState(child, &bits) != StripAccessResult::Ok)
            return state;
        state.focusable = (bits & kStripStateFocusable) != 0;
        state.focused = (bits & kStripStateFocused) != 0;
        state.selectable = (bits & kStripStateSelectable) != 0;
        state.selected = (bits & kStripStateSelected) != 0;
        // Two causes merge into one flag: an item scrolled out of view, or the whole strip not
        // being shown, which marks child 0 as well.
        state.offScreen = (bits & (kStripStateOffscreen | kStripStateInvisible)) != 0;
        return state;
    }

    swplatform::AccessibleRect ScreenRect(int child) override
    {
        wxRect rect;
        if (m_accessible.GetLocation(child, &rect) != StripAccessResult::Ok)
            return {};
        return {rect.x, rect.y, rect.width, rect.height};
    }

    std::string DefaultAction(int child) override
    {
        wxString action;
        return m_accessible.GetDefaultAction(child, &action) == StripAccessResult::Ok ? action.utf8_string()
                                                                                    : std::string();
    }

    bool DoDefaultAction(int child) override { return m_accessible.DoDefaultAction(child) == StripAccessResult::Ok; }

    bool Select(int child) override
    {
        return m_accessible.Select(child, kStripSelectTakeFocus | kStripSelectTakeSelection) == StripAccessResult::Ok;
    }

    // The strip has a single selected index, so the search stops at the first match and the list
    // holds at most one child number. Selected index 2 gives {3}.
    std::vector<int> Selections() override
    {
        const int count = ChildCount();
        for (int child = 1; child <= count; ++child)
            if (State(child).selected)
                return {child};
        return {};
    }

    int ChildAt(int screenX, int screenY) override
    {
        const int count = ChildCount();
        for (int child = 1; child <= count; ++child) {
            wxRect rect;
            if (m_accessible.GetLocation(child, &rect) == StripAccessResult::Ok && rect.Contains(screenX, screenY))
                return child;
        }
        // 0 means that no item contains the point. The strip's own bounds are not tested, so a
        // point outside the strip gives 0 too.
        return 0;
    }

private:
    // Not owned; it must outlive this object.
    SvgSpriteStripAccessible& m_accessible;
};

}  // namespace

// The caller owns the returned object and must not use it after `accessible` is destroyed.
std::unique_ptr<swplatform::AccessibleAnswers> MakeStripScreenReaderAnswers(SvgSpriteStripAccessible& accessible)
{
    return std::make_unique<StripScreenReaderAnswers>(accessible);
}

}  // namespace sw
