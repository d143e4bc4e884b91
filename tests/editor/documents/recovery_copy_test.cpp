// Recovery copies without a window: the copy's text and atomic write, which
// copies a starting editor offers (liveness by lock, not process id), and
// what one editor's recovery session writes, keeps and deletes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/documents/AutoSave.h"
#include "editor/documents/RecoverySession.h"
#include "editor/documents/SettledCopy.h"
#include "platform/FileIo.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace {

namespace fs = std::filesystem;

const char kRecoveryIcon[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                             "viewBox=\"0 0 24 24\"><rect x=\"2\" y=\"2\" width=\"20\" height=\"20\" "
                             "fill=\"#e04020\"/></svg>";

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sw-recovery-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_data = m_root / "Shapewright";
        fs::create_directories(m_data);
    }
    void TearDown() override { fs::remove_all(m_root); }
    static std::unique_ptr<qvSvgDocument> Document(const wxString& path)
    {
        auto document = std::make_unique<qvSvgDocument>();
        EXPECT_TRUE(document->LoadFromData(wxString::FromUTF8(kRecoveryIcon), path, true));
        return document;
    }
    std::vector<std::string> DataFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_data))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_root;
    fs::path m_data;
};

TEST_F(RecoveryTest, CopyFollowsUnsavedChangesAndSkipsUnchangedTriggers)
{
    const fs::path copy = m_data / "AutoSave_9.svg";
    sw::AutoSaveWriter writer(copy);
    EXPECT_EQ(writer.Update(nullptr), sw::AutoSaveWriter::Result::Nothing);
    auto document = Document(wxString::FromUTF8((m_root / "star.svg").string()));
    EXPECT_EQ(writer.Update(document.get()), sw::AutoSaveWriter::Result::Deleted) << "nothing unsaved";
    EXPECT_FALSE(fs::exists(copy));

    document->NoteChange();
    ASSERT_EQ(writer.Update(document.get()), sw::AutoSaveWriter::Result::Written);
    const std::string first = ReadText(copy);
    EXPECT_EQ(first.rfind("<!--" + (m_root / "star.svg").string() + "-->\n", 0), 0u) << first;
    EXPECT_NE(first.find("<svg"), std::string::npos);
    struct stat written {};
    ASSERT_EQ(stat(copy.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 0777, 0600u);

    // Nothing changed: no text is made and the file is not touched.
    EXPECT_EQ(writer.Update(document.get()), sw::AutoSaveWriter::Result::Unchanged);
    struct stat again {};
    ASSERT_EQ(stat(copy.c_str(), &again), 0);
    EXPECT_EQ(again.st_ino, written.st_ino);
    EXPECT_EQ(again.st_mtim.tv_nsec, written.st_mtim.tv_nsec);

    // A repaired source is written with the marker line.
    document->MarkModified();
    ASSERT_EQ(writer.Update(document.get()), sw::AutoSaveWriter::Result::Written);
    const std::string marked = ReadText(copy);
    EXPECT_NE(marked.find("-->\n" + std::string(swsvg::kRepairMarker) + "\n"), std::string::npos) << marked;

    // Saved (or undone to the saved state): the copy goes.
    document->MarkSaved();
    document->SetModified(false);
    qvSvgDocument plain;
    ASSERT_TRUE(plain.LoadFromData(wxString::FromUTF8(kRecoveryIcon), wxString(), true));
    EXPECT_EQ(writer.Update(&plain), sw::AutoSaveWriter::Result::Deleted);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(DataFiles(), std::vector<std::string>{}) << "no temporary file stays";
}

TEST_F(RecoveryTest, HeaderOfAnUntitledOrOddlyNamedDocumentStaysOneComment)
{
    const struct {
        std::string path;
        std::string header;
    } cases[] = {
        {"", "<!--Untitled"},
        {"/x/a--b-->.svg", "<!--/x/a- -b- ->.svg-->\n"},
    };
    for (const auto& c : cases) {
        auto document = Document(wxString::FromUTF8(c.path));
        if (c.path.empty())
            document->SetFileName(wxS("Untitled.svg"));
        document->NoteChange();
        const std::string copy = sw::BuildRecoveryCopy(*document);
        EXPECT_EQ(copy.rfind(c.header, 0), 0u) << copy.substr(0, 40);
        EXPECT_EQ(copy.find("-->"), copy.find('\n') - 3) << "the header ends on its own line";
        EXPECT_EQ(sw::RecoveryCopySourceName(copy).empty(), false);
    }
}

TEST_F(RecoveryTest, UninspectableDestinationFailsAndKeepsWhatIsThere)
{
    const fs::path copy = m_data / "AutoSave_9.svg";
    fs::create_directories(copy / "inside");
    auto document = Document(wxString());
    document->NoteChange();
    sw::AutoSaveWriter writer(copy);
    std::string error;
    EXPECT_EQ(writer.Update(document.get(), &error), sw::AutoSaveWriter::Result::Failed);
    EXPECT_EQ(error, "The recovery destination cannot be inspected.");
    EXPECT_TRUE(fs::is_directory(copy / "inside"));
}

TEST_F(RecoveryTest, OnlyCopiesWithAPositiveNumberAndNoLiveWriterAreOffered)
{
    for (const char* name : {"AutoSave_0.svg", "AutoSave_x.svg", "AutoSave_12a.svg", "AutoSave_-3.svg", "AutoSave_.svg",
                             "Other_5.svg", "AutoSave_31.svg"})
        std::ofstream(m_data / name) << kRecoveryIcon;
    fs::create_directory(m_data / "AutoSave_40.svg");
    // A running editor holds the lock of its copy.
    swplatform::HeldFileLock live;
    ASSERT_FALSE(live.Acquire(m_data / "AutoSave_31.lock", true));
    swplatform::HeldFileLock taken;
    EXPECT_EQ(sw::FindRecoveryFile(m_data, taken), fs::path());

    std::ofstream(m_data / "AutoSave_77.svg") << kRecoveryIcon;
    EXPECT_EQ(sw::FindRecoveryFile(m_data, taken), m_data / "AutoSave_77.svg");
    EXPECT_TRUE(taken.IsHeld());
    // Held while offered: a second editor starting now passes it by.
    swplatform::HeldFileLock second;
    EXPECT_EQ(sw::FindRecoveryFile(m_data, second), fs::path());
    EXPECT_EQ(sw::FindRecoveryFile(m_root / "missing", second), fs::path());
}

TEST_F(RecoveryTest, CopyOfAKilledWriterIsOfferedWhateverItsProcessId)
{
    // The copy names this very process, as when an id is reused: only the
    // lock decides.
    const std::uint64_t self = swplatform::CurrentProcessId();
    std::ofstream(m_data / sw::AutoSaveFileName(self)) << kRecoveryIcon;
    const fs::path lock = m_data / sw::AutoSaveLockName(self);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0600);
        if (fd < 0 || flock(fd, LOCK_EX) != 0)
            _exit(1);
        if (write(ready[1], "x", 1) != 1)
            _exit(1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    swplatform::HeldFileLock taken;
    EXPECT_EQ(sw::FindRecoveryFile(m_data, taken), fs::path()) << "its writer still runs";
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(sw::FindRecoveryFile(m_data, taken), m_data / sw::AutoSaveFileName(self));
}

TEST_F(RecoveryTest, AStartRemovesTheLocksOfEndedEditorsAndKeepsHeldOnes)
{
    // A running editor's lock and the lock of a killed one, its copy still
    // waiting; an ended editor's lock with no copy; a folder of that name.
    swplatform::HeldFileLock live;
    ASSERT_FALSE(live.Acquire(m_data / "AutoSave_31.lock", true));
    std::ofstream(m_data / "AutoSave_32.lock");
    std::ofstream(m_data / "AutoSave_33.lock");
    std::ofstream(m_data / "AutoSave_33.svg") << "<!--star.svg-->\n" << kRecoveryIcon;
    std::ofstream(m_data / "AutoSave_x.lock");
    fs::create_directory(m_data / "AutoSave_34.lock");
    {
        sw::RecoverySession session(m_data, 4105, 0);
        EXPECT_EQ(session.Offered(), m_data / "AutoSave_33.svg");
        EXPECT_EQ(DataFiles(), (std::vector<std::string>{"AutoSave_31.lock", "AutoSave_33.lock", "AutoSave_33.svg",
                                                         "AutoSave_34.lock", "AutoSave_4105.lock",
                                                         "AutoSave_x.lock"}))
            << "the held locks (this editor's, the offered copy's, a running one's) stay";
        // Ended unanswered: the copy waits for the next start.
        session.Unanswered(session.TakeOffer());
        EXPECT_EQ(session.Offered(), m_data / "AutoSave_33.svg");
    }
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"AutoSave_31.lock", "AutoSave_33.svg", "AutoSave_34.lock",
                                                     "AutoSave_x.lock"}));
    swplatform::HeldFileLock next;
    EXPECT_EQ(sw::FindRecoveryFile(m_data, next), m_data / "AutoSave_33.svg") << "offered again";
}

TEST_F(RecoveryTest, SessionWritesItsOwnCopyAndLeavesNoneAtANormalEnd)
{
    auto document = Document(wxString::FromUTF8((m_root / "star.svg").string()));
    document->NoteChange();
    fs::path own;
    {
        sw::RecoverySession session(m_data, 4101, 0);
        own = session.OwnCopy();
        EXPECT_EQ(own, m_data / sw::AutoSaveFileName(4101));
        EXPECT_TRUE(session.Offered().empty());
        session.Save(document.get());
        EXPECT_TRUE(fs::exists(own));
    }
    EXPECT_FALSE(fs::exists(own)) << "nothing kept it";
    {
        sw::RecoverySession session(m_data, 4101, 0);
        session.Save(document.get());
        session.KeepOwnCopy();
    }
    EXPECT_TRUE(fs::exists(own)) << "unsaved work whose close was never agreed to";
}

TEST_F(RecoveryTest, SessionLeavesAnOfferedCopyUnderItsOwnNameAloneUntilAnswered)
{
    const fs::path copy = m_data / sw::AutoSaveFileName(4102);
    std::ofstream(copy) << "<!--star.svg-->\n" << kRecoveryIcon;
    const std::string left = ReadText(copy);
    auto document = Document(wxString());
    document->NoteChange();

    sw::RecoverySession session(m_data, 4102, 0);
    ASSERT_EQ(session.Offered(), copy);
    session.Save(document.get());
    EXPECT_EQ(ReadText(copy), left) << "another editor's work";
    EXPECT_EQ(session.TakeOffer(), copy);
    EXPECT_TRUE(session.Offered().empty());
    session.Declined(copy);
    EXPECT_FALSE(fs::exists(copy));
}

TEST_F(RecoveryTest, SessionDropsARecoveredCopyOnceItsWorkIsSafeOrGone)
{
    auto document = Document(wxString::FromUTF8((m_root / "star.svg").string()));
    document->NoteChange();
    auto other = Document(wxString());
    const struct {
        const char* name;
        const qvSvgDocument* saved;
    } cases[] = {
        {"written to the own copy", document.get()},
        {"another document is shown", other.get()},
        {"nothing is shown", nullptr},
    };
    for (const auto& c : cases) {
        const fs::path copy = m_data / "AutoSave_77.svg";
        std::ofstream(copy) << "<!--star.svg-->\n" << kRecoveryIcon;
        sw::RecoverySession session(m_data, 4103, 0);
        ASSERT_EQ(session.Offered(), copy) << c.name;
        session.Recovered(session.TakeOffer(), document.get());
        EXPECT_TRUE(fs::exists(copy)) << c.name;
        session.Save(c.saved);
        EXPECT_FALSE(fs::exists(copy)) << c.name;
        EXPECT_FALSE(fs::exists(m_data / "AutoSave_77.lock")) << c.name;
    }

    // No deletes another editor's copy and its lock.
    std::ofstream(m_data / "AutoSave_78.svg") << kRecoveryIcon;
    sw::RecoverySession session(m_data, 4103, 0);
    session.Declined(session.TakeOffer());
    EXPECT_FALSE(fs::exists(m_data / "AutoSave_78.svg"));
    EXPECT_FALSE(fs::exists(m_data / "AutoSave_78.lock"));
}

// The copy is due an interval after the window showed the edit that made
// it out of date, or else after the step that first finds it behind the
// document, whenever the last save was: an edit made long
// after it does not wait for the next multiple of the interval, nor one
// made just after it for two. The write starts earlier by what the last
// one took, never by more than half the interval.
TEST_F(RecoveryTest, SessionTickSavesAtADocumentSwitchOrAnIntervalAfterTheEdit)
{
    auto document = Document(wxString::FromUTF8((m_root / "star.svg").string()));
    document->NoteChange();
    sw::RecoverySession session(m_data, 4104, 1000);
    const struct {
        const qvSvgDocument* shown;
        std::int64_t now;
        bool edit;  // before the step
        bool saves;
        std::int64_t shownAt = -1;  // when the window showed the edit
    } steps[] = {
        {nullptr, 1500, false, false},
        {document.get(), 1600, false, true},  // another document shown
        {document.get(), 1700, false, false},
        {document.get(), 1600 + 30000, false, false},  // nothing new
        {document.get(), 45000, true, false},
        {document.get(), 45000 + 14999, false, false},
        {document.get(), 45000 + 30000, false, true},
        {document.get(), 45000 + 30100, false, false},
        {document.get(), 75200, true, false},  // just after the save
        {document.get(), 75200 + 30000, false, true},
        // An edit the window showed at 106000 and then worked on until
        // 140000, when the first step came: the copy was due at 136000.
        {document.get(), 140000, true, true, 106000},
        {document.get(), 150000, true, false, 150000},
        // Shown again while the copy was still out of date: the interval
        // of the first edit holds.
        {document.get(), 170000, false, false, 160000},
        {document.get(), 180000, false, true},
        {nullptr, 180001, false, true},
    };
    for (const auto& step : steps) {
        if (step.edit)
            document->NoteChange();
        if (step.shownAt >= 0)
            session.NoteEdit(document.get(), step.shownAt);
        EXPECT_EQ(session.Tick(step.shown, step.now, 30), step.saves) << step.now;
    }
    const std::string copy = ReadText(m_data / sw::AutoSaveFileName(4104));
    EXPECT_NE(copy.find("<svg"), std::string::npos) << copy;
}


// Icons whose save text comes from more than the element tree: remembered
// circles, gradients put back as resources, an inner viewport, title and
// description, the root's colour and paint, comments before the root.
const char* const kTextCopyIcons[] = {
    kRecoveryIcon,
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 32 32\"><circle cx=\"8\" cy=\"8\" r=\"5\"/>"
    "<g><circle cx=\"20\" cy=\"20\" r=\"4\" fill=\"#123456\"/><ellipse cx=\"3\" cy=\"4\" rx=\"2\" ry=\"1\"/></g></svg>",
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\"><defs><linearGradient id=\"a\" x1=\"0\" "
    "x2=\"1\"><stop offset=\"0\" stop-color=\"red\"/><stop offset=\"1\" stop-color=\"blue\"/></linearGradient>"
    "<radialGradient id=\"b\"><stop offset=\"0\" stop-color=\"#fff\"/><stop offset=\"1\"/></radialGradient></defs>"
    "<rect width=\"20\" height=\"20\" fill=\"url(#a)\"/><circle cx=\"30\" cy=\"30\" r=\"9\" fill=\"url(#b)\"/>"
    "<svg x=\"4\" y=\"4\" width=\"10\" height=\"10\" viewBox=\"0 0 5 5\"><path d=\"M0 0H5V5z\"/></svg></svg>",
    "<!-- drawn by hand -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" color=\"#00ff00\" "
    "fill=\"none\" stroke=\"currentColor\"><title>Star</title><desc>A star, outlined</desc>"
    "<path d=\"M12 2l3 7h7l-6 4 2 7-6-4-6 4 2-7-6-4h7z\"/><text x=\"2\" y=\"22\">&lt;ok&amp;</text></svg>",
    // Clip, mask, pattern, marker, filter, use and an embedded image.
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 40 40\">"
    "<defs><clipPath id=\"c\"><circle cx=\"10\" cy=\"10\" r=\"8\"/></clipPath>"
    "<mask id=\"m\"><rect width=\"40\" height=\"40\" fill=\"#fff\"/><circle cx=\"30\" cy=\"30\" r=\"4\"/></mask>"
    "<pattern id=\"p\" width=\"4\" height=\"4\" patternUnits=\"userSpaceOnUse\"><rect width=\"2\" height=\"2\"/>"
    "</pattern><marker id=\"k\" markerWidth=\"4\" markerHeight=\"4\" refX=\"2\" refY=\"2\"><circle cx=\"2\" "
    "cy=\"2\" r=\"2\"/></marker><filter id=\"f\"><feGaussianBlur stdDeviation=\"1\"/></filter>"
    "<path id=\"s\" d=\"M0 0h6v6z\"/></defs>"
    "<rect width=\"20\" height=\"20\" fill=\"url(#p)\" clip-path=\"url(#c)\"/>"
    "<g mask=\"url(#m)\" filter=\"url(#f)\"><path d=\"M2 30L20 38\" stroke=\"#000\" marker-end=\"url(#k)\"/></g>"
    "<use xlink:href=\"#s\" x=\"24\" y=\"2\"/><text x=\"2\" y=\"26\">Hi<tspan dy=\"2\">!</tspan></text>"
    "<image x=\"30\" y=\"2\" width=\"1\" height=\"1\" xlink:href=\"data:image/png;base64,"
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==\"/></svg>",
};

// A generated icon of nested groups, shapes and paths.
std::string GeneratedIcon(unsigned seed)
{
    std::mt19937 random(seed);
    auto number = [&random](int top) { return std::to_string(random() % top); };
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 64\">";
    int open = 0;
    for (int i = 0; i < 60; ++i) {
        switch (random() % 6) {
        case 0:
            text += "<g transform=\"translate(" + number(9) + " " + number(9) + ")\">";
            ++open;
            break;
        case 1:
            if (open > 0) {
                text += "</g>";
                --open;
            }
            break;
        case 2:
            text += "<circle cx=\"" + number(64) + "\" cy=\"" + number(64) + "\" r=\"" + number(9) + "\"/>";
            break;
        case 3:
            text += "<rect x=\"" + number(60) + "\" y=\"" + number(60) + "\" width=\"" + number(20) +
                    "\" height=\"" + number(20) + "\" fill=\"#" + std::to_string(100000 + random() % 800000) + "\"/>";
            break;
        default:
            text += "<path d=\"M" + number(64) + " " + number(64) + "L" + number(64) + " " + number(64) + "L" +
                    number(64) + " " + number(64) + "Z\" opacity=\"0." + number(10) + "\"/>";
        }
    }
    while (open-- > 0)
        text += "</g>";
    return text + "</svg>";
}

// The copy another thread writes from gives the document's own save text,
// and keeps it when the document is edited after it was made.
TEST_F(RecoveryTest, CopyForSaveTextWritesTheDocumentsTextAsItWasWhenMade)
{
    std::vector<std::string> icons(std::begin(kTextCopyIcons), std::end(kTextCopyIcons));
    for (unsigned seed = 1; seed <= 20; ++seed)
        icons.push_back(GeneratedIcon(seed));
    for (const std::string& icon : icons) {
        qvSvgDocument document;
        ASSERT_TRUE(document.LoadFromData(wxString::FromUTF8(icon), wxString::FromUTF8((m_root / "a.svg").string()),
                                          true))
            << icon;
        document.NoteChange();
        const std::string text = sw::BuildRecoveryCopy(document);
        std::unique_ptr<qvSvgDocument> copy = document.CopyForSaveText();
        ASSERT_TRUE(copy) << icon;
        // Edited after the copy: the copy stays as the document was.
        wxlunasvg::SVGRootElement* root = document.GetElementModel()->rootElement();
        root->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Opacity, "0.5");
        document.NoteChange();
        ASSERT_NE(sw::BuildRecoveryCopy(document), text) << icon;
        std::string fromCopy;
        // On a thread of its own, as it is written, never laid out.
        std::thread([&] { fromCopy = sw::BuildRecoveryCopy(*copy); }).join();
        EXPECT_EQ(fromCopy, text) << icon;
    }
}

// What the end a signal asks for writes while the window's thread is busy:
// each session's copy as the last shown edit left it, nothing while one
// session cannot tell; a session with nothing unsaved loses its stale copy,
// one that waits for its own copy's question keeps it.
TEST_F(RecoveryTest, SettledCopiesWriteTheLastShownEditAtTheEnd)
{
    // The end is once per process: it runs in a child of its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child > 0) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's checks failed (above)";
        return;
    }
    auto document = Document(wxString::FromUTF8((m_root / "star.svg").string()));
    const fs::path settled = m_data / "AutoSave_501.svg";
    const fs::path stale = m_data / "AutoSave_502.svg";
    const fs::path waiting = m_data / "AutoSave_503.svg";
    std::ofstream(stale) << "stale";
    std::ofstream(waiting) << "someone else's";
    int owners[4] = {};
    const auto never = std::chrono::hours(1);

    sw::SettledCopies::Begin(&owners[0]);
    sw::SettledCopies::Note(&owners[1], stale, document.get(), {}, false, never);  // nothing unsaved
    sw::SettledCopies::Note(&owners[2], {}, nullptr, {}, true, never);
    EXPECT_FALSE(sw::SettledCopies::WriteForEnd()) << "a session that has shown nothing yet";
    EXPECT_FALSE(fs::exists(settled));
    EXPECT_TRUE(fs::exists(stale));

    document->NoteChange();
    const std::string shown = sw::BuildRecoveryCopy(*document);
    sw::SettledCopies::Note(&owners[0], settled, document.get(), {}, false, never);
    // The edit under way when the signal comes is not in the copy.
    document->GetElementModel()->rootElement()->setAttribute(wxlunasvg::kSpecificityProgram,
                                                            wxlunasvg::PropertyID::Opacity, "0.25");
    document->NoteChange();
    ASSERT_TRUE(sw::SettledCopies::WriteForEnd());
    EXPECT_EQ(ReadText(settled), shown);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_EQ(ReadText(waiting), "someone else's");
    // Ended: nothing more is noted or written.
    sw::SettledCopies::Note(&owners[3], m_data / "AutoSave_504.svg", document.get(), {}, false,
                            std::chrono::milliseconds(0));
    EXPECT_FALSE(fs::exists(m_data / "AutoSave_504.svg"));
    _exit(::testing::Test::HasFailure() ? 1 : 0);
}

// A copy that falls due while the window's thread is busy is written by
// the module's own thread, and the session's next step finds it current.
TEST_F(RecoveryTest, SessionCopyFallingDueIsWrittenOffTheWindowsThread)
{
    auto document = Document(wxString::FromUTF8((m_root / "star.svg").string()));
    sw::RecoverySession session(m_data, 4105, 0);
    const fs::path copy = m_data / sw::AutoSaveFileName(4105);
    session.Tick(document.get(), 10, 30);
    document->NoteChange();
    session.NoteEdit(document.get(), 1000);
    session.NoteShown(document.get(), 1000, 30);
    EXPECT_FALSE(sw::SettledCopies::HoldsOnDisk(&session, *document)) << "not due for 30 s";
    EXPECT_FALSE(fs::exists(copy));
    // The window's step at the end of the interval leaves the write to the
    // copies' thread, which has the copy to write when it falls due.
    EXPECT_TRUE(sw::SettledCopies::WritesWhenDue(&session, *document));
    EXPECT_FALSE(session.Tick(document.get(), 31000, 30)) << "the window's thread wrote the copy itself";
    EXPECT_FALSE(fs::exists(copy));
    // Shown again at the end of its interval: due now.
    session.NoteShown(document.get(), 31000, 30);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!sw::SettledCopies::HoldsOnDisk(&session, *document) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(sw::SettledCopies::HoldsOnDisk(&session, *document));
    EXPECT_EQ(ReadText(copy), sw::BuildRecoveryCopy(*document));
    EXPECT_FALSE(session.Tick(document.get(), 31001, 30)) << "the copy is current";
}

// An edit that comes while the copies' thread makes the text of the copy
// that fell due: that text still goes to disk on time (it holds the edit the
// copy fell due for), the window's step leaves the write to that thread,
// and the newer edit follows it.
TEST_F(RecoveryTest, AnEditWhileTheCopyIsMadeKeepsThatCopyOnTimeAndFollowsIt)
{
    using Clock = std::chrono::steady_clock;
    const auto nowMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
    };
    constexpr int kIntervalSeconds = 2;
    auto document = Document(wxString::FromUTF8((m_root / "star.svg").string()));
    sw::RecoverySession session(m_data, 4106, nowMs());
    const fs::path copy = m_data / sw::AutoSaveFileName(4106);
    session.Tick(document.get(), nowMs(), kIntervalSeconds);

    wxlunasvg::SVGRootElement* root = document->GetElementModel()->rootElement();
    root->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Opacity, "0.75");
    document->NoteChange();
    const std::string first = sw::BuildRecoveryCopy(*document);
    const std::int64_t firstEdit = nowMs();
    session.NoteEdit(document.get(), firstEdit);
    session.NoteShown(document.get(), firstEdit, kIntervalSeconds);

    // The second edit is shown while the first copy's text is being made.
    // The second copy's text is held once made, until the first copy has
    // been looked at: however slowly this thread runs, the copies' thread
    // cannot write the second one before.
    std::string second;
    std::atomic<int> made{0};
    std::mutex holdMutex;
    std::condition_variable holdChanged;
    bool released = false;
    const auto release = [&] {
        {
            const std::lock_guard<std::mutex> lock(holdMutex);
            released = true;
        }
        holdChanged.notify_all();
    };
    sw::SettledCopies::SetTextMadeHookForTests([&] {
        if (made++ != 0) {
            std::unique_lock<std::mutex> lock(holdMutex);
            holdChanged.wait(lock, [&] { return released; });
            return;
        }
        root->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Opacity, "0.5");
        document->NoteChange();
        second = sw::BuildRecoveryCopy(*document);
        const std::int64_t at = nowMs();
        session.NoteEdit(document.get(), at);
        session.NoteShown(document.get(), at, kIntervalSeconds);
    });
    struct Unhook {
        std::function<void()> release;
        ~Unhook()
        {
            release();
            sw::SettledCopies::SetTextMadeHookForTests({});
        }
    } unhook{release};

    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!sw::SettledCopies::WrittenEarlierStamp(&session, *document) &&
           !sw::SettledCopies::HoldsOnDisk(&session, *document) && Clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(sw::SettledCopies::WrittenEarlierStamp(&session, *document))
        << "the text made before the second edit was dropped";
    EXPECT_EQ(ReadText(copy), first);
    // Past the first edit's interval, the window's step does not write the
    // second one itself: the copies' thread has it (or has written it).
    EXPECT_FALSE(session.Tick(document.get(), firstEdit + kIntervalSeconds * 1000, kIntervalSeconds));
    release();

    while (!sw::SettledCopies::HoldsOnDisk(&session, *document) && Clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(sw::SettledCopies::HoldsOnDisk(&session, *document));
    EXPECT_EQ(ReadText(copy), second);
    EXPECT_EQ(made.load(), 2);
    EXPECT_FALSE(session.Tick(document.get(), nowMs(), kIntervalSeconds)) << "the copy is current";
}

}  // namespace
