// Random sequences of the editor's real commands through the command
// history, then undo all and redo all, compared with the saved texts before
// and after: the property test of the history and the undo_check benchmark
// both run it.
#pragma once

#include <cstdint>
#include <random>
#include <string>

class qvSvgDocument;

namespace sw {
class CommandHistory;
}

namespace randomedits {

// The kinds a sequence draws from, one each.
enum class EditKind {
    Move, Resize, Rotate, Reflect, Align, Distribute, Arrange, Group, Ungroup, Convert, RotateWithConvert,
    Union, Difference, Fill, Stroke, StrokeWidth, Gradient, Colorize, Delete, Duplicate, Paste, Rename,
    Count
};
const char* EditKindName(EditKind kind);

struct SequenceResult {
    int submitted = 0;  // commands the history took
    int refused = 0;    // commands refused (at construction or on their run)
    bool undoExact = true;
    bool redoExact = true;
    // Every text along the way (after each step, undo and redo) passed the
    // output check.
    bool outputsValid = true;
    std::string problem;  // the first difference or failed check, with the steps so far
};

// The text a save writes.
std::string SavedText(const qvSvgDocument& document);

// Runs `length` random edits on the document (active in the installed
// editor host) through `history`, then undoes and redoes them all.
// `pasteText` is what the paste edits paste.
SequenceResult RunSequence(qvSvgDocument& document, sw::CommandHistory& history, std::mt19937& random, int length,
                           const std::string& pasteText);

}  // namespace randomedits
