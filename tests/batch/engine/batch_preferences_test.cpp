/*
 * Exercises a preference store that keeps one JSON file per scope in a folder named by an
 * environment variable. The fixture points that variable at a scratch folder, and the tests look
 * at results from two sides: through the store's getters and last error, and through the raw file
 * on disk. Later tests add contention, first with two forked writers on one scope, then with a
 * lock held while a write is tried. The variable belongs to the whole process, so it has to be set
 * before a store is built and cleared again afterwards.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "batch/engine/BatchPreferenceStore.h"
#include "platform/FileLock.h"
#include "support/batch_engine_fixture.h"

namespace sw {
namespace {

using testing::BatchScratch;

class BatchPreferences : public BatchScratch {
protected:
    void SetUp() override
    {
        BatchScratch::SetUp();
        // The path has to be absolute, since the store refuses a relative one. The base SetUp runs
        // first because it is expected to have m_root ready.
        setenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY", (m_root / "prefs").c_str(), 1);
    }
    void TearDown() override
    {
        // Cleared so that a later test in this process doesn't inherit a folder that belonged to
        // this one.
        unsetenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY");
        BatchScratch::TearDown();
    }
    std::string File(const std::string& scope = "resize") const { return Read("prefs/" + scope + ".json"); }
};

TEST_F(BatchPreferences, TypedValuesRoundTripAndMissingOnesGiveDefaults)
{
    BatchPreferenceStore store("resize");
    // A scope that has no file yet is no error: the default comes back and LastError stays empty.
    EXPECT_EQ(store.GetLong("width", 7), 7);
    EXPECT_TRUE(store.LastError().empty());

    ASSERT_TRUE(store.SetBool("keep", true)) << store.LastError();
    // The lowest 32-bit value, written as a subtraction because the literal 2147483648 doesn't fit
    // a 32-bit int.
    ASSERT_TRUE(store.SetLong("width", -2147483647 - 1));
    ASSERT_TRUE(store.SetString("name", wxString::FromUTF8("Größe \"x\"")));
    // The empty middle entry must survive, so three strings come back and not two.
    ASSERT_TRUE(store.SetStringList("recent", {"a", "", "c"}));
    EXPECT_TRUE(store.GetBool("keep", false));
    EXPECT_EQ(store.GetLong("width", 0), -2147483647 - 1);
    EXPECT_EQ(store.GetString("name", ""), wxString::FromUTF8("Größe \"x\""));
    EXPECT_EQ(store.GetStringList("recent", {}), (std::vector<wxString>{"a", "", "c"}));

    // Compact, keys sorted, one file per scope.
    EXPECT_EQ(File().rfind(R"({"fields":{"keep":{"type":"bool","value":true,"version":1},)", 0), 0u) << File();
    // The mask keeps the three group bits: mode 0600 gives 0 and passes, 0640 leaves 0040 and
    // fails.
    EXPECT_EQ(std::filesystem::status(Path("prefs/resize.json")).permissions() & std::filesystem::perms::group_all,
              std::filesystem::perms::none);

    // A value of another type is invalid for the getter, which names the field.
    EXPECT_EQ(store.GetLong("keep", 3), 3);
    EXPECT_EQ(store.LastError(), "Batch preferences: Invalid integer preference: keep");
}

TEST_F(BatchPreferences, BadKeysLocationsAndValuesAreRefused)
{
    BatchPreferenceStore store("resize");
    // A dot, a space, 65 characters and no characters at all. The 64-character name below is
    // accepted, which puts the length limit between the two.
    for (const std::string& field : std::vector<std::string>{"a.b", "a b", std::string(65, 'x'), std::string()}) {
        EXPECT_FALSE(store.SetBool(field, true));
        EXPECT_EQ(store.LastError(), "Batch preferences: Invalid operation or field identifier.");
    }
    EXPECT_TRUE(store.SetBool(std::string(64, 'x'), true));

    EXPECT_FALSE(store.SetStringList("list", std::vector<wxString>(257, "x")));
    EXPECT_EQ(store.LastError(), "Batch preferences: List preference exceeds its size limit.");
    EXPECT_FALSE(store.SetString("long", wxString(std::string(32769, 'x'))));
    EXPECT_EQ(store.LastError(), "Batch preferences: Text preference is invalid or exceeds its size limit.");
    // One above 2147483647. The JSON itself is well formed, so the message differs from the one
    // for text that can't be parsed.
    EXPECT_FALSE(store.WriteValue("v", R"({"type":"long","value":2147483648,"version":1})"));
    EXPECT_EQ(store.LastError(), "Batch preferences: Invalid preference value or size limit exceeded.");
    EXPECT_FALSE(store.WriteValue("v", "{"));
    EXPECT_EQ(store.LastError(), "Batch preferences: Invalid preference value.");
    // Seventeen nested arrays with balanced brackets, yet refused with the same message as the
    // lone brace above.
    EXPECT_FALSE(store.WriteValue("v", std::string(17, '[') + std::string(17, ']')));
    EXPECT_EQ(store.LastError(), "Batch preferences: Invalid preference value.");

    // With an unusable location a read still answers with the caller's default and records the
    // error, while a write returns false. TearDown clears the variable, so nothing is restored
    // here.
    setenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY", "relative/dir", 1);
    BatchPreferenceStore relative("resize");
    EXPECT_TRUE(relative.GetBool("keep", true));
    EXPECT_EQ(relative.LastError(), "Batch preferences: Settings location must be a nonempty absolute directory.");
    EXPECT_FALSE(relative.SetBool("keep", false));
}

TEST_F(BatchPreferences, StoredFilesAreCheckedWhenRead)
{
    std::filesystem::create_directories(Path("prefs"));
    struct Case {
        const char* text;
        const char* error;
    };
    // The first case is a sound file with one bad value, so the error names the field. The others
    // fail as whole files: a wrong version, a bad field name and text that is not JSON.
    const Case cases[] = {
        {R"({"fields":{"w":{"type":"long","value":2147483648,"version":1}},"version":1})",
         "Batch preferences: Invalid integer preference: w"},
        {R"({"fields":{},"version":2})", "Batch preferences: Batch settings file has an invalid or unsupported format."},
        {R"({"fields":{"a.b":1},"version":1})",
         "Batch preferences: Batch settings file has an invalid or unsupported format."},
        {"not json", "Batch preferences: Batch settings file has an invalid or unsupported format."},
    };
    for (const auto& test : cases) {
        Write("prefs/resize.json", test.text);
        // A new store for each case, so no error or value from the case before can be mistaken for
        // this one.
        BatchPreferenceStore store("resize");
        EXPECT_EQ(store.GetLong("w", 5), 5);
        EXPECT_EQ(store.LastError(), test.error) << test.text;
    }
    // A write has to keep the other fields, so it fails when the old file can't be taken in. The
    // unchanged size of 600000 shows that the file was not replaced.
    Write("prefs/resize.json", std::string(600000, ' '));
    BatchPreferenceStore store("resize");
    EXPECT_FALSE(store.SetLong("w", 1));
    EXPECT_EQ(store.LastError(), "Batch preferences: Batch settings file is unreadable or exceeds its size limit.");
    EXPECT_EQ(File().size(), 600000u);
}

TEST_F(BatchPreferences, The257thFieldIsRefusedAndTheOthersKept)
{
    BatchPreferenceStore store("many");
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(store.SetLong("f" + std::to_string(i), i)) << store.LastError();
    // f0 to f255 fill the scope. This copy lets the refused write be checked byte for byte.
    const std::string before = File("many");
    EXPECT_FALSE(store.SetLong("f256", 1));
    EXPECT_EQ(store.LastError(), "Batch preferences: Batch settings exceed their size limit.");
    EXPECT_EQ(File("many"), before);
    EXPECT_EQ(store.GetLong("f255", 0), 255);
    EXPECT_TRUE(store.SetLong("f0", 9));  // replacing a field adds none
}

TEST_F(BatchPreferences, TwoProcessesWritingDifferentFieldsBothSurvive)
{
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            // Under load one writer can wait out the half-second patience while the
            // other holds the lock; such a write says so and is written again.
            // What must never happen is a write that reports success and is lost.
            BatchPreferenceStore store("shared");
            const std::string busy = "Batch preferences: Batch settings are busy in another process; the change was not saved.";
            bool ok = true;
            for (int i = 0; i < 40 && ok; ++i) {
                const std::string key = "p" + std::to_string(c) + "_" + std::to_string(i);
                bool written = false;
                // Sixty tries at about half a second each give a writer some 30 seconds per key.
                // An error other than the busy one ends the tries at once.
                for (int attempt = 0; attempt < 60 && !written; ++attempt) {
                    written = store.SetLong(key, i);
                    if (!written && store.LastError() != busy)
                        break;
                }
                ok = written;
            }
            // _exit leaves without running destructors, exit handlers or TearDown, so the child
            // can't clean up the scratch folder or flush output buffers copied from the parent.
            _exit(ok ? 0 : 1);
        }
    }
    // Both children must have ended before the file is read. A child killed by a signal fails the
    // WIFEXITED test.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    BatchPreferenceStore store("shared");
    // The default of -1 matches no stored value, as those run from 0 to 39, so a lost key shows up
    // as a mismatch.
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(store.GetLong("p" + std::to_string(c) + "_" + std::to_string(i), -1), i);
    }
    for (const auto& entry : std::filesystem::directory_iterator(Path("prefs")))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos);
}

TEST_F(BatchPreferences, AHeldLockMakesAWriteGiveUpAfterHalfASecond)
{
    BatchPreferenceStore store("locked");
    ASSERT_TRUE(store.SetBool("a", true));
    const std::string before = File("locked");
    swplatform::HeldFileLock lock;
    // A false result counts as the lock being obtained. It is held by this same process through a
    // separate object, and the store must still be kept out.
    ASSERT_FALSE(lock.Acquire(Path("prefs/locked.lock"), true));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(store.SetBool("b", true));
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(store.LastError(), "Batch preferences: Batch settings are busy in another process; the change was not saved.");
    // The 50 ms below half a second allow for timer slack. There is no upper bound, so a slow
    // machine doesn't fail the test.
    EXPECT_GE(waited, std::chrono::milliseconds(450));
    EXPECT_EQ(File("locked"), before);
    EXPECT_TRUE(store.GetBool("a", false));  // readers take no lock
}

TEST(BatchPreferenceDefaults, WithoutTheVariableTheFolderIsUnderTheUsersConfig)
{
    unsetenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied because the setenv below may invalidate the pointer from getenv. After that, the
    // pointer serves just to tell an unset variable from an empty one.
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", "/nonexistent-config", 1);
    BatchPreferenceStore store("resize");
    EXPECT_EQ(store.Location(), "/nonexistent-config/Shapewright/BatchPreferences/v1");
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace sw
