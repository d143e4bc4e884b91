#pragma once

#include <string>
#include <utility>
#include <vector>

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

// The attribute changes that give an element the fill rule: ("style", the
// style without fill-rule declarations) when that differs, then ("fill-rule",
// "evenodd" or "nonzero").
std::vector<std::pair<std::string, std::string>> FillRuleStyleChanges(const std::string& style,
                                                                      const std::string& rule);
std::vector<std::pair<std::string, std::string>> FillRuleAttributeChanges(wxlunasvg::SVGElement* element,
                                                                          const std::string& rule);

}  // namespace sw
