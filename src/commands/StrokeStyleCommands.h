// Stroke width, line cap, line join, dash pattern and opacity of a set of
// elements, each undoable by writing back the captured texts.
#pragma once

#include <string>

#include "commands/PaintCommands.h"

namespace sw {

class SetStrokeWidthCommand : public sw::Command {
public:
    SetStrokeWidthCommand(PaintTargets targets, PaintBeforeStates beforeStates, float width);
    void execute() override;
    void undo() override;
    void refresh() override;

private:
    PaintTargets m_targets;
    PaintBeforeStates m_beforeStates;
    float m_width;
};

// Line cap, line join and opacity: one attribute each, its text computed
// from the value once.
class SingleStrokeAttributeCommand : public sw::Command {
public:
    void execute() override;
    void undo() override;
    void refresh() override;

protected:
    SingleStrokeAttributeCommand(PaintTargets targets, PaintBeforeStates beforeStates, std::string attribute,
                                 std::string text, std::string ElementAttributeSnapshot::*captured);

private:
    PaintTargets m_targets;
    PaintBeforeStates m_beforeStates;
    std::string m_attribute;
    std::string m_text;
    std::string ElementAttributeSnapshot::*m_captured;
};

// 0 butt (attribute removed), 1 round, 2 square.
class SetLineCapCommand : public SingleStrokeAttributeCommand {
public:
    SetLineCapCommand(PaintTargets targets, PaintBeforeStates beforeStates, int lineCap);
};

// 0 miter (attribute removed), 1 round, 2 bevel.
class SetLineJoinCommand : public SingleStrokeAttributeCommand {
public:
    SetLineJoinCommand(PaintTargets targets, PaintBeforeStates beforeStates, int lineJoin);
};

// Percent, clamped to 0..100; 100 removes the attribute.
class SetOpacityCommand : public SingleStrokeAttributeCommand {
public:
    SetOpacityCommand(PaintTargets targets, PaintBeforeStates beforeStates, int opacityPercent);
};

class SetStrokeDashCommand : public sw::Command {
public:
    SetStrokeDashCommand(PaintTargets targets, PaintBeforeStates beforeStates, std::string dash, std::string offset,
                         int lineCap, bool writeLineCap);
    void execute() override;
    void undo() override;
    void refresh() override;

private:
    PaintTargets m_targets;
    PaintBeforeStates m_beforeStates;
    std::string m_dash;
    std::string m_offset;
    int m_lineCap;
    bool m_writeLineCap;
};

std::string LineCapText(int lineCap);
std::string LineJoinText(int lineJoin);
std::string OpacityText(int opacityPercent);

}  // namespace sw
