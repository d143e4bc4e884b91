/*
 * Turns the four locale variables into one row of the interface language table.
 * DesktopLanguageEntries lists the entries in order, InterfaceLanguageOfEntry takes each apart
 * into candidate names, and RowNamed looks these up until an offered row is found. Only
 * DesktopLocaleFromEnvironment touches the environment; the other functions work on the settings
 * handed to them.
 */
#include "common/text/DesktopLanguageChoice.h"

#include <cstdlib>
#include <string_view>

namespace sw {

namespace {

std::string Variable(const char* name)
{
    // getenv gives null for an unset variable, from which no std::string may be built; unset and
    // empty therefore read alike from here on.
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Language names a locale uses that are not a row's own.
struct LanguageAlias {
    std::string_view name;
    std::string_view row;
};
constexpr LanguageAlias kAliases[] = {{"nb", "no"}, {"nn", "no"}, {"bs", "hr"}};

const InterfaceLanguage* RowNamed(std::string_view name, const std::function<bool(const InterfaceLanguage&)>& offered)
{
    for (const LanguageAlias& alias : kAliases)
        if (name == alias.name)
            name = alias.row;
    for (const InterfaceLanguage& row : InterfaceLanguages()) {
        // Either column will do: "cz" and "cs" both reach the Czech row.
        if (name != row.folder && name != row.canonical)
            continue;
        // English is recognised by its address, so the loop has to run over the table's own rows,
        // not copies. A row that is not offered is passed over, and the caller goes on to a less
        // specific name.
        if (&row == &EnglishInterfaceLanguage() || offered(row))
            return &row;
    }
    return nullptr;
}

}  // namespace

DesktopLocaleSettings DesktopLocaleFromEnvironment()
{
    return {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")};
}

std::string MessagesLocale(const DesktopLocaleSettings& settings)
{
    for (const std::string* value : {&settings.lcAll, &settings.lcMessages, &settings.lang})
        if (!value->empty())
            return *value;
    return "C";
}

std::vector<std::string> DesktopLanguageEntries(const DesktopLocaleSettings& settings)
{
    const std::string locale = MessagesLocale(settings);
    if (locale == "C" || locale == "POSIX")
        return {};
    std::vector<std::string> entries;
    std::size_t at = 0;
    // Empty pieces are dropped: "de::fr" gives "de" and "fr", and an empty LANGUAGE gives nothing,
    // which leaves the locale itself as the only entry.
    while (at <= settings.language.size()) {
        std::size_t end = settings.language.find(':', at);
        if (end == std::string::npos)
            end = settings.language.size();
        if (end > at)
            entries.push_back(settings.language.substr(at, end - at));
        at = end + 1;
    }
    if (entries.empty())
        entries.push_back(locale);
    return entries;
}

std::vector<std::string> SpecificLocaleNames(const std::string& language, const std::string& territory,
                                             const std::string& modifier)
{
    std::vector<std::string> names;
    if (!modifier.empty()) {
        if (!territory.empty())
            names.push_back(language + territory + modifier);
        names.push_back(language + modifier);
    }
    if (!territory.empty())
        names.push_back(language + territory);
    names.push_back(language);
    return names;
}

const InterfaceLanguage* InterfaceLanguageOfEntry(const std::string& entry,
                                                  const std::function<bool(const InterfaceLanguage&)>& offered)
{
    // language[_territory][.codeset][@modifier]
    const std::size_t modifierAt = entry.find('@');
    // For "sr_RS.UTF-8@latin" the modifier is "@latin", the name without code set "sr_RS", the
    // language "sr" and the territory "_RS". A missing separator gives npos, with which substr(0,
    // npos) keeps the whole text.
    const std::string modifier = modifierAt == std::string::npos ? std::string() : entry.substr(modifierAt);
    const std::string name = entry.substr(0, modifierAt);
    const std::string withoutCodeset = name.substr(0, name.find('.'));
    const std::size_t territoryAt = withoutCodeset.find('_');
    const std::string language = withoutCodeset.substr(0, territoryAt);
    const std::string territory = territoryAt == std::string::npos ? std::string() : withoutCodeset.substr(territoryAt);
    if (language.empty())
        return nullptr;
    for (const std::string& candidate : SpecificLocaleNames(language, territory, modifier))
        if (const InterfaceLanguage* row = RowNamed(candidate, offered))
            return row;
    return nullptr;
}

bool OfferedByWizard(const InterfaceLanguage& row) { return row.wizardIndex != 0; }

const InterfaceLanguage& DesktopInterfaceLanguage(const DesktopLocaleSettings& settings,
                                                  const std::function<bool(const InterfaceLanguage&)>& offered)
{
    for (const std::string& entry : DesktopLanguageEntries(settings)) {
        // Tested before the look-up, as no row is named "C": without the stop, "C:de" would go on
        // to German.
        if (entry == "C" || entry == "POSIX")
            break;
        if (const InterfaceLanguage* row = InterfaceLanguageOfEntry(entry, offered))
            return *row;
    }
    return EnglishInterfaceLanguage();
}

}  // namespace sw
