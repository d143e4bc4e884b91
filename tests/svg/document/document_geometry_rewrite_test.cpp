// The document's plain services round geometry numbers through the
// sanitiser's rewrite.
#include <gtest/gtest.h>

#include "svg/document/DocumentServices.h"

namespace {

TEST(DocumentGeometryRewrite, PlainServicesRoundGeometryNumbers)
{
    swsvg::DocumentServices services;
    wxString out;
    ASSERT_TRUE(services.RewriteSvgGeometryNumbers(
        R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M0.333333 0.5L1.000049 2"/></svg>)~",
        out));
    // Four decimals are kept: 0.333333 becomes 0.3333, and 1.000049 rounds to 1.0000, which is
    // written as 1.
    EXPECT_NE(out.find("d=\"M0.3333 0.5L1 2\""), wxString::npos) << out.utf8_string();
    // 1e999 is beyond a double, so the rewrite fails, and out loses the earlier result.
    EXPECT_FALSE(services.RewriteSvgGeometryNumbers("<svg viewBox=\"0 0 2 2\"><path d=\"M1e999 0\"/></svg>", out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
