// The main window's own commands on an open sprite: every export of the
// selected icon refuses the sprite's own file under any of its names and
// writes the icon alone elsewhere; Resize Icon and SVG Properties change the
// sprite as one undo step; the Source Code window shows the sprite; Place &
// Trace waits while a shared symbol is edited.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/timer.h>

#include "commands/history/CommandHistory.h"
#include "common/text/Sha256.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/export/ExportController.h"
#include "editor/controllers/placement/PlaceFilesController.h"
#include "editor/controllers/export/SourceWindowController.h"
#include "editor/dialogs/MultiBitmapExportDialog.h"
#include "editor/dialogs/SpriteIconPropertiesDialog.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/dialogs/SpriteResizeDialog.h"
#include "editor/documents/DocumentRoadSeams.h"
#include "editor/frame/frame_fixture.h"
#include "editor/source/SourceCodeDialog.h"
#include "sprite_ui_wx_app.h"
#include "sprites/session/SpriteSession.h"
#include "sprites/ui/SpriteCommandRules.h"
#include "sprites/ui/SpriteWorkspaceController.h"
#include "sprites/ui/SpriteWorkspacePanel.h"
#include "sprites/ui/SvgSpriteStrip.h"
#include "svg/document/DocumentServices.h"
#include "svg/model/wxlunasvg.h"
#include "ui/DocumentExport.h"
#include "ui/ThemedEntries.h"
#include "ui/qvMessageBox.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"

namespace {

namespace fs = std::filesystem;

const char kRefusal[] = "Choose a different file to export the selected icon.";

class MainCommandsSpriteRoad : public sw::SpriteRoadService {
public:
    bool IsSymbolSprite(const std::string& text) const override
    {
        swsprite::Source source;
        return source.Load(wxString::FromUTF8(text)) != swsprite::Source::LoadResult::NotSprite;
    }
    bool CreateSpriteSession(const std::string& text, const wxString& path, std::optional<int> precision,
                             std::unique_ptr<qvSvgDocument>& document, wxString& message) const override
    {
        bool isSprite = false;
        document =
            swsprite::Session::Create(wxString::FromUTF8(text), path, &message, &isSprite, precision.value_or(-1));
        return isSprite;
    }
};

// Answers every message box of the document services with Yes and keeps
// the texts.
class KeptBoxes : public swsvg::DocumentServices {
public:
    explicit KeptBoxes(std::shared_ptr<std::vector<wxString>> texts) : m_texts(std::move(texts)) {}
    int MessageBox(const wxString& message, long, const wxString&, const std::vector<wxString>&) override
    {
        m_texts->push_back(message);
        return wxYES;
    }

private:
    std::shared_ptr<std::vector<wxString>> m_texts;
};

// One symbol of `count`, each drawing something of its own.
std::string SymbolText(int i)
{
    const int x = 2 + i % 10;
    return "<symbol id=\"i" + std::to_string(i) + "\" viewBox=\"0 0 24 24\"><rect fill=\"#" +
           (i % 2 ? std::string("2f80ed") : std::string("eb5757")) + "\" x=\"" + std::to_string(x) +
           "\" y=\"3\" width=\"10\" height=\"" + std::to_string(8 + i % 7) + "\"/><circle fill=\"#27ae60\" cx=\"16\" "
           "cy=\"16\" r=\"" + std::to_string(2 + i % 5) + "\"/></symbol>";
}

std::string SpriteText(int count)
{
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">\n";
    for (int i = 0; i < count; ++i)
        text += "  " + SymbolText(i) + "\n";
    return text + "</svg>\n";
}

// The dot is drawn once and used by the pair: editing it is editing a
// shared symbol.
const char* const kSharedSymbolSprite =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">\n"
    "  <symbol id=\"dot\" viewBox=\"0 0 24 24\"><circle fill=\"#27ae60\" cx=\"12\" cy=\"12\" r=\"8\"/></symbol>\n"
    "  <symbol id=\"pair\" viewBox=\"0 0 24 24\"><use href=\"#dot\"/><rect x=\"2\" y=\"2\" width=\"6\" height=\"6\" "
    "fill=\"#333333\"/></symbol>\n"
    "</svg>\n";

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The symbol elements of a sprite text, by id, as their exact bytes.
std::vector<std::string> SymbolsOf(const std::string& text)
{
    std::vector<std::string> symbols;
    for (std::size_t at = text.find("<symbol"); at != std::string::npos; at = text.find("<symbol", at + 1)) {
        const std::size_t end = text.find("</symbol>", at);
        if (end == std::string::npos)
            break;
        symbols.push_back(text.substr(at, end + 9 - at));
    }
    return symbols;
}

// Runs `script` on the first modal T that a key pressed afterwards opens,
// from inside its modal loop; a dialog the script leaves open fails the
// test and is ended. Keep the returned timer alive while the key's effects
// are waited on.
template <class T> std::unique_ptr<wxTimer> OnModal(std::function<void(T&)> script, bool& seen)
{
    auto timer = std::make_unique<wxTimer>();
    wxTimer* raw = timer.get();
    raw->Bind(wxEVT_TIMER, [raw, script = std::move(script), &seen](wxTimerEvent&) {
        T* dialog = modal_test::FindShownDialog<T>();
        if (seen || !dialog || !dialog->IsModal())
            return;
        seen = true;
        raw->Stop();
        modal_test::AwaitReady(*dialog);
        script(*dialog);
        if (dialog->IsModal()) {
            ADD_FAILURE() << "the dialog did not end";
            dialog->EndModal(modal_test::kGuardEnded);
        }
    });
    raw->Start(50);
    return timer;
}

class SpriteMainCommands : public frame_test::MainFrameFixture {
protected:
    void SetUp() override
    {
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and the virtual display";
        m_previousRoad = sw::InstallSpriteRoadService(std::make_unique<MainCommandsSpriteRoad>());
        swsvg::InstallDocumentServices(std::make_unique<KeptBoxes>(m_boxes));
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_scratch = fs::temp_directory_path() / ("sw-sprite-main-" + name);
        fs::remove_all(m_scratch);
        fs::create_directories(m_scratch);
    }
    void TearDown() override
    {
        if (frame)
            if (qvSvgDocument* document = frame->ActiveDocument())
                document->MarkSaved();
        MainFrameFixture::TearDown();
        swsvg::InstallDocumentServices(nullptr);
        sw::InstallSpriteRoadService(std::move(m_previousRoad));
        std::error_code ignored;
        fs::remove_all(m_scratch, ignored);
    }

    void OpenSprite(const std::string& text, std::size_t icons)
    {
        WriteIconFile("sw-sprite-main-", text);
        sw::MainFrameOptions options;
        options.startupFile = wxString::FromUTF8(file.string());
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        sw::InstallSpriteWorkspace(*frame);
        frame->SetSize(1100, 760);
        frame->Show();
        ASSERT_TRUE(real_input::PumpUntil([&] { return Session() != nullptr; }));
        ASSERT_TRUE(real_input::Activate(frame));
        sw::SpriteWorkspacePanel* panel = sw::FindSpriteWorkspacePanel(*frame);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(real_input::PumpUntil([&] { return panel->IsShown() && panel->GetStrip()->GetCount() == icons; }));
        real_input::Drain();
    }

    std::shared_ptr<swsprite::Session> Session() const
    {
        const qvSvgDocument* document = frame ? frame->GetCanvas()->GetDocument() : nullptr;
        return document ? std::dynamic_pointer_cast<swsprite::Session>(document->GetSpriteSession()) : nullptr;
    }
    sw::ExportController& Exports() { return frame->Documents().Exports(); }

    std::shared_ptr<std::vector<wxString>> m_boxes = std::make_shared<std::vector<wxString>>();
    std::unique_ptr<sw::SpriteRoadService> m_previousRoad;
    fs::path m_scratch;
};

// The icon drawn by `<use>` of the sprite at `size` pixels, as the sprite's
// users see it.
wxImage RenderUse(const std::string& sprite, const std::string& id, int size)
{
    std::string text = sprite;
    const std::string tail = "</svg>";
    text.insert(text.rfind(tail), "<use href=\"#" + id + "\" width=\"24\" height=\"24\"/>");
    text.replace(text.find("<svg "), 5, "<svg width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" ");
    std::unique_ptr<wxlunasvg::Document> document = wxlunasvg::Document::loadFromData(text);
    if (!document)
        return wxImage();
    const wxlunasvg::Bitmap bitmap = document->renderToBitmap(size, size);
    wxImage image(size, size);
    image.InitAlpha();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Premultiplied ARGB in native order, alpha in the high byte.
            const std::uint32_t pixel =
                reinterpret_cast<const std::uint32_t*>(bitmap.data() + static_cast<std::size_t>(y) * bitmap.stride())[x];
            const unsigned a = pixel >> 24;
            auto channel = [a](unsigned value) { return a == 0 ? 0u : std::min(255u, (value * 255 + a / 2) / a); };
            image.SetRGB(x, y, channel((pixel >> 16) & 0xFF), channel((pixel >> 8) & 0xFF), channel(pixel & 0xFF));
            image.SetAlpha(x, y, static_cast<unsigned char>(a));
        }
    return image;
}

// Every export of the selected icon, from the menu and from the bridge,
// against the sprite's own path, a symbolic link to it, a hard link to it
// and a file elsewhere: the first three are refused with the one text and
// leave the sprite's bytes as they were, the last writes the icon alone.
TEST_F(SpriteMainCommands, ExportsNeverReplaceTheSprite)
{
    const std::string sprite = SpriteText(2);
    ASSERT_NO_FATAL_FAILURE(OpenSprite(sprite, 2));
    const std::string digest = sw::Sha256Hex(ReadBytes(file));
    sw::ExportController& exports = Exports();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);

    std::vector<wxString> errors;
    wxString chosen;
    wxString folder;
    exports.chooseSavePath = [&](const wxString&, const wxString&, const wxString&, const wxString&) { return chosen; };
    exports.showError = [&](const wxString& message, const wxString&) { errors.push_back(message); };
    exports.showInfo = [](const wxString&) {};
    exports.runDialog = [&](wxDialog& dialog) {
        if (auto* many = dynamic_cast<qvDlgExportToBitmap*>(&dialog))
            many->SetPath(folder);
        return static_cast<int>(wxID_OK);
    };
    // PNG and ICO at 1x: "<icon>@1x.png" and "<icon>.ico".
    sw::MultiBitmapExportOptionSet& choices = sw::MultiBitmapExportOptions();
    choices = sw::DefaultMultiBitmapExportOptions();

    enum class Aim { Own, Symlink, Hardlink, Elsewhere };
    struct Case {
        const char* name;
        const char* extension;
        // Runs the export at the path; the bridge answers with its message.
        std::function<bool(const wxString& path, wxString& message)> run;
        // What an export elsewhere must have written.
        std::function<void(const fs::path& written)> check;
    };
    const auto menu = [&](int id) {
        return [&, id](const wxString& path, wxString& message) {
            chosen = path;
            errors.clear();
            Command(id);
            // The bitmap export answers once its worker has written.
            EXPECT_TRUE(real_input::PumpUntil([&] { return !exports.BitmapExportRunning(); }, 15000));
            message = errors.empty() ? wxString() : errors.back();
            return errors.empty();
        };
    };
    const auto bridge = [&](const char* format) {
        return [&, format](const wxString& path, wxString& message) {
            return exports.ExportDocumentFromMcp(wxString::FromUTF8(format), path, true, &message);
        };
    };
    // The icon alone: no other symbol, nothing of the sprite around it.
    const auto standaloneSvg = [](const fs::path& written) {
        const std::string text = ReadBytes(written);
        EXPECT_EQ(text.find("<symbol"), std::string::npos) << text;
        EXPECT_EQ(text.find("data-quorvel-sprite"), std::string::npos) << text;
        EXPECT_NE(text.find("viewBox=\"0 0 24 24\""), std::string::npos) << text;
        EXPECT_NE(text.find("eb5757"), std::string::npos) << text;
        EXPECT_EQ(text.find("2f80ed"), std::string::npos) << text;
    };
    const auto mentionsIconOnly = [](const fs::path& written) {
        const std::string text = ReadBytes(written);
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find("2f80ed"), std::string::npos) << text;
    };
    const wxImage use = RenderUse(sprite, "i0", 24);
    ASSERT_TRUE(use.IsOk());
    // `tolerance`: the largest difference of a channel; a direct render
    // differs from the reference by the rounding of premultiplied colour, a
    // resampled one by its filter at the edges.
    const auto compareWithUse = [&](const fs::path& written, int tolerance) {
        wxImage image;
        ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(written.string()), wxBITMAP_TYPE_PNG));
        ASSERT_EQ(image.GetWidth(), 24);
        ASSERT_EQ(image.GetHeight(), 24);
        ASSERT_TRUE(image.HasAlpha());
        int worst = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                worst = std::max(worst, std::abs(image.GetAlpha(x, y) - use.GetAlpha(x, y)));
                // Colour counts where both are opaque enough to show it.
                if (use.GetAlpha(x, y) > 128 && image.GetAlpha(x, y) > 128)
                    for (const auto channel : {&wxImage::GetRed, &wxImage::GetGreen, &wxImage::GetBlue})
                        worst = std::max(worst, std::abs((image.*channel)(x, y) - (use.*channel)(x, y)));
            }
        EXPECT_LE(worst, tolerance) << written;
    };
    const auto sameAsUse = [&](const fs::path& written) { compareWithUse(written, 2); };
    const auto isIco = [](const fs::path& written) {
        const std::string bytes = ReadBytes(written);
        ASSERT_GE(bytes.size(), 6u);
        EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\1\0", 4));
    };

    const std::vector<Case> cases = {
        {"File > Export Minified", ".svg", menu(sw::kCommandExportMinified), standaloneSvg},
        {"File > Export to XAML", ".xaml", menu(sw::kCommandExportXaml), mentionsIconOnly},
        {"File > Export to Bitmap (PNG)", ".png", menu(sw::kCommandExportBitmap), sameAsUse},
        {"bridge export svg", ".svg", bridge("svg"), standaloneSvg},
        {"bridge export svg_minified", ".svg", bridge("svg_minified"), standaloneSvg},
        {"bridge export xaml", ".xaml", bridge("xaml"), mentionsIconOnly},
        {"bridge export wpf_geometry", ".xaml", bridge("wpf_geometry"), mentionsIconOnly},
        {"bridge export vector_drawable", ".xml", bridge("vector_drawable"), mentionsIconOnly},
        {"bridge export swift_ui", ".swift", bridge("swift_ui"), mentionsIconOnly},
        {"bridge export vue_ts", ".vue", bridge("vue_ts"), mentionsIconOnly},
        {"bridge export ico", ".ico",
         [&](const wxString& path, wxString& message) { return exports.ExportIcoFromMcp(path, {16, 24}, &message); },
         isIco},
        {"bridge export_toBitmap", ".png",
         [&](const wxString& path, wxString& message) {
             sw::BitmapExportOptions options = exports.StoredBitmapExportDefaults();
             options.format = sw::kBitmapPng;
             options.width = 24;
             options.height = 24;
             return exports.ExportBitmapFromMcp(options, path, &message);
         },
         sameAsUse},
    };
    int number = 0;
    for (const Case& c : cases) {
        for (const Aim aim : {Aim::Own, Aim::Symlink, Aim::Hardlink, Aim::Elsewhere}) {
            SCOPED_TRACE(std::string(c.name) + " aimed at " +
                         (aim == Aim::Own         ? "the sprite's own path"
                          : aim == Aim::Symlink   ? "a symbolic link to it"
                          : aim == Aim::Hardlink  ? "a hard link to it"
                                                  : "another file"));
            const fs::path other = m_scratch / ("out" + std::to_string(++number) + c.extension);
            fs::path target = other;
            if (aim == Aim::Own) {
                // The ICO writer takes .ico paths only: the sprite's own
                // path is then reached through its links.
                if (std::string(c.extension) == ".ico")
                    continue;
                target = file;
            } else if (aim == Aim::Symlink) {
                fs::create_symlink(file, other);
            } else if (aim == Aim::Hardlink) {
                fs::create_hard_link(file, other);
            }
            wxString message;
            const bool written = c.run(wxString::FromUTF8(target.string()), message);
            EXPECT_EQ(sw::Sha256Hex(ReadBytes(file)), digest);
            if (aim == Aim::Elsewhere) {
                EXPECT_TRUE(written) << message;
                ASSERT_TRUE(fs::exists(other));
                c.check(other);
            } else {
                EXPECT_FALSE(written);
                EXPECT_EQ(message, kRefusal);
            }
        }
    }

    // Multiple bitmaps: a run one of whose files would be the sprite writes
    // nothing at all; elsewhere the icon keeps its proportions.
    const std::string base = "i0";
    choices[sw::kExportOptionFirstFormat + 4] = true;
    for (const Aim aim : {Aim::Symlink, Aim::Hardlink, Aim::Elsewhere}) {
        SCOPED_TRACE(aim == Aim::Symlink ? "multiple bitmaps, the ICO a link to the sprite"
                     : aim == Aim::Hardlink ? "multiple bitmaps, a PNG a hard link to the sprite"
                                            : "multiple bitmaps elsewhere");
        folder = wxString::FromUTF8((m_scratch / ("many" + std::to_string(++number))).string());
        fs::create_directories(folder.utf8_string());
        const fs::path png = fs::path(folder.utf8_string()) / (base + "@1x.png");
        const fs::path ico = fs::path(folder.utf8_string()) / (base + ".ico");
        if (aim == Aim::Symlink)
            fs::create_symlink(file, ico);
        if (aim == Aim::Hardlink)
            fs::create_hard_link(file, png);
        errors.clear();
        Command(sw::kCommandExportBitmaps);
        // The files are written on a worker; the answer comes after.
        ASSERT_TRUE(real_input::PumpUntil([&] { return !exports.BitmapExportRunning(); }, 15000));
        EXPECT_EQ(sw::Sha256Hex(ReadBytes(file)), digest);
        if (aim == Aim::Elsewhere) {
            EXPECT_TRUE(errors.empty());
            compareWithUse(png, 96);
            isIco(ico);
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors.back(), kRefusal);
            EXPECT_FALSE(fs::exists(aim == Aim::Symlink ? png : fs::path(folder.utf8_string()) / (base + "@2x.png")));
        }
    }
}

// A wide sprite icon in multiple bitmaps keeps its proportions, centred on
// a transparent square, where a plain icon would be stretched.
TEST_F(SpriteMainCommands, MultipleBitmapsCentreAWideIcon)
{
    ASSERT_NO_FATAL_FAILURE(OpenSprite("<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">\n"
                                       "  <symbol id=\"bar\" viewBox=\"0 0 24 12\"><rect fill=\"#2f80ed\" "
                                       "width=\"24\" height=\"12\"/></symbol>\n</svg>\n",
                                       1));
    sw::ExportController& exports = Exports();
    std::vector<wxString> errors;
    exports.showError = [&](const wxString& message, const wxString&) { errors.push_back(message); };
    exports.showInfo = [](const wxString&) {};
    exports.runDialog = [&](wxDialog& dialog) {
        if (auto* many = dynamic_cast<qvDlgExportToBitmap*>(&dialog))
            many->SetPath(wxString::FromUTF8(m_scratch.string()));
        return static_cast<int>(wxID_OK);
    };
    sw::MultiBitmapExportOptions() = sw::DefaultMultiBitmapExportOptions();
    Command(sw::kCommandExportBitmaps);
    ASSERT_TRUE(real_input::PumpUntil([&] { return !exports.BitmapExportRunning(); }, 15000));
    EXPECT_TRUE(errors.empty());
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image;
    ASSERT_TRUE(image.LoadFile(wxString::FromUTF8((m_scratch / "bar@1x.png").string()), wxBITMAP_TYPE_PNG));
    ASSERT_EQ(image.GetWidth(), 24);
    ASSERT_TRUE(image.HasAlpha());
    // Rows 6 to 17 hold the bar; the quarters above and below stay clear.
    for (const int y : {0, 3, 20, 23})
        EXPECT_EQ(image.GetAlpha(12, y), 0) << "row " << y;
    for (const int y : {7, 12, 16})
        EXPECT_EQ(image.GetAlpha(12, y), 255) << "row " << y;
}

// The menu road with real keys: Shift+Ctrl+M on the 20-icon sprite, the
// chooser answering the sprite's own path, the refusal box closed with
// Return; the sprite keeps its bytes.
TEST_F(SpriteMainCommands, ExportMinifiedByKeyRefusesTheSpriteFile)
{
    ASSERT_NO_FATAL_FAILURE(OpenSprite(SpriteText(20), 20));
    const std::string digest = sw::Sha256Hex(ReadBytes(file));
    int asked = 0;
    Exports().chooseSavePath = [&](const wxString&, const wxString&, const wxString& name, const wxString&) {
        ++asked;
        EXPECT_EQ(name, "i0");
        return wxString::FromUTF8(file.string());
    };
    bool boxSeen = false;
    const auto reader = OnModal<qvMessageBoxDialog>(
        [&](qvMessageBoxDialog& box) {
            EXPECT_EQ(box.GetMessageText(), kRefusal);
            EXPECT_EQ(box.GetHeadingText(), "Export Sprite Icons");
            wx_gui_test::KeepWindowShot(&box, "sprite_export_refused");
            real_input::Key("Return");
        },
        boxSeen);
    frame->GetCanvas()->SetFocus();
    real_input::Drain();
    real_input::Key("shift+ctrl+m");
    ASSERT_TRUE(real_input::PumpUntil([&] { return boxSeen && !modal_test::FindShownDialog<qvMessageBoxDialog>(); },
                                      8000));
    EXPECT_TRUE(boxSeen);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(sw::Sha256Hex(ReadBytes(file)), digest);
}

// Resize Icon (Ctrl+Y) to 48 on one icon of twenty: that icon's symbol is
// 48 wide, the other nineteen keep their bytes, and one Ctrl+Z brings the
// saved file back byte for byte.
TEST_F(SpriteMainCommands, ResizeIconChangesOneIconAsOneStep)
{
    const std::string original = SpriteText(20);
    ASSERT_NO_FATAL_FAILURE(OpenSprite(original, 20));
    EXPECT_TRUE(Enabled(sw::kCommandResizeIcon));
    EXPECT_TRUE(Enabled(sw::kCommandResizeCanvas));
    EXPECT_TRUE(Enabled(sw::kCommandSvgProperties));
    const std::size_t undoable = frame->Tools().History().UndoCount();
    bool dialogSeen = false;
    const auto typist = OnModal<sw::SpriteResizeDialog>(
        [&](sw::SpriteResizeDialog& dialog) {
            EXPECT_EQ(dialog.GetTitle(), "Resize Icon");
            EXPECT_DOUBLE_EQ(dialog.GetStoredWidth(), 24.0);
            dialog.GetWidthField()->SetFocus();
            real_input::Drain();
            real_input::Key("ctrl+a");
            real_input::Type("48");
            wx_gui_test::KeepWindowShot(&dialog, "sprite_resize_icon");
            real_input::Key("Return");
        },
        dialogSeen);
    frame->GetCanvas()->SetFocus();
    real_input::Drain();
    real_input::Key("ctrl+y");
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->Tools().History().UndoCount() > undoable; }, 8000));
    EXPECT_TRUE(dialogSeen);
    ASSERT_EQ(frame->Tools().History().UndoCount(), undoable + 1);

    Command(sw::kCommandSave);
    ASSERT_TRUE(real_input::PumpUntil([&] { return ReadBytes(file) != original; }));
    const std::vector<std::string> before = SymbolsOf(original);
    const std::vector<std::string> after = SymbolsOf(ReadBytes(file));
    ASSERT_EQ(after.size(), 20u);
    EXPECT_NE(after[0].find("viewBox=\"0 0 48 48\""), std::string::npos) << after[0];
    for (std::size_t i = 1; i < 20; ++i)
        EXPECT_EQ(after[i], before[i]) << "icon " << i;

    frame->GetCanvas()->SetFocus();
    real_input::Drain();
    real_input::Key("ctrl+z");
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->Tools().History().UndoCount() == undoable; }));
    Command(sw::kCommandSave);
    EXPECT_TRUE(real_input::PumpUntil([&] { return ReadBytes(file) == original; }));
}

// After Resize Icon (48) and Resize Canvas (48 x 24) on a sprite icon, and
// after undo and redo of each, the canvas shows the icon fitted and
// centred, as it does for a plain icon.
TEST_F(SpriteMainCommands, AResizedIconStaysInView)
{
    ASSERT_NO_FATAL_FAILURE(OpenSprite(SpriteText(3), 3));
    sw::SvgCanvas* canvas = frame->GetCanvas();
    const auto inView = [&](const char* step) {
        const bool fitted = real_input::PumpUntil([&] {
            const qvSvgDocument* document = canvas->GetDocument();
            if (!document)
                return false;
            const wxSize client = canvas->GetClientSize();
            const sw::floatPoint middle = canvas->ClientToDocument(wxPoint(client.x / 2, client.y / 2));
            return canvas->IsZoomFittedTo(client) && std::fabs(middle.x - document->GetWidth() / 2) < 1.f &&
                   std::fabs(middle.y - document->GetHeight() / 2) < 1.f;
        });
        wx_gui_test::KeepWindowShot(frame, wxString::Format(wxS("sprite-resized-%s"), step));
        return fitted;
    };
    const auto resize = [&](int command, int width, int height) {
        bool seen = false;
        const auto typist = OnModal<sw::SpriteResizeDialog>(
            [&](sw::SpriteResizeDialog& dialog) {
                if (height != width && dialog.GetKeepAspectRatio()->GetValue())
                    real_input::Click(dialog.GetKeepAspectRatio(), wxPoint(8, dialog.GetKeepAspectRatio()->GetSize().y / 2));
                for (const auto& [field, value] : {std::pair{dialog.GetWidthField(), width},
                                                   std::pair{dialog.GetHeightField(), height}}) {
                    field->SetFocus();
                    real_input::Drain();
                    real_input::Key("ctrl+a");
                    real_input::Type(std::to_string(value));
                }
                real_input::Key("Return");
            },
            seen);
        const std::size_t undoable = frame->Tools().History().UndoCount();
        Command(command);
        ASSERT_TRUE(real_input::PumpUntil([&] { return frame->Tools().History().UndoCount() > undoable; }, 8000));
        EXPECT_TRUE(seen);
    };
    const auto key = [&](const char* keys) {
        const std::size_t undoable = frame->Tools().History().UndoCount();
        canvas->SetFocus();
        real_input::Drain();
        real_input::Key(keys);
        ASSERT_TRUE(real_input::PumpUntil([&] { return frame->Tools().History().UndoCount() != undoable; }));
    };
    ASSERT_NO_FATAL_FAILURE(resize(sw::kCommandResizeIcon, 48, 48));
    EXPECT_EQ(canvas->GetDocument()->GetWidth(), 48.f);
    EXPECT_TRUE(inView("icon-48"));
    ASSERT_NO_FATAL_FAILURE(key("ctrl+z"));
    EXPECT_TRUE(inView("icon-undone"));
    ASSERT_NO_FATAL_FAILURE(key("ctrl+shift+z"));
    EXPECT_TRUE(inView("icon-redone"));
    ASSERT_NO_FATAL_FAILURE(resize(sw::kCommandResizeCanvas, 48, 24));
    EXPECT_EQ(canvas->GetDocument()->GetHeight(), 24.f);
    EXPECT_TRUE(inView("canvas-48x24"));
    // The strip's thumbnail of the 48 x 24 icon keeps its proportions,
    // centred: the quarter above and below it is empty, its middle drawn.
    sw::SpriteWorkspacePanel* panel = sw::FindSpriteWorkspacePanel(*frame);
    ASSERT_NE(panel, nullptr);
    const auto drawnRows = [&](int from, int to) {
        const sw::SvgSpriteStrip::Item* item = panel->GetStrip()->GetItem(0);
        if (!item || !item->thumbnail.IsOk())
            return -1;
        const wxImage image = item->thumbnail.ConvertToImage();
        int drawn = 0;
        for (int y = from * image.GetHeight() / 8; y < to * image.GetHeight() / 8; ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                drawn += image.HasAlpha() && image.GetAlpha(x, y) > 0;
        return drawn;
    };
    EXPECT_TRUE(real_input::PumpUntil([&] { return drawnRows(0, 2) == 0 && drawnRows(2, 6) > 0; }))
        << "above: " << drawnRows(0, 2) << " middle: " << drawnRows(2, 6);
    ASSERT_NO_FATAL_FAILURE(key("ctrl+z"));
    EXPECT_TRUE(inView("canvas-undone"));
}

// SVG Properties on a sprite icon opens the sprite icon's dialog; a new
// name is one undo step.
TEST_F(SpriteMainCommands, SvgPropertiesRenamesTheIconAsOneStep)
{
    ASSERT_NO_FATAL_FAILURE(OpenSprite(SpriteText(2), 2));
    const wxString composed = Session()->EffectiveSource(static_cast<wxString*>(nullptr));
    modal_test::RunOpened<sw::SpriteIconPropertiesDialog>(
        [&] {
            Command(sw::kCommandSvgProperties);
            return 0;
        },
        [&](sw::SpriteIconPropertiesDialog& dialog) {
            EXPECT_EQ(dialog.GetSvgId(), "i0");
            ASSERT_TRUE(real_input::Activate(&dialog));
            dialog.GetNameField()->SetFocus();
            real_input::Drain();
            real_input::Key("ctrl+a");
            real_input::Type("Roof");
            real_input::Key("Return");
            real_input::Drain();
        });
    ASSERT_TRUE(real_input::PumpUntil([&] { return Session()->Entries()[0].title == "Roof"; }));
    Command(sw::kCommandUndo);
    EXPECT_TRUE(real_input::PumpUntil(
        [&] { return Session()->EffectiveSource(static_cast<wxString*>(nullptr)) == composed; }));
}

// F3 on a sprite: the Source Code window's first tab is the sprite's whole
// text.
TEST_F(SpriteMainCommands, SourceCodeShowsTheSprite)
{
    const std::string sprite = SpriteText(2);
    ASSERT_NO_FATAL_FAILURE(OpenSprite(sprite, 2));
    frame->GetCanvas()->SetFocus();
    real_input::Drain();
    real_input::Key("F3");
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->SourceWindow().Window() != nullptr; }));
    sw::SourceCodeDialog* window = frame->SourceWindow().Window();
    EXPECT_TRUE(real_input::PumpUntil([&] { return window->HasSpriteTab(); }));
    const wxString text = frame->SourceWindow().Text(sw::SourceCodeFormat::SvgSprite);
    EXPECT_NE(text.find("<symbol id=\"i1\""), wxString::npos);
    EXPECT_EQ(text, Session()->EffectiveSource(static_cast<wxString*>(nullptr)));
    EXPECT_NE(frame->SourceWindow().Text(sw::SourceCodeFormat::Svg).find("<svg"), wxString::npos);
    wx_gui_test::KeepWindowShot(window, "sprite_source_code");
}

// Place & Trace is disabled while the shown icon is edited as a shared
// symbol, although the editor takes drawings into it then.
TEST_F(SpriteMainCommands, PlaceTraceWaitsForSharedSymbolEditing)
{
    ASSERT_NO_FATAL_FAILURE(OpenSprite(kSharedSymbolSprite, 2));
    ASSERT_EQ(Session()->Entries()[0].id, "dot");
    Command(sw::SpriteCommandBase() + sw::kSpriteEditSharedSymbol);
    ASSERT_TRUE(real_input::PumpUntil([&] { return Session()->IsSharedEditingActive(); }));
    ASSERT_TRUE(frame->Tools().CanInsertIntoEditor());
    EXPECT_FALSE(Enabled(sw::kCommandPlaceTrace));
    Command(sw::SpriteCommandBase() + sw::kSpriteEditSharedSymbol);
    ASSERT_TRUE(real_input::PumpUntil([&] { return !Session()->IsSharedEditingActive(); }));
    EXPECT_EQ(Enabled(sw::kCommandPlaceTrace), frame->Tools().CanInsertIntoEditor());
}

// Place Files into a sprite: the file lands in the shown icon as one undo
// step, the other icon untouched.
TEST_F(SpriteMainCommands, PlaceFilesGoesIntoTheShownIcon)
{
    const std::string sprite = SpriteText(2);
    ASSERT_NO_FATAL_FAILURE(OpenSprite(sprite, 2));
    const fs::path placed = m_scratch / "star.svg";
    std::ofstream(placed) << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path fill=\"#f2c94c\" "
                             "d=\"M12 2L15 9L22 9L16 14L18 22L12 17L6 22L8 14L2 9L9 9z\"/></svg>";
    frame->PlaceFiles().SetFileChooser([&](wxString& folder) {
        folder = wxString::FromUTF8(m_scratch.string());
        return std::vector<wxString>{wxString::FromUTF8(placed.string())};
    });
    const wxString composed = Session()->EffectiveSource(static_cast<wxString*>(nullptr));
    const std::size_t undoable = frame->Tools().History().UndoCount();
    ASSERT_TRUE(Enabled(sw::kCommandPlaceFiles));
    Command(sw::kCommandPlaceFiles);
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->Tools().History().UndoCount() == undoable + 1; }));
    EXPECT_TRUE(m_boxes->empty());
    const std::string text = Session()->EffectiveSource(static_cast<wxString*>(nullptr)).utf8_string();
    const std::vector<std::string> symbols = SymbolsOf(text);
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_NE(symbols[0].find("f2c94c"), std::string::npos) << symbols[0];
    EXPECT_EQ(symbols[1], SymbolsOf(sprite)[1]);
    Command(sw::kCommandUndo);
    EXPECT_TRUE(real_input::PumpUntil(
        [&] { return Session()->EffectiveSource(static_cast<wxString*>(nullptr)) == composed; }));
}

}  // namespace
