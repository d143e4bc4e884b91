#include "editor/canvas/CanvasHost.h"

#include "commands/AddElementCommand.h"
#include "commands/core/ElementAttributeSnapshot.h"
#include "common/settings/Settings.h"

namespace sw {

namespace {

unsigned CanvasArgb(const SettingColour& colour)
{
    return (static_cast<unsigned>(colour.alpha) << 24) | (static_cast<unsigned>(colour.red) << 16) |
           (static_cast<unsigned>(colour.green) << 8) | colour.blue;
}

}  // namespace

bool CanvasHost::Submit(std::unique_ptr<Command> command)
{
    command->execute();
    m_unrecorded.push_back(std::move(command));
    return true;
}

void CanvasHost::DrawingDefaults(DrawingPaintOptions& options, DrawingContext& context) const
{
    const Settings& settings = CurrentSettings();
    options.fillColor = CanvasArgb(settings.globalFillColor);
    options.strokeColor = CanvasArgb(settings.globalStrokeColor);
    options.strokeWidth = settings.globalStrokeWidth;
    options.lineCap = settings.globalLineCap;
    options.lineJoin = settings.globalLineJoin;
    options.dashArray = settings.globalStrokeDashArray;
    options.dashOffset = settings.globalStrokeDashOffset;
    const SettingColour& fill = settings.globalFillColor;
    const SettingColour& stroke = settings.globalStrokeColor;
    context.fillColour = Colour(fill.red, fill.green, fill.blue, fill.alpha);
    context.strokeColour = Colour(stroke.red, stroke.green, stroke.blue, stroke.alpha);
    context.strokeWidth = static_cast<float>(settings.globalStrokeWidth);
    context.lineCap = settings.globalLineCap;
    context.lineJoin = settings.globalLineJoin;
}

}  // namespace sw
