// The batch preference store on any bytes: as one stored value, and as the
// settings file of a scope. A value that parses for a type parses again,
// identically, after being serialised; a settings file never makes a read
// fail loudly, and a write either publishes a file that reads back or leaves
// the file as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "batch/engine/BatchPreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const char* type : {"bool", "long", "double", "string", "string-list"}) {
        std::string value;
        if (sw::BatchPreferenceStore::Parse(bytes, type, value)) {
            std::string again;
            const std::string stored = sw::BatchPreferenceStore::SerializeValue(type, value);
            swfuzz::Require(sw::BatchPreferenceStore::Parse(stored, type, again) && again == value,
                            "a parsed value survives serialising", bytes);
        }
    }

    const auto folder = swfuzz::ScratchFolder() / "prefs";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    setenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY", folder.c_str(), 1);
    swfuzz::WriteScratchFile("prefs/scope.json", bytes);
    sw::BatchPreferenceStore store("scope");
    (void)store.GetLong("field", 1);
    (void)store.GetStringList("field", {});
    if (store.SetBool("other", true))
        swfuzz::Require(store.GetBool("other", false), "a stored value reads back", bytes);
    return 0;
}
