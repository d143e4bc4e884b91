// The main window as other running editors see it: answers to their
// questions about the shown document, asked on the message service's thread.
#pragma once

#include <string>

#include "common/runtime/EditorMessages.h"

namespace sw {

class MainFrame;

// Hands each question over to the interface thread and waits at most
// kHandOffWaitMs for the answer (the sender waits 500 ms at most); no answer
// in time counts as "not shown".
class MainFrameDocumentReceiver : public EditorDocumentReceiver {
public:
    static constexpr int kHandOffWaitMs = 400;
    explicit MainFrameDocumentReceiver(MainFrame* frame) : m_frame(frame) {}
    EditorDocumentView View() override;
    bool IsWindowShown() override;
    bool HasLoadedDocument() override;
    std::string DocumentFilePath() override;
    bool IsDocumentModified() override;
    void BringDocumentWindowForward() override;

private:
    MainFrame* m_frame;
};

}  // namespace sw
