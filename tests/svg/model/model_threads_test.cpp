// Separate documents on separate threads, and image references.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "svg/model/Elements.h"

using namespace wxlunasvg;

// Under ThreadSanitizer: cairo hands freed drawing states between threads
// through a lock-free pool built on atomics that the sanitizer cannot see in
// the uninstrumented library, so each reuse looks like a race inside cairo.
extern "C" const char* __tsan_default_suppressions() { return "race:libcairo.so\n"; }

// The threads share nothing but the constant source text; each round builds, draws and drops its
// own document. Whatever the library keeps for the whole process, such as the serial counter, is
// thus used by four threads at once.
TEST(ModelThreads, SeparateDocumentsParseAndRenderInParallel)
{
    // The source touches many parts of the model in one small picture: a style sheet, a gradient,
    // a mask, opacity, text, and a use whose target "r" comes later in the text.
    const std::string svg = R"svg(<svg viewBox="0 0 24 24" width="64" height="64">
        <style>.a{fill:#336699}</style>
        <linearGradient id="g"><stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient>
        <mask id="m"><rect width="24" height="24" fill="white"/></mask>
        <g class="a" opacity="0.8" mask="url(#m)"><circle cx="12" cy="12" r="8"/><use href="#r"/></g>
        <rect id="r" width="6" height="6" fill="url(#g)" stroke="black"/>
        <text x="2" y="20" font-size="6">Hi</text>
    </svg>)svg";
    constexpr int kThreads = 4;
    constexpr int kRounds = 25;
    // Sized before the threads start, so each thread writes only to its own inner vector and needs
    // no lock. Growing the outer vector while they run would move the elements under them.
    std::vector<std::vector<int>> serials(kThreads);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop goes on changing it. The rest is
        // captured by reference, which holds because the threads are joined before these locals go
        // out of scope.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                auto doc = Document::loadFromData(svg);
                if (!doc) {
                    // A failed load has no root to ask for a serial, so the round ends here and
                    // the count reports it after the join.
                    ++failures;
                    continue;
                }
                Bitmap bitmap = doc->renderToBitmap();
                // The width comes from the root's width of 64, not from the viewBox's 24.
                if (bitmap.isNull() || bitmap.width() != 64)
                    ++failures;
                serials[t].push_back(doc->rootElement()->serial());
            }
        });
    }
    // The serial lists are plain vectors, so they may be read only once the joins have ended the
    // writers.
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
    // With no failed load this takes 4 * 25 = 100 root serials, and insert reports false for one
    // already present. The documents are gone by now, so a serial must not be reused after its
    // document's end either.
    std::set<int> all;
    for (const auto& list : serials)
        for (int s : list)
            EXPECT_TRUE(all.insert(s).second) << "serial repeated: " << s;
}

namespace {

// Gives each test a folder of its own with one readable image, dot.bmp, and removes it afterwards.
class ImageFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seed and the fixture's address go into the name so that test runs sharing the
        // temporary folder are unlikely to meet in one directory.
        m_dir = std::filesystem::temp_directory_path() /
                ("sw-model-images-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(m_dir);
        // A 1 by 1 opaque green BMP (24 bits, bottom-up).
        const unsigned char bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40, 0,    0, 0, 1, 0,
                                     0,   0,   1,  0, 0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,  0,    0, 0, 0, 0,
                                     0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 0,  0xFF, 0, 0, 0};
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before a test loads it.
        std::ofstream(m_dir / "dot.bmp", std::ios::binary).write(reinterpret_cast<const char*>(bmp), sizeof bmp);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Gives the green part of the first pixel, which tells whether the image was drawn: 0xFF00FF00
    // shifted by 8 and masked gives 255, while an untouched transparent pixel gives 0.
    static int greenAt(const Bitmap& bitmap)
    {
        // Cairo may hold drawing back, so the surface must be flushed before its memory is read
        // directly.
        bitmap.surface().flush();
        return int((reinterpret_cast<const std::uint32_t*>(bitmap.data())[0] >> 8) & 0xFF);
    }

    std::filesystem::path m_dir;
};

}  // namespace

TEST_F(ImageFolder, RelativeImagesNeedTheDocumentsFolder)
{
    const std::string svg = "<svg width='4' height='4'><image href='dot.bmp' width='4' height='4'/></svg>";
    auto withBase = Document::loadFromData(svg, m_dir.string());
    ASSERT_TRUE(withBase);
    EXPECT_EQ(greenAt(withBase->renderToBitmap()), 255);

    // Without a folder, nothing is read from the process's current folder.
    const auto previous = std::filesystem::current_path();
    // The current folder becomes the one holding dot.bmp, so a load that fell back on it would
    // find the image and draw green.
    std::filesystem::current_path(m_dir);
    auto noBase = Document::loadFromData(svg);
    // The folder is put back before the assertions: a failing ASSERT returns at once and would
    // leave the process inside a directory that TearDown removes.
    std::filesystem::current_path(previous);
    ASSERT_TRUE(noBase);
    EXPECT_EQ(greenAt(noBase->renderToBitmap()), 0);
}

TEST_F(ImageFolder, OnlyRegularFilesAreRead)
{
    // The pipe has no writer, so a plain blocking open for reading would hang the test rather than
    // fail it.
    ASSERT_EQ(::mkfifo((m_dir / "pipe.png").c_str(), 0600), 0);
    // The link leads to an image that does draw green, so a 0 below shows that the link itself was
    // refused.
    std::filesystem::create_symlink(m_dir / "dot.bmp", m_dir / "link.bmp");
    // Besides the pipe and the link, the list has a name with no file and the folder itself. In
    // each case the document still loads and just lacks the picture.
    for (const char* name : {"pipe.png", "link.bmp", "missing.png", "."}) {
        const std::string svg =
            std::string("<svg width='4' height='4'><image href='") + name + "' width='4' height='4'/></svg>";
        // A FIFO must neither block the load nor be read.
        auto doc = Document::loadFromData(svg, m_dir.string());
        ASSERT_TRUE(doc) << name;
        EXPECT_EQ(greenAt(doc->renderToBitmap()), 0) << name;
    }
}

namespace {

const char* const kReadTree = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">
    <g id="g"><path id="p" d="M0 0H4V4Z" fill="red"/><text id="t">Hi</text></g>
    <use id="u" href="#p"/></svg>)svg";

// The document keeps ownership of the element, so the pointer must not be used after the document
// or that element is gone.
SVGElement* ById(Document& document, const char* id) { return document.rootElement()->findElementById(id); }

}  // namespace

// Every change of a document's tree, of whatever kind, first closes the
// readings another thread may have of it: one not begun never begins. What
// leaves the tree alone (a layout, a picture, a node outside the tree)
// closes none.
TEST(ModelThreads, EveryChangeOfATreeClosesItsReadingsFirst)
{
    // The change takes the owning pointer by reference, so that one case can destroy the document
    // itself.
    struct Case {
        const char* name;
        bool closes;
        std::function<void(std::unique_ptr<Document>&)> change;
    };
    // The refused write uses a specificity just below the markup's, so the stored fill stays; it
    // is still expected to close the reading, since closing comes before the outcome is known.
    const Case cases[] = {
        {"attribute set", true,
         [](auto& d) { ById(*d, "p")->setAttribute(kSpecificityProgram, PropertyID::Fill, "blue"); }},
        {"attribute refused", true,
         [](auto& d) { ById(*d, "p")->setAttribute(kSpecificityMarkup - 1, PropertyID::Fill, "blue"); }},
        {"attribute taken", true,
         [](auto& d) { ById(*d, "p")->takeAttribute(kSpecificityProgram, PropertyID::Fill, std::string("blue")); }},
        {"attribute removed", true, [](auto& d) { ById(*d, "p")->removeAttribute(PropertyID::Fill); }},
        {"attribute restored", true,
         [](auto& d) {
             const AttributeEntry entry{kSpecificityProgram, PropertyID::Fill, "blue"};
             ById(*d, "p")->restoreAttribute(PropertyID::Fill, &entry, 0);
         }},
        {"path data", true,
         [](auto& d) {
             Path geometry;
             geometry.moveTo(1, 1);
             geometry.lineTo(2, 2);
             static_cast<SVGPathElement*>(ById(*d, "p"))
                 ->setPathData(kSpecificityProgram, "M1 1L2 2", std::move(geometry), true);
         }},
        {"text", true,
         [](auto& d) { static_cast<SVGTextNode*>(ById(*d, "t")->firstChild())->setData("Ho"); }},
        {"child appended", true,
         [](auto& d) { ById(*d, "g")->appendChild(SVGElement::create(d.get(), ElementID::Rect)); }},
        {"child removed", true, [](auto& d) { ById(*d, "g")->removeChild(ById(*d, "t")); }},
        {"base folder", true, [](auto& d) { d->setBaseFolder("/tmp"); }},
        {"root replaced", true,
         [](auto& d) { d->setRootElement(std::make_unique<SVGRootElement>(d.get())); }},
        {"document destroyed", true, [](auto& d) { d.reset(); }},
        {"layout and picture", false,
         [](auto& d) {
             d->updateLayout();
             (void)d->renderToBitmap(8, 8);
         }},
        {"node outside the tree", false,
         [](auto& d) {
             // This element belongs to the document but has no parent, so no reader walking the
             // tree can reach it, and changing it needs no closing.
             std::unique_ptr<SVGElement> loose = SVGElement::create(d.get(), ElementID::G);
             loose->setAttribute(kSpecificityProgram, PropertyID::Fill, "blue");
             loose->appendChild(SVGElement::create(d.get(), ElementID::Rect));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each case keeps one change from affecting the next.
        std::unique_ptr<Document> document = Document::loadFromData(kReadTree);
        ASSERT_NE(document, nullptr);
        // The shared pointer keeps the reading usable after the case that destroys the document,
        // where begin must still answer false.
        const std::shared_ptr<TreeReading> reading = document->openTreeReading();
        c.change(document);
        const bool began = reading->begin();
        EXPECT_EQ(began, !c.closes);
        // A reading that began must be ended, or the document's next change would wait for it.
        if (began)
            reading->end();
    }
}

// A change made while another thread reads the tree waits until that
// reader, asked to stop, has stopped: the reader never sees the tree
// changed, and the change is made right after.
TEST(ModelThreads, AChangeWaitsUntilAReadingUnderWayHasStopped)
{
    std::unique_ptr<Document> document = Document::loadFromData(kReadTree);
    ASSERT_NE(document, nullptr);
    // Looked up before the reader starts, so both threads use the same element without a search of
    // the tree.
    SVGElement* path = ById(*document, "p");
    const std::shared_ptr<TreeReading> reading = document->openTreeReading();
    std::atomic<bool> reading_under_way{false};
    std::string seenWhenAsked;
    bool sawOnlyTheOldFill = true;
    std::thread reader([&] {
        const bool began = reading->begin();
        EXPECT_TRUE(began);
        // Set even when begin failed, or the main thread would spin forever below.
        reading_under_way.store(true);
        if (!began)
            return;
        // These reads run alongside the pending write. The flag is a plain bool because the main
        // thread looks at it only after the join.
        while (!reading->stopAsked())
            sawOnlyTheOldFill = sawOnlyTheOldFill && path->getAttribute(PropertyID::Fill) == "red";
        // The stop has been asked for but end has not been called, so the writer must still be
        // waiting and the old fill must still be there.
        seenWhenAsked = path->getAttribute(PropertyID::Fill);
        reading->end();
    });
    // Without this wait the write could come before begin and simply close the reading, and the
    // waiting would go untested.
    while (!reading_under_way.load())
        std::this_thread::yield();
    // This call blocks until the reader calls end, then stores the new value.
    path->setAttribute(kSpecificityProgram, PropertyID::Fill, "blue");
    // The write came back: the reader had stopped by then.
    EXPECT_EQ(path->getAttribute(PropertyID::Fill), "blue");
    reader.join();
    EXPECT_TRUE(sawOnlyTheOldFill);
    EXPECT_EQ(seenWhenAsked, "red");
    EXPECT_FALSE(reading->begin()) << "a reading runs once";
    // Later changes find no reading to wait for.
    path->setAttribute(kSpecificityProgram, PropertyID::Fill, "green");
    EXPECT_EQ(path->getAttribute(PropertyID::Fill), "green");
}
