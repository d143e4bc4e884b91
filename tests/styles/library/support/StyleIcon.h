// An icon loaded and inspected the way an open document is, for the tests of
// capture and application.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "styles/library/StyleCapture.h"
#include "svg/model/wxlunasvg.h"

namespace swstyles::testing {

// Parses SVG source and runs InspectSourceAppearance over it once, so a test holds the document
// together with the unsupported map and root colour passed to that inspection. Context hands out
// pointers to these members, so the icon must outlive any context taken from it.
struct StyleIcon {
    std::unique_ptr<wxlunasvg::Document> document;
    UnsupportedSourceMap unsupported;
    std::string rootColor;

    explicit StyleIcon(const std::string& source)
    {
        document = wxlunasvg::Document::loadFromData(source);
        EXPECT_TRUE(document) << source;
        // A failed parse is recorded above but does not stop the constructor, so a null document
        // must not reach the inspection.
        if (document)
            InspectSourceAppearance(*document, source, unsupported, rootColor);
    }
    StyleSourceContext Context() const { return {document.get(), &unsupported, &rootColor}; }
    wxlunasvg::Element Get(const std::string& id) const { return document->getElementById(id); }
};

inline std::string IconSvg(const std::string& body, const std::string& rootAttributes = "")
{
    // rootAttributes directly follows the closing quote of viewBox, so a caller must start it with
    // a space.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"" + rootAttributes + ">" + body +
           "</svg>";
}

}  // namespace swstyles::testing
