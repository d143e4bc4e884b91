// Deep links checked without a window: the link grammar, the name clean-up,
// the host allow-list, and the desktop entry that registers the scheme.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/DeepLink.h"
#include "app/UrlScheme.h"
#include "common/text/DesktopEntry.h"
#include "platform/support/Programs.h"

namespace {

namespace fs = std::filesystem;

// Checks link parsing, name clean-up, the host list and desktop quoting with tables of inputs and
// expected results, then registers the scheme inside a temporary folder tree. SchemeRegistration
// points XDG_DATA_HOME and XDG_CONFIG_HOME into that tree before each of its tests, so that
// RegisterUrlScheme writes there and not into the person's own settings, and restores them
// afterwards. The last argument of RegisterUrlScheme selects whether the default handler is
// written too; the last test alone passes true. Where nothing should be written, the tests compare
// inode and modification time, since equal content would not show a rewrite.
TEST(DeepLinkParse, AcceptsTheOpenActionAndReadsNameAndUrl)
{
    // Decoding comes after the split at '&', so u%26v stays one value and becomes u&v. In x//open
    // one slash is dropped and "/open" remains, which is not the action. A name of two encoded
    // blanks is trimmed to nothing and becomes "icon".
    const struct {
        const char* link;
        bool valid;
        const char* name;
        const char* url;
    } cases[] = {
        {"shapewright://open?name=Star&url=https%3A%2F%2Fquorvelicons.com%2Fs.svg", true, "Star",
         "https://quorvelicons.com/s.svg"},
        // Scheme in any case; the authority is not examined.
        {"SHAPEWRIGHT://open?url=https://a/b.svg", true, "icon", "https://a/b.svg"},
        {"shapewright://anything?url=u", true, "icon", "u"},
        // The path, after one '/', must be "open" in any case.
        {"shapewright:///OPEN?url=u", true, "icon", "u"},
        {"shapewright://x/open?url=u", true, "icon", "u"},
        {"shapewright://x/edit?url=u", false, "", ""},
        {"shapewright://x//open?url=u", false, "", ""},
        // Query: required, split at '&', pieces without '=' ignored, the
        // last of a key wins, keys in any case, '+' stays.
        {"shapewright://open", false, "", ""},
        {"shapewright://open?", false, "", ""},
        {"shapewright://open?name=A", false, "", ""},
        {"shapewright://open?url=", false, "", ""},
        {"shapewright://open?junk&url=first&URL=second&Name=a+b", true, "a+b", "second"},
        {"shapewright://open?name=%20%20&url=u", true, "icon", "u"},
        {"shapewright://open?name=caf%C3%A9&url=u%26v", true, "caf\xC3\xA9", "u&v"},
        {"shapewright://open?url=u&name=x#frag", true, "x", "u"},
        // Not UTF-8 once decoded.
        {"shapewright://open?url=%FF", false, "", ""},
        {"https://open?url=u", false, "", ""},
        {"open?url=u", false, "", ""},
    };
    for (const auto& c : cases) {
        sw::DeepLinkRequest request;
        const bool valid = sw::ParseDeepLink(wxString::FromUTF8(c.link), request);
        EXPECT_EQ(valid, c.valid) << c.link;
        // The name and url columns of invalid rows are mere fillers, so they are compared when
        // both sides say valid; a disagreement has been reported already.
        if (valid && c.valid) {
            EXPECT_EQ(request.name.utf8_string(), c.name) << c.link;
            EXPECT_EQ(request.url.utf8_string(), c.url) << c.link;
        }
    }
}

TEST(DeepLinkName, ReplacesPathAndShellCharactersAndTrims)
{
    // Replacement goes character by character: in a/b:c"d the slash becomes '-', the colon '_' and
    // the double quote a single one. Outer blanks are trimmed, and a name with nothing left
    // becomes "icon", the same name the parser gives to a link without one.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  a/b:c\"d  ", "a-b_c'd"},   {"x*y?z", "x_y_z"}, {"<tag>|", "(tag)-"},
        {"back\\slash", "back-slash"}, {"   ", "icon"},    {"", "icon"},
        {"Fine name", "Fine name"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sw::SanitizeDeepLinkName(wxString::FromUTF8(c.in)).utf8_string(), c.out) << c.in;
}

TEST(DeepLinkHosts, HttpsFromAnAllowedHostOrItsSubdomains)
{
    // The trust is shared by the process, so the table starts from the default and not from what
    // an earlier test may have set.
    sw::SetDeepLinkTrust(sw::DefaultDeepLinkTrust());
    // A subdomain must be set off by a dot: a host that merely ends in the same letters is
    // refused. Text before '@' is user data and not the host, which is why the same name passes
    // after it and fails before it. A port does not matter, but an empty host is refused.
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://quorvelicons.com/a.svg", true},
        {"HTTPS://QUORVELICONS.COM/a.svg", true},
        {"https://cdn.quorvelicons.com:8443/x?y=1", true},
        {"https://deep.sub.quorvelicons.com/", true},
        {"https://user:pw@quorvelicons.com/a.svg", true},
        {"http://quorvelicons.com/a.svg", false},
        {"https://evilquorvelicons.com/a.svg", false},
        {"https://quorvelicons.com.evil.example/a.svg", false},
        {"https://quorvelicons.com@evil.example/a.svg", false},
        {"ftp://quorvelicons.com/a.svg", false},
        {"https:///a.svg", false},
        {"not a url", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sw::IsAllowedDownloadUrl(wxString::FromUTF8(c.url)), c.allowed) << c.url;
}

TEST(DesktopEntry, ExecArgumentIsQuotedForBothEscapeLevels)
{
    // Two escapes are applied in turn. Inside quotes a double quote, '$', '`' or backslash gets a
    // backslash in front, and then each backslash is doubled for the file's string syntax. So '$'
    // ends up behind two backslashes, and a single backslash becomes four. A '%' is doubled
    // because it starts a field code, and that alone needs no quotes.
    const struct {
        const char* path;
        const char* quoted;
    } cases[] = {
        {"/usr/bin/Shapewright", "/usr/bin/Shapewright"},
        {"/opt/100%/x", "/opt/100%%/x"},
        {"/opt/my apps/Shapewright", "\"/opt/my apps/Shapewright\""},
        {"/a/it\"s/x", "\"/a/it\\\\\"s/x\""},
        {"/a/$HOME/`x`", "\"/a/\\\\$HOME/\\\\`x\\\\`\""},
        {"/a\\b", "\"/a\\\\\\\\b\""},
        {"/100% x/y", "\"/100%% x/y\""},
    };
    for (const auto& c : cases) {
        std::string quoted;
        ASSERT_TRUE(sw::QuoteDesktopExecArgument(c.path, quoted)) << c.path;
        EXPECT_EQ(quoted, c.quoted) << c.path;
    }
    std::string quoted;
    // A line break, a byte that is not UTF-8 and an empty path are refused: the function returns
    // false instead of writing a changed path.
    EXPECT_FALSE(sw::QuoteDesktopExecArgument("/a\nb", quoted));
    EXPECT_FALSE(sw::QuoteDesktopExecArgument("/a\xFF", quoted));
    EXPECT_FALSE(sw::QuoteDesktopExecArgument("", quoted));
}

// Gives each test an empty data and config folder, and keeps the previous environment to put back.
class SchemeRegistration : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/sw-scheme-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "data");
        fs::create_directories(m_root / "config");
        m_oldData = Get("XDG_DATA_HOME");
        m_oldConfig = Get("XDG_CONFIG_HOME");
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
    }
    void TearDown() override
    {
        Restore("XDG_DATA_HOME", m_oldData);
        Restore("XDG_CONFIG_HOME", m_oldConfig);
        fs::remove_all(m_root);
    }
    static std::string Get(const char* name)
    {
        const char* value = std::getenv(name);
        // The one-byte marker stands for "not set". It keeps an unset variable apart from one set
        // to an empty string, so that Restore can unset the first and set the second.
        return value ? value : "\x01";
    }
    static void Restore(const char* name, const std::string& value)
    {
        if (value == "\x01")
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }
    // Makes a file that exists and can be executed, since registration refuses a path without a
    // program. The tests vary the folder, so programs of the same name get different paths.
    fs::path Program(const std::string& folder)
    {
        const fs::path path = m_root / folder / "Shapewright";
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n";
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    fs::path Entry() const { return m_root / "data/applications/shapewright.desktop"; }

    fs::path m_root;
    std::string m_oldData;
    std::string m_oldConfig;
};

TEST_F(SchemeRegistration, EntryValidatesForAwkwardProgramPaths)
{
    const std::string validator = swtest::FindProgram("desktop-file-validate");
    if (validator.empty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    // The folders bring in blanks, both kinds of quotes, '$', a backslash and '%'. Each round has
    // a new program path, so the entry of the round before is replaced and the validator sees a
    // new one.
    for (const char* folder : {"plain", "with blank", "it's \"quoted\" $x", "back\\slash 100%"}) {
        const fs::path program = Program(folder);
        wxString error;
        ASSERT_TRUE(sw::RegisterUrlScheme(wxString::FromUTF8(program.string()), &error, false)) << error;
        const fs::path errors = m_root / "validate.err";
        EXPECT_EQ(swtest::RunProgram(validator, {Entry().string()}, errors), 0) << folder;
        std::ifstream in(Entry());
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("MimeType=x-scheme-handler/shapewright;\n"), std::string::npos);
        // The leading blank shows that the field code for the link stands outside the quoted path;
        // inside the quotes it would be part of the program's name.
        EXPECT_NE(text.str().find(" %u\n"), std::string::npos);
    }
    EXPECT_TRUE(fs::exists(m_root / "data/icons/hicolor/scalable/apps/shapewright.svg"));
}

TEST_F(SchemeRegistration, RewritesOnlyOnChangeAndLeavesNoTemporaryFile)
{
    const fs::path first = Program("one");
    ASSERT_TRUE(sw::RegisterUrlScheme(wxString::FromUTF8(first.string()), nullptr, false));
    struct stat before {};
    ASSERT_EQ(stat(Entry().c_str(), &before), 0);
    ASSERT_TRUE(sw::RegisterUrlScheme(wxString::FromUTF8(first.string()), nullptr, false));
    struct stat same {};
    ASSERT_EQ(stat(Entry().c_str(), &same), 0);
    // Both values are needed: replacing the file by a rename gives a new inode, while writing it
    // in place keeps the inode and changes the time.
    EXPECT_EQ(same.st_ino, before.st_ino) << "unchanged entry is not rewritten";
    EXPECT_EQ(same.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    const fs::path second = Program("two");
    ASSERT_TRUE(sw::RegisterUrlScheme(wxString::FromUTF8(second.string()), nullptr, false));
    std::ifstream in(Entry());
    std::stringstream text;
    text << in.rdbuf();
    // The temporary path has no characters that need quoting, so it appears in the entry as it is.
    EXPECT_NE(text.str().find(second.string()), std::string::npos);
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(m_root / "data/applications")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u) << "no temporary file stays";
}

// The installer's entry starts the same program and also lists SVG files:
// the editor must not replace it with its scheme-only entry.
TEST_F(SchemeRegistration, LeavesAnEntryThatStartsThisProgram)
{
    const fs::path program = Program("installed");
    // Uses the same quoting as the registration, so that the Exec line written by hand matches the
    // one the editor would make for this program.
    std::string quoted;
    ASSERT_TRUE(sw::QuoteDesktopExecArgument(program.string(), quoted));
    fs::create_directories(Entry().parent_path());
    const std::string installed = "[Desktop Entry]\nType=Application\nName=Quorvel Shapewright\nExec=" + quoted +
                                  " %u\nMimeType=image/svg+xml;x-scheme-handler/shapewright;\n";
    std::ofstream(Entry(), std::ios::binary) << installed;
    ASSERT_TRUE(sw::RegisterUrlScheme(wxString::FromUTF8(program.string()), nullptr, false));
    std::ifstream in(Entry());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), installed);

    // Another copy of the editor (a build, or the installed one started
    // through a link) never takes the installation's menu entry away.
    ASSERT_TRUE(sw::RegisterUrlScheme(wxString::FromUTF8(Program("other").string()), nullptr, false));
    std::ifstream again(Entry());
    std::stringstream kept;
    kept << again.rdbuf();
    EXPECT_EQ(kept.str(), installed) << "the installation's entry stays";

    // Another program's scheme-only entry is replaced.
    const std::string schemeOnly = "[Desktop Entry]\nType=Application\nName=Other\nExec=/opt/other %u\n"
                                   "NoDisplay=true\nMimeType=x-scheme-handler/shapewright;\n";
    std::ofstream(Entry(), std::ios::binary | std::ios::trunc) << schemeOnly;
    ASSERT_TRUE(sw::RegisterUrlScheme(wxString::FromUTF8(program.string()), nullptr, false));
    std::ifstream third(Entry());
    std::stringstream replaced;
    replaced << third.rdbuf();
    // A changed text alone could be a damaged one, so the next check also looks for this program's
    // path.
    EXPECT_NE(replaced.str(), schemeOnly) << "another program's scheme entry is replaced";
    EXPECT_NE(replaced.str().find(quoted), std::string::npos);
}

TEST_F(SchemeRegistration, RefusesAMissingProgramOrAFolder)
{
    wxString error;
    EXPECT_FALSE(sw::RegisterUrlScheme(wxString::FromUTF8((m_root / "missing").string()), &error, false));
    EXPECT_EQ(error, wxS("Executable path is invalid."));
    // A folder exists, and may even have execute permission, but it is not a program; existence
    // alone must not be enough.
    EXPECT_FALSE(sw::RegisterUrlScheme(wxString::FromUTF8(m_root.string()), &error, false));
    EXPECT_EQ(error, wxS("Executable path is invalid."));
    // The path is checked before anything is written, so a refusal leaves no entry behind.
    EXPECT_FALSE(fs::exists(Entry()));
}

// The scheme's default is written into the person's list at once, by the
// editor itself: through a link the person keeps there (the link stays),
// and only where the list names no program for the scheme yet.
TEST_F(SchemeRegistration, DefaultHandlerIsWrittenThroughTheLinkOnlyWhereNoneIsSet)
{
    const fs::path list = m_root / "config/mimeapps.list";
    const fs::path dotfiles = m_root / "dotfiles/mimeapps.list";
    fs::create_directories(dotfiles.parent_path());
    const auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // Where before and after are equal, the list already names a program for the scheme, this one
    // or another, and must stay untouched. The first row has the section but no line for the
    // scheme, so the line is added at its end and the others are kept.
    const struct {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"no line yet", "[Default Applications]\nimage/svg+xml=inkpen.desktop\n",
         "[Default Applications]\nimage/svg+xml=inkpen.desktop\nx-scheme-handler/shapewright=shapewright.desktop\n"},
        {"the line there", "[Default Applications]\nx-scheme-handler/shapewright=shapewright.desktop\n",
         "[Default Applications]\nx-scheme-handler/shapewright=shapewright.desktop\n"},
        {"another program's line", "[Default Applications]\nx-scheme-handler/shapewright=mybuild.desktop\n",
         "[Default Applications]\nx-scheme-handler/shapewright=mybuild.desktop\n"},
    };
    const fs::path program = Program("bin");
    for (const auto& c : cases) {
        // Removes the link and not the file it points to; the file is then filled anew for this
        // row.
        fs::remove(list);
        std::ofstream(dotfiles, std::ios::binary | std::ios::trunc) << c.before;
        // An unusual mode on purpose: a file newly made with common defaults would have another
        // one, so finding 0640 afterwards shows that the mode was carried over.
        fs::permissions(dotfiles, fs::perms(0640));
        // The target is relative to the folder that holds the link, so it leads from config to
        // dotfiles. Resolving it against the current folder would miss the file.
        fs::create_symlink("../dotfiles/mimeapps.list", list);
        struct stat before {};
        ASSERT_EQ(stat(dotfiles.c_str(), &before), 0);
        wxString error;
        ASSERT_TRUE(sw::RegisterUrlScheme(wxString::FromUTF8(program.string()), &error, true)) << error;
        EXPECT_TRUE(fs::is_symlink(list)) << c.name << ": the list stays a link";
        // Compares the stored text of the link, which would also reveal a link made anew with an
        // absolute target.
        EXPECT_EQ(fs::read_symlink(list), "../dotfiles/mimeapps.list") << c.name;
        EXPECT_EQ(read(dotfiles), c.after) << c.name;
        EXPECT_EQ(static_cast<unsigned>(fs::status(dotfiles).permissions()) & 0777, 0640u) << c.name;
        struct stat after {};
        ASSERT_EQ(stat(dotfiles.c_str(), &after), 0);
        // The row that gains a line is left out, because writing it may rightly give the file a
        // new inode and time.
        if (c.before == c.after) {
            EXPECT_EQ(after.st_ino, before.st_ino) << c.name << ": nothing written";
            EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << c.name;
        }
        std::size_t names = 0;
        for (const auto& entry : fs::directory_iterator(dotfiles.parent_path())) {
            (void)entry;
            ++names;
        }
        EXPECT_EQ(names, 1u) << c.name << ": no temporary beside the link's target";
    }
    // No list yet: one is made, holding the line.
    fs::remove(list);
    ASSERT_TRUE(sw::RegisterUrlScheme(wxString::FromUTF8(program.string()), nullptr, true));
    // The new file needs the section heading as well, since the line has its meaning only under
    // it.
    EXPECT_EQ(read(list), "[Default Applications]\nx-scheme-handler/shapewright=shapewright.desktop\n");
}

}  // namespace
