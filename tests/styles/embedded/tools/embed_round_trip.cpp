// Takes one icon through Embed Styles in Icon and back, as the editor does,
// and writes each stage's saved text for outside tools to check.
//
//   embed_round_trip <icon.svg> <output folder>
//
// Stages: opened.svg (opened and saved), embedded.svg (its appearances made
// class rules, saved), reopened.svg (the saved embedded icon opened again
// and saved), removed.svg (that icon's styles removed, saved). Prints one line: "ok", "refused <stage>
// <code>" when the engine refused a stage (the later ones are not written),
// or "changed <stage> <size>" when the tree's own renderer draws a stage
// other than the opened icon at 48, 160 or 256 px (any byte of the premultiplied
// pixels). Exits 0 for all three; 2 for bad arguments or a file that cannot
// be read or written.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <cstring>

#include "styles/embedded/EmbeddedStyleServices.h"
#include "styles/embedded/GenerateStyles.h"
#include "styles/embedded/RemoveStyles.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

namespace {

bool ReadFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

// The first size at which the element model draws the two texts apart, or
// 0 when it draws them alike at every size.
int FirstDifferingSize(const std::string& first, const std::string& second)
{
    const std::unique_ptr<wxlunasvg::Document> a = wxlunasvg::Document::loadFromData(first);
    const std::unique_ptr<wxlunasvg::Document> b = wxlunasvg::Document::loadFromData(second);
    for (const int size : {48, 160, 256}) {
        if (!a || !b)
            return size;
        const wxlunasvg::Bitmap one = a->renderToBitmap(size, size, 0);
        const wxlunasvg::Bitmap two = b->renderToBitmap(size, size, 0);
        if (one.isNull() || two.isNull() || one.width() != two.width() || one.height() != two.height())
            return size;
        const std::size_t rowBytes = static_cast<std::size_t>(one.width()) * 4;
        for (int row = 0; row < one.height(); ++row)
            if (std::memcmp(one.data() + static_cast<std::size_t>(row) * one.stride(),
                            two.data() + static_cast<std::size_t>(row) * two.stride(), rowBytes) != 0)
                return size;
    }
    return 0;
}

int Changed(const char* stage, int size)
{
    std::printf("changed %s %d\n", stage, size);
    return 0;
}

int Refused(const char* stage, const std::string& code)
{
    std::printf("refused %s %s\n", stage, code.empty() ? "unknown" : code.c_str());
    return 0;
}

int Run(const std::string& input, const std::string& folder)
{
    std::string source;
    if (!ReadFile(input, source)) {
        std::fprintf(stderr, "embed_round_trip: cannot read %s\n", input.c_str());
        return 2;
    }
    const auto write = [&folder](const char* name, const std::string& text) {
        if (WriteFile(folder + "/" + name, text))
            return true;
        std::fprintf(stderr, "embed_round_trip: cannot write %s/%s\n", folder.c_str(), name);
        return false;
    };

    qvSvgDocument document;
    if (!document.LoadFromUtf8(source, wxString(), true))
        return Refused("open", "load");
    const std::string opened = document.GetSvgTextForSaveUtf8();
    if (!write("opened.svg", opened))
        return 2;

    swsvgstyles::GenerateStylesPlan plan;
    swsvgstyles::Diagnostic diagnostic;
    if (!swsvgstyles::PlanGenerateStyles(document, plan, diagnostic, {}, {}))
        return Refused("embed", diagnostic.code);
    std::vector<std::string> names;
    for (const swsvgstyles::GeneratedStyle& style : plan.styles)
        names.push_back(style.name);
    std::unique_ptr<sw::Command> command;
    if (!swsvgstyles::PrepareGenerateStyles(document, plan, names, command, diagnostic, {}, {}))
        return Refused("embed", diagnostic.code);
    command->execute();
    const std::string embedded = document.GetSvgTextForSaveUtf8();
    if (!write("embedded.svg", embedded))
        return 2;
    if (const int size = FirstDifferingSize(opened, embedded))
        return Changed("embed", size);

    qvSvgDocument reopened;
    if (!reopened.LoadFromUtf8(embedded, wxString(), true))
        return Refused("reopen", "load");
    const std::string again = reopened.GetSvgTextForSaveUtf8();
    if (!write("reopened.svg", again))
        return 2;
    if (const int size = FirstDifferingSize(opened, again))
        return Changed("reopen", size);
    std::size_t count = 0;
    if (!swsvgstyles::PrepareRemoveEmbeddedStyles(reopened, command, count, diagnostic, {}, {}, {}))
        return Refused("remove", diagnostic.code);
    if (command)
        command->execute();
    const std::string removed = reopened.GetSvgTextForSaveUtf8();
    if (!write("removed.svg", removed))
        return 2;
    if (const int size = FirstDifferingSize(opened, removed))
        return Changed("remove", size);
    std::printf("ok\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: embed_round_trip <icon.svg> <output folder>\n");
        return 2;
    }
    swsvg::InstallDocumentServices(std::make_unique<swsvgstyles::EmbeddedStyleDocumentServices>());
    int result = 2;
    try {
        result = Run(argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "embed_round_trip: %s\n", error.what());
        std::printf("refused exception thrown\n");
        result = 0;
    }
    swsvg::InstallDocumentServices(nullptr);
    return result;
}
