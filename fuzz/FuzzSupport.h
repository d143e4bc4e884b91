// What every harness shares: a failed property aborts with a message that
// says which one (libFuzzer then keeps the input), a scratch folder of the
// process for the readers that take a path, and the input as text.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include <wx/log.h>

namespace swfuzz {

[[noreturn]] inline void Fail(std::string_view property, std::string_view detail = {})
{
    std::fprintf(stderr, "\n== property failed: %.*s\n", static_cast<int>(property.size()), property.data());
    if (!detail.empty()) {
        // Enough of the text to see what went wrong; the whole input is in
        // the crash file.
        const std::size_t shown = detail.size() < 2000 ? detail.size() : 2000;
        std::fprintf(stderr, "%.*s%s\n", static_cast<int>(shown), detail.data(), shown < detail.size() ? "..." : "");
    }
    std::fflush(stderr);
    std::abort();
}

inline void Require(bool holds, std::string_view property, std::string_view detail = {})
{
    if (!holds)
        Fail(property, detail);
}

// Runs an operation that may refuse its input: any exception with a message
// is a refusal (false), as the editor shows it; running out of memory is
// not one.
template <typename Operation> bool RunOrRefuse(Operation&& operation, std::string_view what)
{
    try {
        operation();
        return true;
    } catch (const std::bad_alloc&) {
        Fail("an operation does not run out of memory", what);
    } catch (const std::exception& refusal) {
        Require(refusal.what() && *refusal.what() != '\0', "a refusal says why", what);
    }
    return false;
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size)
{
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// The toolkit's log goes to standard error without an application; the
// refusals it would print are expected by the thousand.
inline void QuietToolkitLog() { wxLog::EnableLogging(false); }

// Created on first use, removed at exit; one per process, so that parallel
// runs never share files.
inline const std::filesystem::path& ScratchFolder()
{
    static const std::filesystem::path folder = [] {
        std::error_code ignored;
        std::filesystem::path base = std::filesystem::temp_directory_path(ignored);
        if (base.empty())
            base = "/tmp";
        std::filesystem::path made = base / ("sw-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made, ignored);
        std::atexit([] {
            std::error_code ignoredAtExit;
            std::filesystem::remove_all(ScratchFolder(), ignoredAtExit);
        });
        return made;
    }();
    return folder;
}

inline std::filesystem::path WriteScratchFile(const std::string& name, std::string_view bytes)
{
    const std::filesystem::path path = ScratchFolder() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    Require(static_cast<bool>(out), "the scratch file is written", path.string());
    return path;
}

inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace swfuzz

// The entry points of a harness whose first input byte picks among its
// variants and whose other bytes are the text it reads: `run` is called as
// run(std::uint8_t choice, std::string_view text), an empty input is passed
// over, and the toolkit's log is kept quiet.
#define SWFUZZ_CHOICE_AND_TEXT_HARNESS(run)                                           \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                \
    {                                                                                 \
        swfuzz::QuietToolkitLog();                                                    \
        return 0;                                                                     \
    }                                                                                 \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) \
    {                                                                                 \
        if (size != 0)                                                                \
            run(data[0], swfuzz::AsText(data + 1, size - 1));                         \
        return 0;                                                                     \
    }
