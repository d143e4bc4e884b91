// Fields a screen reader can name, and labels whose mnemonic goes to the
// field they name. A dialog lays a label out just before the field it names
// (in a row, above it, or in a grid); the toolkit ties a label to whatever
// window happens to be made after it, so that a reader would meet a field
// named by its neighbour's label, or a check box labelled by a help text.
//
// The rule, for every dialog of the program: a field (text, number, choice,
// list, slider, spin button), a colour button or a picture (a preview
// under its heading) takes the text of the label
// laid out before it in its row; with no label there, the label right above
// it in its column (a grid's label row, a box sizer's label over its
// field). The field is labelled by that label alone, and is named by its
// text unless it already has a name of its own (the name its owner gave
// it stays). A label that names no field is tied to nothing; one right
// after a field in its row (a unit, "px") describes that field. Check boxes,
// radio buttons and buttons with words say their own text and take no
// label.
#pragma once

class wxWindow;

namespace sw {

// Applies the rule to every field of `window` and of its children's
// sizers. Running it twice has the effect of running it once.
void LabelDialogFields(wxWindow& window);

// Applies the rule to every dialog of the program as it is shown, from
// then on; a second call does nothing.
void InstallDialogFieldLabels();

}  // namespace sw
