/*
 * Packs a list of wxImage pictures into ICNS bytes in two forms. The compact form writes one PNG
 * element per picture in list order and fails at a width that has no type. The full form encodes
 * its PNGs up front, then walks the pictures, turning each supported width into IcnsElement
 * records (PNG, classic run-length planes, mask), sorts the records and serializes them. Both
 * gather the file in a local string and fill in the total length at offset 4 last, once it is
 * known.
 */
#include "common/raster/ui/IcnsFile.h"

#include "common/raster/BitmapFileWrite.h"
#include "common/raster/ui/ImageEncoding.h"
#include "common/text/TextNote.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace sw {

namespace {

// Every element type of the format in file order; the index is the order key.
constexpr std::array<const char*, 35> kIcnsKinds = {
    "h8mk", "icp4", "icp5", "icp6", "ic07", "ic08", "ic09", "ic10", "ic11", "ic12", "ic13", "ic14",
    "ich#", "ich4", "ich8", "ichm", "icl4", "icl8", "icm#", "icm4", "icm8", "icmm", "ICN#", "ICNm",
    "ics#", "ics4", "ics8", "icsm", "ih32", "il32", "is32", "it32", "l8mk", "s8mk", "t8mk"};

// Gives the position in kIcnsKinds, which later serves as the sort key: "icp4" gives 1, "ic11"
// gives 8. An unlisted name gives -1, which IcnsKindName turns into an empty string.
std::int32_t KindOf(const char* name)
{
    for (std::size_t i = 0; i < kIcnsKinds.size(); ++i)
        if (std::string_view(kIcnsKinds[i]) == name)
            return std::int32_t(i);
    return -1;
}

// Appends the highest byte first, whatever the machine's own byte order: 0x00012345 becomes 00 01
// 23 45.
void PutBe32(std::string& out, std::uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

// Overwrites four bytes that must already exist, so `at + 4` may not pass the end of `out`.
void StoreBe32(std::string& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = char((v >> (8 * (3 - i))) & 0xFF);
}

// Lengths are stored in 32 bits. The limit is a 64-bit value so that sums can be compared with it
// before they are narrowed.
constexpr std::uint64_t kMaxIcnsLength = 0xFFFFFFFFull;

// Fills in type and size; the payload is left to the caller, who puts it in `data` or `mask`.
IcnsElement MakeElement(const char* kind, const wxImage& image)
{
    IcnsElement e;
    e.kind = KindOf(kind);
    e.width = image.GetWidth();
    e.height = image.GetHeight();
    e.depth = 24;
    return e;
}

// The PNG members of a set of images, encoded side by side: the largest on
// the calling thread (whose buffers stay from one file to the next), the
// rest on one helper thread. Each entry is empty when its image has no PNG
// member or could not be encoded; `wanted` says which.
std::vector<std::string> EncodePngMembers(const std::vector<wxImage>& images, const std::vector<bool>& wanted,
                                          std::vector<bool>& ok)
{
    std::vector<std::string> out(images.size());
    // Entries that are not wanted keep true here, so a result means something only together with
    // `wanted`.
    ok.assign(images.size(), true);
    // Plain pointers only: the images' shared data must not be touched from
    // two threads.
    std::vector<std::pair<std::size_t, PngPixels>> tasks;
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (!wanted[i])
            continue;
        const wxImage& image = images[i];
        tasks.push_back({i, PngPixels{image.GetData(), image.HasAlpha() ? image.GetAlpha() : nullptr, image.GetWidth(),
                                      image.GetHeight()}});
    }
    if (tasks.empty())
        return out;
    // The largest picture must come first: task 0 runs on the calling thread, and its area decides
    // below whether a helper is started.
    std::stable_sort(tasks.begin(), tasks.end(), [](const auto& a, const auto& b) {
        return std::int64_t(a.second.width) * a.second.height > std::int64_t(b.second.width) * b.second.height;
    });
    // `k` counts tasks in sorted order; `tasks[k].first` leads back to the picture's own slot, so
    // the output keeps the input order.
    auto encode = [&](std::size_t k) { ok[tasks[k].first] = EncodePngPixels(tasks[k].second, out[tasks[k].first]); };
    // Small sets are not worth a thread.
    constexpr std::int64_t kParallelFromPixels = 256 * 256;
    // A 256-pixel picture with any second one reaches the 65536-pixel limit and gets a helper; 128
    // with 64 has 16384 at most and stays on one thread.
    const bool parallel = tasks.size() > 1 &&
                          std::int64_t(tasks.front().second.width) * tasks.front().second.height >= kParallelFromPixels;
    std::thread helper;
    if (parallel) {
        try {
            // The lambda refers to locals of this function, so the helper has to be joined before
            // they go out of scope.
            helper = std::thread([&] {
                for (std::size_t k = 1; k < tasks.size(); ++k)
                    encode(k);
            });
        } catch (const std::system_error&) {
            // No thread to be had: everything on this one.
        }
    }
    encode(0);
    // Not joinable means that no helper was wanted or none could be started; the remaining tasks
    // then run here.
    if (helper.joinable())
        helper.join();
    else
        for (std::size_t k = 1; k < tasks.size(); ++k)
            encode(k);
    return out;
}

// Run-length element plus its mask element. An image without alpha has no
// classic form: nothing is added for it, as intended.
void MakeIcnsRleElements(const char* kind, const char* maskKind, const wxImage& image, std::vector<IcnsElement>& out)
{
    if (!image.IsOk() || !image.HasAlpha() || !image.GetData())
        return;
    IcnsElement e = MakeElement(kind, image);
    const std::size_t n = std::size_t(image.GetWidth()) * std::size_t(image.GetHeight());
    const unsigned char* rgb = image.GetData();
    std::vector<std::uint8_t> plane(n);
    // The interleaved RGB bytes are split into planes, each packed on its own and appended in red,
    // green, blue order, so no packet spans two planes.
    for (int channel = 0; channel < 3; ++channel) {
        for (std::size_t i = 0; i < n; ++i)
            plane[i] = rgb[i * 3 + std::size_t(channel)];
        e.data += EncodeIcnsRle(plane.data(), n);
    }
    IcnsElement mask = MakeElement(maskKind, image);
    // Colour depth 0, mask depth 8 and empty `data` together tell EncodeIcnsFile to write `mask`
    // as the payload.
    mask.depth = 0;
    mask.maskDepth = 8;
    mask.mask.assign(reinterpret_cast<const char*>(image.GetAlpha()), n);
    // Image first, mask second: the 32-pixel case in BuildIcnsElements picks the two by position.
    out.push_back(std::move(e));
    out.push_back(std::move(mask));
}

}  // namespace

std::optional<std::string> IcnsTypeForSize(int size)
{
    switch (size) {
    case 16:
        return "icp4";
    case 32:
        return "icp5";
    case 64:
        return "icp6";
    case 128:
        return "ic07";
    case 256:
        return "ic08";
    case 512:
        return "ic09";
    case 1024:
        return "ic10";
    // 48 ends here as well: it has no PNG type in this table, and the full form stores it as
    // run-length planes with a mask.
    default:
        return std::nullopt;
    }
}

std::string IcnsKindName(std::int32_t kind)
{
    // The sign is tested before the cast, since -1 would otherwise become a huge index.
    if (kind < 0 || std::size_t(kind) >= kIcnsKinds.size())
        return {};
    return kIcnsKinds[std::size_t(kind)];
}

bool WriteIcnsFile(const std::vector<wxImage>& images, std::string& bytes)
{
    std::string out("icns\0\0\0\0", 8);
    for (const wxImage& image : images) {
        const auto type = IcnsTypeForSize(image.GetWidth());
        if (!image.IsOk() || !type)
            return false;
        std::string png;
        if (!EncodeImageBytes(image, wxBITMAP_TYPE_PNG, png))
            return false;
        if (out.size() + 8 + png.size() > kMaxIcnsLength)
            return false;
        out += *type;
        // An element's length counts its own 8-byte header: a 100-byte PNG is stored with length
        // 108.
        PutBe32(out, std::uint32_t(8 + png.size()));
        out += png;
    }
    StoreBe32(out, 4, std::uint32_t(out.size()));
    bytes = std::move(out);
    return true;
}

// A control byte below 0x80 means that control + 1 literal bytes follow; from 0x80 up, the next
// byte repeats control - 0x80 + 3 times. For 7 7 7 7 9 the scan stores 09 00 07 81, which reversed
// reads 81 07 00 09: four sevens, then one literal nine.
std::string EncodeIcnsRle(const std::uint8_t* plane, std::size_t length)
{
    // Packets are produced from the end of the plane towards its start, each
    // stored reversed (data, then control), and the whole is reversed once.
    std::string rev;
    rev.reserve(length + length / 128 + 256);
    std::size_t literal = 0;  // bytes in the open literal packet
    auto closeLiteral = [&] {
        if (literal > 0) {
            rev.push_back(char(literal - 1));
            literal = 0;
        }
    };
    std::size_t i = length;
    while (i > 0) {
        const std::uint8_t value = plane[i - 1];
        std::size_t start = i - 1;
        while (start > 0 && plane[start - 1] == value)
            --start;
        std::size_t run = i - start;
        // Two equal bytes would gain nothing as a run packet, so runs start at three. The open
        // literal is closed first, or its control byte would land beyond the run.
        if (run >= 3) {
            closeLiteral();
            // 0xFD stands for 128 repeats (0xFD - 0x80 + 3). A run of 130 leaves 2 over, which
            // become a literal packet of their own with control 1.
            while (run > 128) {
                rev.push_back(char(value));
                rev.push_back(char(0xFD));
                run -= 128;
            }
            if (run >= 3) {
                rev.push_back(char(value));
                rev.push_back(char(0x80 + run - 3));
            } else {
                rev.append(run, char(value));
                rev.push_back(char(run - 1));
            }
        } else {
            for (std::size_t k = 0; k < run; ++k) {
                rev.push_back(char(value));
                // A literal control byte reaches only 0x7F, so a packet is closed at 128 bytes.
                if (++literal == 128)
                    closeLiteral();
            }
        }
        i = start;
    }
    closeLiteral();
    std::reverse(rev.begin(), rev.end());
    return rev;
}

// On failure `elements` may hold what was built so far, so callers should use it only after true.
bool BuildIcnsElements(const std::vector<wxImage>& images, std::vector<IcnsElement>& elements, std::string& message)
{
    elements.clear();
    std::vector<bool> wanted(images.size(), false);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int w = images[i].IsOk() ? images[i].GetWidth() : 0;
        // An invalid picture counts as width 0, which has no type, so it is never handed to the
        // encoder.
        wanted[i] = w != 48 && IcnsTypeForSize(w).has_value() && images[i].GetData() != nullptr;
    }
    std::vector<bool> encoded;
    std::vector<std::string> pngs = EncodePngMembers(images, wanted, encoded);
    // Finds the PNG through the picture's address, so `image` must be a reference into `images`,
    // not a copy. The bytes are moved out, so each PNG can be taken once.
    auto png = [&](const char* kind, const wxImage& image) {
        const std::size_t index = std::size_t(&image - images.data());
        if (index < pngs.size() && wanted[index] && encoded[index]) {
            IcnsElement e = MakeElement(kind, image);
            e.data = std::move(pngs[index]);
            elements.push_back(std::move(e));
            return true;
        }
        message = "Unable to encode the " + std::to_string(image.GetWidth()) + "-pixel ICNS image.";
        return false;
    };
    for (std::size_t i = 0; i < images.size(); ++i) {
        const wxImage& image = images[i];
        if (!image.IsOk())
            continue;
        switch (image.GetWidth()) {
        case 16:
            if (!png("icp4", image))
                return false;
            MakeIcnsRleElements("is32", "s8mk", image, elements);
            break;
        case 32: {
            if (!png("icp5", image))
                return false;
            std::vector<IcnsElement> rle;
            MakeIcnsRleElements("il32", "l8mk", image, rle);
            if (!rle.empty())
                elements.push_back(std::move(rle[0]));
            // A second 32-pixel picture directly after the first is taken as the "ic11" element
            // and skipped by the loop. Without such a neighbour no "ic11" is written.
            if (i + 1 < images.size() && images[i + 1].IsOk() && images[i + 1].GetWidth() == 32) {
                if (!png("ic11", images[i + 1]))
                    return false;
                ++i;
            }
            if (rle.size() > 1)
                elements.push_back(std::move(rle[1]));
            break;
        }
        case 48:
            MakeIcnsRleElements("ih32", "h8mk", image, elements);
            break;
        case 64:
            if (!png("icp6", image))
                return false;
            break;
        case 128:
            if (!png("ic07", image))
                return false;
            MakeIcnsRleElements("it32", "t8mk", image, elements);
            break;
        case 256:
        case 512: {
            // The retina type holds the same image: encode once.
            const bool is256 = image.GetWidth() == 256;
            if (!png(is256 ? "ic08" : "ic09", image))
                return false;
            // The finished element is copied because its PNG has already been moved out of `pngs`;
            // a second call of `png` would find it gone.
            IcnsElement twin = elements.back();
            twin.kind = KindOf(is256 ? "ic13" : "ic14");
            elements.push_back(std::move(twin));
            break;
        }
        case 1024:
            if (!png("ic10", image))
                return false;
            break;
        default:
            break;
        }
    }
    // Sorting by kind puts masks and images in table order, whatever order the pictures came in;
    // elements of the same kind keep their input order.
    std::stable_sort(elements.begin(), elements.end(),
                     [](const IcnsElement& a, const IcnsElement& b) { return a.kind < b.kind; });
    return true;
}

// Unlike WriteIcnsFile, this empties `bytes` at the start, so a failure leaves it empty.
bool EncodeIcnsFile(const std::vector<wxImage>& images, std::string& bytes, std::string& message)
{
    bytes.clear();
    std::vector<IcnsElement> elements;
    if (!BuildIcnsElements(images, elements, message))
        return false;
    std::string out("icns\0\0\0\0", 8);
    for (const IcnsElement& e : elements) {
        const bool isMask = e.maskDepth == 8 && e.data.empty();
        const std::string& payload = isMask ? e.mask : e.data;
        if (payload.empty())
            continue;
        const bool it32 = IcnsKindName(e.kind) == "it32";
        // "it32" carries four zero bytes ahead of its packets, and they count in its length: 1000
        // packed bytes give 1012.
        const std::uint64_t length = 8 + payload.size() + (it32 ? 4 : 0);
        if (out.size() + length > kMaxIcnsLength) {
            message = SW_TEXT("The ICNS file exceeds its 32-bit length limit.");
            return false;
        }
        out += IcnsKindName(e.kind);
        PutBe32(out, std::uint32_t(length));
        if (it32)
            out.append(4, '\0');
        out += payload;
    }
    // Still just the 8-byte header: no element had a payload.
    if (out.size() == 8) {
        message = SW_TEXT("ICNS supports square sizes of 16, 32, 48, 64, 128, 256, 512 or 1024 pixels.");
        return false;
    }
    StoreBe32(out, 4, std::uint32_t(out.size()));
    bytes = std::move(out);
    return true;
}

bool ExportIcnsFile(const std::vector<wxImage>& images, const std::string& path, std::string* message)
{
    std::string text;
    bool ok = false;
    try {
        std::string bytes;
        // The && chain keeps a failed encoding from reaching the disk, and `text` holds the reason
        // from whichever step failed.
        ok = EncodeIcnsFile(images, bytes, text) && WriteBitmapFileAtomically(path, bytes, text);
    } catch (const std::exception&) {
        text = SW_TEXT("Unable to allocate, encode or write the ICNS file.");
        ok = false;
    }
    if (message)
        *message = ok ? std::string() : text;
    return ok;
}

}  // namespace sw
