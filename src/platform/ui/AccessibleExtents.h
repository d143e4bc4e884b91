// Where the accessibility bus is told a control, or a character of its
// text, lies. A magnifier moves to the place a focus or caret event's object
// answers, so every answer is where the control is drawn, or none: an empty
// rectangle at the origin. None is what a control answers while it is not
// drawn (being built, on a page not shown, its window unmapped) and once
// its widget has gone; the toolkit would answer those from an allocation
// not yet made, an unset origin (far off the screen), or not at all (-1
// each).
//
// Internal to the accessibility layer: GTK and ATK types.
#pragma once

#include <atk/atk.h>
#include <gtk/gtk.h>

namespace swplatform {

// Whether the widget is drawn now (shown, laid out, and its window and
// every ancestor mapped).
bool DrawnOnScreen(GtkWidget* widget);
// The answer "no place": every out-parameter that is given becomes 0.
void AnswerNoPlace(gint* x, gint* y, gint* width, gint* height);

// Puts the rule above in front of the toolkit's own answers (AtkComponent
// extents, AtkText character and range extents) for every kind of widget
// object, made now or later. Runs once; later calls do nothing.
void GuardToolkitPlaces();

}  // namespace swplatform
