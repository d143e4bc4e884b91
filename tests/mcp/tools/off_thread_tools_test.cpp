// The bridge's tools whose work grows with the icon, the folder, the text or
// the reply: the window only copies what the work needs, the work runs on
// another thread, and what it gives is what the window's own document gives.
// Every work begins at one hook, where a gate holds it while the window is
// seen to answer. The window is real, on the virtual display.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/base64.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "common/raster/RenderedPixels.h"
#include "common/settings/Settings.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/documents/DocumentRoadSeams.h"
#include "editor/controllers/export/ExportController.h"
#include "editor/controllers/export/SourceWindowController.h"
#include "editor/frame/MainFrame.h"
#include "editor/source/SourceCodeDialog.h"
#include "geometry/TextOutline.h"
#include "mcp/dispatch/ToolDispatcher.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/server/McpTcpServer.h"
#include "mcp/tools/OffThreadWork.h"
#include "mcp/tools/StateJson.h"
#include "mcp/tools/ToolCall.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/session/SpriteSession.h"
#include "svg/document/DocumentXamlSource.h"
#include "svg/document/ExportColour.h"
#include "svg/document/XamlDocumentTexts.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/export/CodeTemplates.h"
#include "svg/model/wxlunasvg.h"
#include "ui/support/ActiveEventLoop.h"
#include "ui/support/RealInput.h"
#include "ui/support/RenderGate.h"
#include "ui/support/WxGuiTestApp.h"
#include "support/ToolWindowTest.h"

using nlohmann::json;

// A namespace of its own: the folder's tests compile as one unit.
namespace off_thread_tools_test {

namespace fs = std::filesystem;

::testing::Environment* const g_offThreadGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("mcp-off-thread-tools-test", true));

// A red left half, a blue right half and a title, with a group the text
// tool can write into.
constexpr const char* kIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\" viewBox=\"0 0 40 20\">"
    "<title>Halves</title>"
    "<path id=\"left\" fill=\"#ee3333\" d=\"M0 0h20v20H0z\"/>"
    "<g id=\"right\"><path fill=\"#3333ee\" d=\"M20 0h20v20H20z\"/></g></svg>";

using test_support::RenderGate;

// The bytes are read in binary, without any change to line ends. A file that cannot be opened
// gives an empty string, which shows up as a mismatch in the comparison.
std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Takes off one character at most: "a\n\n" becomes "a\n", and of a final "\r\n" the "\r" stays.
std::string WithoutOneTrailingBreak(std::string text)
{
    if (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Straight pixels of a PNG given as base64, or of a rendered bitmap.
sw::StraightPixels PngPixelsOf(const std::string& base64)
{
    const wxMemoryBuffer bytes = wxBase64Decode(wxString::FromAscii(base64.c_str()));
    // The stream reads straight from the decoded buffer without copying it, so the buffer has to
    // stay alive until the image is loaded.
    wxMemoryInputStream stream(bytes.GetData(), bytes.GetDataLen());
    const wxImage image(stream, wxBITMAP_TYPE_PNG);
    sw::StraightPixels pixels;
    // A picture that does not load gives empty pixels, which then differ from the expected ones.
    if (!image.IsOk())
        return pixels;
    pixels.width = image.GetWidth();
    pixels.height = image.GetHeight();
    // Both sides are widened before they are multiplied, so a large picture cannot overflow int.
    const std::size_t count = static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height);
    // wxImage keeps three colour bytes per pixel and the alpha in a plane of its own. A 40 by 20
    // picture has 800 pixels, so 2400 bytes are copied here and 800 for the alpha.
    pixels.rgb.assign(image.GetData(), image.GetData() + count * 3);
    // An opaque picture is written without its alpha plane.
    if (image.HasAlpha())
        pixels.alpha.assign(image.GetAlpha(), image.GetAlpha() + count);
    else
        pixels.alpha.assign(count, 255);
    return pixels;
}

sw::StraightPixels RenderedPixelsOf(const wxlunasvg::Bitmap& bitmap)
{
    sw::StraightPixels pixels;
    // The view borrows the bitmap's memory together with its stride. The conversion then brings it
    // to the same separate colour and alpha planes as a decoded PNG, so the two can be compared.
    const sw::RenderedPixels view{bitmap.width(), bitmap.height(), bitmap.stride(), bitmap.data()};
    EXPECT_TRUE(sw::StraightFromRenderedPixels(view, pixels));
    return pixels;
}

// The sprite road the application installs: a sprite's text becomes a
// session document.
class SessionSpriteRoad : public sw::SpriteRoadService {
public:
    bool IsSymbolSprite(const std::string& text) const override
    {
        swsprite::Source source;
        // Any result other than NotSprite counts as a sprite, whatever else the load has to say
        // about the text.
        return source.Load(wxString::FromUTF8(text)) != swsprite::Source::LoadResult::NotSprite;
    }
    // The return value says whether the text was a sprite, not whether a document was made, so a
    // caller has to look at the document and the message as well. A missing precision is passed on
    // as -1.
    bool CreateSpriteSession(const std::string& text, const wxString& path, std::optional<int> precision,
                             std::unique_ptr<qvSvgDocument>& document, wxString& message) const override
    {
        bool isSprite = false;
        document =
            swsprite::Session::Create(wxString::FromUTF8(text), path, &message, &isSprite, precision.value_or(-1));
        return isSprite;
    }
};

// A test makes the call on the window's thread, runs its work on another thread while a gate at
// the shared hook holds it, and then finishes the call back on the window's thread. The fixture
// brings the tools into the table and puts the hook back afterwards.
class OffThreadToolsTest : public tools_test::ToolWindowTest {
public:
    // The folder watch and the bridge's sockets register with the active
    // event loop.
    std::optional<wx_gui_test::ActiveEventLoop> activeLoop;

    void SetUp() override
    {
        // The loop is made active before the window opens, so it is there when something in the
        // window registers with it.
        activeLoop.emplace();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        // A failed assertion inside OpenIcon leaves that function alone. The wrapper stops SetUp
        // too, so the frame is not used below when there is none.
        ASSERT_NO_FATAL_FAILURE(OpenIcon("sw-off-thread-tools", kIcon));
        // The exports' notice is replaced by an empty function, so no message is shown during a
        // test.
        frame->Documents().Exports().showInfo = [](const wxString&) {};
        swmcp::AddCodePreviewTools(rows);
        swmcp::AddDocumentTools(rows);
        swmcp::AddExportTools(rows);
        swmcp::AddExplorerTools(rows);
        swmcp::AddShapeTools(rows);
    }
    void TearDown() override
    {
        // The hook is shared by the whole process, and a test that stops early leaves its gate in
        // it. It is cleared first, so that no later work waits at a gate nobody opens. The loop
        // goes last, after the window that uses it.
        swmcp::BeforeOffThreadToolWork() = nullptr;
        tools_test::ToolWindowTest::TearDown();
        activeLoop.reset();
    }
    qvSvgDocument& Document() { return *frame->ActiveDocument(); }
    wxString Svg() { return Document().GetSvgText(nullptr, false); }
    // Whether the window handles an event posted to it now.
    bool WindowAnswers()
    {
        bool answered = false;
        // The event is queued, not run at once, so the flag turns true when the window's own loop
        // gets to it. A window blocked by the held work would let the ten seconds run out.
        frame->CallAfter([&answered] { answered = true; });
        return real_input::PumpUntil([&] { return answered; }, 10000);
    }
    // The listing arrives later, so the loop is pumped until the model exists and has at least one
    // entry, for at most fifteen seconds.
    bool ExplorerListed()
    {
        EXPECT_TRUE(frame->Explorer().OpenFolder(folder.string(), sw::ExplorerNavigationReason::Explicit, false));
        return real_input::PumpUntil(
            [&] {
                const sw::IconExplorerController* model = frame->Explorer().Model();
                return model && !model->Presentation().entries.empty();
            },
            15000);
    }
};

TEST_F(OffThreadToolsTest, WorkThatGrowsRunsOffTheWindowFromACopyAndGivesWhatTheDocumentGives)
{
    ASSERT_TRUE(ExplorerListed());
    // Both readers return JSON, so that text, pixels and lists of names all go through the same
    // comparison. One runs before the call and the other after it has finished.
    const struct Case {
        const char* tool;
        // A path is given here as a bare file name and is placed in the test's folder just before
        // the call. Empty braces make a JSON null, in which no path is found.
        json arguments;
        // What the window's own document (or model) gives, taken before the
        // call; and the same read from the call's reply or its file.
        std::function<json(OffThreadToolsTest&)> expected;
        std::function<json(OffThreadToolsTest&, const swmcp::ToolCall&)> got;
    } cases[] = {
        {"code_get", {{"format", "svg"}},
         [](OffThreadToolsTest& t) { return WithoutOneTrailingBreak(t.Document().GetSvgTextUtf8()); },
         [](OffThreadToolsTest&, const swmcp::ToolCall& call) { return call.data["code"]; }},
        {"code_get", {{"format", "svg_minified"}},
         [](OffThreadToolsTest& t) { return t.Document().GetCleanSvgText().utf8_string(); },
         [](OffThreadToolsTest&, const swmcp::ToolCall& call) { return call.data["code"]; }},
        {"code_get", {{"format", "xaml"}},
         [](OffThreadToolsTest& t) {
             // The scope has to last until the text is made, so it is a named local and not a
             // temporary.
             const swsvg::ExportColourScope colour(t.Document());
             return WithoutOneTrailingBreak(swsvg::GetXamlCanvasText(swsvg::DocumentXamlSource(t.Document()), nullptr,
                                                                     false, sw::CurrentSettings().decimalPrecisionMinify));
         },
         [](OffThreadToolsTest&, const swmcp::ToolCall& call) { return call.data["code"]; }},
        {"code_get", {{"format", "vue_ts"}},
         [](OffThreadToolsTest& t) {
             // An empty root id falls back to "icon", the name the tool is expected to use as
             // well.
             const wxString id = t.Document().GetRootId();
             return swmcp::MakeVueComponentCode(t.Document().GetCleanSvgText(), id.empty() ? wxString("icon") : id);
         },
         [](OffThreadToolsTest&, const swmcp::ToolCall& call) { return call.data["code"]; }},
        {"document_getSvg", {},
         [](OffThreadToolsTest& t) { return WithoutOneTrailingBreak(t.Document().GetSvgTextUtf8()); },
         [](OffThreadToolsTest&, const swmcp::ToolCall& call) { return call.data["svg"]; }},
        {"document_getSvg", {{"format", "svg_minified"}},
         [](OffThreadToolsTest& t) { return t.Document().GetCleanSvgText().utf8_string(); },
         [](OffThreadToolsTest&, const swmcp::ToolCall& call) { return call.data["svg"]; }},
        {"export", {{"format", "svg_minified"}, {"path", "minified.svg"}},
         [](OffThreadToolsTest& t) { return t.Document().GetCleanSvgText().utf8_string(); },
         [](OffThreadToolsTest& t, const swmcp::ToolCall&) { return FileBytes(t.folder / "minified.svg"); }},
        {"export", {{"format", "vue_ts"}, {"path", "icon.vue"}},
         [](OffThreadToolsTest& t) {
             // The export has a builder and a name source of its own, so its text is not compared
             // with what code_get gives for the same format.
             return swsvg::MakeVueTsSource(t.Document().GetCleanSvgText().utf8_string(),
                                           sw::CodeIconName(t.Document()).utf8_string());
         },
         [](OffThreadToolsTest& t, const swmcp::ToolCall&) { return FileBytes(t.folder / "icon.vue"); }},
        {"export", {{"format", "xaml"}, {"path", "icon.xaml"}},
         [](OffThreadToolsTest& t) {
             // The file ends in a line break that the document's code text does not have, so it is
             // added before comparing.
             return (sw::DocumentCodeText(&t.Document(), sw::SourceCodeFormat::Xaml, true) + wxS("\n")).utf8_string();
         },
         [](OffThreadToolsTest& t, const swmcp::ToolCall&) { return FileBytes(t.folder / "icon.xaml"); }},
        {"render_previewPng", {{"sizePx", 40}},
         [](OffThreadToolsTest& t) {
             // The size of 40 is the longer side, so the 40 by 20 icon is drawn at 40 by 20. The
             // height needs no member of its own: with the width known, the length of the colour
             // plane gives it.
             const sw::StraightPixels pixels = RenderedPixelsOf(t.Document().GetElementModel()->renderToBitmap(40, 20));
             return json{{"width", pixels.width}, {"rgb", pixels.rgb}, {"alpha", pixels.alpha}};
         },
         [](OffThreadToolsTest&, const swmcp::ToolCall& call) {
             // A missing picture is read as empty text and ends as empty pixels, so it fails the
             // comparison and does not throw.
             const sw::StraightPixels pixels = PngPixelsOf(call.data.value("pngBase64", std::string()));
             return json{{"width", pixels.width}, {"rgb", pixels.rgb}, {"alpha", pixels.alpha}};
         }},
        {"explorer_list_entries", {{"include_parent", false}},
         [](OffThreadToolsTest& t) {
             json names = json::array();
             // The call asks for no parent entry, so it is left out here too. The names stay in
             // the model's order, and the comparison checks that order.
             for (const sw::IconExplorerEntry& entry : t.frame->Explorer().Model()->Presentation().entries)
                 if (entry.kind != sw::IconExplorerEntryKind::ParentFolder)
                     names.push_back(entry.displayName);
             return names;
         },
         [](OffThreadToolsTest&, const swmcp::ToolCall& call) {
             json names = json::array();
             for (const json& entry : call.data["entries"])
                 names.push_back(entry["display_name"]);
             return names;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.arguments.dump());
        // Taken before the call and before the edit, while the document still has both halves.
        const json expected = c.expected(*this);
        // Two empty lists would be equal and prove nothing. The wait for the listing is content
        // with a parent entry alone, which the expected list leaves out.
        ASSERT_FALSE(expected.empty());
        // Each case needs a new gate, since the last one has been opened. The hook holds a share
        // of it, so the gate lives as long as work can reach it.
        auto gate = std::make_shared<RenderGate>();
        swmcp::BeforeOffThreadToolWork() = [gate] { gate->Arrive(); };
        json arguments = c.arguments;
        if (arguments.contains("path"))
            arguments["path"] = (folder / arguments["path"].get<std::string>()).string();
        std::unique_ptr<swmcp::ToolCall> call = Call(c.tool, arguments);
        ASSERT_FALSE(call->Failed()) << call->reply.dump();
        // A deferred call has done its window part, the copying, and leaves the rest in work and
        // finish.
        ASSERT_TRUE(call->Deferred()) << "the work waits for a thread of its own";

        // Held inside its work, the window answers, and an edit made now
        // is not in what the work gives.
        std::thread worker(call->work);
        // The edit must come after the work has begun and before it goes on, so the gate's arrival
        // is awaited first.
        ASSERT_TRUE(real_input::PumpUntil([&] { return gate->Arrived() > 0; }, 10000)) << "no work started";
        EXPECT_TRUE(WindowAnswers());
        Command(sw::kCommandSelectAll);
        Command(sw::kCommandClear);
        // The commands may take effect later, so the test waits until the left path is gone. Work
        // that read the live document once the gate opens would then give a text without it.
        ASSERT_TRUE(real_input::PumpUntil([&] { return !Svg().Contains(wxS("id=\"left\"")); })) << Svg();
        gate->Open();
        worker.join();
        EXPECT_FALSE(gate->OnWindowThread());
        // The join comes first, so what the worker wrote is complete and visible here. The reply
        // is then made on the window's thread.
        call->finish(*call);
        ASSERT_FALSE(call->Failed()) << call->reply.dump();
        EXPECT_EQ(c.got(*this, *call), expected);
        // All cases share one window, so the clearing is undone and the next case starts with the
        // full icon.
        Command(sw::kCommandUndo);
        ASSERT_TRUE(Svg().Contains(wxS("id=\"left\""))) << Svg();
    }
}

TEST_F(OffThreadToolsTest, TextOutlinesAreDrawnOffTheWindowAndGrowInLineWithTheText)
{
    // The outline is drawn off the window's thread; the paste, its paint and
    // its one history step are the window's.
    auto gate = std::make_shared<RenderGate>();
    swmcp::BeforeOffThreadToolWork() = [gate] { gate->Arrive(); };
    // The parent is the icon's group, and the fill is a colour the icon does not have, so it can
    // be counted later.
    const json arguments = {{"parent", {{"id", "right"}}},
                            {"text", "Hi"},
                            {"baseline", {{"x", 20}, {"y", 10}}},
                            {"style", {{"fill", "#c03030"}}}};
    std::unique_ptr<swmcp::ToolCall> call = Call("create_textAsPaths", arguments);
    ASSERT_FALSE(call->Failed()) << call->reply.dump();
    ASSERT_TRUE(call->Deferred());
    // Taken after the call and before its work. It serves twice: nothing may change while the
    // outline is drawn, and one undo must lead back to exactly this text.
    const wxString before = Svg();
    std::thread worker(call->work);
    ASSERT_TRUE(real_input::PumpUntil([&] { return gate->Arrived() > 0; }, 10000));
    EXPECT_TRUE(WindowAnswers());
    EXPECT_EQ(Svg(), before) << "nothing is pasted before the outline is drawn";
    gate->Open();
    worker.join();
    EXPECT_FALSE(gate->OnWindowThread());
    call->finish(*call);
    ASSERT_FALSE(call->Failed()) << call->reply.dump();
    EXPECT_EQ(call->data.value("count", 0), 3) << call->data.dump();
    // Replace changes the string it works on and returns how many it found, so it counts on a copy
    // and the document is left alone.
    wxString painted = Svg();
    EXPECT_GE(painted.Replace(wxS("#c03030"), wxString()), 2u) << "the letters take the fill: " << Svg();
    Command(sw::kCommandUndo);
    EXPECT_EQ(Svg(), before) << "one step undoes the text";

    // The outline's work for twice the text is about twice as much.
    swmcp::BeforeOffThreadToolWork() = nullptr;
    // The counter is a running total, so the work of one call is the difference across it. It
    // counts steps and not time, so a busy machine does not change the result.
    const auto workFor = [&](std::size_t length) {
        std::string text;
        // The phrase has 38 characters. For 1000 it is added 27 times, which makes 1026, and the
        // rest is cut off. It is plain ASCII, so the cut cannot split a character.
        while (text.size() < length)
            text += "Sphinx of black quartz, judge my vow. ";
        text.resize(length);
        json longer = arguments;
        longer["text"] = text;
        // Read before the call is made, so that outline work done on the window's side would be
        // counted too.
        const std::uint64_t start = sw::TextOutlineWorkDone();
        std::unique_ptr<swmcp::ToolCall> made = Call("create_textAsPaths", longer);
        EXPECT_TRUE(made->Deferred());
        if (made->work)
            made->work();
        const std::uint64_t work = sw::TextOutlineWorkDone() - start;
        made->finish(*made);
        EXPECT_FALSE(made->Failed()) << made->reply.dump();
        // The text is taken out again, so the longer one starts from the same document.
        Command(sw::kCommandUndo);
        return work;
    };
    const std::uint64_t thousand = workFor(1000);
    const std::uint64_t twoThousand = workFor(2000);
    // If nothing were counted, the comparison below would hold as 0 against 0.
    EXPECT_GT(thousand, 0u);
    // The bound is 2.2 times the first count, multiplied before dividing because 22 / 10 alone is
    // 2 in whole numbers. A count of 1000 allows 2200, while work that grew with the square of the
    // length would reach about 4000.
    EXPECT_LE(twoThousand, thousand * 22 / 10) << thousand << " then " << twoThousand;
}

// The client's side of the bridge: the lines sent in one write, then as
// many reply lines read.
std::vector<std::string> Exchange(int port, const std::string& lines, std::size_t replies)
{
    // If the connection fails or ends early, the lines read so far are returned, and the caller
    // notices by their number.
    std::vector<std::string> read;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The descriptor is tested first, so connect is not tried on a socket that could not be made.
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        return read;
    }
    std::size_t sent = 0;
    while (sent < lines.size()) {
        // One send may take just part of the bytes, so the loop goes on from what was sent.
        // MSG_NOSIGNAL turns a closed connection into an error return, where a SIGPIPE would end
        // the test program.
        const ssize_t n = ::send(fd, lines.data() + sent, lines.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    std::string pending;
    char buffer[65536];
    while (read.size() < replies) {
        // Whole lines already received are used up before more is read. Three replies can arrive
        // in one piece, and another recv would then wait for bytes that do not come. A partial
        // line stays in pending until its end arrives.
        const std::size_t end = pending.find('\n');
        if (end != std::string::npos) {
            read.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
            continue;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // Zero means the other side has closed the connection, and a negative number is an error.
        if (n <= 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return read;
}

// Each request is first answered wholly on the window's thread and then sent through a real
// socket, where the work and the writing of the reply happen elsewhere. The two replies must say
// the same.
TEST_F(OffThreadToolsTest, RepliesAreWrittenOffTheWindowAndReadAsTheWindowWouldWriteThem)
{
    ASSERT_TRUE(ExplorerListed());
    for (const char* name : {"one.svg", "two.svg"})
        std::ofstream(folder / name) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                        "viewBox=\"0 0 24 24\"><path d=\"M2 2h10v10H2z\"/></svg>\n";
    // Installing returns the service that was there before. It is kept, because the installed one
    // is shared by the process and has to be put back at the end.
    std::unique_ptr<sw::SpriteRoadService> road = sw::InstallSpriteRoadService(std::make_unique<SessionSpriteRoad>());
    swmcp::ToolDispatcher dispatcher([this] { return frame; }, swmcp::ToolEnvironment{});
    // The server and the dispatcher each hold a pointer to the other. The server is declared
    // second, so it is destroyed first.
    swmcp::McpTcpServer server(&dispatcher);
    dispatcher.SetServer(&server);
    // Every reply, however short, takes the road of a long one.
    dispatcher.SetReplyBytesWrittenOnWindowForTesting(0);
    // A port free a moment ago.
    int port = 0;
    {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port is left at zero, which asks the system to choose a free one. getsockname then
        // tells which it was, and the probe is closed so that the server can bind to it.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(::bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port = ntohs(address.sin_port);
        ::close(probe);
    }
    wxString warning;
    ASSERT_TRUE(server.Start(port, &warning)) << warning;
    // A request is one line. The JSON is written without indentation, and breaks inside its
    // strings are escaped, so the one real break is at the end. The id is the same in each
    // request, so replies to equal requests are equal.
    const auto line = [](const std::string& method, const json& params) {
        return json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", method}, {"params", params}}.dump() + "\n";
    };
    const std::string getSvg = line("document_getSvg", json::object());
    // The output folder is a parameter because the same sprite is made twice, once by the window
    // and once over the bridge, and each needs a place of its own.
    const auto sprite = [&](const fs::path& into) {
        fs::create_directories(into);
        return line("sprite_create", {{"paths", {(folder / "one.svg").string(), (folder / "two.svg").string()}},
                                      {"force", true},
                                      {"output_path", (into / "sprite.svg").string()}});
    };
    const struct Case {
        const char* label;
        std::string lines;
        std::size_t replies;
        // Members of the reply that differ from one call to the next.
        std::vector<std::string> changing;
        // The line the window answers itself, where it is not the first
        // (a sprite is not written over).
        std::string windowLine;
    } cases[] = {
        {"three document_getSvg in one write", getSvg + getSvg + getSvg, 3, {}, {}},
        {"code_get xaml", line("code_get", {{"format", "xaml"}}), 1, {}, {}},
        {"explorer_list_entries", line("explorer_list_entries", json::object()), 1, {}, {}},
        {"document_analyzeCleanupSvg", line("document_analyzeCleanupSvg", json::object()), 1, {}, {}},
        // Last: the editor holds the sprite after it.
        {"sprite_create", sprite(folder / "bridge"), 1, {"session_id", "revision"}, sprite(folder / "window")},
    };
    const auto comparable = [](const std::string& text, const std::vector<std::string>& changing) {
        // Text that is not JSON gives a discarded value and no exception. Comparing parsed replies
        // leaves the order of the members out of it.
        json reply = json::parse(text, nullptr, false);
        if (reply.contains("result"))
            for (const std::string& member : changing)
                reply["result"]["data"].erase(member);
        return reply;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The reply the window gives when it does all the work itself.
        swmcp::BeforeOffThreadToolWork() = nullptr;
        // Where one write holds several equal requests, the first stands for them all, so the text
        // is cut at the first line break.
        const std::string first = c.windowLine.empty() ? c.lines.substr(0, c.lines.find('\n')) : c.windowLine;
        // The hook is empty at this point. A gate in it would hold this very thread, which is the
        // one that has to open it.
        const std::string expected = swmcp::SerializeReply(dispatcher.Answer(first));
        // Two equal errors would pass the comparison, so the window's own reply must be a good
        // one.
        ASSERT_EQ(expected.find("\"error\""), std::string::npos) << expected;

        auto gate = std::make_shared<RenderGate>();
        swmcp::BeforeOffThreadToolWork() = [gate] { gate->Arrive(); };
        std::vector<std::string> replies;
        bool done = false;
        // The client blocks while it waits for replies, and the window's loop has to run for them
        // to be made, so it gets a thread of its own.
        std::thread client([&] {
            replies = Exchange(server.GetPort(), c.lines, c.replies);
            done = true;
        });
        ASSERT_TRUE(real_input::PumpUntil([&] { return gate->Arrived() > 0; }, 10000)) << "no work started";
        EXPECT_TRUE(WindowAnswers());
        gate->Open();
        // Opening the gate is not enough: the window still has a part in each reply, so its loop
        // is pumped until the client has read them.
        const bool ended = real_input::PumpUntil([&] { return done; }, 15000);
        client.join();
        ASSERT_TRUE(ended);
        EXPECT_FALSE(gate->OnWindowThread());
        ASSERT_EQ(replies.size(), c.replies);
        // The tool's own work and the writing of each reply.
        EXPECT_GE(gate->Arrived(), static_cast<int>(c.replies));
        for (const std::string& reply : replies)
            EXPECT_EQ(comparable(reply, c.changing), comparable(expected, c.changing));
    }
    swmcp::BeforeOffThreadToolWork() = nullptr;
    // The server is stopped while the dispatcher still exists, and the former sprite service goes
    // back for the tests that follow.
    server.Stop();
    sw::InstallSpriteRoadService(std::move(road));
}

}  // namespace off_thread_tools_test
