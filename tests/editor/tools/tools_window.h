// A frame holding only the canvas, driven by real pointer and key input,
// with a main-window side that records what the canvas asks of it.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "commands/EditorSelection.h"
#include "commands/history/CommandHistory.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/tools/ToolFactory.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "tools_wx_app.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"

namespace tools_test {

// The main window's side as the tests see it: a real history, the tool id,
// and a record of the zoom and tool restores asked for.
class DragTestHost : public sw::CanvasHost {
public:
    sw::CommandHistory history;
    int toolId = 6001;
    int restores = 0;
    float zoom = 0.f, centreX = 0.f, centreY = 0.f;
    sw::SvgCanvas* canvas = nullptr;

    int ActiveToolId() const override { return toolId; }
    void RestorePreviousTool() override
    {
        ++restores;
        if (canvas->IsZoomAreaActive())
            canvas->EndZoomArea();
    }
    void SetCanvasZoom(float z, const sw::floatPoint& anchor) override { zoom = z, centreX = anchor.x, centreY = anchor.y; }
    bool CanToggleWorkspacePanes() const override { return true; }
    bool Submit(std::unique_ptr<sw::Command> command) override
    {
        history.Submit(std::move(command));
        return true;
    }
};

// A frame holding only the canvas, which records the menu commands the
// canvas sends it.
class DragTestWindow {
public:
    wxFrame* frame;
    sw::SvgCanvas* canvas;
    DragTestHost host;
    std::vector<int> commands;

    DragTestWindow(const wxString& svg, int width = 880, int height = 480)
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxS("tools"));
        canvas = new sw::SvgCanvas(frame);
        frame->SetClientSize(width, height);
        frame->SetPosition(wxPoint(20, 20));
        frame->Show();
        canvas->SetSize(0, 0, width, height);
        host.canvas = canvas;
        canvas->SetHost(&host);
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            commands.push_back(event.GetId());
            if (event.GetId() == sw::kToolZoom)
                canvas->BeginZoomArea();
            if (event.GetId() >= sw::kToolSelection && event.GetId() <= sw::kToolText)
                host.toolId = event.GetId();
        });
        EXPECT_TRUE(canvas->LoadSvgText(svg, wxString()));
        canvas->SetSnapToGrid(true);
        sw::ClearSelection();
        real_input::PumpUntil([this] { return modal_test::IsViewable(canvas); }, 5000);
        // The frame fits its one child to its inside: the canvas has its
        // size once the frame has its own.
        real_input::AwaitShownAtSize(canvas, wxSize(width, height));
        Settle();
        // A fixed view: 10 pixels per unit, the document's corner at the
        // client's (40, 40).
        canvas->SetMargin(4.f);
        canvas->SetZoom(10.f);
        Settle();
        canvas->Scroll(0, 0);
        Settle();
        canvas->SetFocus();
        Settle();
    }
    ~DragTestWindow()
    {
        canvas->SetTool(nullptr);
        canvas->SetHost(nullptr);
        frame->Destroy();
        sw::ClearSelection();
        real_input::Drain();
    }

    // Lets the toolkit handle every display event that the input so far
    // made, pointer motion included (GTK hands motion on at its next frame),
    // and what those handlers posted for later in the loop.
    static void Settle()
    {
        real_input::Drain();
        real_input::AwaitFrame(wxGetMousePosition());
        real_input::Drain();
    }

    // The left button ("click", "mousedown", "mouseup"): a press near the
    // last one waits out the toolkit's double-click time first (see
    // modal_test::PressButton), so two clicks of a test are never one double
    // click.
    static void Button(const char* action)
    {
        const std::string what = action;
        if (what == "mousedown" || what == "click")
            modal_test::PressButton();
        if (what == "mouseup" || what == "click")
            modal_test::ReleaseButton();
    }

    wxPoint Screen(float x, float y) const
    {
        const wxPoint start = canvas->GetViewStart();
        return canvas->ClientToScreen(
            wxPoint(static_cast<int>(std::lround((x + canvas->GetMargin()) * canvas->GetZoom())) - start.x,
                    static_cast<int>(std::lround((y + canvas->GetMargin()) * canvas->GetZoom())) - start.y));
    }

    void Use(int toolId)
    {
        host.toolId = toolId;
        canvas->SetTool(sw::MakeToolForId(toolId, canvas));
    }

    // A left drag from one document point to another in a few steps, with
    // modifier keys held throughout; `middle` runs while the button is still
    // down at the end point.
    inline void Drag(float x0, float y0, float x1, float y1, int modifiers = 0,
                     const std::function<void()>& middle = {})
    {
        wxUIActionSimulator input;
        modal_test::MovePointer(Screen(x0, y0));
        PressModifiers(input, modifiers, true);
        Button("mousedown");
        for (int step = 1; step <= 4; ++step)
            modal_test::MovePointer(Screen(x0 + (x1 - x0) * step / 4.f, y0 + (y1 - y0) * step / 4.f));
        if (middle)
            middle();
        Button("mouseup");
        PressModifiers(input, modifiers, false);
    }

    void Click(float x, float y, int modifiers = 0)
    {
        wxUIActionSimulator input;
        modal_test::MovePointer(Screen(x, y));
        PressModifiers(input, modifiers, true);
        Button("click");
        PressModifiers(input, modifiers, false);
    }

    void Shot(const wxString& name)
    {
        const wxSize client = canvas->GetClientSize();
        const wxPoint start = canvas->GetViewStart();
        wxBitmap bitmap(client.GetWidth(), client.GetHeight(), 24);
        wxMemoryDC memory(bitmap);
        canvas->PaintArea(memory, {start.x, start.y, client.GetWidth(), client.GetHeight()});
        memory.SelectObject(wxNullBitmap);
        tools_test::KeepShot(bitmap, name);
        // And the window as the display shows it, pop-ups over it included.
        wx_gui_test::KeepWindowShot(frame, name + wxS("-window"));
    }

    wxlunasvg::SVGElement* ById(const char* id) const
    {
        return canvas->GetDocument()->GetElementModel()->getElementById(id).element();
    }

    // The drawable children of the root, in document order.
    std::vector<wxlunasvg::SVGElement*> Shapes() const
    {
        std::vector<wxlunasvg::SVGElement*> out;
        for (wxlunasvg::SVGNode* node = canvas->GetDocument()->GetElementModel()->rootElement()->firstChild(); node;
             node = node->nextSibling())
            if (node->isElement())
                out.push_back(static_cast<wxlunasvg::SVGElement*>(node));
        return out;
    }

private:
    static void PressModifiers(wxUIActionSimulator& input, int modifiers, bool down)
    {
        const int keys[] = {WXK_SHIFT, WXK_ALT, WXK_CONTROL};
        const int flags[] = {wxMOD_SHIFT, wxMOD_ALT, wxMOD_CONTROL};
        for (int i = 0; i < 3; ++i)
            if (modifiers & flags[i]) {
                if (down)
                    input.KeyDown(keys[i]);
                else
                    input.KeyUp(keys[i]);
            }
        if (modifiers != 0)
            real_input::Drain();
    }
};

}  // namespace tools_test
