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
    // After every step, undo and redo the document's element index listed
    // what a listing of the whole tree lists.
    bool indexExact = true;
    std::string problem;  // the first difference or failed check, with the steps so far
};

// The text a save writes.
std::string SavedText(const qvSvgDocument& document);

// What the paste edits paste: a loose gradient and a clip path, as a copy
// from another icon brings them.
inline constexpr char kPasteText[] =
    R"~(<svg xmlns="http://www.w3.org/2000/svg"><linearGradient id="k"><stop offset="0" stop-color="#0f0"/>)~"
    R"~(<stop offset="1" stop-color="#ff0"/></linearGradient>)~"
    R"~(<clipPath id="pasted-clip"><circle cx="5" cy="5" r="5"/></clipPath>)~"
    R"~(<rect clip-path="url(#pasted-clip)" width="10" height="10" fill="url(#k)"/></svg>)~";

// Runs `length` random edits on the document (active in the installed
// editor host) through `history`, then undoes and redoes them all.
// `pasteText` is what the paste edits paste.
SequenceResult RunSequence(qvSvgDocument& document, sw::CommandHistory& history, std::mt19937& random, int length,
                           const std::string& pasteText);

}  // namespace randomedits
