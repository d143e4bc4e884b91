// The Explorer's drag and drop pieces that need no drag: the card picture,
// the data object a drag offers, what a drop's data is believed to be, and
// the modifier rules.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <wx/dataobj.h>
#include <wx/image.h>

#include "explorer/model/ExplorerPaths.h"
#include "explorer/ui/ExplorerDragAndDrop.h"
#include "explorer_ui_wx_app.h"
#include "ui/FileUriList.h"

// posix_spawnp takes the environment for the new process as an argument, and POSIX leaves it to
// the program to declare this variable.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A folder of icon files that lasts as long as the object. Build it inside a test body only: the
// path uses the name of the running test, and outside a test current_test_info gives null.
class DragFolder {
public:
    DragFolder()
    {
        // The process id and the test name together keep tests that run at the same time out of
        // each other's folders.
        m_path = fs::temp_directory_path() / ("sw-drag-drop-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left behind. A folder that
        // does not exist is no error for remove_all.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~DragFolder() { fs::remove_all(m_path); }
    std::string Icon(const std::string& name)
    {
        const fs::path file = m_path / name;
        // The stream is a temporary, so it is closed at the end of this statement and the whole
        // file is on disk before its path is handed out.
        std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"><rect width=\"4\" "
                               "height=\"4\"/></svg>";
        return file.string();
    }
    std::string Text() const { return m_path.string(); }

private:
    fs::path m_path;
};

// A drag of these files as this process would send it.
sw::IconExplorerDragPayload OwnPayload(const std::string& folder, const std::vector<std::string>& paths,
                                       std::uint32_t processId = static_cast<std::uint32_t>(::getpid()))
{
    sw::IconExplorerDragPayload payload;
    payload.sourceFolder = folder;
    payload.sourceFolderKey = sw::MakeExplorerPathKey(folder);
    // Fixed values. A later test looks for the window id 42 to tell a payload taken as sent from
    // one rebuilt out of the paths.
    payload.sourceGeneration = 3;
    payload.senderWindowId = 42;
    payload.senderProcessId = processId;
    for (const std::string& path : paths) {
        sw::IconExplorerDragItem item;
        item.snapshot.path = path;
        item.snapshot.key = sw::MakeExplorerPathKey(path);
        std::error_code error;
        // The identity is read from disk now, so the files must exist when this is called, and a
        // later edit no longer matches it. EXPECT is used because ASSERT cannot leave a function
        // that returns a value.
        EXPECT_TRUE(sw::QueryExplorerFileIdentity(path, item.snapshot.identity, error)) << path;
        payload.items.push_back(item);
    }
    return payload;
}

// Limits and not exact values, so a pixel blended at an edge or by scaling still counts.
bool IsBadgeBlue(const wxImage& image, int x, int y)
{
    return image.GetAlpha(x, y) > 200 && image.GetRed(x, y) < 40 && image.GetBlue(x, y) > 180;
}

bool IsOpaque(const wxImage& image, int x, int y) { return image.GetAlpha(x, y) > 200; }

TEST(ExplorerDragImage, OneCardPerItemUpToThreeAndACountBadge)
{
    DragFolder folder;
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i)
        paths.push_back(folder.Icon("icon" + std::to_string(i) + ".svg"));
    const int card = 72;
    // The side is 72 + 18 = 90. The third card starts at 10 and ends at 82, so the last 8 pixels
    // on the right belong to no card.
    const int side = card + 18;
    struct Case {
        std::size_t items;
        int cards;
        bool badge;
    };
    // Five items still draw three cards, and the badge appears from two items on.
    for (const Case c : {Case{1, 1, false}, Case{2, 2, true}, Case{5, 3, true}}) {
        const sw::IconExplorerDragPayload payload =
            OwnPayload(folder.Text(), std::vector<std::string>(paths.begin(), paths.begin() + c.items));
        const wxBitmap bitmap = sw::DrawExplorerDragImage(payload, {}, 1.0);
        ASSERT_TRUE(bitmap.IsOk());
        const wxImage image = bitmap.ConvertToImage();
        ASSERT_EQ(image.GetSize(), wxSize(side, side));
        ASSERT_TRUE(image.HasAlpha());
        // Outside every card and the badge the picture is clear.
        EXPECT_FALSE(IsOpaque(image, side - 1, 0)) << c.items;
        // Each card's own bottom-left corner (the cards step 5 pixels down
        // and right) shows only where that card exists.
        for (int k = 0; k < 3; ++k) {
            // For card 2 the corner is 10 and the tested pixel is (11, 80). Card 1 ends at 77, so
            // only card 2 can cover that row. For card 1 the pixel is (6, 75), below card 0 and
            // left of card 2.
            const int corner = k * 5;
            EXPECT_EQ(IsOpaque(image, corner + 1, corner + card - 2), k < c.cards) << c.items << " card " << k;
        }
        // The pixel (86, 78) lies to the right of the cards, so blue there can come only from the
        // badge.
        EXPECT_EQ(IsBadgeBlue(image, side - 4, side - 12), c.badge) << c.items;
        wx_gui_test::KeepShot(bitmap, wxString::Format(wxS("drag-image-%zu"), c.items));
    }

    // A thumbnail given for the first item fills its card.
    wxImage red(16, 16);
    // Scaled from 16 to 72 pixels, a plain picture keeps its colour, so the middle of the card at
    // (36, 36) must read exactly 220 red and no green.
    red.SetRGB(wxRect(0, 0, 16, 16), 220, 0, 0);
    const sw::IconExplorerDragPayload one = OwnPayload(folder.Text(), {paths[0]});
    const wxImage drawn =
        sw::DrawExplorerDragImage(one, [&](const std::string&) { return wxBitmap(red); }, 1.0).ConvertToImage();
    EXPECT_EQ(drawn.GetRed(card / 2, card / 2), 220);
    EXPECT_EQ(drawn.GetGreen(card / 2, card / 2), 0);
}

TEST(ExplorerDragData, OffersThePrivatePayloadFirstThenTheFileList)
{
    DragFolder folder;
    const std::string a = folder.Icon("a.svg");
    const std::string b = folder.Icon("b.svg");
    // The caller owns the returned object, so it goes straight into a unique_ptr.
    const std::unique_ptr<wxDataObject> data(sw::MakeExplorerDragDataObject(OwnPayload(folder.Text(), {a, b})));
    ASSERT_TRUE(data);
    // ASSERT, because GetAllFormats writes every format into the array below, which has room for
    // two.
    ASSERT_EQ(data->GetFormatCount(wxDataObject::Get), 2u);
    wxDataFormat formats[2];
    data->GetAllFormats(formats, wxDataObject::Get);
    EXPECT_EQ(formats[0].GetId(), wxString::FromUTF8(sw::kExplorerDragFormatName));
    EXPECT_EQ(formats[1], wxDataFormat(wxDF_FILENAME));
    // The file list a file manager reads names both files in order.
    std::string list(data->GetDataSize(formats[1]), '\0');
    ASSERT_TRUE(data->GetDataHere(formats[1], list.data()));
    EXPECT_LT(list.find("a.svg"), list.find("b.svg")) << list;
    // The private bytes decode to the same drag.
    std::vector<std::uint8_t> bytes(data->GetDataSize(formats[0]));
    ASSERT_TRUE(data->GetDataHere(formats[0], bytes.data()));
    const std::optional<sw::IconExplorerDragPayload> decoded = sw::DecodeExplorerDragPayload(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->items.size(), 2u);

    // No drag starts for a file that is gone, or for a payload that is no drag.
    const sw::IconExplorerDragPayload gone = OwnPayload(folder.Text(), {a, b});
    fs::remove(b);
    EXPECT_EQ(sw::MakeExplorerDragDataObject(gone), nullptr);
    EXPECT_EQ(sw::MakeExplorerDragDataObject(sw::IconExplorerDragPayload{}), nullptr);
}

TEST(ExplorerDragData, AFileWhoseNameIsNotUtf8StartsADragAndArrivesByItsBytes)
{
    DragFolder folder;
    // The byte FF never occurs in valid UTF-8. The dot after it ends the hex escape, so the name
    // holds exactly that one odd byte.
    const std::string odd = folder.Icon("bad\xff.svg");
    const std::string plain = folder.Icon("a b.svg");
    const std::unique_ptr<wxDataObject> data(sw::MakeExplorerDragDataObject(OwnPayload(folder.Text(), {odd, plain})));
    ASSERT_TRUE(data) << "no drag starts for the odd name";
    const wxDataFormat files(wxDF_FILENAME);
    std::string list(data->GetDataSize(files), '\0');
    ASSERT_TRUE(data->GetDataHere(files, list.data()));
    // Each file is one URI ending in CR LF. The odd byte becomes %FF and the space %20, so the
    // list is plain ASCII and no byte of a name is lost.
    EXPECT_EQ(list, "file://" + folder.Text() + "/bad%FF.svg\r\nfile://" + folder.Text() + "/a%20b.svg\r\n");
    // This program's own drop takes the private bytes; either way the name
    // arrives as it is on disk.
    const wxDataFormat own(wxString::FromUTF8(sw::kExplorerDragFormatName));
    std::vector<std::uint8_t> bytes(data->GetDataSize(own));
    ASSERT_TRUE(data->GetDataHere(own, bytes.data()));
    // Given only the private bytes and no file list, so the items can come from nowhere else.
    const std::optional<sw::IconExplorerDragPayload> mine = sw::ReadExplorerDropData(bytes.data(), bytes.size(), {});
    ASSERT_TRUE(mine);
    ASSERT_EQ(mine->items.size(), 2u);
    EXPECT_EQ(mine->items[0].snapshot.path, odd);
    EXPECT_FALSE(mine->fromFileList);
    const std::optional<sw::IconExplorerDragPayload> theirs =
        sw::ReadExplorerDropData(nullptr, 0, sw::ReadFileUriList(list));
    ASSERT_TRUE(theirs);
    ASSERT_EQ(theirs->items.size(), 2u);
    EXPECT_EQ(theirs->items[0].snapshot.path, odd);
    EXPECT_EQ(theirs->items[1].snapshot.path, plain);
}

// A process of this user running another program: its id is live, and its
// payload must still not be believed.
class OtherProgram {
public:
    OtherProgram()
    {
        // The limit of 30 seconds ends the process by itself if the test dies before the
        // destructor runs.
        const char* argv[] = {"sleep", "30", nullptr};
        // posix_spawnp returns an error number and not -1, so anything but 0 is a failure. The id
        // is then set to 0, which the test checks before using it.
        if (posix_spawnp(&m_pid, "sleep", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            m_pid = 0;
    }
    ~OtherProgram()
    {
        // The check matters: kill with an id of 0 would signal this process's whole group, the
        // test included. The waitpid call collects the killed child so that no zombie stays
        // behind.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    std::uint32_t Pid() const { return static_cast<std::uint32_t>(m_pid); }

private:
    pid_t m_pid = 0;
};

TEST(ExplorerDropData, PrivatePayloadIsBelievedOnlyFromThisProgramAndUnchangedFiles)
{
    DragFolder folder;
    const std::string a = folder.Icon("a.svg");
    const std::string b = folder.Icon("b.svg");
    OtherProgram other;
    ASSERT_NE(other.Pid(), 0u);
    const auto encode = [](const sw::IconExplorerDragPayload& payload) { return sw::EncodeExplorerDragPayload(payload); };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> files;
        bool fromFileList;
        std::size_t items;
    };
    // The second case passes no file list and still expects two items: the paths inside the
    // payload are used as a plain list while the rest of the record is dropped. The third names
    // three files and expects two, because notes.txt does not become an item.
    std::vector<Case> cases = {
        {"this process", encode(OwnPayload(folder.Text(), {a, b})), {}, false, 2},
        {"another program's process", encode(OwnPayload(folder.Text(), {a, b}, other.Pid())), {}, true, 2},
        {"a file list from a file manager", {}, {b, a, folder.Text() + "/notes.txt"}, true, 2},
    };
    for (const Case& c : cases) {
        // Passes null explicitly when there are no bytes, since data() of an empty vector need not
        // be null.
        const std::optional<sw::IconExplorerDragPayload> payload =
            sw::ReadExplorerDropData(c.bytes.empty() ? nullptr : c.bytes.data(), c.bytes.size(), c.files);
        ASSERT_TRUE(payload) << c.name;
        EXPECT_EQ(payload->fromFileList, c.fromFileList) << c.name;
        EXPECT_EQ(payload->items.size(), c.items) << c.name;
        if (c.fromFileList) {
            EXPECT_NE(payload->senderWindowId, 42u) << c.name << ": nothing of the sender's record is kept";
        }
    }

    // A file edited after the drag began: the drop is the plain list.
    const std::vector<std::uint8_t> before = encode(OwnPayload(folder.Text(), {a, b}));
    std::ofstream(a) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"><circle r=\"9\"/></svg>";
    const std::optional<sw::IconExplorerDragPayload> edited = sw::ReadExplorerDropData(before.data(), before.size(), {});
    ASSERT_TRUE(edited);
    // Sent by this very process, the payload would otherwise be taken whole. One changed file is
    // enough to reduce it to its paths.
    EXPECT_TRUE(edited->fromFileList);
    // Bytes that are no payload bring nothing.
    const std::vector<std::uint8_t> junk = {'S', 'W', 'D', 'N', 'D', '0', '2', 1, 2, 3};
    // A valid file is offered beside the bad bytes and still nothing comes back: bytes that do not
    // decode refuse the drop and do not fall back to the list.
    EXPECT_FALSE(sw::ReadExplorerDropData(junk.data(), junk.size(), {a}));
    EXPECT_FALSE(sw::ReadExplorerDropData(nullptr, 0, {folder.Text() + "/notes.txt"}));
}

TEST(ExplorerDragModifier, KeysAndTheEffectWithoutAPayload)
{
    using M = sw::IconExplorerDragModifier;
    using O = sw::IconExplorerDropOperation;
    // Covers the four combinations of the two keys. No key and Ctrl are different modifiers with
    // the same effect, Copy, so both columns are needed; holding both keys gives no operation.
    const struct {
        bool control;
        bool shift;
        M modifier;
        O effect;
    } cases[] = {
        {false, false, M::None, O::Copy},
        {true, false, M::Ctrl, O::Copy},
        {false, true, M::Shift, O::Move},
        {true, true, M::CtrlShift, O::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sw::ExplorerDragModifierOf(c.control, c.shift), c.modifier);
        EXPECT_EQ(sw::ExplorerEffectWithoutPayload(c.modifier), c.effect);
    }
}

}  // namespace
