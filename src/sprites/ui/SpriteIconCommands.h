// The Icon menu's Resize Icon, Resize Canvas and SVG Properties on the icon
// of an open sprite: the icon's size and properties are read from the sprite
// with its pending edits, asked for in the sprite dialogs, and changed in the
// sprite as one undo step of the session, so that every other icon is saved
// byte for byte as it was.
#pragma once

namespace sw {

class MainFrame;

// Installs the commands into the window's Icon menu controller.
void InstallSpriteIconCommands(MainFrame& frame);

}  // namespace sw
