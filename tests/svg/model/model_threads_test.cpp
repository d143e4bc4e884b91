// Separate documents on separate threads, and image references.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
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

TEST(ModelThreads, SeparateDocumentsParseAndRenderInParallel)
{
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
    std::vector<std::vector<int>> serials(kThreads);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                auto doc = Document::loadFromData(svg);
                if (!doc) {
                    ++failures;
                    continue;
                }
                Bitmap bitmap = doc->renderToBitmap();
                if (bitmap.isNull() || bitmap.width() != 64)
                    ++failures;
                serials[t].push_back(doc->rootElement()->serial());
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
    std::set<int> all;
    for (const auto& list : serials)
        for (int s : list)
            EXPECT_TRUE(all.insert(s).second) << "serial repeated: " << s;
}

namespace {

class ImageFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("sw-model-images-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(m_dir);
        // A 1 by 1 opaque green BMP (24 bits, bottom-up).
        const unsigned char bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40, 0,    0, 0, 1, 0,
                                     0,   0,   1,  0, 0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,  0,    0, 0, 0, 0,
                                     0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 0,  0xFF, 0, 0, 0};
        std::ofstream(m_dir / "dot.bmp", std::ios::binary).write(reinterpret_cast<const char*>(bmp), sizeof bmp);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    static int greenAt(const Bitmap& bitmap)
    {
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
    std::filesystem::current_path(m_dir);
    auto noBase = Document::loadFromData(svg);
    std::filesystem::current_path(previous);
    ASSERT_TRUE(noBase);
    EXPECT_EQ(greenAt(noBase->renderToBitmap()), 0);
}

TEST_F(ImageFolder, OnlyRegularFilesAreRead)
{
    ASSERT_EQ(::mkfifo((m_dir / "pipe.png").c_str(), 0600), 0);
    std::filesystem::create_symlink(m_dir / "dot.bmp", m_dir / "link.bmp");
    for (const char* name : {"pipe.png", "link.bmp", "missing.png", "."}) {
        const std::string svg =
            std::string("<svg width='4' height='4'><image href='") + name + "' width='4' height='4'/></svg>";
        // A FIFO must neither block the load nor be read.
        auto doc = Document::loadFromData(svg, m_dir.string());
        ASSERT_TRUE(doc) << name;
        EXPECT_EQ(greenAt(doc->renderToBitmap()), 0) << name;
    }
}
