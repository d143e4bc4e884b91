// The desktop's file choosers acting on their keyboard at once.
#pragma once

namespace swplatform {

// A push button pressed from the keyboard (Return on the default button,
// Space or Return on a focused one) is drawn pressed for a quarter second
// and only then acts. A file chooser answering Return presses its default
// button twice, once for the name typed and again once it has checked the
// folder and the file, so every Save As, Export or Open closed half a second
// after the key whatever the work behind it. From this call on, the response
// buttons of every file chooser the program shows, and of the questions a
// chooser asks over itself, act as soon as they are pressed from the
// keyboard, as a click does; the chooser, its checks and its questions are
// the toolkit's own. Other buttons keep the toolkit's way.
// Call it once, before the first chooser shows; later calls do nothing.
void ActChooserButtonsAtOnce();

}  // namespace swplatform
