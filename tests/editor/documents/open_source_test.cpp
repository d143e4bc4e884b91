// The bytes of one open: read with the disk snapshot, a recovery copy
// without its marker, decoded once (in place when they are UTF-8 already),
// the baseline the prepared document takes, and the error box's text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include "editor/documents/DocumentPreparation.h"
#include "editor/documents/OpenSource.h"
#include "svg/document/qvSvgDocument.h"

namespace {

namespace fs = std::filesystem;

// Writes real files into a temporary folder, reads them with ReadOpenSource and checks the
// OpenSource record that comes back. Reading and decoding fail separately: an unreadable path
// makes the call return false with a message, while bytes that cannot be decoded still return true
// and leave the reason in the record. From there the decoded text loads a document, and
// AdoptOpenSource then gives that document its disk baseline. The last test needs no file and
// checks only the wording built from a diagnostic.
const std::string kOpenIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect width=\"4\" height=\"4\"/></svg>";

class OpenSourceTest : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / "sw-open-source";
    void SetUp() override
    {
        // The folder name is fixed, so what an interrupted run left behind is cleared first.
        // Otherwise an old file could stand where a test expects none.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    wxString File(const char* name, const std::string& bytes)
    {
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before its path is returned. Binary mode keeps them exactly as given.
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return wxString::FromUTF8((folder / name).string());
    }
};

TEST_F(OpenSourceTest, BytesAreReadOnceAndDecodedOnce)
{
    // The little-endian UTF-16 byte order mark, after which each letter is followed by a zero
    // byte: "<" becomes 3C 00. This works only while kOpenIcon is plain ASCII.
    std::string utf16 = "\xff\xfe";
    for (const char c : kOpenIcon)
        utf16 += std::string{c, '\0'};
    // A recovery copy: the source's name, the marker of a repaired source,
    // the text.
    const std::string copy = "<!--/icons/star.svg-->\n" + std::string(swsvg::kRepairMarker) + "\n" + kOpenIcon;
    // A recovery copy of a source that was not repaired: it loses its name line, but must not set
    // repairedMarker.
    const std::string plainCopy = "<!--/icons/star.svg-->\n" + kOpenIcon;
    const std::string commented = std::string(swsvg::kRepairMarker) + "\n" + kOpenIcon;
    // recovery is the flag handed to the read, and the fields after it are what the record should
    // hold. In broken.svg, C3 opens a two-byte letter but 28 cannot continue it, so the text is
    // not valid UTF-8. The last row has the marker without the recovery flag, so its text must
    // come through whole.
    const struct {
        const char* name;
        std::string bytes;
        bool recovery;
        bool decodes;
        bool inPlace;
        bool marker;
        std::string text;
    } cases[] = {
        {"utf8.svg", kOpenIcon, false, true, true, false, kOpenIcon},
        {"utf16.svg", utf16, false, true, false, false, kOpenIcon},
        {"broken.svg", "<svg>\xc3\x28</svg>", false, false, false, false, ""},
        {"copy.svg", copy, true, true, true, true, kOpenIcon},
        {"plain-copy.svg", plainCopy, true, true, true, false, kOpenIcon},
        // Only this editor's own copies lose their lines.
        {"marker-in-a-file.svg", commented, false, true, true, false, commented},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sw::OpenSource source;
        wxString failure;
        // This holds for the broken row too, since its bytes can be read. Its fault shows only in
        // decodedOk and decodeFailure.
        ASSERT_TRUE(sw::ReadOpenSource(File(c.name, c.bytes), c.recovery, source, failure)) << failure;
        EXPECT_TRUE(failure.empty());
        EXPECT_TRUE(source.hasSnapshot);
        EXPECT_EQ(source.recovery, c.recovery);
        EXPECT_EQ(source.repairedMarker, c.marker);
        EXPECT_EQ(source.decodedOk, c.decodes);
        EXPECT_EQ(source.decodeFailure.code.empty(), c.decodes) << source.decodeFailure.message;
        // A row that does not decode has no text to compare.
        if (!c.decodes)
            continue;
        // Compares the pointers, not the texts. For the two recovery copies they are equal as
        // well, so the leading lines are gone from the source text itself, not just from a second
        // copy.
        EXPECT_EQ(source.decoded == source.source, c.inPlace) << "UTF-8 is read where it is";
        EXPECT_EQ(*source.decoded, c.text);
    }
}

TEST_F(OpenSourceTest, UnreadablePathsFailWithTheirName)
{
    fs::create_directories(folder / "folder.svg");
    // One path does not exist and the other is a folder with a file's name. Both must fail, and
    // the message must hold the full path.
    for (const fs::path& path : {folder / "missing.svg", folder / "folder.svg"}) {
        sw::OpenSource source;
        wxString failure;
        EXPECT_FALSE(sw::ReadOpenSource(wxString::FromUTF8(path.string()), false, source, failure)) << path;
        EXPECT_TRUE(failure.Contains(wxString::FromUTF8(path.string()))) << failure;
    }
}

// A file the open cannot take says why, between the headline and the path:
// what is there instead of a file, or the limit and the file's size. The
// large files are sparse: nothing of them is read.
TEST_F(OpenSourceTest, RefusalsNameTheCause)
{
    // Opening a named pipe for reading normally waits for a writer, and none ever comes here. The
    // refusal therefore has to come from the kind of file, or the test would hang.
    const fs::path fifo = folder / "pipe.svg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(folder / "folder.svg");
    // Writes four bytes and then extends the file to the wanted size, so a size of 1 GiB costs
    // almost no disk space.
    const auto sparse = [this](const char* name, std::uintmax_t size) {
        std::ofstream(folder / name, std::ios::binary) << "<svg";
        fs::resize_file(folder / name, size);
        return folder / name;
    };
    // The sizes in the messages follow from the shifts: 1 << 30 bytes is 1024 MiB and 60 << 20
    // bytes is 60 MiB, both above the limit of 32 MiB.
    const struct {
        fs::path path;
        const char* cause;
    } cases[] = {
        {sparse("huge.svg", 1ull << 30),
         "The source file exceeds the permitted byte limit of 32 MiB; it holds 1024 MiB."},
        {sparse("large.svg", 60ull << 20), "The source file exceeds the permitted byte limit of 32 MiB; it holds 60 MiB."},
        {fifo, "The source is not a regular file; it is a named pipe (FIFO)."},
        {folder / "folder.svg", "The source is not a regular file; it is a folder."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        sw::OpenSource source;
        wxString failure;
        EXPECT_FALSE(sw::ReadOpenSource(wxString::FromUTF8(c.path.string()), false, source, failure));
        // The whole text is compared, so the order of headline, cause and path and the blank lines
        // between them are fixed as well.
        EXPECT_EQ(failure, wxString::FromUTF8("The SVG file could not be read.\n\n" + std::string(c.cause) + "\n\n" +
                                              c.path.string()));
        // The bridge names the same cause with the path; only a missing file
        // is "File not found.".
        EXPECT_EQ(sw::BridgeUnreadablePathMessage(wxString::FromUTF8(c.path.string()), wxS("File not found.")),
                  wxString::FromUTF8(std::string(c.cause) + " Path: " + c.path.string()));
    }
    // For a missing file the caller's own text comes back unchanged, with no cause and no path
    // added.
    EXPECT_EQ(sw::BridgeUnreadablePathMessage(wxString::FromUTF8((folder / "missing.svg").string()),
                                              wxS("File not found.")),
              wxS("File not found."));
}

TEST_F(OpenSourceTest, PreparedDocumentTakesTheSnapshotUnlessItHoldsARepairedSource)
{
    // The same flag chooses the file's bytes and whether it is read as a recovery copy, so the
    // marker is recognised in the second round.
    for (const bool marker : {false, true}) {
        SCOPED_TRACE(marker);
        const std::string bytes =
            marker ? "<!--icon.svg-->\n" + std::string(swsvg::kRepairMarker) + "\n" + kOpenIcon : kOpenIcon;
        const wxString path = File("icon.svg", bytes);
        sw::OpenSource source;
        wxString failure;
        ASSERT_TRUE(sw::ReadOpenSource(path, marker, source, failure)) << failure;
        qvSvgDocument document;
        ASSERT_TRUE(document.LoadFromUtf8(*source.decoded, path, true));
        // Counted after the load, so any difference below comes from AdoptOpenSource alone.
        const auto changes = document.GetChangeCount();
        sw::AdoptOpenSource(document, source);
        // An ordinary file becomes a trusted baseline holding its bytes. A repaired source gets an
        // untrusted, empty one and counts one change, because its text is not what the source file
        // on disk holds.
        EXPECT_EQ(document.GetDiskBaseline().trusted, !marker);
        EXPECT_EQ(document.GetDiskBaseline().bytes, marker ? std::string() : kOpenIcon);
        EXPECT_EQ(document.IsModified(), marker) << "a repaired source is unsaved work";
        EXPECT_EQ(document.GetChangeCount(), changes + (marker ? 1 : 0));
    }
}

TEST(OpenFailureText, NamesTheProblemItsPlaceAndTheFile)
{
    swsvg::SvgSourceDiagnostic error;
    error.code = wxS("svg.xml.malformed");
    error.message = wxS("Unclosed tag");
    const struct {
        int line;
        int column;
        const char* place;
    } cases[] = {{0, 0, ""}, {3, 0, "\nLine 3."}, {3, 7, "\nLine 3, column 7."}};
    for (const auto& c : cases) {
        // The diagnostic is reused between rows, so both numbers are set each time and nothing
        // carries over.
        error.line = c.line;
        error.column = c.column;
        const wxString text = sw::OpenFailureMessage(error, wxS("/icons/a.svg"));
        EXPECT_TRUE(text.StartsWith(wxS("Quorvel Shapewright was unable to open the file for editing."))) << text;
        EXPECT_TRUE(text.Contains(wxS("Unclosed tag"))) << text;
        EXPECT_EQ(text.Contains(wxS("\nLine")), c.line > 0) << text;
        if (c.line > 0) {
            EXPECT_TRUE(text.Contains(wxString::FromUTF8(c.place))) << text;
        }
        // The path stands between blank lines, apart from the reason above it and the closing
        // advice below.
        EXPECT_TRUE(text.Contains(wxS("\n\n/icons/a.svg\n\n"))) << text;
        EXPECT_TRUE(text.EndsWith(wxS("and correct the reported error."))) << text;
    }
}

}  // namespace
