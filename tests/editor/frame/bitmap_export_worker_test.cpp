// File > Export to Bitmap draws and writes on a worker from a copy of the
// icon made when the export starts: the window goes on handling events while
// the render waits, an edit made meanwhile is not in the file, and the
// message comes once the file is written. A second export meanwhile writes
// its own file, and a window closed while an export runs goes only once the
// file is written. Export to Multiple Bitmaps goes the same way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/thread.h>

#include "common/settings/Settings.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/export/ExportController.h"
#include "editor/dialogs/ExportBitmapDialog.h"
#include "editor/dialogs/MultiBitmapExportDialog.h"
#include "frame_fixture.h"
#include "ui/DocumentExport.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "ui/support/RenderGate.h"

namespace bitmap_export_worker_test {

namespace fs = std::filesystem;

// A red left half and a currentColor right half, black as the file has no
// colour of its own: on the dark window the model's root carries white for
// the canvas, which the export must not draw.
constexpr const char* kIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\" viewBox=\"0 0 40 30\">\n"
    "  <path id=\"left\" fill=\"#ee3333\" d=\"M0 0h20v30H0z\"/>\n"
    "  <path id=\"right\" fill=\"currentColor\" d=\"M20 0h20v30H20z\"/>\n"
    "</svg>\n";

using test_support::RenderGate;

class BitmapExportWorkerTest : public frame_test::MainFrameFixture {
protected:
    fs::path folder;
    wxString chosen;
    int width = 0;
    int height = 0;
    std::vector<wxString> infos;
    std::vector<wxString> errors;
    std::shared_ptr<RenderGate> gate = std::make_shared<RenderGate>();

    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("sw-bitmap-worker-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        WriteIconFile("bitmap-worker-", kIcon);
        sw::Settings dark = m_savedSettings;
        dark.effectiveAppearance = 2;
        sw::SetCurrentSettings(dark);
        ASSERT_NO_FATAL_FAILURE(OpenFrame());
        sw::ExportController& exports = Exports();
        exports.chooseSavePath = [this](const wxString&, const wxString&, const wxString&, const wxString&) {
            return chosen;
        };
        exports.runDialog = [this](wxDialog& dialog) {
            if (auto* many = dynamic_cast<qvDlgExportToBitmap*>(&dialog)) {
                many->SetPath(wxString::FromUTF8(folder.string()));
                return static_cast<int>(wxID_OK);
            }
            auto& bitmap = static_cast<sw::ExportBitmapDialog&>(dialog);
            bitmap.GetFormatChoice()->SetSelection(sw::kBitmapPng);
            bitmap.GetWidthField()->SetValue(width);
            bitmap.GetHeightField()->SetValue(height);
            return static_cast<int>(wxID_OK);
        };
        exports.showInfo = [this](const wxString& text) { infos.push_back(text); };
        exports.showError = [this](const wxString& message, const wxString&) { errors.push_back(message); };
        exports.beforeBitmapRender = [gate = gate] { gate->Arrive(); };
        // PNG at the scales the export starts with (1x to 2x).
        sw::MultiBitmapExportOptions() = sw::DefaultMultiBitmapExportOptions();
    }
    void TearDown() override
    {
        // A render still held would keep the window from going.
        gate->Open();
        if (frame && frame->ActiveDocument())
            frame->ActiveDocument()->MarkSaved();
        MainFrameFixture::TearDown();
        sw::SetCurrentSettings(m_savedSettings);
        fs::remove_all(folder);
    }
    const sw::Settings m_savedSettings = sw::CurrentSettings();
    sw::ExportController& Exports() { return frame->Documents().Exports(); }
    // Starts an export of `w` x `h` pixels into `name` from the File menu.
    fs::path Export(const std::string& name, int w, int h)
    {
        const fs::path path = folder / name;
        chosen = wxString::FromUTF8(path.string());
        width = w;
        height = h;
        Command(sw::kCommandExportBitmap);
        return path;
    }
    // The written picture has the icon's two halves at `w` x `h`.
    static void ExpectIcon(const fs::path& path, int w, int h)
    {
        SCOPED_TRACE(path.string());
        ASSERT_TRUE(fs::exists(path));
        const wxImage image(wxString::FromUTF8(path.string()), wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk());
        ASSERT_EQ(image.GetWidth(), w);
        ASSERT_EQ(image.GetHeight(), h);
        const struct {
            int x, y;
            unsigned char red, green, blue;
        } samples[] = {
            {w / 4, h / 2, 0xee, 0x33, 0x33},
            {1, 1, 0xee, 0x33, 0x33},
            {3 * w / 4, h / 2, 0, 0, 0},
            {w - 2, h - 2, 0, 0, 0},
        };
        for (const auto& sample : samples) {
            SCOPED_TRACE(std::to_string(sample.x) + "," + std::to_string(sample.y));
            EXPECT_EQ(image.GetRed(sample.x, sample.y), sample.red);
            EXPECT_EQ(image.GetGreen(sample.x, sample.y), sample.green);
            EXPECT_EQ(image.GetBlue(sample.x, sample.y), sample.blue);
            if (image.HasAlpha()) {
                EXPECT_EQ(image.GetAlpha(sample.x, sample.y), 255);
            }
        }
    }
    wxString Svg() const { return frame->ActiveDocument()->GetSvgText(nullptr, false); }
    // The file of the multiple export's run in the folder whose name ends so.
    fs::path Written(const std::string& ending) const
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                return entry.path();
        }
        return {};
    }
    // The notice of a multiple export at work, when one is up.
    static bool Says(wxWindow* window, const wxString& text)
    {
        if (window->GetLabel().Contains(text))
            return true;
        for (wxWindow* child : window->GetChildren())
            if (Says(child, text))
                return true;
        return false;
    }
    static bool BusyNoticeShown()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (window->IsShown() && !window->IsBeingDeleted() && Says(window, wxS("Exporting to Bitmaps")))
                return true;
        return false;
    }
};

// Export to Multiple Bitmaps draws its master picture and resamples it on
// the worker too; its notice stays up until the files are written.
TEST_F(BitmapExportWorkerTest, MultipleBitmapsAreDrawnAndWrittenOnTheWorker)
{
    Command(sw::kCommandExportBitmaps);
    EXPECT_FALSE(gate->OnWindowThread()) << "the export rendered on the window's thread";
    ASSERT_TRUE(real_input::PumpUntil([&] { return gate->Arrived() == 1; }, 10000)) << "no render started";
    EXPECT_TRUE(Exports().BitmapExportRunning());
    EXPECT_TRUE(BusyNoticeShown());

    bool ran = false;
    frame->CallAfter([&ran] { ran = true; });
    ASSERT_TRUE(real_input::PumpUntil([&] { return ran; })) << "the window stopped handling events";
    Command(sw::kCommandSelectAll);
    Command(sw::kCommandClear);
    ASSERT_TRUE(real_input::PumpUntil([&] { return !Svg().Contains(wxS("id=\"left\"")); })) << Svg();
    EXPECT_TRUE(Written("@1x.png").empty());
    EXPECT_TRUE(infos.empty());

    gate->Open();
    ASSERT_TRUE(real_input::PumpUntil([&] { return !Exports().BitmapExportRunning(); }, 15000));
    EXPECT_FALSE(BusyNoticeShown());
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? wxString() : errors.front());
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos.front(), wxS("Export Successful"));
    // The 40 x 30 icon stretched to the square of its larger side, and
    // twice that.
    ExpectIcon(Written("@1x.png"), 40, 40);
    ExpectIcon(Written("@2x.png"), 80, 80);
}

// A run whose formats fail tells which, once the worker is done; the
// others are written.
TEST_F(BitmapExportWorkerTest, MultipleBitmapsTellTheFormatsThatFailed)
{
    sw::MultiBitmapExportOptionSet& choices = sw::MultiBitmapExportOptions();
    // PNG and JPEG, with the JPEG files' names taken by folders.
    choices[sw::kExportOptionFirstFormat + 3] = true;
    Command(sw::kCommandExportBitmaps);
    ASSERT_TRUE(real_input::PumpUntil([&] { return gate->Arrived() == 1; }, 10000));
    gate->Open();
    ASSERT_TRUE(real_input::PumpUntil([&] { return !Exports().BitmapExportRunning(); }, 15000));
    ASSERT_TRUE(errors.empty()) << errors.front();
    const std::string jpeg = Written("@1x.jpg").string();
    ASSERT_FALSE(jpeg.empty());
    for (const char* scale : {"@1x", "@1.25x", "@1.5x", "@2x"}) {
        const fs::path taken = fs::path(jpeg.substr(0, jpeg.size() - 7) + std::string(scale) + ".jpg");
        fs::remove(taken);
        fs::create_directories(taken);
    }
    infos.clear();
    Command(sw::kCommandExportBitmaps);
    ASSERT_TRUE(real_input::PumpUntil([&] { return !Exports().BitmapExportRunning(); }, 15000));
    EXPECT_TRUE(infos.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors.front().StartsWith(wxS("These bitmap formats could not be exported:"))) << errors.front();
    EXPECT_TRUE(errors.front().Contains(wxS("JPEG")) || errors.front().Contains(wxS("JPG"))) << errors.front();
    ExpectIcon(Written("@1x.png"), 40, 40);
}

TEST_F(BitmapExportWorkerTest, WindowAnswersWhileTheRenderRuns)
{
    const fs::path png = Export("answering.png", 80, 60);
    EXPECT_FALSE(gate->OnWindowThread()) << "the export rendered on the window's thread";
    ASSERT_TRUE(real_input::PumpUntil([&] { return gate->Arrived() == 1; }, 10000)) << "no render started";
    EXPECT_TRUE(Exports().BitmapExportRunning());

    // The window handles what comes meanwhile: a queued call, and an edit
    // that the file, copied at the start, does not show.
    bool ran = false;
    frame->CallAfter([&ran] { ran = true; });
    ASSERT_TRUE(real_input::PumpUntil([&] { return ran; })) << "the window stopped handling events";
    Command(sw::kCommandSelectAll);
    Command(sw::kCommandClear);
    ASSERT_TRUE(real_input::PumpUntil([&] { return !Svg().Contains(wxS("id=\"left\"")); })) << Svg();
    EXPECT_FALSE(fs::exists(png));
    EXPECT_TRUE(infos.empty());

    gate->Open();
    ASSERT_TRUE(real_input::PumpUntil([&] { return !Exports().BitmapExportRunning(); }, 15000));
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? wxString() : errors.front());
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos.front(), wxS("Export Successful"));
    ExpectIcon(png, 80, 60);
}

TEST_F(BitmapExportWorkerTest, SecondExportAndFailureWhileOneRuns)
{
    const fs::path first = Export("first.png", 40, 30);
    ASSERT_TRUE(real_input::PumpUntil([&] { return gate->Arrived() == 1; }, 10000));
    const fs::path second = Export("second.png", 20, 16);
    ASSERT_TRUE(real_input::PumpUntil([&] { return gate->Arrived() == 2; }, 10000));
    // A file that cannot be written: its folder is a file.
    std::ofstream(folder / "plain") << "x";
    const fs::path refused = Export("plain/third.png", 20, 16);
    ASSERT_TRUE(real_input::PumpUntil([&] { return gate->Arrived() == 3; }, 10000));
    EXPECT_TRUE(infos.empty());
    EXPECT_TRUE(errors.empty());

    gate->Open();
    ASSERT_TRUE(real_input::PumpUntil([&] { return !Exports().BitmapExportRunning(); }, 15000));
    EXPECT_EQ(infos.size(), 2u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors.front().StartsWith(wxS("Quorvel Shapewright was unable to export the requested bitmap file:\n")))
        << errors.front();
    ExpectIcon(first, 40, 30);
    ExpectIcon(second, 20, 16);
    EXPECT_FALSE(fs::exists(refused));
}

TEST_F(BitmapExportWorkerTest, ClosedWindowGoesOnceTheFileIsWritten)
{
    const int w = 1600;
    const int h = 1200;
    const fs::path png = Export("closing.png", w, h);
    // A multiple export beside it, with its notice up.
    Command(sw::kCommandExportBitmaps);
    ASSERT_TRUE(real_input::PumpUntil([&] { return gate->Arrived() == 2; }, 10000));
    bool gone = false;
    bool writtenWhenGone = false;
    frame->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == frame) {
            gone = true;
            writtenWhenGone = fs::exists(png) && !Written("@2x.png").empty();
        }
        event.Skip();
    });
    // The render goes on while the window is taken down.
    gate->Open();
    frame_test::DestroyUnasked(frame);
    ASSERT_TRUE(real_input::PumpUntil([&] { return gone; }, 15000)) << "the window never went";
    frame = nullptr;
    EXPECT_TRUE(writtenWhenGone) << "the window went before its export was written";
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(infos.empty()) << "no message after the window went";
    ExpectIcon(png, w, h);
    ExpectIcon(Written("@2x.png"), 80, 80);
    EXPECT_FALSE(BusyNoticeShown());
}

}  // namespace bitmap_export_worker_test
