// The document export header stands on its own: included first, with
// nothing before it, it compiles.
#include "ui/DocumentExport.h"

#include <gtest/gtest.h>

using namespace sw;

TEST(DocumentExportHeader, DefaultsNeedNothingElse)
{
    const BitmapExportOptions options;
    EXPECT_EQ(options.format, kBitmapPng);
    EXPECT_EQ(options.backgroundColour, wxColour(255, 255, 255));
    EXPECT_EQ(options.transparencyColour, wxColour(255, 0, 255));
}
