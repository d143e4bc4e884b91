// The Styles folder in a scratch folder: listing, loading, creating, saving
// with recovery copies and baselines, deleting, importing, exporting, the
// path checks, and the lock against a real second process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/FileLock.h"
#include "platform/ProcessSpawn.h"
#include "styles/library/LibraryFile.h"
#include "styles/library/LibraryStore.h"
#include "styles/library/StorageSafety.h"

namespace {

namespace fs = std::filesystem;
using namespace swstyles;

// The variable carries the Styles folder path to a second copy of this program. Being constexpr,
// it is ready before the lock holder's initializer below reads it, ahead of main.
constexpr const char* kHolderVariable = "SW_STYLES_LOCK_HOLDER";

// Binary mode keeps every byte, so results can be compared exactly with a baseline. A path that
// cannot be opened gives an empty string, which then fails a comparison with real library bytes.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes are in the file before the next call looks at it.
void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Builds a small library with keys counted from zero, so styles = 2 would give s0 and s1. The id
// decides the managed filename, and the name decides the listing order.
StyleLibrary Library(const std::string& id, const std::string& name, int styles = 1)
{
    StyleLibrary library{id, name, {}};
    for (int i = 0; i < styles; ++i) {
        ElementStyle style;
        style.key = "s" + std::to_string(i);
        style.name = "Style";
        style.fill.kind = PaintKind::Solid;
        style.fill.color = "#123456";
        library.styles.push_back(style);
    }
    return library;
}

// Gives the bytes the writer produces for a library, so tests can plant a well-formed file without
// going through the store and its lock.
std::string Text(const StyleLibrary& library)
{
    std::string text;
    Diagnostic d;
    EXPECT_TRUE(WriteStyleLibrary(library, text, d)) << d.message;
    return text;
}

class StylesFolder : public ::testing::Test {
protected:
    // The test's own name in the path keeps two tests from sharing a folder. Removing it first
    // clears what an interrupted earlier run with the same name left behind.
    void SetUp() override
    {
        m_scratch = fs::temp_directory_path() /
                    ("sw-styles-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_scratch);
        fs::create_directories(m_scratch);
        // The Styles folder is named but not created, so tests can see which operations create it.
        // Its parent stays free for exports, links and the signal files of the lock test.
        m_store = StyleLibraryStore(m_scratch / "Styles");
    }
    void TearDown() override { fs::remove_all(m_scratch); }

    // A failure is recorded with EXPECT, which does not stop the test. The caller then gets a
    // result it cannot rely on, and later checks may fail as a consequence.
    StoredLibrary Create(const StyleLibrary& library)
    {
        StoredLibrary stored;
        Diagnostic d;
        EXPECT_TRUE(CreateLibrary(m_store, library, stored, d)) << d.code << ": " << d.message;
        return stored;
    }

    fs::path m_scratch;
    StyleLibraryStore m_store;
};

TEST_F(StylesFolder, ListingAMissingFolderCreatesNothing)
{
    // The list starts with an entry on purpose: the listing has to clear old results even when
    // there is no folder to read.
    std::vector<LibrarySummary> libraries{{"x", "x", 1}};
    Diagnostic d;
    ASSERT_TRUE(ListLibraries(m_store, libraries, d)) << d.message;
    EXPECT_TRUE(libraries.empty());
    EXPECT_TRUE(d.code.empty());
    EXPECT_FALSE(fs::exists(m_store.Folder()));
}

TEST_F(StylesFolder, ListingSortsAndSkipsWhatDoesNotLoad)
{
    Create(Library("1", "b"));
    Create(Library("2", "a"));
    // These three entries are passed over without a report: a directory, a filename with an empty
    // ID, and one with a capital L. The message checked below therefore counts one invalid
    // library, not four.
    fs::create_directories(m_store.Folder() / "sub");
    WriteAll(m_store.Folder() / "library-.qvstyle", "ignored");
    WriteAll(m_store.Folder() / "Library-3.qvstyle", "ignored");
    // This file is well formed but claims ID b under the filename for a. It is a real candidate,
    // so it is reported as skipped instead of being ignored.
    WriteAll(m_store.Folder() / "library-a.qvstyle", Text(Library("b", "wrong id")));
    std::vector<LibrarySummary> libraries;
    Diagnostic d;
    ASSERT_TRUE(ListLibraries(m_store, libraries, d));
    ASSERT_EQ(libraries.size(), 2u);
    // Library 2 was created last but comes first, because the order follows the name, a before b.
    EXPECT_EQ(libraries[0].id, "2");
    EXPECT_EQ(libraries[0].styleCount, 1u);
    EXPECT_EQ(libraries[1].id, "1");
    EXPECT_EQ(d.code, "styles.skipped_libraries");
    EXPECT_EQ(d.message,
              "1 invalid style libraries were left unchanged and skipped. 2 valid libraries remain available. Inspect "
              "or restore the listed files in the Styles folder.\nlibrary-a.qvstyle: The library ID does not match its "
              "managed filename.");
    EXPECT_EQ(ReadAll(m_store.Folder() / "library-a.qvstyle"), Text(Library("b", "wrong id"))) << "skipped, unchanged";

    // With both valid libraries gone, listing still succeeds. A folder holding just invalid files
    // gives an empty list and a diagnostic, not a failure.
    fs::remove(m_store.Folder() / "library-1.qvstyle");
    fs::remove(m_store.Folder() / "library-2.qvstyle");
    ASSERT_TRUE(ListLibraries(m_store, libraries, d));
    EXPECT_TRUE(libraries.empty());
    EXPECT_NE(d.message.find("1 invalid style libraries were left unchanged and skipped. 0 valid"), std::string::npos);
}

TEST_F(StylesFolder, ListingOrderAndLimit)
{
    fs::create_directories(m_store.Folder());
    WriteAll(m_store.Folder() / "library-1.qvstyle", Text(Library("1", "b")));
    WriteAll(m_store.Folder() / "library-2.qvstyle", Text(Library("2", "a")));
    WriteAll(m_store.Folder() / "library-3.qvstyle", Text(Library("3", "a")));
    std::vector<LibrarySummary> libraries;
    Diagnostic d;
    ASSERT_TRUE(ListLibraries(m_store, libraries, d));
    ASSERT_EQ(libraries.size(), 3u);
    // Names sort first and IDs break ties. Libraries 2 and 3 are both named a and library 1 is
    // named b, which gives 2, 3, 1.
    EXPECT_EQ(libraries[0].id + libraries[1].id + libraries[2].id, "231");

    // Files 4 to 1024 add 1,021 candidates to the 3 valid ones, exactly 1,024. Their content does
    // not load, which shows that the limit counts matching filenames and not loaded libraries.
    for (int i = 4; i <= 1024; ++i)
        WriteAll(m_store.Folder() / ("library-" + std::to_string(i) + ".qvstyle"), "x");
    ASSERT_TRUE(ListLibraries(m_store, libraries, d)) << "1,024 candidates list";
    EXPECT_EQ(libraries.size(), 3u);
    // One more candidate makes the whole listing fail. The three valid libraries are not returned
    // as a partial result.
    WriteAll(m_store.Folder() / "library-1025.qvstyle", "x");
    EXPECT_FALSE(ListLibraries(m_store, libraries, d));
    EXPECT_EQ(d.code, "styles.library_limits");
    EXPECT_TRUE(libraries.empty());
}

TEST_F(StylesFolder, SaveKeepsARecoveryCopyAndChecksTheBaseline)
{
    const StoredLibrary created = Create(Library("lib", "Lib"));
    EXPECT_EQ(created.path, m_store.Folder() / "library-lib.qvstyle");
    // Keeps the bytes from before any edit. The recovery copy is compared with them after the
    // first save that changes something.
    const std::string firstBytes = ReadAll(created.path);
    EXPECT_EQ(created.baseline.bytes, firstBytes);

    // An unchanged save writes nothing.
    StoredLibrary saved;
    Diagnostic d;
    ASSERT_TRUE(SaveLibrary(m_store, created.library, created.baseline, saved, d)) << d.message;
    EXPECT_FALSE(fs::exists(m_store.Folder() / ".last-saved.qvstyle"));
    EXPECT_TRUE(saved.baseline.Matches(created.baseline));

    // The baseline from creation is still current here, since the unchanged save above left the
    // file as it was.
    StyleLibrary edited = created.library;
    edited.name = "Edited";
    ASSERT_TRUE(SaveLibrary(m_store, edited, created.baseline, saved, d)) << d.message;
    EXPECT_EQ(saved.library.name, "Edited");
    // The recovery slot holds the content that the save replaced, not the content just written.
    EXPECT_EQ(ReadAll(m_store.Folder() / ".last-saved.qvstyle"), firstBytes);
    EXPECT_NE(FormatLibraryRevision(saved.baseline), FormatLibraryRevision(created.baseline));

    // Another instance saved in between: the stale baseline is refused and
    // the other file stays.
    const std::string otherBytes = ReadAll(created.path);
    // The file now holds the name Edited while created.baseline still describes Lib. Saving from
    // that older state would silently drop the edit, so it has to end in a conflict.
    StyleLibrary stale = created.library;
    stale.name = "Stale";
    StoredLibrary untouched;
    EXPECT_FALSE(SaveLibrary(m_store, stale, created.baseline, untouched, d));
    EXPECT_EQ(d.code, "styles.conflict");
    EXPECT_EQ(ReadAll(created.path), otherBytes);
    EXPECT_FALSE(SaveLibrary(m_store, stale, sw::DiskBaseline{}, untouched, d));
    EXPECT_EQ(d.code, "styles.conflict") << "a baseline never read matches nothing";

    StyleLibrary again = saved.library;
    again.name = "Again";
    // The same object supplies the baseline and receives the result, so the old baseline must
    // still be compared with the file before the new one takes its place.
    ASSERT_TRUE(SaveLibrary(m_store, again, saved.baseline, saved, d)) << d.message;
    EXPECT_EQ(ReadAll(m_store.Folder() / ".last-saved.qvstyle"), otherBytes) << "one slot, replaced";
}

TEST_F(StylesFolder, CreateDeleteImportExport)
{
    const StoredLibrary created = Create(Library("lib", "Lib"));
    StoredLibrary stored;
    Diagnostic d;
    // The ID alone decides whether a library exists. A different name does not make room for a
    // second one.
    EXPECT_FALSE(CreateLibrary(m_store, Library("lib", "Other"), stored, d));
    EXPECT_EQ(d.code, "styles.exists");

    const fs::path exported = m_scratch / "out.qvstyle";
    // The fourth argument says whether an existing target may be replaced. With false, the first
    // export succeeds and the second is refused; with true, the old content is overwritten.
    ASSERT_TRUE(ExportLibrary(m_store, "lib", exported, false, d)) << d.message;
    EXPECT_EQ(ReadAll(exported), created.baseline.bytes);
    EXPECT_FALSE(ExportLibrary(m_store, "lib", exported, false, d));
    EXPECT_EQ(d.code, "styles.exists");
    WriteAll(exported, "old");
    ASSERT_TRUE(ExportLibrary(m_store, "lib", exported, true, d)) << d.message;
    EXPECT_EQ(ReadAll(exported), created.baseline.bytes);
    // An export may not land inside the managed folder, even under a filename the listing would
    // ignore. The second attempt adds a dot component, so comparing the raw path text would not be
    // enough to catch it.
    EXPECT_FALSE(ExportLibrary(m_store, "lib", m_store.Folder() / "copy.qvstyle", false, d));
    EXPECT_EQ(d.code, "styles.export_path");
    EXPECT_FALSE(ExportLibrary(m_store, "lib", m_store.Folder() / "." / "copy.qvstyle", false, d));
    EXPECT_EQ(d.code, "styles.export_path");
    // The optional last argument ties the export to a known state of the library. A baseline that
    // was never read matches nothing, so the export stops before the target file appears.
    EXPECT_FALSE(ExportLibrary(m_store, "lib", m_scratch / "other.qvstyle", false, d, sw::DiskBaseline{}));
    EXPECT_EQ(d.code, "styles.conflict");
    EXPECT_FALSE(fs::exists(m_scratch / "other.qvstyle"));
    // A malformed id is refused with a reason.
    EXPECT_FALSE(ExportLibrary(m_store, "a.b", m_scratch / "x.qvstyle", false, d));
    EXPECT_EQ(d.code, "styles.identity");
    EXPECT_EQ(d.message, "Invalid style library ID.");

    // Deleting asks for a matching baseline just as saving does, so a library changed elsewhere is
    // not removed unseen.
    EXPECT_FALSE(DeleteLibrary(m_store, "lib", sw::DiskBaseline{}, d));
    EXPECT_EQ(d.code, "styles.conflict");
    ASSERT_TRUE(DeleteLibrary(m_store, "lib", created.baseline, d)) << d.message;
    EXPECT_FALSE(fs::exists(created.path));
    // Deletion has a recovery slot of its own, apart from the one for saves, and it receives the
    // exact bytes that were removed.
    EXPECT_EQ(ReadAll(m_store.Folder() / ".last-deleted.qvstyle"), created.baseline.bytes);
    // An ID with a slash would point into a subfolder if it were joined into a filename, so it is
    // refused as a target.
    EXPECT_FALSE(DeleteLibrary(m_store, "a/b", created.baseline, d));
    EXPECT_EQ(d.message, "Invalid style-library deletion target.");

    // The ID comes from the file's content, not from its name: out.qvstyle becomes library lib
    // again. This works once because the library was deleted above; the repeat finds the ID taken.
    ASSERT_TRUE(ImportLibrary(m_store, exported, stored, d)) << d.message;
    EXPECT_EQ(stored.library.id, "lib");
    EXPECT_FALSE(ImportLibrary(m_store, exported, stored, d));
    EXPECT_EQ(d.code, "styles.exists");
    EXPECT_FALSE(ImportLibrary(m_store, "relative.qvstyle", stored, d));
    EXPECT_EQ(d.code, "styles.path");
}

TEST_F(StylesFolder, ReadLimitsAndRevisionTokens)
{
    fs::create_directories(m_store.Folder());
    const fs::path path = m_store.Folder() / "library-big.qvstyle";
    // Exactly the maximum size, filled with blanks. Reading checks the file's size and takes its
    // bytes without parsing them, so content that is no library still passes here.
    WriteAll(path, std::string(kMaxLibraryBytes, ' '));
    sw::DiskBaseline baseline;
    Diagnostic d;
    ASSERT_TRUE(ReadLibraryFile(path, baseline, d)) << d.message;
    EXPECT_EQ(baseline.bytes.size(), kMaxLibraryBytes);
    const std::string token = FormatLibraryRevision(baseline);
    ASSERT_GT(token.size(), 32u);
    // Takes the part after the last dash, which has to be 32 lowercase hex digits. Without any
    // dash, rfind gives npos, adding one wraps to 0 and the whole token is taken; that is longer
    // than 32 and fails the next check.
    const std::string last = token.substr(token.rfind('-') + 1);
    EXPECT_EQ(last.size(), 32u);
    EXPECT_EQ(last.find_first_not_of("0123456789abcdef"), std::string::npos);
    // A baseline that was never read has no revision, and the empty token tells it apart from a
    // file that was read.
    EXPECT_EQ(FormatLibraryRevision(sw::DiskBaseline{}), "");

    // One byte over the limit is refused for its size, and not for being invalid as a library.
    WriteAll(path, std::string(kMaxLibraryBytes + 1, ' '));
    StoredLibrary stored;
    EXPECT_FALSE(LoadLibrary(m_store, "big", stored, d));
    EXPECT_EQ(d.code, "styles.file_limits");
    // A directory under a managed filename exists, so it gets the file-limits code and not the
    // not-found code used for the missing ID below.
    fs::create_directories(m_store.Folder() / "library-dir.qvstyle");
    EXPECT_FALSE(LoadLibrary(m_store, "dir", stored, d));
    EXPECT_EQ(d.code, "styles.file_limits");
    EXPECT_FALSE(LoadLibrary(m_store, "missing", stored, d));
    EXPECT_EQ(d.code, "styles.not_found");
}

TEST_F(StylesFolder, PathChecks)
{
    Diagnostic d;
    StoredLibrary stored;
    // An empty and a relative folder are both refused, as neither fixes one place on disk. Library
    // a exists in neither, so getting the path code from loading and exporting shows that the path
    // is judged before the library is looked up.
    for (const StyleLibraryStore& store : {StyleLibraryStore(""), StyleLibraryStore("Styles")}) {
        EXPECT_FALSE(CreateLibrary(store, Library("a", "A"), stored, d));
        EXPECT_EQ(d.code, "styles.path");
        EXPECT_FALSE(LoadLibrary(store, "a", stored, d));
        EXPECT_EQ(d.code, "styles.path");
        EXPECT_FALSE(ExportLibrary(store, "a", m_scratch / "a.qvstyle", false, d));
        EXPECT_EQ(d.code, "styles.path");
        std::vector<LibrarySummary> libraries;
        EXPECT_FALSE(ListLibraries(store, libraries, d));
        EXPECT_EQ(d.code, "styles.path");
    }
    // Joining paths keeps the two dots as a component, so the check sees them as written. It
    // refuses them although this path would resolve to an ordinary location.
    EXPECT_FALSE(CheckStoragePath(m_scratch / ".." / "x", true, d));
    EXPECT_EQ(d.message, "Parent-directory traversal is not allowed for style storage.");
    // A single dot is accepted, and so are components that do not exist yet; otherwise the first
    // write could not create the folder.
    EXPECT_TRUE(CheckStoragePath(m_scratch / "." / "missing" / "deeper", true, d));

    fs::create_directories(m_scratch / "real");
    fs::create_symlink(m_scratch / "real", m_scratch / "link");
    // The link sits in the middle of the path, and no Styles folder exists behind it. A missing
    // folder would normally list as empty, so this failure shows that parent components are
    // checked too.
    const StyleLibraryStore redirected(m_scratch / "link" / "Styles");
    std::vector<LibrarySummary> libraries;
    EXPECT_FALSE(ListLibraries(redirected, libraries, d));
    EXPECT_EQ(d.code, "styles.redirected");
    EXPECT_EQ(d.message, "Style storage does not follow symbolic links or junctions: " + (m_scratch / "link").string());
    EXPECT_FALSE(CreateLibrary(redirected, Library("a", "A"), stored, d));
    EXPECT_EQ(d.code, "styles.redirected");
    // The refused creation must leave no folder behind at the link's target.
    EXPECT_FALSE(fs::exists(m_scratch / "real" / "Styles"));
}

TEST_F(StylesFolder, LockThatIsNotARegularFile)
{
    const StoredLibrary created = Create(Library("lib", "Lib"));
    fs::remove(m_store.Folder() / ".styles.lock");
    // A directory takes the lock file's place, so the lock cannot be taken as a regular file. The
    // save has to stop there with the library's bytes untouched.
    fs::create_directories(m_store.Folder() / ".styles.lock");
    StyleLibrary edited = created.library;
    edited.name = "Edited";
    StoredLibrary stored;
    Diagnostic d;
    EXPECT_FALSE(SaveLibrary(m_store, edited, created.baseline, stored, d));
    EXPECT_EQ(d.code, "styles.lock");
    EXPECT_EQ(d.message, "The Styles lock is not a regular file.");
    EXPECT_EQ(ReadAll(created.path), created.baseline.bytes);

    fs::remove(m_store.Folder() / ".styles.lock");
    WriteAll(m_scratch / "elsewhere", "");
    // The link leads to a regular file, yet it is refused as well: the lock's own entry is judged,
    // not what it points to.
    fs::create_symlink(m_scratch / "elsewhere", m_store.Folder() / ".styles.lock");
    EXPECT_FALSE(DeleteLibrary(m_store, "lib", created.baseline, d));
    EXPECT_EQ(d.message, "The Styles lock is not a regular file.");
    EXPECT_TRUE(fs::exists(created.path));
}

// The second instance that LockHeldByAnotherProcess starts: the same
// program, told by its environment to take the lock, say so with a marker
// file and hold the lock until the first instance lets it go, by opening and
// closing the "release" pipe the holder reads to its end. It does that
// before the tests are set up, so that it is never a test itself.
const bool kRunsAsLockHolder = [] {
    // In an ordinary run the variable is unset and the initializer returns at once. With it set,
    // this function never returns, so main and the test arguments are not reached.
    const char* folder = std::getenv(kHolderVariable);
    if (folder == nullptr)
        return false;
    // A first instance that died never lets go: the alarm ends this one.
    ::alarm(60);
    swplatform::HeldFileLock lock;
    // A result that converts to true is treated as failure. Leaving without the marker file makes
    // the first instance's wait run out.
    if (lock.Acquire(fs::path(folder) / ".styles.lock", true))
        std::_Exit(1);
    // The marker is written after the lock is taken. In the other order, the first instance could
    // start its attempts while the lock was still free.
    WriteAll(fs::path(folder).parent_path() / "held", "1");
    // Opening a pipe for reading blocks until a writer opens it, so the holder normally waits here
    // with the lock in its hands.
    const int release = ::open((fs::path(folder).parent_path() / "release").c_str(), O_RDONLY | O_CLOEXEC);
    for (char byte = 0; release >= 0;) {
        const ssize_t got = ::read(release, &byte, 1);
        // A read of zero bytes means the writer has closed the pipe, which is the signal to stop.
        // An interrupted read is tried again, and any byte that arrives is ignored.
        if (got == 0 || (got < 0 && errno != EINTR))
            break;
    }
    // Ends the process without running destructors or exit handlers, so the lock goes away with
    // the process itself.
    std::_Exit(0);
}();

TEST_F(StylesFolder, LockHeldByAnotherProcess)
{
    const StoredLibrary created = Create(Library("lib", "Lib"));
    const std::string program = swplatform::RunningProgramPath();
    ASSERT_FALSE(program.empty());
    // The pipe has to exist before the second instance starts. Otherwise the holder's open would
    // fail and it would exit at once, dropping the lock.
    ASSERT_EQ(::mkfifo((m_scratch / "release").c_str(), 0600), 0);
    ::setenv(kHolderVariable, m_store.Folder().c_str(), 1);
    std::string error;
    // The child inherits the variable, which is set just around this call. The listing argument is
    // a fallback: a child that did not become the holder would print test names instead of running
    // the tests and starting more children.
    const bool started = swplatform::SpawnDetachedProgram({program, "--gtest_list_tests"}, &error);
    ::unsetenv(kHolderVariable);
    ASSERT_TRUE(started) << error;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls for the marker for at most 10 seconds, so a holder that failed to start fails the test
    // instead of hanging it.
    while (!fs::exists(m_scratch / "held") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(m_scratch / "held"));

    StyleLibrary edited = created.library;
    edited.name = "Edited";
    const fs::path exported = m_scratch / "out.qvstyle";
    // The import source is valid and lies outside the Styles folder, so the lock is the one thing
    // that can stop its import.
    WriteAll(m_scratch / "import.qvstyle", Text(Library("imported", "Imported")));
    struct Attempt {
        const char* what;
        std::function<bool(Diagnostic&)> run;
    };
    // These operations would succeed with the lock free: the new IDs are unused, the baseline is
    // current and the export target does not exist. A refusal therefore comes from the lock.
    const Attempt attempts[] = {
        {"create", [&](Diagnostic& d) { StoredLibrary s; return CreateLibrary(m_store, Library("new", "New"), s, d); }},
        {"save", [&](Diagnostic& d) { StoredLibrary s; return SaveLibrary(m_store, edited, created.baseline, s, d); }},
        {"delete", [&](Diagnostic& d) { return DeleteLibrary(m_store, "lib", created.baseline, d); }},
        {"import", [&](Diagnostic& d) { StoredLibrary s; return ImportLibrary(m_store, m_scratch / "import.qvstyle", s, d); }},
        {"export", [&](Diagnostic& d) { return ExportLibrary(m_store, "lib", exported, false, d); }},
    };
    for (const Attempt& attempt : attempts) {
        // A fresh diagnostic for each attempt keeps a busy code from an earlier operation from
        // hiding a missing one.
        Diagnostic d;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(attempt.run(d)) << attempt.what;
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(d.code, "styles.busy") << attempt.what << ": " << d.message;
        // The lower bound shows that an operation waits for the lock before giving up, and the
        // upper bound that the wait is limited. The 700 ms also has to cover the work around the
        // wait.
        EXPECT_GE(waited, 450) << attempt.what;
        EXPECT_LE(waited, 700) << attempt.what;
    }
    EXPECT_EQ(ReadAll(created.path), created.baseline.bytes);
    EXPECT_FALSE(fs::exists(m_store.Folder() / "library-new.qvstyle"));
    EXPECT_FALSE(fs::exists(m_store.Folder() / "library-imported.qvstyle"));
    EXPECT_FALSE(fs::exists(exported));

    // Listing and loading work while another process holds the lock, so reading does not depend on
    // it.
    std::vector<LibrarySummary> libraries;
    Diagnostic d;
    EXPECT_TRUE(ListLibraries(m_store, libraries, d)) << d.message;
    EXPECT_EQ(libraries.size(), 1u);
    StoredLibrary loaded;
    EXPECT_TRUE(LoadLibrary(m_store, "lib", loaded, d)) << d.message;

    // Once the other instance ends, its lock is gone.
    {
        // Opening for writing waits until the holder has the pipe open for reading. Closing it
        // without writing gives the holder its end of file.
        const int release = ::open((m_scratch / "release").c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(release, 0);
        ::close(release);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The holder needs a moment to exit after the pipe closes. Saving straight away could still
    // meet the lock and fail without cause.
    while (swplatform::IsFileLockHeld(m_store.Folder() / ".styles.lock") && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    StoredLibrary saved;
    // The same edit and baseline that were refused as busy now succeed, so the refused attempts
    // left the library's state as it was.
    EXPECT_TRUE(SaveLibrary(m_store, edited, created.baseline, saved, d)) << d.message;
}

TEST(StylesExportName, MakesSafeFileNames)
{
    // Reserved device names match without regard to case and on the part before the first dot, so
    // COM1.x gets a prefix and com0 does not. The superscript digit in the lpt case counts as a
    // number. The limit is 240 bytes before the extension: 239 letters plus a two-byte character
    // would make 241, so the whole character is dropped instead of being split.
    const std::pair<std::string, std::string> cases[] = {
        {"", "Styles.qvstyle"},
        {"  a/b. ", "a_b.qvstyle"},
        {"con", "_con.qvstyle"},
        {"COM1.x", "_COM1.x.qvstyle"},
        {"com0", "com0.qvstyle"},
        {"lpt\xC2\xB9", "_lpt\xC2\xB9.qvstyle"},
        {"nul .txt", "_nul .txt.qvstyle"},
        {std::string(300, 'a'), std::string(240, 'a') + ".qvstyle"},
        {std::string(239, 'a') + "\xC3\xA9", std::string(239, 'a') + ".qvstyle"},
        {"a:b*c?\"<>|\x01\x7F", "a_b_c_______.qvstyle"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(MakeExportFileName(name), expected) << name;
}

TEST(StylesFolderLocation, IsTheDataFolderWithStyles)
{
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copies the values, because a later setenv may invalidate the pointers getenv returned. The
    // pointers themselves are used afterwards just to tell whether a variable was set.
    const std::string data = savedData ? savedData : "";
    const std::string home = savedHome ? savedHome : "";
    ::setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(GetStylesDirectory(), fs::path("/srv/data/Shapewright/Styles"));
    ::setenv("XDG_DATA_HOME", "relative", 1);
    ::setenv("HOME", "/home/someone", 1);
    // A relative data folder is ignored and the home folder is used instead. With HOME gone as
    // well, the next check has nothing left to build on and expects an empty path.
    EXPECT_EQ(GetStylesDirectory(), fs::path("/home/someone/.local/share/Shapewright/Styles"));
    ::unsetenv("HOME");
    EXPECT_TRUE(GetStylesDirectory().empty()) << "no data folder known";
    // Restores the environment for later tests in this process. A variable that was unset is unset
    // again, because an empty value is not the same state.
    savedData ? (void)::setenv("XDG_DATA_HOME", data.c_str(), 1) : (void)::unsetenv("XDG_DATA_HOME");
    savedHome ? (void)::setenv("HOME", home.c_str(), 1) : (void)::unsetenv("HOME");
}

}  // namespace
