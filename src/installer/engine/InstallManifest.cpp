#include "installer/engine/InstallManifest.h"

#include <nlohmann/json.hpp>

namespace swinstall {

std::string ManifestToJson(const InstallManifest& manifest) {
    nlohmann::json files = nlohmann::json::array();
    for (const RecordedFile& file : manifest.files) {
        files.push_back({{"path", file.path},
                         {"sha256", file.sha256},
                         {"kind", file.kind == PayloadKind::Main ? "main" : "data"}});
    }
    nlohmann::json edits = nlohmann::json::array();
    for (const UserFileEdit& edit : manifest.edits) {
        edits.push_back({{"path", edit.path}, {"before", edit.before}, {"afterSha256", edit.afterSha256}});
    }
    nlohmann::json samples = nlohmann::json::array();
    for (const ShippedSample& sample : manifest.samples) {
        samples.push_back({{"path", sample.path}, {"sha256", sample.sha256}});
    }
    const nlohmann::json root{{"version", 1},
                              {"installDir", manifest.installDir},
                              {"dataDir", manifest.dataDir},
                              {"files", files},
                              {"entries", manifest.entries},
                              {"folders", manifest.folders},
                              {"edits", edits},
                              {"caches", manifest.caches},
                              {"thumbnailerRegistered", manifest.thumbnailerRegistered},
                              {"samples", samples},
                              {"laterFolders", manifest.laterFolders}};
    return root.dump(1) + "\n";
}

bool ManifestFromJson(const std::string& text, InstallManifest& manifest, std::string& error) {
    try {
        const nlohmann::json root = nlohmann::json::parse(text);
        if (!root.is_object() || root.value("version", 0) != 1) {
            error = "the installation record has no known version";
            return false;
        }
        InstallManifest read;
        read.installDir = root.at("installDir").get<std::string>();
        read.dataDir = root.at("dataDir").get<std::string>();
        for (const auto& file : root.at("files")) {
            RecordedFile recorded;
            recorded.path = file.at("path").get<std::string>();
            recorded.sha256 = file.at("sha256").get<std::string>();
            recorded.kind = file.at("kind").get<std::string>() == "data" ? PayloadKind::Data : PayloadKind::Main;
            read.files.push_back(std::move(recorded));
        }
        read.entries = root.at("entries").get<std::vector<std::string>>();
        read.folders = root.at("folders").get<std::vector<std::string>>();
        // Records of earlier installations carry neither.
        for (const auto& edit : root.value("edits", nlohmann::json::array())) {
            read.edits.push_back({edit.at("path").get<std::string>(), edit.at("before").get<std::string>(),
                                  edit.at("afterSha256").get<std::string>()});
        }
        read.caches = root.value("caches", std::vector<std::string>());
        read.thumbnailerRegistered = root.value("thumbnailerRegistered", false);
        for (const auto& sample : root.value("samples", nlohmann::json::array())) {
            read.samples.push_back({sample.at("path").get<std::string>(), sample.at("sha256").get<std::string>()});
        }
        read.laterFolders = root.value("laterFolders", std::vector<std::string>());
        manifest = std::move(read);
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = std::string("the installation record is damaged: ") + e.what();
        return false;
    }
}

}  // namespace swinstall
