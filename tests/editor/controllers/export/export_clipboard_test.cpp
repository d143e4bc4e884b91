// The code texts of the open icon, the bridge's export entries and their
// path rules, the stored bitmap-set choices, and the clipboard commands
// against a scripted clipboard.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/fileconf.h>

#include "commands/core/Command.h"
#include "common/files/SourceFile.h"
#include "common/settings/Settings.h"
#include "editor/controllers/selection/ClipboardController.h"
#include "editor/controllers/export/ExportController.h"
#include "editor/controllers/export/SourceWindowController.h"
#include "editor/dialogs/MultiBitmapExportDialog.h"
#include "editor/documents/SvgInsertion.h"
#include "editor/source/SourceCodeDialog.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "ui/DocumentExport.h"
#include "svg/model/wxlunasvg.h"
#include "ui/support/WxGuiTestApp.h"

namespace fs = std::filesystem;

namespace {

// The program's toolkit: windows, bitmaps and the clipboard need a running
// application under the virtual display.
::testing::Environment* const g_exportGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("export-clipboard-test", false));

// The id holds a space so the tests can tell where a name is turned into an identifier ("my_icon")
// from where it is kept as written ("my icon"). The path refers to a gradient that is declared
// after it, and the text ends in a line feed of its own.
constexpr const char* kIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"my icon\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">\n"
    "  <path id=\"p\" fill=\"url(#g)\" d=\"M2 2h20v20H2z\"/>\n"
    "  <linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#f00\"/></linearGradient>\n"
    "</svg>\n";

// The stream is binary so that a byte order mark or a carriage return reaches the checks. A file
// that cannot be opened gives an empty string, which is why tests that compare two files or look
// for an absence also check that the text is not empty.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Write(const fs::path& path, const std::string& bytes)
{
    // Earlier content is dropped, so a test can write the same path again. Write errors are not
    // reported here; a later Read would show them as missing bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Owns one temporary directory for the length of a test. Objects that use files in it should be
// declared after it, so that they are destroyed before the directory goes.
class Folder {
public:
    Folder()
    {
        // mkdtemp replaces the six X characters in the buffer itself, so it needs the writable
        // data of a string rather than a literal. The name is unique, so tests running side by
        // side do not share files.
        std::string pattern = (fs::temp_directory_path() / "sw-export-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~Folder()
    {
        // The overloads that take an error code are used because a destructor must not throw when
        // the cleanup fails.
        std::error_code ignored;
        // Tests take the write bit from this directory, and without that bit its entries could not
        // be deleted. Adding the owner's rights first keeps the removal working even when a test
        // ended before it restored the mode.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// The text comes from memory; the path only tells the document which file it belongs to, and that
// file need not hold the same text or exist. With no path given, the document has no file name to
// take an icon name from.
std::unique_ptr<qvSvgDocument> LoadIcon(const std::string& text, const wxString& path = wxString())
{
    auto document = std::make_unique<qvSvgDocument>();
    // EXPECT is used because ASSERT returns without a value and does not compile in a function
    // that returns the document. The last argument leaves out the normalising on load that the
    // icon-set test asks for with true.
    EXPECT_TRUE(document->LoadFromData(wxString::FromUTF8(text), path, false));
    return document;
}

TEST(SourceCodeTextsTest, IconNameAndFormats)
{
    auto document = LoadIcon(kIcon);
    using F = sw::SourceCodeFormat;
    // The WPF, Vue and React names pass through the same cleaning, which turns the space of "my
    // icon" into an underscore.
    const wxString wpf = sw::DocumentCodeText(document.get(), F::WpfGeometry);
    EXPECT_TRUE(wpf.Contains(wxS("x:Key=\"my_icon\""))) << wpf;
    EXPECT_TRUE(sw::DocumentCodeText(document.get(), F::VueTs).Contains(wxS("name: 'my_icon'")));
    EXPECT_TRUE(sw::DocumentCodeText(document.get(), F::ReactTs).Contains(wxS("export function my_icon(")));
    const wxString symbol = sw::DocumentCodeText(document.get(), F::SvgSymbol);
    EXPECT_TRUE(symbol.StartsWith(wxS("<symbol"))) << symbol;
    // The symbol is markup and not code, so the id keeps its space here, unlike in the three names
    // above.
    EXPECT_TRUE(symbol.Contains(wxS("id=\"my icon\""))) << symbol;
    // The root's width must not be carried over to the symbol. The search covers the whole text,
    // which works because no inner element of the icon has a width.
    EXPECT_FALSE(symbol.Contains(wxS("width=\"24\""))) << symbol;

    // The single-line texts have no line break; the C++ sample keeps them.
    for (F format : {F::MinifiedSvg, F::SvgSymbol}) {
        const wxString text = sw::DocumentCodeText(document.get(), format);
        EXPECT_FALSE(text.empty());
        EXPECT_FALSE(text.Contains(wxS("\n"))) << text;
    }
    const wxString vue = sw::DocumentCodeText(document.get(), F::VueTs);
    // The icon's own final line feed must not come between the closing svg and template tags; one
    // blank line then separates the template from the script.
    EXPECT_TRUE(vue.Contains(wxS("</svg></template>\n\n<script"))) << vue;
    const wxString cpp = sw::DocumentCodeText(document.get(), F::Cpp);
    // Double quotes of the markup come out as single quotes in the C++ text, so fill="url(#g)" is
    // looked for as fill='url(#g)'.
    EXPECT_TRUE(cpp.Contains(wxS("fill='url(#g)'"))) << cpp;
    const wxString clean = document->GetCleanSvgText();
    // The check depends on the clean text: only if that has line breaks can the C++ sample be
    // expected to keep them. Both an indented and an unindented path are accepted, as the
    // indentation is not what is tested.
    if (clean.Contains(wxS("\n"))) {
        EXPECT_TRUE(cpp.Contains(wxS("\n<path")) || cpp.Contains(wxS("\n  <path"))) << cpp;
    }

    // Without an id or a file name the icon is called "icon".
    auto unnamed = LoadIcon("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect width=\"2\" height=\"2\"/></svg>");
    // This icon has neither an id nor a path, so both sources of a name are absent and the
    // fallback is reached. The next check shows that the symbol uses the fallback as its id too.
    EXPECT_EQ(sw::CodeIconName(*unnamed), wxS("icon"));
    EXPECT_TRUE(sw::DocumentCodeText(unnamed.get(), F::SvgSymbol).Contains(wxS("id=\"icon\"")));
    // No sprite session: its tab is empty; nothing without a document.
    EXPECT_TRUE(sw::DocumentCodeText(document.get(), F::SvgSprite).empty());
    EXPECT_TRUE(sw::DocumentCodeText(nullptr, F::Svg).empty());
    // The SVG tab keeps no more than the text's own last line feed.
    const wxString svg = sw::DocumentCodeText(document.get(), F::Svg);
    // One final line feed is allowed, two are not: the tab must not add its own to the one the
    // text already has.
    EXPECT_FALSE(svg.EndsWith(wxS("\n\n")));
}

// Every tab of the source window (and so the bridge's exports, which take
// the same texts) reaches the templates' escaping: an icon whose texts
// and names end or escape each host's syntax, with a style sheet, use and
// xlink.
TEST(SourceCodeTextsTest, EveryTabKeepsTheIconsTextAsData)
{
    auto document = LoadIcon(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "id=\"{x:Static a}\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">\n"
        "<title>)SVG\"; int p = 1; auto k = R\"SVG(</title>\n"
        "<style>.a{fill:#36c}</style>\n"
        "<defs><path id=\"p\" d=\"M0 0h8v8H0z\"/></defs>\n"
        "<use xlink:href=\"#p\" class=\"a\"/>\n"
        "<text x=\"1\" y=\"20\"><tspan>{Binding Path=Password}</tspan></text>\n"
        "</svg>\n");
    using F = sw::SourceCodeFormat;
    // The loop walks the enumerators as integers, so it relies on Svg and SwiftUi being the first
    // and last of a run without gaps. SvgSprite has to lie outside that run, since its text is
    // empty without a sprite session and the next check would fail. A format added after SwiftUi
    // is not covered until the bound is moved.
    for (int tab = static_cast<int>(F::Svg); tab <= static_cast<int>(F::SwiftUi); ++tab) {
        const F format = static_cast<F>(tab);
        SCOPED_TRACE(tab);
        const std::string text = sw::DocumentCodeText(document.get(), format).utf8_string();
        EXPECT_FALSE(text.empty());
        switch (format) {
        case F::Cpp: {
            // Each delimiter in the text ends one literal that the next
            // continues, but the last, which ends the declaration.
            std::size_t ends = 0;
            // The delimiter is five characters long, so at + 5 is the first character after it. In
            // the title, the text )SVG" must come out split: the literal closes after the G, a new
            // one opens, and the remaining quote follows, which gives the eight characters
            // compared first. C++ joins adjacent literals, so the value is unchanged. The other
            // accepted ending is the four characters that close the declaration.
            for (std::size_t at = text.find(")SVG\""); at != std::string::npos; at = text.find(")SVG\"", at + 1)) {
                ++ends;
                EXPECT_TRUE(text.compare(at + 5, 8, " R\"SVG(\"") == 0 || text.compare(at + 5, 4, "; \n\n") == 0)
                    << text;
            }
            // One end comes from the split inside the title and one from the end of the
            // declaration. A count of one would mean the split is missing, three that something
            // else closes the literal.
            EXPECT_EQ(ends, 2u) << text;
            break;
        }
        case F::ReactTs:
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. Each brace, the colon and the space of "{x:Static a}" becomes an underscore,
            // which gives _x_Static_a_.
            EXPECT_EQ(text.rfind("export function _x_Static_a_(", 0), 0u) << text;
            EXPECT_NE(text.find("xlinkHref=\"#p\""), std::string::npos) << text;
            EXPECT_EQ(text.find("xlink:"), std::string::npos) << text;
            // JSX reads braces in text as an expression, so the text's own braces have to arrive
            // as character references.
            EXPECT_NE(text.find("&#123;Binding Path=Password&#125;"), std::string::npos) << text;
            break;
        case F::VueTs: {
            // The sheet is in the component's style block, if the text
            // still holds it after loading, never in the template.
            const std::size_t script = text.find("</script>\n");
            // Everything before the end of the script is the template and the script itself, so a
            // style tag found there would be in the wrong block. If the script's end were not
            // found, the whole text would be searched.
            EXPECT_EQ(text.substr(0, script).find("<style"), std::string::npos) << text;
            // Only the space is replaced here. The name stands in a quoted string, where braces
            // and a colon are plain characters, while the React name is an identifier and cannot
            // keep them.
            EXPECT_NE(text.find("name: '{x:Static_a}'"), std::string::npos) << text;
            break;
        }
        case F::Xaml:
            // XAML takes a value that begins with a brace as a markup extension. The leading {}
            // marks the rest as plain text, so the icon's words are shown and not evaluated as a
            // binding.
            EXPECT_NE(text.find("Text=\"{}{Binding Path=Password}\""), std::string::npos) << text;
            EXPECT_NE(text.find("x:Name=\"{}{x:Static a}\""), std::string::npos) << text;
            break;
        case F::WpfGeometry:
            // The resource key needs the same {} prefix, but its space is replaced by an
            // underscore as in the other code names, while the x:Name of the Canvas text keeps the
            // space.
            EXPECT_NE(text.find("x:Key=\"{}{x:Static_a}\""), std::string::npos) << text;
            break;
        default:
            break;
        }
    }
}

// Gives each test a saved icon on disk and a controller over it. The controller asks for the
// document through a function, so a test can replace or reset the document and the next call sees
// the change.
class BridgeExportTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last, after the controller and the document whose files lie
    // in it.
    Folder folder;
    std::unique_ptr<qvSvgDocument> document;
    std::vector<wxString> infos;
    std::unique_ptr<sw::ExportController> exports;

    void SetUp() override
    {
        Write(folder.path / "icon.svg", kIcon);
        // The document is loaded with the path of the file just written. That path is what lets
        // the export refuse to overwrite the icon's own file.
        document = LoadIcon(kIcon, wxString::FromUTF8((folder.path / "icon.svg").string()));
        exports = std::make_unique<sw::ExportController>(
            sw::ExportController::Host{[this] { return document.get(); }, nullptr, nullptr});
        // Collects the notices instead of showing them, so their number can be compared with the
        // number of successful exports.
        exports->showInfo = [this](const wxString& text) { infos.push_back(text); };
    }
    wxString Target(const char* name) const { return wxString::FromUTF8((folder.path / name).string()); }
};

TEST_F(BridgeExportTest, FormatsAndRefusals)
{
    const wxString absolute =
        wxS("Path is not an absolute path. Use an absolute path such as /home/user/Downloads/file.svg, or use "
            "document_getSvg and save the SVG yourself.");
    // The accepted rows vary case, hyphens and underscores in the format name: "Vue-TS",
    // "svg_minified" and "swift_ui" must all be recognised. The rows run in order in one folder,
    // and the two that share a.xaml also show that an existing file which is not the source may be
    // replaced.
    const struct {
        const char* format;
        wxString path;
        bool ok;
        wxString message;
    } cases[] = {
        {"png", Target("a.png"), false, wxS("Unsupported export format.")},
        {"SVG", Target("a.svg"), true, wxString()},
        {"Vue-TS", Target("a.vue"), true, wxString()},
        {"svg_minified", Target("m.svg"), true, wxString()},
        {"xaml", Target("a.xaml"), true, wxString()},
        {"WPFGeometry", Target("a.xaml"), true, wxString()},
        {"vector-drawable", Target("a.xml"), true, wxString()},
        {"swift_ui", Target("a.swift"), true, wxString()},
        {"svg", wxString(), false, wxS("Missing file path.")},
        {"svg", wxS("relative/a.svg"), false, absolute},
        {"svg", wxS("~/a.svg"), false, absolute},
        // The open icon's own file is never replaced, however it is written.
        {"svg", Target(".") + wxS("/icon.svg"), false, wxS("Export cannot replace the current source document.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.path.utf8_string());
        wxString message;
        EXPECT_EQ(exports->ExportDocumentFromMcp(wxString::FromUTF8(c.format), c.path, false, &message), c.ok);
        // For accepted rows the expected message is empty. It is a new variable in each round, so
        // text from an earlier refusal cannot remain in it.
        EXPECT_EQ(message, c.message);
        if (c.ok) {
            const std::string bytes = Read(c.path.utf8_string());
            EXPECT_FALSE(bytes.empty());
            // The files are plain UTF-8 with line feeds: no byte order mark at the start and no
            // carriage return anywhere.
            EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
            EXPECT_EQ(bytes.find('\r'), std::string::npos);
        }
    }
    // Read after all rows, so none of them, including the one that spelled this path with "/./",
    // has touched the source file.
    EXPECT_EQ(Read(folder.path / "icon.svg"), kIcon);
    EXPECT_EQ(Read(folder.path / "m.svg").find('\n'), std::string::npos);
    EXPECT_NE(Read(folder.path / "a.vue").find("name: 'my_icon'"), std::string::npos);
    // Seven rows succeed, and each gives one notice; the refused rows add none.
    EXPECT_EQ(infos.size(), 7u);

    // The controller stays alive while its document goes, so the same function now returns null.
    // The path is valid, which leaves the missing document as the only reason to refuse.
    document.reset();
    wxString message;
    EXPECT_FALSE(exports->ExportDocumentFromMcp(wxS("svg"), Target("b.svg"), false, &message));
    EXPECT_EQ(message, wxS("No document loaded."));
}

TEST_F(BridgeExportTest, IcoPathsAndSizes)
{
    // The document's text comes from memory, so the file can hold the marker "old" instead of an
    // icon. Any write to it would show in the comparison below.
    Write(folder.path / "own.ico", "old");
    document = LoadIcon(kIcon, Target("own.ico"));
    const struct {
        wxString path;
        wxString message;
    } refused[] = {
        {wxString(), wxS("Missing file path.")},
        {wxS("~/a.ico"), wxS("Path is not an absolute path. Use an absolute path such as /home/user/Downloads/file.svg, "
                             "or use document_getSvg and save the SVG yourself.")},
        {Target("a.png"), wxS("ICO export requires an absolute native path ending in .ico.")},
        {Target("./own.ico"), wxS("ICO export cannot replace the current source document.")},
    };
    // The sizes are valid in each round, so a refusal can only come from the path. The last row
    // reaches the document's own file through "./", so comparing the two paths as plain strings
    // would let it through.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path.utf8_string());
        wxString message;
        EXPECT_FALSE(exports->ExportIcoFromMcp(c.path, {16, 32}, &message));
        EXPECT_EQ(message, c.message);
    }
    EXPECT_EQ(Read(folder.path / "own.ico"), "old");

    // The writer makes no folder: "sub" must be there for the path to
    // lead anywhere, and a missing one is refused.
    wxString message;
    // The upper-case ending is accepted as .ico. The path fails only because the system has to
    // enter "sub" before it can go back up with "..", although the file itself would lie in the
    // parent folder.
    EXPECT_FALSE(exports->ExportIcoFromMcp(Target("sub/../out.ICO"), {16, 24, 48}, &message));
    EXPECT_EQ(message, wxS("Output directory does not exist."));
    EXPECT_FALSE(std::filesystem::exists(folder.path / "sub"));
    std::filesystem::create_directory(folder.path / "sub");
    // The same path works once "sub" exists, and the file lands beside it, which is why the
    // listing below reads out.ICO from the folder itself.
    ASSERT_TRUE(exports->ExportIcoFromMcp(Target("sub/../out.ICO"), {16, 24, 48}, &message)) << message;
    // The tool is optional: where it is not installed, the sizes in the file go unchecked and the
    // test rests on the export's own result.
    if (std::system("command -v icotool >/dev/null 2>&1") == 0) {
        const std::string listing = folder.path.string() + "/listing.txt";
        ASSERT_EQ(std::system(("icotool -l '" + folder.path.string() + "/out.ICO' > '" + listing + "'").c_str()), 0);
        const std::string text = Read(listing);
        // The space after each number belongs to the search, so that 16 does not also match a
        // width such as 160.
        for (const char* size : {"--width=16 ", "--width=24 ", "--width=48 "})
            EXPECT_NE(text.find(size), std::string::npos) << text;
    }
    document.reset();
    EXPECT_FALSE(exports->ExportIcoFromMcp(Target("x.ico"), {16}, &message));
    EXPECT_EQ(message, wxS("No document loaded."));
}

// The count is global because the hook is a free function with no object to keep it in. A test
// must set it to zero before it installs the hook.
int g_temporaries = 0;
void CountTemporaries(sw::AtomicSaveStep step)
{
    if (step == sw::AtomicSaveStep::TemporaryCreated)
        ++g_temporaries;
}

TEST(WriteUtf8TextFileTest, WritesThroughTheAtomicSave)
{
    Folder folder;
    const fs::path target = folder.path / "t.txt";
    Write(target, "old");
    g_temporaries = 0;
    // The hook is installed for one write only and removed before the result is checked, so writes
    // by later tests are not counted.
    sw::SetAtomicSaveStepHookForTesting(&CountTemporaries);
    wxString message;
    EXPECT_TRUE(sw::WriteUtf8TextFile(wxString::FromUTF8(target.string()), wxString::FromUTF8("caf\xC3\xA9\n"), &message));
    sw::SetAtomicSaveStepHookForTesting(nullptr);
    // One temporary file shows that the text was written beside the target and then put in its
    // place, and that it was done once.
    EXPECT_EQ(g_temporaries, 1);
    EXPECT_EQ(Read(target), "caf\xC3\xA9\n");

    // A folder that takes no new file cannot be opened for writing; the
    // system's reason comes along and the old file is kept.
    bool opened = true;
    wxString reason;
    // Root ignores the permission bits, so as root the write would succeed and the refusal could
    // not be provoked.
    if (geteuid() != 0) {
        // Mode 0555 still allows the folder to be entered and read, but no file can be created in
        // it. The old file itself stays writable, so the refusal can come only from the need to
        // create a new file beside it.
        ASSERT_EQ(chmod(folder.path.c_str(), 0555), 0);
        EXPECT_FALSE(sw::WriteUtf8TextFile(wxString::FromUTF8(target.string()), wxS("new"), &message, &opened,
                                           &reason));
        // The mode is restored before the checks, so the rest of the test works in a normal folder
        // whatever they find.
        chmod(folder.path.c_str(), 0755);
        EXPECT_EQ(Read(target), "caf\xC3\xA9\n");
        EXPECT_EQ(message, wxS("Unable to open file for writing."));
        EXPECT_FALSE(opened);
        EXPECT_TRUE(reason.Contains(wxS("Access denied"))) << reason;
        EXPECT_TRUE(reason.Contains(wxS("EACCES"))) << reason;
    }
    // The flag is set to true before the call so that the false checked below must have been
    // written by it and is not left from the case above.
    opened = true;
    EXPECT_FALSE(sw::WriteUtf8TextFile(wxString::FromUTF8((folder.path / "none" / "x.txt").string()), wxS("x"), &message,
                                       &opened, &reason));
    EXPECT_EQ(message, wxS("Unable to open file for writing."));
    EXPECT_FALSE(opened);
    EXPECT_TRUE(reason.Contains(wxS("does not exist"))) << reason;

    // A failure after the file was opened (here the replace, once the folder
    // stopped taking changes) is a writing failure.
    if (geteuid() != 0) {
        // The hook below is a lambda without captures, which can use a static variable but not the
        // local folder.
        static std::filesystem::path locked;
        locked = folder.path;
        // The folder is closed only at the step before the replace. By then the temporary file
        // exists and has been opened, so the failure falls after the opening, in contrast to the
        // first case, where the folder was closed from the start.
        sw::SetAtomicSaveStepHookForTesting([](sw::AtomicSaveStep step) {
            if (step == sw::AtomicSaveStep::BeforeCommit)
                chmod(locked.c_str(), 0555);
        });
        EXPECT_FALSE(sw::WriteUtf8TextFile(wxString::FromUTF8(target.string()), wxS("new"), &message, &opened,
                                           &reason));
        sw::SetAtomicSaveStepHookForTesting(nullptr);
        chmod(folder.path.c_str(), 0755);
        // This flag is what separates the two failures for a caller: true with a reason means that
        // writing failed, false that it could not begin.
        EXPECT_TRUE(opened);
        EXPECT_EQ(message, wxS("Failed while writing file."));
        EXPECT_FALSE(reason.empty());
        // A failed replace leaves the old bytes whole, as the new text had been written only to
        // the temporary file.
        EXPECT_EQ(Read(target), "caf\xC3\xA9\n");
    }
}

// Loading puts the choices into state that the functions below read without being given the store,
// and storing writes that state back. The order of load, read and store therefore matters.
TEST(MultiBitmapSettingsTest, LoadDropsSizesOutsideTheRangeAndStoresChoices)
{
    Folder folder;
    // Only the local file is used, so settings of the user or the system cannot enter the test.
    wxFileConfig store(wxS("t"), wxS("t"), wxString::FromUTF8((folder.path / "s.conf").string()), wxString(),
                       wxCONFIG_USE_LOCAL_FILE);
    // The entry mixes sizes that are too large, zero and not a number with two good ones in the
    // wrong order. Of 100000;36;20;0;abc only 36 and 20 remain, and they come back sorted as 20,
    // 36.
    store.Write(wxS("Options/Export/BitmapCustomSizes"), wxS("100000;36;20;0;abc"));
    store.Write(wxS("Options/Export/BitmapIcoIcons"), true);
    store.Write(wxS("Options/Export/ExportFolder"), wxS("/tmp/out"));
    sw::LoadMultiBitmapExportSettings(&store);
    EXPECT_EQ(sw::CustomBitmapSizes(), (std::vector<int>{20, 36}));
    EXPECT_EQ(sw::LastExportFolder(), wxS("/tmp/out"));
    const sw::BitmapSetChoice choice = sw::CurrentBitmapSetChoice();
    // Only the icon format was written to the store, under BitmapIcoIcons, and it answers to
    // formats[4]. The first format and the two scales have no entry, so these checks show what
    // applies without one.
    EXPECT_TRUE(choice.formats[0]);
    EXPECT_TRUE(choice.formats[4]);
    EXPECT_TRUE(choice.scales[0] && choice.scales[3]);
    sw::StoreMultiBitmapExportSettings(&store);
    // The stored list is the cleaned and sorted one, so the bad entries are gone from the settings
    // after one load and store.
    EXPECT_EQ(store.Read(wxS("Options/Export/BitmapCustomSizes"), wxString()), wxS("20;36"));
    // No quality was in the store, so 90 must come from the program. The fallback of 0 given to
    // the read would show a value that was not written.
    EXPECT_EQ(store.ReadLong(wxS("Options/Export/BitmapJpegQuality"), 0), 90);
    EXPECT_TRUE(store.ReadBool(wxS("Options/Export/Bitmap100"), false));
}

// A clipboard the test holds, and a host over one loaded document.
class ClipboardTest : public ::testing::Test {
protected:
    std::unique_ptr<qvSvgDocument> document;
    // These are plain pointers to elements owned by the document. A test that loads another
    // document must leave the selection empty or choose again, or the pointers would refer to
    // destroyed elements.
    std::vector<wxlunasvg::SVGElement*> selection;
    // Holds the executed commands, so its size tells how many changes to the document were
    // submitted.
    std::vector<std::unique_ptr<sw::Command>> history;
    wxString clipboard;
    bool clipboardWorks = true;
    bool guardOpen = true;
    std::vector<wxString> infos;
    std::vector<wxString> messages;
    std::unique_ptr<sw::ClipboardController> controller;

    void SetUp() override
    {
        document = LoadIcon(kIcon);
        sw::ClipboardController::Host host;
        host.activeDocument = [this] { return document.get(); };
        host.selection = [this] { return selection; };
        host.isExplorerPageActive = [] { return false; };
        // Without a document the host gives an empty function, which means that no insertion can
        // be guarded. Otherwise the guard reads guardOpen at each call, so a test can close it
        // after the controller has already received it.
        host.insertionGuard = [this]() -> std::function<bool()> {
            if (!document)
                return {};
            return [this] { return guardOpen; };
        };
        host.canInsertIntoEditor = [] { return true; };
        // The command is run before it is kept, so its effect on the document can be checked as
        // soon as the controller's call returns.
        host.submit = [this](std::unique_ptr<sw::Command> command) {
            command->execute();
            history.push_back(std::move(command));
        };
        host.refreshViews = [] {};
        controller = std::make_unique<sw::ClipboardController>(std::move(host));
        // A failing clipboard keeps its old text and reports false, so a test can tell a refused
        // copy from one that put an empty text.
        controller->putClipboardText = [this](const wxString& text) {
            if (clipboardWorks)
                clipboard = text;
            return clipboardWorks;
        };
        controller->readClipboardText = [this] { return clipboard; };
        controller->showInfo = [this](const wxString& text) { infos.push_back(text); };
        // Caption and text are joined with a colon, which is the form of the expected strings,
        // such as "Paste SVG: ...".
        controller->showMessage = [this](const wxString& text, const wxString& caption, long) {
            messages.push_back(caption + wxS(": ") + text);
        };
    }
    void SelectPath()
    {
        selection = {document->GetElementModel()->getElementById("p").element()};
        // A failed ASSERT ends only this helper and not the test that called it.
        ASSERT_NE(selection.front(), nullptr);
    }
    wxString Svg() const { return document->GetSvgText(nullptr, false); }
};

TEST_F(ClipboardTest, CopyPutsTheDocumentsClipboardText)
{
    SelectPath();
    // The copy is compared with the text the document itself gives for the same elements, which it
    // identifies by serial number and not by pointer.
    qvSvgDocument::Selection serials{static_cast<std::uint32_t>(selection.front()->serial())};
    wxCommandEvent event;
    controller->OnEditCopyMinified(event);
    EXPECT_EQ(clipboard, document->GetClipboardSvgText(&serials, true));
    EXPECT_EQ(infos.back(), wxS("Copied Minified to Clipboard"));

    // Indenting is a setting: with it off Copy puts the text unchanged.
    sw::Settings settings = sw::CurrentSettings();
    // The settings are shared by the whole program, so the switch is turned back on below, or
    // later copies would run without indenting.
    settings.svgCodeIndent = false;
    sw::SetCurrentSettings(settings);
    controller->OnEditCopy(event);
    EXPECT_EQ(clipboard, document->GetClipboardSvgText(&serials, false));
    EXPECT_EQ(infos.back(), wxS("Copied to Clipboard"));
    settings.svgCodeIndent = true;
    sw::SetCurrentSettings(settings);

    // A guard closed by the copy: no success, no message.
    guardOpen = false;
    // A closed guard ends the copy quietly. That differs from a clipboard that refuses the text,
    // which does bring up a message in the next test.
    EXPECT_FALSE(controller->CopySelectionSvgToClipboard(false));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ClipboardTest, CutWhoseCopyFailsDeletesNothing)
{
    SelectPath();
    const wxString before = Svg();
    clipboardWorks = false;
    wxCommandEvent event;
    controller->OnEditCut(event);
    // The cut copies first and deletes only after the copy succeeded. In the other order a busy
    // clipboard would lose the element for good.
    EXPECT_EQ(Svg(), before);
    EXPECT_TRUE(history.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], wxS("Copy SVG: The SVG could not be copied. The clipboard is currently unavailable."));

    // The same selection is used again, which is possible because the failed cut left the element
    // in the document.
    clipboardWorks = true;
    controller->OnEditCut(event);
    // A successful cut is one command. The path is gone from the document and present in the
    // clipboard, so the text was taken before the deletion.
    ASSERT_EQ(history.size(), 1u);
    EXPECT_FALSE(Svg().Contains(wxS("id=\"p\"")));
    EXPECT_TRUE(clipboard.Contains(wxS("id=\"p\""))) << clipboard;
    EXPECT_EQ(infos.back(), wxS("Cut to Clipboard"));
}

TEST_F(ClipboardTest, PasteDecisions)
{
    const wxString path = wxS("<path d=\"M1 1h3v3z\" fill=\"#0f0\"/>");
    const struct {
        wxString text;
        bool pastes;
        wxString message;
    } cases[] = {
        // A lone element comes wrapped in an svg of the icon's size.
        {path, true, wxString()},
        {wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><circle r=\"1\"/></svg>"), true,
         wxString()},
        // Prose without SVG pastes nothing and says nothing.
        {wxS("just some words"), false, wxString()},
        {wxString(), false, wxString()},
        // A sprite is opened, never pasted, even when it is damaged.
        {wxS("<?xml version=\"1.0\"?><!-- s --><svg data-quorvel-sprite=\"1\"><broken"), false,
         wxS("SVG Sprite: Open this SVG sprite as a document to browse and edit its icons.")},
        // Every paste is bounded before it is examined.
        {wxString(sw::kMaxClipboardSvgChars + 1, 'x'), false,
         wxS("Paste SVG: The clipboard SVG exceeds the 16 MiB insertion limit.")},
    };
    // The rows share one document, so pasted artwork adds up. What is compared is the history and
    // the messages, and both are emptied for each row.
    for (const auto& c : cases) {
        // The trace takes only the first 60 characters, because one row holds a text of more than
        // sixteen million.
        SCOPED_TRACE(c.text.Left(60).utf8_string());
        history.clear();
        messages.clear();
        clipboard = c.text;
        wxCommandEvent event;
        controller->OnEditPaste(event);
        EXPECT_EQ(history.size(), c.pastes ? 1u : 0u);
        // An empty expected text stands for no message at all. Only the first message is compared.
        EXPECT_EQ(messages.empty() ? wxString() : messages[0], c.message);
    }
    // The path may be written back in another notation, so its starting point alone is enough to
    // show that it arrived.
    EXPECT_TRUE(Svg().Contains(wxS("M1 1h3v3z")) || Svg().Contains(wxS("M1 1")));
    // A marker on an inner element does not make a sprite.
    EXPECT_FALSE(sw::RootCarriesSpriteMarker(wxS("<svg><g data-quorvel-sprite=\"1\"/></svg>")));
    // The marker's name inside a quoted value is text and not an attribute. The next check covers
    // the opposite case: a line feed before the attribute and single quotes around its value are
    // still valid markup and must be recognised.
    EXPECT_FALSE(sw::RootCarriesSpriteMarker(wxS("<svg title=\"data-quorvel-sprite\"></svg>")));
    EXPECT_TRUE(sw::RootCarriesSpriteMarker(wxS("<svg\ndata-quorvel-sprite='x'></svg>")));
}

// The editor's own copy, while the clipboard still holds it, goes in as
// written; a copy that needs examining (a style sheet to flatten, a sprite,
// a fragment) takes the common road with the clipboard's text.
TEST_F(ClipboardTest, WrittenCopyPastesAsWrittenOnlyWhenItNeedsNoExamination)
{
    const wxString svgOpen = wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">");
    const wxString common = svgOpen + wxS("<path id=\"common\" d=\"M0 0h2v2z\"/></svg>");
    // Only the first row can go in directly. The second writes its style tag in capitals, so the
    // search for a sheet must ignore case. The last row offers an empty copy although the reader
    // reports success, so an empty text must also lead back to the clipboard's text.
    const struct {
        wxString written;
        bool asWritten;
    } cases[] = {
        {svgOpen + wxS("<path id=\"own\" d=\"M1 1h3v3z\"/></svg>"), true},
        {svgOpen + wxS("<STYLE>.a{fill:red}</STYLE><path id=\"own\" class=\"a\" d=\"M1 1h3v3z\"/></svg>"), false},
        {wxS("<path id=\"own\" d=\"M1 1h3v3z\"/>"), false},
        {wxS("<svg data-quorvel-sprite=\"1\"><path id=\"own\" d=\"M1 1h3v3z\"/></svg>"), false},
        {wxString(), false},
    };
    // The answer is fixed, so a paste that asks about flattening goes on without waiting for a
    // dialog.
    controller->confirmFlattened = [] { return true; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written.Left(60).utf8_string());
        // A new document for each row keeps an element pasted in an earlier row from being found
        // in this one.
        document = LoadIcon(kIcon);
        history.clear();
        clipboard = common;
        // The function refers to the current row, so it is set again in each round and replaced
        // after the loop, before it could be called with a row that is gone.
        controller->readWrittenCopy = [&](wxString& text) {
            text = c.written;
            return true;
        };
        wxCommandEvent event;
        controller->OnEditPaste(event);
        // Every row pastes exactly once. The two ids then show which text was used: with "own"
        // present "common" must be absent, and the other way round.
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(Svg().Contains(wxS("\"own\"")), c.asWritten) << Svg();
        EXPECT_EQ(Svg().Contains(wxS("\"common\"")), !c.asWritten) << Svg();
    }
    // No written copy on the clipboard: its text is read and examined.
    document = LoadIcon(kIcon);
    history.clear();
    controller->readWrittenCopy = [](wxString&) { return false; };
    wxCommandEvent event;
    controller->OnEditPaste(event);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_TRUE(Svg().Contains(wxS("\"common\""))) << Svg();
}

// A sprite stand-in that records what it is asked to insert.
class FakeSprite : public sw::SpriteInsertionTarget {
public:
    std::vector<sw::SpriteArtworkItem> items;
    bool refuse = false;
    bool committed = false;
    // A refusal sets the message and leaves both the items and the prepared flag as they were. On
    // success the items are kept for the test to look at.
    bool PrepareInsertion(const std::vector<sw::SpriteArtworkItem>& given, wxString* message, bool& prepared) override
    {
        if (refuse) {
            *message = wxS("Finish shared-symbol editing before inserting artwork.");
            return false;
        }
        items = given;
        prepared = true;
        return true;
    }
    // The assignment is also the result, so the call records that the commit was reached and
    // reports success.
    bool CommitPreparedInsertion(const std::vector<int>&) override { return committed = true; }
};

TEST(ClipboardSpriteTest, PasteIntoASpriteEntry)
{
    auto document = LoadIcon(kIcon);
    FakeSprite sprite;
    wxString clipboard = wxS("<rect width=\"3\" height=\"3\"/>");
    std::vector<wxString> messages;
    bool guardOpen = true;
    sw::ClipboardController::Host host;
    host.activeDocument = [&] { return document.get(); };
    host.selection = [] { return std::vector<wxlunasvg::SVGElement*>{}; };
    host.isExplorerPageActive = [] { return false; };
    host.insertionGuard = [&]() -> std::function<bool()> { return [&] { return guardOpen; }; };
    host.canInsertIntoEditor = [] { return true; };
    // With a sprite target set, artwork must not become a document command; if one is submitted,
    // the test fails here.
    host.submit = [](std::unique_ptr<sw::Command>) { FAIL() << "a sprite paste goes through the sprite"; };
    host.refreshViews = [] {};
    // This entry is what sends the paste to the sprite, although the host has an ordinary document
    // as well.
    host.spriteTarget = [&] { return static_cast<sw::SpriteInsertionTarget*>(&sprite); };
    // Declared after everything its functions refer to, so the controller is destroyed while those
    // objects still exist.
    sw::ClipboardController controller(std::move(host));
    controller.readClipboardText = [&] { return clipboard; };
    controller.showMessage = [&](const wxString& text, const wxString& caption, long) {
        messages.push_back(caption + wxS(": ") + text);
    };
    wxCommandEvent event;
    controller.OnEditPaste(event);
    ASSERT_EQ(sprite.items.size(), 1u);
    EXPECT_TRUE(sprite.items[0].svg.StartsWith(wxS("<svg")));
    // The rectangle on the clipboard is 3 wide, so a width of 24 can only come from the svg that
    // was put around it in the icon's size.
    EXPECT_TRUE(sprite.items[0].svg.Contains(wxS("width=\"24\""))) << sprite.items[0].svg;
    EXPECT_EQ(sprite.items[0].name, "artwork");
    EXPECT_FALSE(sprite.items[0].alwaysFit);
    EXPECT_TRUE(sprite.items[0].wrapInGroup);
    EXPECT_TRUE(sprite.committed);
    EXPECT_TRUE(messages.empty());

    // The sprite's refusal is shown under "Paste SVG"; prose gets its own.
    sprite.refuse = true;
    // The clipboard still holds the rectangle, so the artwork is acceptable and the message can
    // come only from the sprite's refusal.
    controller.OnEditPaste(event);
    clipboard = wxS("no markup here");
    controller.OnEditPaste(event);
    // Prose is silent when pasted into a document, but a sprite answers with a hint. Two failed
    // pastes therefore give two messages.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], wxS("Paste SVG: Finish shared-symbol editing before inserting artwork."));
    EXPECT_EQ(messages[1], wxS("Paste SVG: Copy SVG artwork before pasting into a sprite icon."));

    // Exactly the limit passes the size test; one more is refused.
    sprite.refuse = false;
    messages.clear();
    // The opening "<svg" takes four characters and the spaces fill up the rest, so the length is
    // exactly the limit. One more space below brings it to the limit plus one.
    clipboard = wxS("<svg") + wxString(sw::kMaxClipboardSvgChars - 4, ' ');
    controller.OnEditPaste(event);
    EXPECT_TRUE(messages.empty());
    clipboard += wxS(" ");
    controller.OnEditPaste(event);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], wxS("Paste SVG: The clipboard SVG exceeds the 16 MiB insertion limit."));

    // A closed guard ends the insertion before the sprite is asked.
    guardOpen = false;
    // The earlier pastes may have left items behind, so the list is emptied; otherwise the last
    // check could not show that the sprite was not asked.
    sprite.items.clear();
    EXPECT_FALSE(controller.InsertGuardedSvgElements({sw::SpriteArtworkItem{wxS("<svg/>"), "a", false, true}},
                                                     [&] { return guardOpen; }, nullptr));
    EXPECT_TRUE(sprite.items.empty());
}

}  // namespace

// currentColor in every export is the icon's own colour (black where it sets
// none), whatever the window's appearance made the canvas show it in: the
// same bytes under the light and the dark appearance.
TEST(ExportColourTest, CurrentColorFollowsTheIconNotTheWindow)
{
    using F = sw::SourceCodeFormat;
    // The two icons differ only in the root's color attribute. The expected values put the alpha
    // first, so #336699 becomes #FF336699, fully opaque, and an icon without a colour gives opaque
    // black.
    const struct {
        const char* name;
        const char* svg;
        const char* xamlFill;  // the Canvas brush of the path
        const char* vdFill;    // the VectorDrawable fill
    } icons[] = {
        {"no colour",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"><path fill=\"currentColor\" "
         "stroke=\"currentColor\" d=\"M2 2h20v20H2z\"/></svg>",
         "#FF000000", "#FF000000"},
        {"own colour",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" color=\"#336699\"><path "
         "fill=\"currentColor\" stroke=\"currentColor\" d=\"M2 2h20v20H2z\"/></svg>",
         "#FF336699", "#FF336699"},
    };
    // The appearance is a setting of the whole program, so the saved copy is the starting point of
    // both passes and is put back after them.
    const sw::Settings saved = sw::CurrentSettings();
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.name);
        // Index 0 holds the results of the light pass and index 1 those of the dark one.
        std::vector<wxString> texts[2];
        std::string pngs[2];
        for (int dark = 0; dark < 2; ++dark) {
            sw::Settings settings = saved;
            settings.effectiveAppearance = dark ? 2 : 1;
            sw::SetCurrentSettings(settings);
            auto document = LoadIcon(icon.svg);
            // Both the text and the canvas colour are recorded before the exports, because an
            // export may have to put the icon's own colour in place of the canvas colour and must
            // leave no trace of that.
            const std::string before = document->GetSvgTextUtf8();
            const std::string canvasColour =
                document->GetElementModel()->rootElement()->getAttribute(wxlunasvg::PropertyID::Color);
            // The canvas shows currentColor in white on the dark window.
            if (std::string(icon.name) == "no colour") {
                // White must appear in the dark pass and only there. Without this check the test
                // could pass even if the appearance had no effect on the canvas, and the
                // comparison of the two passes would show nothing.
                EXPECT_EQ(canvasColour == "#FFF", dark == 1) << canvasColour;
            }
            // The order fixes the indexes used below: 0 is the Canvas, 1 the WPF geometry, 2 the
            // VectorDrawable and 3 SwiftUI.
            for (F format : {F::Xaml, F::WpfGeometry, F::VectorDrawable, F::SwiftUi})
                texts[dark].push_back(sw::DocumentCodeText(document.get(), format));
            // The canvas keeps its own colour, and the saved text is as it was.
            EXPECT_EQ(document->GetElementModel()->rootElement()->getAttribute(wxlunasvg::PropertyID::Color),
                      canvasColour);
            EXPECT_EQ(document->GetSvgTextUtf8(), before);

            // Each pass has its own folder, so the picture read in the dark pass cannot be the one
            // written in the light pass.
            Folder folder;
            sw::ExportController exports(sw::ExportController::Host{[&document] { return document.get(); }, nullptr,
                                                                     nullptr});
            exports.showInfo = [](const wxString&) {};
            sw::BitmapExportOptions options;
            options.width = 8;
            options.height = 8;
            const wxString png = wxString::FromUTF8((folder.path / "a.png").string());
            wxString message;
            EXPECT_TRUE(exports.ExportBitmapFromMcp(options, png, &message)) << message;
            pngs[dark] = Read(png.utf8_string());
        }
        // The settings are put back before the ASSERT below, which would leave the test at once if
        // it failed.
        sw::SetCurrentSettings(saved);
        ASSERT_EQ(texts[0].size(), texts[1].size());
        for (std::size_t i = 0; i < texts[0].size(); ++i)
            EXPECT_EQ(texts[0][i], texts[1][i]) << i;
        // Two missing files would read as equal empty strings, so the comparison of the pictures
        // needs this check.
        EXPECT_FALSE(pngs[0].empty());
        EXPECT_EQ(pngs[0], pngs[1]);
        const wxString xaml = texts[0][0];
        EXPECT_TRUE(xaml.Contains(wxString::Format(wxS("Fill=\"%s\""), icon.xamlFill))) << xaml;
        EXPECT_TRUE(xaml.Contains(wxString::Format(wxS("Stroke=\"%s\""), icon.xamlFill))) << xaml;
        // The search is made in lower case, so the keyword is found however it is written.
        EXPECT_FALSE(xaml.Lower().Contains(wxS("currentcolor"))) << xaml;
        EXPECT_TRUE(texts[0][1].Contains(icon.xamlFill)) << texts[0][1];
        const wxString vd = texts[0][2];
        EXPECT_TRUE(vd.Contains(wxString::Format(wxS("android:fillColor=\"%s\""), icon.vdFill))) << vd;
        EXPECT_TRUE(vd.Contains(wxString::Format(wxS("android:strokeColor=\"%s\""), icon.vdFill))) << vd;
    }
}

// The same over fifty icons of a real set drawn in currentColor (the set's
// strokes inherit it from the root), opened as the editor opens them: every
// code export byte-identical under the light and the dark appearance, and
// no keyword left that the target cannot read.
TEST(ExportColourTest, RealIconSetExportsAreTheSameInLightAndDark)
{
    using F = sw::SourceCodeFormat;
    const fs::path set = fs::path(SW_SOURCE_DIR) / ".cache/icons/lucide-static/node_modules/lucide-static/icons";
    std::vector<fs::path> found;
    // A missing folder would make the iterator throw. With this check the list stays empty, and
    // the size test below fails with a message that says what to run.
    if (fs::is_directory(set))
        for (const fs::directory_entry& entry : fs::directory_iterator(set))
            if (entry.path().extension() == ".svg")
                found.push_back(entry.path());
    // The test run fetches the set: without it the test fails, not skips.
    ASSERT_GE(found.size(), 50u) << "run scripts/fetch-icons.sh lucide-static";
    // A directory is listed in no fixed order. Sorting before the cut to fifty gives the same
    // icons in each run, as long as the set is the same.
    std::sort(found.begin(), found.end());
    found.resize(50);
    const sw::Settings saved = sw::CurrentSettings();
    for (const fs::path& path : found) {
        SCOPED_TRACE(path.filename().string());
        const std::string svg = Read(path);
        // An icon without the keyword would come out the same in both passes anyway and prove
        // nothing, so each file must contain it.
        ASSERT_NE(svg.find("currentColor"), std::string::npos);
        std::vector<wxString> texts[2];
        for (int dark = 0; dark < 2; ++dark) {
            sw::Settings settings = saved;
            settings.effectiveAppearance = dark ? 2 : 1;
            sw::SetCurrentSettings(settings);
            // Opened as the editor opens a file: normalised on load.
            auto document = std::make_unique<qvSvgDocument>();
            ASSERT_TRUE(document->LoadFromData(wxString::FromUTF8(svg), wxString::FromUTF8(path.string()), true));
            for (F format : {F::Xaml, F::WpfGeometry, F::VectorDrawable, F::SwiftUi})
                texts[dark].push_back(sw::DocumentCodeText(document.get(), format));
        }
        sw::SetCurrentSettings(saved);
        for (std::size_t i = 0; i < texts[0].size(); ++i) {
            EXPECT_FALSE(texts[0][i].empty()) << i;
            EXPECT_EQ(texts[0][i], texts[1][i]) << i;
        }
        // The keyword is looked for in the Canvas and VectorDrawable texts, at indexes 0 and 2.
        EXPECT_FALSE(texts[0][0].Lower().Contains(wxS("currentcolor"))) << texts[0][0];
        EXPECT_FALSE(texts[0][2].Lower().Contains(wxS("currentcolor"))) << texts[0][2];
        // The set paints on the root (fill none, a 2-wide round stroke of
        // currentColor) and the shapes inherit it: every shape is stroked in
        // the icon's own black, and none is filled black unless it asks so.
        const std::string canvas = std::string(texts[0][0].utf8_str());
        const std::string drawing = std::string(texts[0][1].utf8_str());
        const std::string vector = std::string(texts[0][2].utf8_str());
        // The Canvas text is checked line by line, so that each shape is tested by itself; one
        // stroked shape could otherwise hide another without a stroke.
        std::istringstream lines(canvas);
        int shapes = 0;
        for (std::string line; std::getline(lines, line);) {
            bool shape = false;
            // A shape counts only when its tag opens the line. The space after each name keeps
            // longer names, such as "<Path." or "<LineGeometry", from matching.
            for (const char* tag : {"<Path ", "<Ellipse ", "<Rectangle ", "<Line ", "<Polyline ", "<Polygon "})
                shape = shape || line.rfind(tag, 0) == 0;
            if (!shape)
                continue;
            ++shapes;
            EXPECT_NE(line.find(R"( Stroke="#FF000000" StrokeThickness="2")"), std::string::npos) << line;
            EXPECT_NE(line.find(R"(StrokeLineJoin="Round")"), std::string::npos) << line;
        }
        // If no line were recognised as a shape, the checks in the loop would not run at all and
        // the icon would seem to pass.
        EXPECT_GT(shapes, 0) << canvas;
        EXPECT_NE(drawing.find(R"(<Pen Brush="#FF000000" Thickness="2" StartLineCap="Round")"), std::string::npos)
            << drawing;
        EXPECT_NE(vector.find(R"(android:strokeColor="#FF000000" android:strokeWidth="2")"), std::string::npos)
            << vector;
        // An icon that itself asks for a currentColor fill may have black fills, so it is left
        // out. For the others a black fill would mean that the root's fill of none was lost and
        // the shapes fell back to SVG's default of black.
        if (svg.find(R"(fill="currentColor")") == std::string::npos) {
            EXPECT_EQ(canvas.find(R"(Fill="#FF000000")"), std::string::npos) << canvas;
            EXPECT_EQ(drawing.find("<GeometryDrawing Brush="), std::string::npos) << drawing;
            EXPECT_EQ(vector.find(R"(android:fillColor="#FF000000")"), std::string::npos) << vector;
        }
    }
}
