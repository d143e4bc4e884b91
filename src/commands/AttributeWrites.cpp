/*
 * Resolves attribute names to property ids and works on the element's own entries; a null element
 * or unknown name makes a write or restore do nothing and a save report absent. A save has to come
 * before the write it is meant to reverse.
 */
#include "commands/AttributeWrites.h"

#include "common/settings/Settings.h"
#include "svg/model/Element.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/ValueText.h"

using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

namespace sw {

void WriteAttribute(SVGElement* element, std::string_view name, std::string_view value)
{
    const PropertyID id = wxlunasvg::propertyIdFromName(name);
    if (element && id != PropertyID::Unknown)
        element->setAttribute(wxlunasvg::kSpecificityProgram, id, value);
}

std::string FormatCommandNumber(double value)
{
    return swsvg::FormatCompactNumber(value, sw::CurrentSettings().decimalPrecision);
}

SavedAttribute SaveAttribute(const SVGElement* element, std::string_view name)
{
    SavedAttribute saved;
    const PropertyID id = wxlunasvg::propertyIdFromName(name);
    if (!element || id == PropertyID::Unknown)
        return saved;
    // Presence is kept apart from the text, so an attribute stored with empty text is put back
    // rather than dropped.
    if (const wxlunasvg::AttributeEntry* entry = element->findAttribute(id)) {
        saved.present = true;
        saved.specificity = entry->specificity;
        saved.text = entry->value;
    }
    return saved;
}

void RestoreAttribute(SVGElement* element, std::string_view name, const SavedAttribute& saved)
{
    const PropertyID id = wxlunasvg::propertyIdFromName(name);
    if (!element || id == PropertyID::Unknown)
        return;
    // Removing first covers the absent case, and lets the saved specificity, perhaps lower than
    // the command's, meet no leftover entry.
    element->removeAttribute(id);
    if (saved.present)
        element->setAttribute(saved.specificity, id, saved.text);
}

}  // namespace sw
