/*
 * Wraps a wxConfigBase in three callbacks that take and give UTF-8 strings. With a null store,
 * reads give nullopt and writes and removals do nothing.
 */
#include "editor/controllers/LayoutSettings.h"

#include <wx/config.h>

namespace sw {

MainUiLayoutConfigAccess MainUiLayoutConfig(wxConfigBase* store)
{
    MainUiLayoutConfigAccess access;
    // The callbacks capture the raw pointer, so the store has to outlive them.
    access.read = [store](const std::string& key) -> std::optional<std::string> {
        wxString value;
        if (!store || !store->Read(wxString::FromUTF8(key), &value))
            return std::nullopt;
        return value.utf8_string();
    };
    access.write = [store](const std::string& key, const std::string& value) {
        if (store)
            store->Write(wxString::FromUTF8(key), wxString::FromUTF8(value));
    };
    access.remove = [store](const std::string& key) {
        if (store)
            store->DeleteEntry(wxString::FromUTF8(key), false);
    };
    return access;
}

}  // namespace sw
