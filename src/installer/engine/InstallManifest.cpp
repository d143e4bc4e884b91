/*
 * Turns an installation record into JSON text and back, and supplies the helpers that the journal
 * shares with it. Names and file texts pass through RecordText on the way out and FromRecordText
 * on the way in, because JSON strings must be UTF-8 while file names may be any bytes. The
 * converters for single items report bad input by returning false, and ManifestFromJson turns any
 * such failure into a message for the whole record. EntryDigest reduces what stands at a path to a
 * comparable string, and MergeListLines joins the list lines of successive runs.
 */
#include "installer/engine/InstallManifest.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "common/text/Sha256.h"
#include "common/text/Utf8Validation.h"

namespace swinstall {

// Valid UTF-8 is stored as it is; other bytes become "bytes:" followed by escaped text, so 0xFF
// and "a" give "bytes:%FFa". FromRecordText is the exact inverse, and the two must change
// together.
std::string RecordText(const std::string& bytes) {
    std::string message;
    // A text that itself begins with "bytes:" is escaped too, even when it is valid UTF-8;
    // otherwise the reader would take it for the escaped form and give back something else.
    if (bytes.rfind("bytes:", 0) != 0 && sw::ValidateUtf8(bytes, message)) return bytes;
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "bytes:";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Escaping "%" as well, as "%25", keeps a literal percent sign from being read as the
        // start of an escape.
        if (byte < 0x20 || byte >= 0x7f || c == '%') {
            text += '%';
            text += digits[byte >> 4];
            text += digits[byte & 15];
        } else {
            text += c;
        }
    }
    return text;
}

// False only for a broken escape, and `bytes` is then left as it was. Text without the prefix is
// returned unchanged.
bool FromRecordText(const std::string& text, std::string& bytes) {
    if (text.rfind("bytes:", 0) != 0) {
        bytes = text;
        return true;
    }
    auto value = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    std::string out;
    // Starts at 6, the length of the "bytes:" prefix.
    for (std::size_t i = 6; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie within the text: in "bytes:%4" the sign is at 6 and the size is 8,
        // so 6 + 2 >= 8 and the text is refused. The size test has to come before the indexing.
        if (i + 2 >= text.size() || value(text[i + 1]) < 0 || value(text[i + 2]) < 0) return false;
        out += static_cast<char>(value(text[i + 1]) * 16 + value(text[i + 2]));
        i += 2;
    }
    bytes = std::move(out);
    return true;
}

// An empty result means that there is nothing to compare: the path is missing, is a folder or
// other special file, or cannot be read. Callers must not take two empty digests as proof of equal
// content.
std::string EntryDigest(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    // symlink_status looks at the link itself; plain status would follow it and digest the
    // target's content instead.
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::symlink) {
        const fs::path target = fs::read_symlink(path, error);
        // Digests where the link points, not what is there. The "link:" prefix keeps a link from
        // matching a regular file that merely contains the same target text.
        return error ? std::string() : "link:" + sw::Sha256Hex(target.string());
    }
    if (status.type() != fs::file_type::regular) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A read that broke off would give the digest of a partial file, so it yields an empty one
    // instead.
    return in.bad() ? std::string() : sw::Sha256Hex(bytes);
}

namespace {

const char* PriorKindName(PriorState::Kind kind) {
    return kind == PriorState::Kind::File ? "file" : kind == PriorState::Kind::Link ? "link" : "absent";
}

std::vector<std::string> RecordTexts(const std::vector<std::string>& list) {
    std::vector<std::string> out;
    for (const std::string& item : list) out.push_back(RecordText(item));
    return out;
}

// Throws on a value that is no string or has a broken escape. The error is made as a nlohmann
// exception so that the one catch clause in each caller covers it together with missing keys and
// wrong types.
std::string ReadText(const nlohmann::json& value) {
    std::string bytes;
    if (!FromRecordText(value.get<std::string>(), bytes)) {
        throw nlohmann::json::other_error::create(501, "a name in the record is not in its escaped form", nullptr);
    }
    return bytes;
}

std::vector<std::string> ReadTexts(const nlohmann::json& list) {
    std::vector<std::string> out;
    for (const auto& item : list) out.push_back(ReadText(item));
    return out;
}

}  // namespace

nlohmann::json PriorToJson(const PriorState& prior) {
    return {{"path", RecordText(prior.path)},
            {"kind", PriorKindName(prior.kind)},
            {"bytes", RecordText(prior.bytes)},
            {"mode", prior.mode}};
}

// `prior` is assigned only after every field has been read, so a false result leaves it as it was.
bool PriorFromJson(const nlohmann::json& value, PriorState& prior) {
    try {
        PriorState read;
        read.path = ReadText(value.at("path"));
        const std::string kind = value.at("kind").get<std::string>();
        // A kind other than "file" or "link" is read as Absent and does not fail.
        read.kind = kind == "file" ? PriorState::Kind::File : kind == "link" ? PriorState::Kind::Link : PriorState::Kind::Absent;
        read.bytes = ReadText(value.at("bytes"));
        read.mode = value.at("mode").get<unsigned>() & 07777;
        prior = std::move(read);
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// An edit recorded without lines still has to yield one, so it is worked out from the text before
// the edit, for the one key and value named here.
std::vector<sw::DesktopListLine> LinesOfEdit(const UserFileEdit& edit) {
    if (!edit.lines.empty()) return edit.lines;
    return {sw::DesktopListLineOver(edit.before, sw::kDefaultApplicationsGroup, "x-scheme-handler/shapewright",
                                    "shapewright.desktop")};
}

// Brings `lines` up to date with a later run, matching by group and key, so that each entry ends
// with what stands in the file now and what should come back in its place.
void MergeListLines(std::vector<sw::DesktopListLine>& lines, const std::vector<sw::DesktopListLine>& later) {
    for (const sw::DesktopListLine& line : later) {
        // An empty `written` means no text was put into the file, so there is nothing to merge.
        if (line.written.empty()) continue;
        bool merged = false;
        for (sw::DesktopListLine& known : lines) {
            if (known.group != line.group || known.key != line.key) continue;
            merged = true;
            // Written over our own line (the same run told twice): nothing
            // of the person's to take back in its place.
            if (line.replacedPresent && line.replaced == known.written) continue;
            // The later run found something other than our text. If we wrote A, the person changed
            // it to B and the later run wrote A over B, the entry now holds B as replaced, and B
            // is what would be put back. If the line was gone, replacedPresent becomes false.
            known.replacedPresent = line.replacedPresent;
            known.replaced = line.replaced;
            known.written = line.written;
            // Once a run has added the group it stays marked as added, although a later run finds
            // it already there.
            known.groupAdded = known.groupAdded || line.groupAdded;
        }
        if (!merged) lines.push_back(line);
    }
}

nlohmann::json ListLineToJson(const sw::DesktopListLine& line) {
    nlohmann::json value{{"group", RecordText(line.group)},
                         {"key", RecordText(line.key)},
                         {"written", RecordText(line.written)},
                         {"groupAdded", line.groupAdded}};
    // The key is left out when no line was replaced, which keeps that case apart from a replaced
    // line with empty text. ListLineFromJson decides by the presence of the key.
    if (line.replacedPresent) value["replaced"] = RecordText(line.replaced);
    return value;
}

bool ListLineFromJson(const nlohmann::json& value, sw::DesktopListLine& line) {
    try {
        sw::DesktopListLine read;
        read.group = ReadText(value.at("group"));
        read.key = ReadText(value.at("key"));
        read.written = ReadText(value.at("written"));
        // May be missing and then counts as false, whereas group, key and written are required and
        // throw through at().
        read.groupAdded = value.value("groupAdded", false);
        if (value.contains("replaced")) {
            read.replacedPresent = true;
            read.replaced = ReadText(value.at("replaced"));
        }
        line = std::move(read);
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

std::string ManifestToJson(const InstallManifest& manifest) {
    nlohmann::json files = nlohmann::json::array();
    for (const RecordedFile& file : manifest.files) {
        files.push_back({{"path", RecordText(file.path)},
                         {"sha256", file.sha256},
                         {"kind", file.kind == PayloadKind::Main ? "main" : "data"}});
    }
    nlohmann::json edits = nlohmann::json::array();
    for (const UserFileEdit& edit : manifest.edits) {
        nlohmann::json value{
            {"path", RecordText(edit.path)}, {"before", RecordText(edit.before)}, {"afterSha256", edit.afterSha256}};
        if (!edit.lines.empty()) {
            nlohmann::json lines = nlohmann::json::array();
            for (const sw::DesktopListLine& line : edit.lines) lines.push_back(ListLineToJson(line));
            value["lines"] = lines;
        }
        // Written only when known, so that an unknown mode is not read back as mode 0.
        if (edit.hasMode) value["mode"] = edit.mode;
        // An empty target stands for no link; the key is then absent and the reader leaves
        // linkTarget empty.
        if (!edit.linkTarget.empty()) value["link"] = RecordText(edit.linkTarget);
        edits.push_back(value);
    }
    nlohmann::json samples = nlohmann::json::array();
    for (const ShippedSample& sample : manifest.samples) {
        samples.push_back({{"path", RecordText(sample.path)}, {"sha256", sample.sha256}});
    }
    nlohmann::json states = nlohmann::json::array();
    for (const EntryState& state : manifest.entryStates) {
        states.push_back({{"path", RecordText(state.path)}, {"digest", state.digest}});
    }
    nlohmann::json aside = nlohmann::json::array();
    for (const PriorState& prior : manifest.keptAside) aside.push_back(PriorToJson(prior));
    // The version stays 1 as long as ManifestFromJson can read the layout; it refuses any other
    // number.
    const nlohmann::json root{{"version", 1},
                              {"installDir", RecordText(manifest.installDir)},
                              {"dataDir", RecordText(manifest.dataDir)},
                              {"files", files},
                              {"entries", RecordTexts(manifest.entries)},
                              {"folders", RecordTexts(manifest.folders)},
                              {"edits", edits},
                              {"caches", RecordTexts(manifest.caches)},
                              {"thumbnailerRegistered", manifest.thumbnailerRegistered},
                              {"samples", samples},
                              {"laterFolders", RecordTexts(manifest.laterFolders)},
                              {"entryStates", states},
                              {"keptAside", aside}};
    // Every text is UTF-8 by now; the replacing handler only keeps a
    // fault elsewhere from ending the program.
    return root.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Builds a local manifest and moves it out at the very end, so on false `manifest` is unchanged
// and `error` says why.
bool ManifestFromJson(const std::string& text, InstallManifest& manifest, std::string& error) {
    try {
        const nlohmann::json root = nlohmann::json::parse(text);
        // Tested before any other field, so that a record with a higher version gets its own
        // message and is not reported as damaged because its layout differs.
        if (root.is_object() && root.contains("version") && root["version"].is_number_integer() &&
            root["version"].get<long long>() > 1) {
            error = "the installation record was written by a newer installer (record version " +
                    std::to_string(root["version"].get<long long>()) + ")";
            return false;
        }
        // A missing version counts as 0 and is refused here. One of the wrong type, such as the
        // string "1", makes value() throw and is reported as damaged by the handler below.
        if (!root.is_object() || root.value("version", 0) != 1) {
            error = "the installation record has no known version";
            return false;
        }
        InstallManifest read;
        // Keys read with at() are required and throw when missing; those read with value() further
        // down fall back to an empty list or false.
        read.installDir = ReadText(root.at("installDir"));
        read.dataDir = ReadText(root.at("dataDir"));
        for (const auto& file : root.at("files")) {
            RecordedFile recorded;
            recorded.path = ReadText(file.at("path"));
            recorded.sha256 = file.at("sha256").get<std::string>();
            recorded.kind = file.at("kind").get<std::string>() == "data" ? PayloadKind::Data : PayloadKind::Main;
            read.files.push_back(std::move(recorded));
        }
        read.entries = ReadTexts(root.at("entries"));
        read.folders = ReadTexts(root.at("folders"));
        // Records of earlier installations carry neither.
        for (const auto& edit : root.value("edits", nlohmann::json::array())) {
            UserFileEdit made{ReadText(edit.at("path")), ReadText(edit.at("before")),
                              edit.at("afterSha256").get<std::string>()};
            // Later records say more; each of it may be missing.
            for (const auto& value : edit.value("lines", nlohmann::json::array())) {
                sw::DesktopListLine line;
                // One unreadable line refuses the whole record, unlike in the journal, where a bad
                // entry is passed over.
                if (!ListLineFromJson(value, line)) {
                    error = "the installation record is damaged: a line of " + made.path + " cannot be read";
                    return false;
                }
                made.lines.push_back(std::move(line));
            }
            if (edit.contains("mode")) {
                made.hasMode = true;
                made.mode = edit.at("mode").get<unsigned>() & 07777;
            }
            if (edit.contains("link")) made.linkTarget = ReadText(edit.at("link"));
            read.edits.push_back(std::move(made));
        }
        read.caches = ReadTexts(root.value("caches", nlohmann::json::array()));
        read.thumbnailerRegistered = root.value("thumbnailerRegistered", false);
        for (const auto& sample : root.value("samples", nlohmann::json::array())) {
            read.samples.push_back({ReadText(sample.at("path")), sample.at("sha256").get<std::string>()});
        }
        read.laterFolders = ReadTexts(root.value("laterFolders", nlohmann::json::array()));
        for (const auto& state : root.value("entryStates", nlohmann::json::array())) {
            read.entryStates.push_back({ReadText(state.at("path")), state.at("digest").get<std::string>()});
        }
        for (const auto& prior : root.value("keptAside", nlohmann::json::array())) {
            PriorState state;
            if (!PriorFromJson(prior, state)) {
                error = "the installation record is damaged: a file kept aside cannot be read";
                return false;
            }
            read.keptAside.push_back(std::move(state));
        }
        manifest = std::move(read);
        return true;
    } catch (const nlohmann::json::exception& e) {
        // Reached for text that is no JSON, a missing required key, a wrong type or a broken
        // escape from ReadText.
        error = std::string("the installation record is damaged: ") + e.what();
        return false;
    }
}

}  // namespace swinstall
