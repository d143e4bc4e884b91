// Pictures of SVG texts as resvg draws them, through the node package that
// scripts/fetch-resvg.sh installs: one node process renders a whole batch.
// Without the package the caller is told so and skips the comparison.
#pragma once

#include <cairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/Surface.h"

namespace resvg_test {

// The node_modules folder that holds @resvg/resvg-js, or empty.
inline std::string ResvgModules()
{
    // The environment variable is tried before the cache in the source tree. A variable that names
    // a folder without the package does not end the search: the cache still gets its turn.
    std::vector<std::filesystem::path> candidates;
    if (const char* given = std::getenv("SW_RESVG_MODULES"))
        candidates.emplace_back(given);
    candidates.push_back(std::filesystem::path(SW_SOURCE_DIR) / ".cache" / "resvg-js" / "node_modules");
    for (const auto& folder : candidates) {
        // With an error code a missing or unreadable folder counts as no match instead of
        // throwing.
        std::error_code error;
        if (std::filesystem::is_directory(folder / "@resvg" / "resvg-js", error))
            return folder.string();
    }
    return {};
}

// A missing or undecodable file gives an empty surface, which is how a text that resvg refused
// reaches the caller.
inline swgfx::Surface ReadPng(const std::string& path)
{
    // On failure cairo returns a surface in an error state, not null, so the status is asked and
    // the destroy below is right on both paths.
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    swgfx::Surface out;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        out = swgfx::Surface::create(cairo_image_surface_get_width(image), cairo_image_surface_get_height(image));
        if (out) {
            cairo_t* cr = cairo_create(out.native());
            cairo_set_source_surface(cr, image, 0, 0);
            // SOURCE copies colour and alpha as they are, where the default operator would blend
            // them with what the surface already holds.
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr);
            cairo_destroy(cr);
            out.flush();
        }
    }
    cairo_surface_destroy(image);
    return out;
}

// Renders each text `size` pixels wide; a text resvg refuses gives an empty
// surface. False when node could not run the batch at all.
inline bool RenderWithResvg(const std::string& modules, const std::vector<std::string>& texts, int size,
                            std::vector<swgfx::Surface>& pictures)
{
    namespace fs = std::filesystem;
    pictures.clear();
    // mkdtemp replaces the six X in place, so the string must be writable and the folder is taken
    // from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "sw-resvg-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return false;
    const fs::path folder = pattern;
    // The index ties the steps together: text 3 becomes 3.svg, then 3.png, then pictures[3].
    for (std::size_t i = 0; i < texts.size(); ++i)
        std::ofstream(folder / (std::to_string(i) + ".svg"), std::ios::binary) << texts[i];
    const fs::path script = folder / "render.js";
    // The try stands inside the loop: a refused text leaves no PNG, the later ones are still
    // drawn, and node still exits with 0. A package that cannot be loaded fails outside it and
    // fails the batch.
    std::ofstream(script) << "const { Resvg } = require('@resvg/resvg-js');\n"
                             "const fs = require('fs');\n"
                             "const [dir, size, count] = process.argv.slice(2);\n"
                             "for (let i = 0; i < Number(count); ++i) {\n"
                             "  try {\n"
                             "    const svg = fs.readFileSync(`${dir}/${i}.svg`);\n"
                             "    const r = new Resvg(svg, { fitTo: { mode: 'width', value: Number(size) } });\n"
                             "    fs.writeFileSync(`${dir}/${i}.png`, r.render().asPng());\n"
                             "  } catch (e) {}\n"
                             "}\n";
    const std::string sizeText = std::to_string(size);
    const std::string countText = std::to_string(texts.size());
    const std::string nodePath = "NODE_PATH=" + modules;
    const pid_t child = fork();
    if (child == 0) {
        // putenv keeps the pointer it is given, so the string has to live until the exec. Only the
        // child's environment changes.
        putenv(const_cast<char*>(nodePath.c_str()));
        const char* argv[] = {"node", script.c_str(), folder.c_str(), sizeText.c_str(), countText.c_str(), nullptr};
        execvp("node", const_cast<char* const*>(argv));
        // Reached only if execvp failed. _exit leaves the buffers and exit handlers copied from
        // the parent alone, and 127 makes the parent return false.
        _exit(127);
    }
    int status = 0;
    // The test for a positive child comes first, since waitpid(-1) after a failed fork would wait
    // for any child.
    const bool ran = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                     WEXITSTATUS(status) == 0;
    if (ran)
        for (std::size_t i = 0; i < texts.size(); ++i)
            pictures.push_back(ReadPng((folder / (std::to_string(i) + ".png")).string()));
    std::error_code error;
    fs::remove_all(folder, error);
    return ran;
}

}  // namespace resvg_test
