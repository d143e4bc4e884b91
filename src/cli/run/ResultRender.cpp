#include "cli/run/ResultRender.h"

#include <ostream>
#include <string>

#include "cli/catalog/CommandDescribe.h"
#include "cli/result/ResultEnvelope.h"

namespace swcli {

namespace {

using nlohmann::json;

std::string Dump(const json& value, int indent)
{
    return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

void WriteIndented(std::ostream& out, const json& value) { out << Dump(value, 2) << '\n'; }

std::string Text(const json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string Number(const json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() ? Dump(*it, -1) : std::string("0");
}

void WriteOperationSummary(const json& envelope, std::ostream& out)
{
    const json& counts = envelope.at("counts");
    out << Text(envelope, "command") << ": " << Text(envelope, "status") << "; reviewed " << Number(counts, "reviewed")
        << ", planned " << Number(counts, "planned") << ", written " << Number(counts, "written") << ", warnings "
        << Number(counts, "warnings") << '\n';
    for (const json& input : envelope.at("inputs")) {
        out << "  " << Text(input, "path") << " (" << Number(input, "byteSize") << " bytes)\n";
        if (const auto entries = input.find("entries"); entries != input.end()) {
            for (const json& entry : *entries) {
                out << "    " << Text(entry, "id") << "  " << Text(entry, "name");
                if (entry.contains("editable") && entry["editable"] == false)
                    out << " [protected]";
                out << '\n';
            }
        }
        if (const auto entry = input.find("entry"); entry != input.end())
            WriteIndented(out, *entry);
        if (const auto resources = input.find("resources"); resources != input.end())
            WriteIndented(out, *resources);
    }
    for (const json& output : envelope.at("outputs"))
        out << "  " << Text(output, "status") << ": " << Text(output, "path") << '\n';
    if (const auto library = envelope.find("library"); library != envelope.end() && library->is_object())
        out << "Library: " << Text(*library, "name") << '\n';
    if (const auto palette = envelope.find("palette"); palette != envelope.end() && palette->is_object())
        out << "Palette: " << Text(*palette, "name") << " (" << Number(*palette, "colorCount") << " colors)\n";
    if (const auto styles = envelope.find("styles"); styles != envelope.end()) {
        for (const json& style : *styles)
            out << "  " << Text(style, "key") << "  " << Text(style, "name") << '\n';
    }
    if (const auto style = envelope.find("style"); style != envelope.end())
        WriteIndented(out, *style);
}

}  // namespace

void RenderTextResult(const json& envelope, bool jsonForm, std::ostream& out, std::ostream& err)
{
    if (jsonForm) {
        out << Dump(envelope, -1) << '\n';
        out.flush();
        return;
    }

    if (const auto help = envelope.find("help"); help != envelope.end())
        out << help->get<std::string>();
    else if (Text(envelope, "command") == "version")
        out << "Shapewright CLI " << kCliVersion << " (API " << kApiVersion << ")\n";
    else if (const auto catalog = envelope.find("catalog"); catalog != envelope.end())
        WriteIndented(out, *catalog);
    else if (const auto descriptor = envelope.find("descriptor"); descriptor != envelope.end())
        WriteIndented(out, *descriptor);
    else
        WriteOperationSummary(envelope, out);

    for (const json& diagnostic : envelope.at("diagnostics")) {
        std::string line =
            Text(diagnostic, "severity") + " [" + Text(diagnostic, "code") + "]: " + Text(diagnostic, "message");
        if (diagnostic.contains("path"))
            line += " (" + Text(diagnostic, "path") + ")";
        line += '\n';
        if (Text(diagnostic, "severity") == "error") {
            // Standard error is tied to standard output so that a console
            // showing both keeps the order above.
            out.flush();
            err << line;
            err.flush();
        } else {
            out << line;
        }
    }
    if (const auto report = envelope.find("report"); report != envelope.end() && report->is_object()) {
        out << "Report: " << Text(*report, "path");
        out << (report->value("written", false) ? "\n" : " (not written)\n");
    }
    out.flush();
}

}  // namespace swcli
