// The window as the document commands reach it (their EditorHost): the
// layers list answers selection and locks, the canvas the view, the window
// its title and status. It lives as long as the window.
#pragma once

#include <functional>
#include <memory>

class qvSvgDocument;

namespace sw {

class EditablePath;
class EditorHost;
class LayersController;
class SvgCanvas;

struct WindowEditorHostParts {
    LayersController* layers = nullptr;
    std::function<qvSvgDocument*()> activeDocument;
    std::function<SvgCanvas*()> canvas;
    std::function<int()> activeToolId;
    std::function<void()> updateStatusText;
    std::function<void()> updateTitle;
    std::function<void()> refreshSelectionInfo;
    std::function<void()> updateControlBar;
    std::function<void()> repaintCanvas;
    std::function<void()> refreshSourceWindow;
    std::function<void(const EditablePath*)> penWorkingPathChanged;
};

std::unique_ptr<EditorHost> MakeWindowEditorHost(WindowEditorHostParts parts);

}  // namespace sw
