// The symbol sprites real icon sets ship (scripts/fetch-icons.sh, kept under
// .cache/icons): one path of an icon edited through the history saves as a
// text that differs from the file only inside that icon's element, is
// well-formed for an outside checker, reloads with the same icons, and the
// undo gives the file back byte for byte.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "commands/EditorHost.h"
#include "commands/core/Command.h"
#include "commands/history/CommandHistory.h"
#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/session/SpriteSession.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"

// RunXmllint passes this process's environment to the child, and POSIX leaves it to the program to
// declare environ itself.
extern char** environ;

namespace fs = std::filesystem;
using swsprite::Session;

namespace {

const fs::path kIconCache = fs::path(SW_SOURCE_DIR) / ".cache" / "icons";

// Binary mode keeps line endings as they are, which the byte for byte comparisons rely on. A path
// that cannot be opened gives an empty string, so the test checks for a regular file first.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The outside well-formedness check; -1 when the checker is not installed.
int RunXmllint(const fs::path& file)
{
    // The argument vector takes writable char pointers, so each argument lives in a named string
    // that outlasts the spawn call.
    std::string program = "xmllint";
    std::string quiet = "--noout";
    std::string name = file.string();
    char* argv[] = {program.data(), quiet.data(), name.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns an error number directly, so any value but 0 means
    // that no child was started.
    if (posix_spawnp(&pid, "xmllint", nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    // Waiting also keeps the file in place while the checker reads it: the caller removes it right
    // after this returns.
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives the history the workspace and session that the test is working on. The test sets both
// members before a submit and clears them again, since active is a plain pointer that owns
// nothing.
class RealSetHost : public sw::EditorHost {
public:
    qvSvgDocument* active = nullptr;
    std::shared_ptr<Session> session;
    qvSvgDocument* ActiveDocument() override { return active; }
    std::shared_ptr<sw::SpriteEditingSession> SpriteSessionOf(const qvSvgDocument& document) override
    {
        // The session is tested first because it is empty between two icon sets; a document it
        // does not know as an entry gets no session either.
        return session && session->EntryIndexOf(document) ? session : nullptr;
    }
};

// An edit that any icon with path data can take: it touches the first element with a d attribute
// and keeps the old text for undo.
class MoveFirstPoint : public sw::Command {
public:
    explicit MoveFirstPoint(qvSvgDocument& document) : m_document(document) {}
    void execute() override
    {
        for (wxlunasvg::SVGElement* element : m_document.GetElements())
            if (element->hasAttribute("d")) {
                m_element = element;
                m_previous = element->getAttribute("d");
                // Puts an extra moveto in front, so "M5 3 2 6" becomes "M0.5 0.5M5 3 2 6". The
                // text changes whatever the path held before.
                element->setAttribute("d", "M0.5 0.5" + m_previous);
                return;
            }
    }
    void undo() override
    {
        // Stays null when execute found no path data, and undo then has nothing to put back.
        if (m_element)
            m_element->setAttribute("d", m_previous);
    }
    void refresh() override {}
    bool Changed() const { return m_element != nullptr; }

private:
    qvSvgDocument& m_document;
    wxlunasvg::SVGElement* m_element = nullptr;
    std::string m_previous;
};

}  // namespace

TEST(SpriteSessionRealSets, OneEditedIconSavesAloneAndUndoGivesTheFileBack)
{
    const std::vector<fs::path> sprites = {
        kIconCache / "lucide-static/node_modules/lucide-static/sprite.svg",
        kIconCache / "bootstrap-icons/node_modules/bootstrap-icons/bootstrap-icons.svg",
        kIconCache / "remixicon/node_modules/remixicon/fonts/remixicon.symbol.svg"};
    // The installed host is owned by the editor from here on; the plain pointer is kept to switch
    // its document and session, and the host it replaces is put back at the end.
    auto hostOwner = std::make_unique<RealSetHost>();
    RealSetHost* host = hostOwner.get();
    std::unique_ptr<sw::EditorHost> previous = sw::InstallEditorHost(std::move(hostOwner));
    int tested = 0;
    for (const fs::path& path : sprites) {
        if (!fs::is_regular_file(path))
            continue;
        ++tested;
        const std::string file = ReadFile(path);
        wxString error;
        bool isSprite = false;
        std::unique_ptr<qvSvgDocument> carrier = Session::Create(sw::FromUtf8(file), path.string(), &error, &isSprite);
        ASSERT_TRUE(carrier) << path << ": " << error;
        const auto session = std::dynamic_pointer_cast<Session>(carrier->GetSpriteSession());
        ASSERT_TRUE(session);
        session->SetCanvasSessionCallback([](std::size_t) { return true; });
        host->session = session;
        const std::size_t count = session->EntryCount();
        // Five or more icons make the five sampled indexes below distinct: 5 icons give 0, 1, 2,
        // 3, 4 and 100 give 0, 25, 50, 75, 99.
        ASSERT_GT(count, 4u) << path;
        const swsprite::Source::Impl& model = *session->CommittedSource().Model();
        int edited = 0;
        int refused = 0;
        for (const std::size_t k : {std::size_t{0}, count / 4, count / 2, count * 3 / 4, count - 1}) {
            const std::shared_ptr<qvSvgDocument> workspace = session->PrepareEntryWorkspace(k);
            ASSERT_TRUE(workspace);
            host->active = workspace.get();
            // Declared after the workspace, so the commands that refer to the workspace are
            // destroyed before it is released.
            sw::CommandHistory history;
            if (!session->IsEntryEditable(k)) {
                // A protected icon takes no edit, and the sprite stays as it is.
                ++refused;
                try {
                    history.Submit(std::make_unique<MoveFirstPoint>(*workspace));
                    ADD_FAILURE() << path << " icon " << k << " was edited while protected";
                } catch (const swsvg::PreservationError& e) {
                    EXPECT_STREQ(e.what(), "This sprite entry is protected and cannot be edited.");
                }
                EXPECT_FALSE(history.CanUndo());
                EXPECT_EQ(sw::ToUtf8(session->EffectiveSource(nullptr)), file);
                host->active = nullptr;
                continue;
            }
            auto command = std::make_unique<MoveFirstPoint>(*workspace);
            // Submit takes the command over, so the pointer is taken beforehand to ask later
            // whether a path was found.
            MoveFirstPoint* move = command.get();
            history.Submit(std::move(command));
            if (!move->Changed())
                continue;
            ++edited;
            const std::string saved = sw::ToUtf8(session->EffectiveSource(&error));
            ASSERT_FALSE(saved.empty()) << path << " icon " << k << ": " << error;
            // The span's offsets count in the opened file. With a 1000 byte file and a span from
            // 200 to 300, the first 200 and the last 700 bytes of the saved text must match the
            // file, while the length in between is free to change.
            const auto& span = model.spans[model.entrySpans[k]];
            const std::size_t tail = file.size() - span.closeEnd;
            // Keeps the unsigned subtraction two lines down from wrapping around.
            ASSERT_GT(saved.size(), tail);
            EXPECT_EQ(saved.compare(0, span.openStart, file, 0, span.openStart), 0) << path << " icon " << k;
            EXPECT_EQ(saved.compare(saved.size() - tail, tail, file, span.closeEnd, tail), 0) << path << " icon " << k;

            const fs::path out = fs::temp_directory_path() / ("sw-sprite-session-" + std::to_string(k) + ".svg");
            // The temporary stream closes at the end of this statement, so the whole text is on
            // disk before the checker starts.
            std::ofstream(out, std::ios::binary) << saved;
            const int lint = RunXmllint(out);
            if (lint >= 0) {
                EXPECT_EQ(lint, 0) << out;
            }
            fs::remove(out);

            swsprite::Source reloaded;
            ASSERT_EQ(reloaded.Load(sw::FromUtf8(saved)), swsprite::Source::LoadResult::Loaded) << k;
            ASSERT_EQ(reloaded.Entries().size(), count);
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(reloaded.Entries()[i].id, session->Entries()[i].id) << i;

            history.Undo();
            EXPECT_EQ(sw::ToUtf8(session->EffectiveSource(nullptr)), file) << path << " icon " << k;
            EXPECT_FALSE(carrier->IsModified());
            host->active = nullptr;
        }
        // An icon without path data counts as neither edited nor refused, so a sample that holds
        // one fails here.
        EXPECT_EQ(edited + refused, 5) << path;
        std::printf("  %s: %zu icons, %d edited and saved alone, %d protected and refused\n",
                    path.filename().c_str(), count, edited, refused);
        host->session.reset();
    }
    sw::InstallEditorHost(std::move(previous));
    // The test run fetches the sets this reads: none there is a fault of the run.
    EXPECT_GT(tested, 0) << "no fetched icon sets under " << kIconCache << ": the test run fetches them";
}
