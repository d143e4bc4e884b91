// The shapes part of paint_autoGradient, apart from its request so that it
// runs without a window: the drawable shapes under the targets get the
// automatic gradients of their own colours, one command per channel.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "svg/model/wxlunasvg.h"

namespace sw {
class CommandHistory;
class MainFrame;
}  // namespace sw

namespace swmcp {

struct AutoGradientChoice {
    int type = 0;  // 0 linear, 1 radial
    int angle = 90;
    int force = 15;
};

// For each channel in order (0 fill, 1 stroke) the shapes with a colour on
// it are changed by one command, and the gradient of the first one's colour
// becomes that channel's drawing paint (shown in the frame's control bar
// when there is one). Two channels are one step unless a client transaction
// is open, which the commands join. Appends "fill"/"stroke" for each channel
// that received a gradient and adds the shapes changed to `count`. False
// when the history refused to open or commit the tool's own transaction
// (`message` says which). A command that throws propagates; the tool's own
// transaction is rolled back first, so nothing of the call stays and no
// transaction is left open for the user's next edits to fall into.
bool ApplyAutoGradientToTargets(sw::MainFrame* frame, sw::CommandHistory& history,
                                const std::vector<wxlunasvg::Element>& targets, const std::vector<int>& channels,
                                const AutoGradientChoice& choice, std::vector<std::string>& applied,
                                std::size_t& count, std::string& message);

}  // namespace swmcp
