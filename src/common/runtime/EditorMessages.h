// Whether two paths name the same file, and the messages by which one
// running editor asks the others about a document:
// - "SWDA": come to the front if you show this document (500 ms per editor);
// - "SWDQ": do you show this document, and is it modified (250 ms per editor).
//
// Every editor listens on one Unix-domain socket in the owner-only folder
// EditorMessagesDirectory(); both ends accept only a peer of the same user.
// A request carries the tag and the payload that EncodeDocumentPayload
// makes (the comparison form in UTF-16LE with a terminating NUL); the answer
// is 0, 1 or 2 as below. An editor answers its own questions in process and
// never sends a message to itself.
#pragma once

#include <cstdint>
#include <string>

namespace sw {

// Tags: four ASCII letters, the first in the most significant byte.
inline constexpr std::uint32_t kActivateDocumentTag = 0x53574441;  // "SWDA"
inline constexpr std::uint32_t kQueryDocumentTag = 0x53574451;     // "SWDQ"
inline constexpr int kActivateTimeoutMs = 500;
inline constexpr int kQueryTimeoutMs = 250;

// Answers.
inline constexpr int kDocumentNotShown = 0;
inline constexpr int kDocumentShownSaved = 1;     // SWDQ: shown, no unsaved changes; SWDA: came forward
inline constexpr int kDocumentShownModified = 2;  // SWDQ: shown with unsaved changes

// The comparison form of a path: blanks around it and one pair of enclosing
// double quotes removed, "~" expanded, made absolute against the working
// folder, the longest existing leading part replaced by its real path (links
// followed, ".." after a link leading out of the link's target), and "." and
// ".." removed from the rest. Empty when nothing usable is left. Letter case
// is kept: names compare exactly.
std::string NormalizePathForCompare(const std::string& path);

// When both paths exist: true when they name the same file (device and
// inode). Otherwise true when both comparison forms are non-empty and equal.
bool IsSamePath(const std::string& first, const std::string& second);

// What a receiving editor tells about itself. Requests from other editors
// call it on the message service's thread; a receiver that lives on an
// interface thread hands the calls over to that thread and must not wait for
// it without a time-out (StopEditorMessageService waits for a request in
// progress); it may answer "not shown" when it cannot within the sender's
// time-out. The service functions below are called on the interface thread
// that owns the receiver.
// The receiver's state as one question reads it.
struct EditorDocumentView {
    bool windowShown = false;
    bool documentLoaded = false;
    std::string filePath;
    bool modified = false;
};

class EditorDocumentReceiver {
public:
    virtual ~EditorDocumentReceiver() = default;
    // All of the below at once; a receiver that hands its calls over to
    // another thread answers here in one hand-over, so that a busy thread
    // costs the sender one wait and not four.
    virtual EditorDocumentView View()
    {
        return {IsWindowShown(), HasLoadedDocument(), DocumentFilePath(), IsDocumentModified()};
    }
    // False while the main window is hidden: a hidden editor answers nothing.
    virtual bool IsWindowShown() = 0;
    // True when the canvas holds a document with a loaded element tree.
    virtual bool HasLoadedDocument() = 0;
    // The document's save path; empty for a document never saved.
    virtual std::string DocumentFilePath() = 0;
    virtual bool IsDocumentModified() = 0;
    // Switch to the editor workspace and bring the frame to the front
    // (restoring it when minimised).
    virtual void BringDocumentWindowForward() = 0;
};

// The comparison form as the message payload: UTF-16LE code units and one
// NUL unit. Empty when the text is not valid UTF-8.
std::string EncodeDocumentPayload(const std::string& comparisonForm);

// The receiver rules: a payload of at least 2 bytes and of even length is
// read as UTF-16LE (less one trailing NUL unit) and compared with the
// receiver's document by IsSamePath; SWDA and a match bring the window
// forward and answer 1; SWDQ and a match answer 2 when the document is
// modified, else 1; everything else answers 0.
int HandleEditorDocumentMessage(EditorDocumentReceiver& receiver, std::uint32_t tag, const std::string& payload);

// The folder of the editors' sockets: GetRuntimeBaseDirectory() + "/editors".
std::string EditorMessagesDirectory();

// Starts answering other editors for this process (at most one service per
// process; a second start replaces the first). The receiver must outlive
// StopEditorMessageService. Returns false with a message when the private
// folder or the socket cannot be set up; the editor then works alone.
bool StartEditorMessageService(EditorDocumentReceiver* receiver, std::string* message = nullptr);
void StopEditorMessageService();

// Asks the other running editors, one at a time, to come forward with the
// document; true when one of them did. Never asks this process.
bool ActivateInstanceWithDocument(const std::string& path);

// The highest answer of all running editors, this one included (answered in
// process): 0, 1 or 2.
int QueryInstancesForDocument(const std::string& path);

// True when the process runs the editor's executable ("Shapewright").
bool IsMainProgramProcess(int pid);

}  // namespace sw
