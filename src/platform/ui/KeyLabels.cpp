#include "platform/ui/KeyLabels.h"

#include <dlfcn.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include <wx/string.h>
#include <wx/thread.h>
#include <wx/translation.h>

namespace swplatform {

namespace {

constexpr char kContext[] = "keyboard label";

// The keys of the editor's shortcuts that GTK names by a word: the names are
// GTK's key symbols, the catalogues give each language's key cap.
[[maybe_unused]] const char* const kKeyNames[] = {
    wxTRANSLATE_IN_CONTEXT("keyboard label", "Page_Up"), wxTRANSLATE_IN_CONTEXT("keyboard label", "Page_Down"),
    wxTRANSLATE_IN_CONTEXT("keyboard label", "Home"),    wxTRANSLATE_IN_CONTEXT("keyboard label", "End"),
    wxTRANSLATE_IN_CONTEXT("keyboard label", "Delete"),  wxTRANSLATE_IN_CONTEXT("keyboard label", "Return"),
    // The prefix of a keypad key ("KP /").
    wxTRANSLATE_IN_CONTEXT("keyboard label", "KP"),
};

std::atomic<bool> g_on{false};

// The program's name for the key, kept for the life of the process as GTK
// expects of a looked-up text; null when the catalogues have none.
const char* OwnKeyName(const char* key)
{
    if (!g_on || !key || !wxThread::IsMain())
        return nullptr;
    static std::mutex guard;
    static std::map<std::string, std::string> names;
    const std::lock_guard<std::mutex> lock(guard);
    auto found = names.find(key);
    if (found == names.end()) {
        const wxString english = wxString::FromUTF8(key);
        const wxString& translated = wxGetTranslation(english, wxString(), wxString::FromUTF8(kContext));
        found = names.emplace(key, translated == english ? std::string() : translated.utf8_string()).first;
    }
    return found->second.empty() ? nullptr : found->second.c_str();
}

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

void NameKeysInInterfaceLanguage(bool on) { g_on = on; }

}  // namespace swplatform

// GTK looks its key names up through these two of GLib's: the ones here
// answer for the key names first and hand every other text to GLib's.
extern "C" const char* g_dpgettext2(const char* domain, const char* context, const char* msgid)
{
    using Lookup = const char* (*)(const char*, const char*, const char*);
    static const Lookup next = swplatform::Next<Lookup>("g_dpgettext2");
    if (context && std::strcmp(context, swplatform::kContext) == 0)
        if (const char* own = swplatform::OwnKeyName(msgid))
            return own;
    return next ? next(domain, context, msgid) : msgid;
}

extern "C" const char* g_dpgettext(const char* domain, const char* contextAndId, std::size_t idOffset)
{
    using Lookup = const char* (*)(const char*, const char*, std::size_t);
    static const Lookup next = swplatform::Next<Lookup>("g_dpgettext");
    constexpr std::size_t length = sizeof swplatform::kContext - 1;
    if (contextAndId && idOffset == length + 1 && std::strncmp(contextAndId, swplatform::kContext, length) == 0 &&
        contextAndId[length] == '\004')
        if (const char* own = swplatform::OwnKeyName(contextAndId + idOffset))
            return own;
    return next ? next(domain, contextAndId, idOffset) : contextAndId + idOffset;
}
