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
    const nlohmann::json root{{"version", 1},
                              {"installDir", manifest.installDir},
                              {"dataDir", manifest.dataDir},
                              {"files", files},
                              {"entries", manifest.entries},
                              {"folders", manifest.folders},
                              {"thumbnailerRegistered", manifest.thumbnailerRegistered}};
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
        read.thumbnailerRegistered = root.value("thumbnailerRegistered", false);
        manifest = std::move(read);
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = std::string("the installation record is damaged: ") + e.what();
        return false;
    }
}

}  // namespace swinstall
