#include "app/DocumentHandOff.h"

#include <chrono>
#include <future>
#include <memory>

#include <wx/app.h>
#include <wx/thread.h>

#include "common/text/TextConversion.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

namespace {

// Runs `ask` on the interface thread through the window's own queue (a
// destroyed window drops it); `fallback` when no answer comes in time. Asked
// on the interface thread itself (an editor answering its own query, as the
// Explorer does for every file it checks), it answers at once: the queued
// call could only run once this wait had given up.
template <typename T, typename F> T AskInterfaceThread(MainFrame* frame, F ask, T fallback)
{
    if (wxThread::IsMain())
        return ask();
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> answer = promise->get_future();
    frame->CallAfter([promise, ask] { promise->set_value(ask()); });
    if (answer.wait_for(std::chrono::milliseconds(MainFrameDocumentReceiver::kHandOffWaitMs)) !=
        std::future_status::ready)
        return fallback;
    try {
        return answer.get();
    } catch (const std::future_error&) {
        return fallback;
    }
}

}  // namespace

EditorDocumentView MainFrameDocumentReceiver::View()
{
    return AskInterfaceThread<EditorDocumentView>(
        m_frame,
        [this] {
            EditorDocumentView view;
            view.windowShown = m_frame->IsShown();
            const qvSvgDocument* document = m_frame->ActiveDocument();
            view.documentLoaded = document != nullptr;
            if (document) {
                view.filePath = WxToPathBytes(document->GetFilePath());
                view.modified = document->IsModified();
            }
            return view;
        },
        EditorDocumentView());
}

bool MainFrameDocumentReceiver::IsWindowShown()
{
    return AskInterfaceThread<bool>(
        m_frame, [this] { return m_frame->IsShown(); }, false);
}

bool MainFrameDocumentReceiver::HasLoadedDocument()
{
    return AskInterfaceThread<bool>(
        m_frame, [this] { return m_frame->ActiveDocument() != nullptr; }, false);
}

std::string MainFrameDocumentReceiver::DocumentFilePath()
{
    return AskInterfaceThread<std::string>(
        m_frame,
        [this] {
            const qvSvgDocument* document = m_frame->ActiveDocument();
            return document ? WxToPathBytes(document->GetFilePath()) : std::string();
        },
        std::string());
}

bool MainFrameDocumentReceiver::IsDocumentModified()
{
    return AskInterfaceThread<bool>(
        m_frame,
        [this] {
            const qvSvgDocument* document = m_frame->ActiveDocument();
            return document && document->IsModified();
        },
        false);
}

void MainFrameDocumentReceiver::BringDocumentWindowForward()
{
    m_frame->CallAfter([this] { m_frame->Workspaces().BringDocumentWindowForward(); });
}

}  // namespace sw
