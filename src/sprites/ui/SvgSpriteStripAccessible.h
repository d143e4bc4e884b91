// What the sprite strip tells assistive technology: the strip is a list and
// each icon a list item, with names, states and a default action. The
// toolkit build here has no accessibility object of its own (GTK speaks for
// the native widgets), so these answers are a plain class the strip owns,
// which MakeStripScreenReaderAnswers hands to the desktop's accessibility
// bus; child 0 is the strip, child i the item i - 1.
#pragma once

#include <cstdint>
#include <memory>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "platform/ui/AccessibleWindow.h"

namespace sw {

class SvgSpriteStrip;

enum class StripAccessResult { Ok, False, InvalidArgument, NotImplemented };
enum class StripAccessRole { List, ListItem };

// State bits of an answer.
enum StripAccessState : unsigned {
    kStripStateFocusable = 1u << 0,
    kStripStateUnavailable = 1u << 1,
    kStripStateInvisible = 1u << 2,
    kStripStateFocused = 1u << 3,
    kStripStateSelectable = 1u << 4,
    kStripStateSelected = 1u << 5,
    kStripStateOffscreen = 1u << 6,
};

// Selection flags of Select.
enum StripAccessSelect : unsigned {
    kStripSelectTakeFocus = 1u << 0,
    kStripSelectTakeSelection = 1u << 1,
};

class SvgSpriteStripAccessible {
public:
    explicit SvgSpriteStripAccessible(SvgSpriteStrip& strip) : m_strip(strip) {}

    StripAccessResult GetLocation(int child, wxRect* screenRect) const;
    StripAccessResult GetName(int child, wxString* name) const;
    StripAccessResult GetChildCount(int* count) const;
    // Items are simple elements: no object of their own.
    StripAccessResult GetChild(int child, bool* isObject) const;
    StripAccessResult DoDefaultAction(int child);
    StripAccessResult GetDefaultAction(int child, wxString* action) const;
    StripAccessResult GetDescription(int child, wxString* description) const;
    StripAccessResult GetRole(int child, StripAccessRole* role) const;
    StripAccessResult GetState(int child, unsigned* state) const;
    StripAccessResult Select(int child, unsigned flags);

private:
    bool ValidChild(int child) const;
    SvgSpriteStrip& m_strip;
};

// The answers above in the words of the platform's accessibility layer.
std::unique_ptr<swplatform::AccessibleAnswers> MakeStripScreenReaderAnswers(SvgSpriteStripAccessible& accessible);

}  // namespace sw
