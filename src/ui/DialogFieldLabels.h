// Fields a screen reader can name. A dialog lays a label out just before
// the field it names (in a row or a two-column grid); the toolkit does not
// tie the two together, so a reader would meet the field without a name.
#pragma once

class wxWindow;

namespace sw {

// Every field of `window` (text, number, choice) that its sizer places
// right after a label is named by that label and labelled by it. Runs over
// the child windows' sizers too; a field met twice is labelled once more to
// the same effect.
void LabelDialogFields(wxWindow& window);

}  // namespace sw
