/*
 * Tells whether two paths mean one file, and lets running editors ask each other about a document
 * over local sockets. A question is normalised, encoded as UTF-16LE and sent to each socket in the
 * shared folder; the receiving side decodes it on its service thread and compares it with its own
 * document. One Service object holds the receiver, server and socket name for both directions.
 * Starting stops any earlier service first, and stopping detaches the receiver before it joins the
 * thread.
 */
#include "common/runtime/EditorMessages.h"

#include <memory>
#include <mutex>
#include <optional>

#include "common/runtime/RuntimeFiles.h"
#include "common/text/NumberText.h"
#include "common/text/Utf8Text.h"
#include "platform/LocalSocket.h"
#include "platform/SamePath.h"

namespace sw {

namespace {

constexpr const char* kSocketPrefix = "editor-";
constexpr const char* kSocketSuffix = ".sock";
constexpr const char* kEditorExecutableName = "Shapewright";

// Appends the UTF-16LE units of the UTF-8 text; false on malformed UTF-8.
bool Utf8ToUtf16Le(const std::string& text, std::string& out)
{
    std::size_t i = 0;
    // Writes the low byte first whatever the host's byte order, so 0x0041 becomes 41 00.
    auto put = [&out](std::uint32_t unit) {
        out.push_back(static_cast<char>(unit & 0xFF));
        out.push_back(static_cast<char>((unit >> 8) & 0xFF));
    };
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        std::uint32_t cp = 0;
        std::size_t extra = 0;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            cp = b0 & 0x1F;
            extra = 1;
        } else if ((b0 & 0xF0) == 0xE0) {
            cp = b0 & 0x0F;
            extra = 2;
        } else if ((b0 & 0xF8) == 0xF0) {
            cp = b0 & 0x07;
            extra = 3;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so that index must exist before the loop
        // below reads it.
        if (extra > 0 && i + extra >= text.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // Each length has a smallest value it may encode: C0 80 decodes to 0, below the 0x80
        // needed for two bytes, and is refused. Surrogate values are refused as well, since they
        // would pass as halves of a pair in the output.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        // Beyond 16 bits a pair is needed: 0x1F600 less 0x10000 is 0xF600, whose upper ten bits
        // give D83D and lower ten DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
        i += extra + 1;
    }
    return true;
}

// Decodes UTF-16LE units into UTF-8; false on an unpaired surrogate.
bool Utf16LeToUtf8(const std::string& bytes, std::size_t units, std::string& out)
{
    auto unitAt = [&bytes](std::size_t k) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * k])) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * k + 1])) << 8);
    };
    for (std::size_t k = 0; k < units; ++k) {
        std::uint32_t cp = unitAt(k);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (k + 1 >= units)
                return false;
            const std::uint32_t low = unitAt(k + 1);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            // Reverses the split above: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra ++k then steps over the low half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            ++k;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
        }
        sw::AppendUtf8(out, cp);
    }
    return true;
}

// The one message service of this process. `state` guards the fields and is
// never held while a receiver runs; `calls` is held while the service thread
// runs the receiver, so that a stop waits for a request in progress.
struct Service {
    std::mutex state;
    std::mutex calls;
    EditorDocumentReceiver* receiver = nullptr;
    std::unique_ptr<swplatform::LocalMessageServer> server;
    std::string socketName;
};

Service& TheService()
{
    static Service service;
    return service;
}

// The lock covers only the read of the pointer. What keeps the receiver in use afterwards is
// `calls` on the service thread, and on the interface thread the fact that stopping happens there
// too.
EditorDocumentReceiver* CurrentReceiver()
{
    Service& service = TheService();
    std::lock_guard lock(service.state);
    return service.receiver;
}

// A request from another editor, on the service thread.
std::int32_t AnswerOtherEditor(std::uint32_t tag, const std::string& payload)
{
    Service& service = TheService();
    // Taken before the receiver is read: a stop either waits for this request or has already
    // cleared the pointer, and then the answer is "not shown".
    std::lock_guard call(service.calls);
    EditorDocumentReceiver* receiver = CurrentReceiver();
    return receiver == nullptr ? kDocumentNotShown : HandleEditorDocumentMessage(*receiver, tag, payload);
}

// This editor's own answer, on the interface thread that owns the receiver
// (and that alone starts and stops the service).
std::optional<int> AskOwnReceiver(std::uint32_t tag, const std::string& payload)
{
    // `calls` is not taken here. A request in progress may be waiting for this very thread, and
    // blocking on it would hold up both.
    EditorDocumentReceiver* receiver = CurrentReceiver();
    if (receiver == nullptr)
        return std::nullopt;
    return HandleEditorDocumentMessage(*receiver, tag, payload);
}

std::string OwnSocketName()
{
    Service& service = TheService();
    std::lock_guard lock(service.state);
    return service.socketName;
}

// Sends the request to every other editor's socket, one at a time, until
// onAnswer returns false.
template <typename OnAnswer>
void AskOtherEditors(std::uint32_t tag, const std::string& payload, int timeoutMs, OnAnswer onAnswer)
{
    const std::string folder = EditorMessagesDirectory();
    // A missing folder ends here too, with nobody asked.
    if (folder.empty() || !IsPrivateOwnedPath(folder, true))
        return;
    const std::string own = OwnSocketName();
    const int ownPid = static_cast<int>(swplatform::CurrentProcessId());
    for (const std::string& name : swplatform::ListOwnedSockets(folder, kSocketPrefix)) {
        if (name == own || !name.ends_with(kSocketSuffix))
            continue;
        // Socket names carry the owner's process id: a name of this process
        // from an earlier service is skipped without connecting.
        if (name.starts_with(std::string(kSocketPrefix) + std::to_string(ownPid) + "-"))
            continue;
        const std::string path = folder + "/" + name;
        const swplatform::LocalAnswer answer = swplatform::SendLocalRequest(path, tag, payload, timeoutMs);
        if (answer.status == swplatform::LocalSendStatus::NoListener) {
            swplatform::RemoveStaleSocket(path);  // left by an editor that was killed
            continue;
        }
        // An editor that did not answer is passed over but keeps its socket, since only NoListener
        // shows that nobody is behind it.
        if (answer.status != swplatform::LocalSendStatus::Answered || answer.peerPid == ownPid)
            continue;
        if (!onAnswer(answer.value))
            return;
    }
}

}  // namespace

std::string NormalizePathForCompare(const std::string& path)
{
    std::size_t begin = 0;
    std::size_t end = path.size();
    while (begin < end && sw::IsClassicSpace(path[begin]))
        ++begin;
    while (end > begin && sw::IsClassicSpace(path[end - 1]))
        --end;
    std::string text = path.substr(begin, end - begin);
    // Blanks go first, so quotes with spaces around them are still found; blanks inside the quotes
    // stay. The size test keeps a lone quote character from counting as a pair.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    // System calls end a path at the first NUL, so text containing one could name a different file
    // than it shows.
    if (text.empty() || text.find('\0') != std::string::npos)
        return {};
    return swplatform::ComparablePathForm(text);
}

bool IsSamePath(const std::string& first, const std::string& second)
{
    const std::string a = NormalizePathForCompare(first);
    const std::string b = NormalizePathForCompare(second);
    // Without this, two unusable paths would compare equal as empty strings.
    if (a.empty() || b.empty())
        return false;
    // Two existing files are the same only as one file on disk; the text of
    // the paths decides only for what does not exist (yet).
    const auto idA = swplatform::IdentifyFile(a);
    const auto idB = swplatform::IdentifyFile(b);
    if (idA && idB)
        return *idA == *idB;
    return a == b;
}

std::string EncodeDocumentPayload(const std::string& comparisonForm)
{
    std::string out;
    if (!Utf8ToUtf16Le(comparisonForm, out))
        return {};
    // The NUL unit makes every valid payload at least two bytes long, so an empty result can only
    // mean failure. "a" becomes 61 00 00 00.
    out.append(2, '\0');
    return out;
}

int HandleEditorDocumentMessage(EditorDocumentReceiver& receiver, std::uint32_t tag, const std::string& payload)
{
    if (tag != kActivateDocumentTag && tag != kQueryDocumentTag)
        return kDocumentNotShown;
    // Also keeps the index arithmetic below within the payload.
    if (payload.size() < 2 || payload.size() % 2 != 0 || payload.size() > swplatform::kMaxLocalPayloadBytes)
        return kDocumentNotShown;
    std::size_t units = payload.size() / 2;
    // Drops one NUL unit at most: 61 00 00 00 counts two units and leaves one. The terminator is
    // optional.
    if (payload[payload.size() - 2] == '\0' && payload[payload.size() - 1] == '\0')
        --units;
    std::string text;
    if (!Utf16LeToUtf8(payload, units, text))
        return kDocumentNotShown;
    // Read once, so that the checks and the modified flag describe the same moment.
    const EditorDocumentView view = receiver.View();
    if (!view.windowShown || !view.documentLoaded)
        return kDocumentNotShown;
    if (view.filePath.empty() || !IsSamePath(view.filePath, text))
        return kDocumentNotShown;
    if (tag == kActivateDocumentTag) {
        receiver.BringDocumentWindowForward();
        return kDocumentShownSaved;
    }
    return view.modified ? kDocumentShownModified : kDocumentShownSaved;
}

std::string EditorMessagesDirectory()
{
    // Callers get an empty name instead of an exception, which AskOtherEditors treats as nobody to
    // ask.
    try {
        return GetRuntimeBaseDirectory() + "/editors";
    } catch (const std::exception&) {
        return {};
    }
}

bool StartEditorMessageService(EditorDocumentReceiver* receiver, std::string* message)
{
    StopEditorMessageService();
    try {
        // Asked for directly, so that a failure throws here and reaches the message;
        // EditorMessagesDirectory would swallow it.
        const std::string base = GetRuntimeBaseDirectory();
        CreatePrivateRuntimeDirectory(base);
        const std::string folder = EditorMessagesDirectory();
        CreatePrivateRuntimeDirectory(folder);
        const std::string name = std::string(kSocketPrefix) + std::to_string(swplatform::CurrentProcessId()) + "-" +
                                 NewRuntimeInstanceId() + kSocketSuffix;
        Service& service = TheService();
        {
            // Set before the server starts, because a request may arrive as soon as it listens.
            // The lock ends with this block, so the service thread can read the receiver
            // meanwhile.
            std::lock_guard lock(service.state);
            service.receiver = receiver;
            service.socketName = name;
        }
        auto server = swplatform::LocalMessageServer::Start(folder + "/" + name, AnswerOtherEditor);
        std::lock_guard lock(service.state);
        service.server = std::move(server);
        return true;
    } catch (const std::exception& e) {
        // Clears the receiver and name stored before the failure.
        StopEditorMessageService();
        if (message != nullptr)
            *message = FormatRuntimeFilesystemError(e);
        return false;
    }
}

void StopEditorMessageService()
{
    Service& service = TheService();
    std::unique_ptr<swplatform::LocalMessageServer> server;
    {
        // The server is only moved out under the lock. Joining while holding `state` would
        // deadlock with a service thread waiting for it in CurrentReceiver.
        std::lock_guard lock(service.state);
        server = std::move(service.server);
        service.receiver = nullptr;
        service.socketName.clear();
    }
    {
        std::lock_guard call(service.calls);  // a request in progress ends first
    }
    server.reset();  // joins the service thread
}

bool ActivateInstanceWithDocument(const std::string& path)
{
    // Made absolute on this side, as the receiving editor may have another working folder.
    const std::string form = NormalizePathForCompare(path);
    if (form.empty())
        return false;
    const std::string payload = EncodeDocumentPayload(form);
    if (payload.empty())
        return false;
    bool accepted = false;
    AskOtherEditors(kActivateDocumentTag, payload, kActivateTimeoutMs, [&accepted](std::int32_t answer) {
        if (answer != 0)
            accepted = true;
        // The first editor that accepts ends the round, so no second window comes forward.
        return !accepted;
    });
    return accepted;
}

int QueryInstancesForDocument(const std::string& path)
{
    const std::string form = NormalizePathForCompare(path);
    if (form.empty())
        return kDocumentNotShown;
    const std::string payload = EncodeDocumentPayload(form);
    if (payload.empty())
        return kDocumentNotShown;
    int best = kDocumentNotShown;
    // The answer only rises: 1 then 0 stays 1, and 1 then 2 becomes 2. Nothing can exceed 2, so it
    // stops the search; unknown values are ignored.
    auto take = [&best](std::int32_t answer) {
        if (answer == kDocumentShownModified)
            best = kDocumentShownModified;
        else if (answer == kDocumentShownSaved && best == kDocumentNotShown)
            best = kDocumentShownSaved;
        return best != kDocumentShownModified;
    };
    // With no receiver installed the own answer is empty, and the others are still asked.
    if (const auto own = AskOwnReceiver(kQueryDocumentTag, payload); own && !take(*own))
        return best;
    AskOtherEditors(kQueryDocumentTag, payload, kQueryTimeoutMs, take);
    return best;
}

bool IsMainProgramProcess(int pid) { return swplatform::ProcessExecutableName(pid) == kEditorExecutableName; }

}  // namespace sw
