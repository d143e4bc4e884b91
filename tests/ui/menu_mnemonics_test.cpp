// Moving a label's mnemonic off the letters the menu bar takes.
#include <gtest/gtest.h>

#include <set>

#include "ui/MenuMnemonics.h"

namespace {

TEST(MenuMnemonics, ALabelsLetterAndItsMoveOffTakenLetters)
{
    EXPECT_EQ(sw::MnemonicOf(wxS("&File")), wxS("f"));
    EXPECT_EQ(sw::MnemonicOf(wxS("Stroke &Width:")), wxS("w"));
    EXPECT_EQ(sw::MnemonicOf(wxS("R&&D")), wxString());
    EXPECT_EQ(sw::MnemonicOf(wxS("Plain")), wxString());
    EXPECT_EQ(sw::MnemonicOf(wxS("Ends&")), wxString());

    const struct {
        const char* label;
        std::set<wxString> taken;
        const char* moved;
    } cases[] = {
        {"&Filter:", {wxS("f")}, "F&ilter:"},
        {"&Filter:", {wxS("f"), wxS("i")}, "Fi&lter:"},
        {"&Filter:", {wxS("e")}, "&Filter:"},
        {"Plain", {wxS("p")}, "Plain"},
        // Every letter taken: no mnemonic is left.
        {"&Go", {wxS("g"), wxS("o")}, "Go"},
        // A literal ampersand is passed over, digits count.
        {"&R&&D 2", {wxS("r"), wxS("d")}, "R&&D &2"},
        {"S&ize", {wxS("i")}, "&Size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(sw::LabelAvoidingMnemonics(wxString::FromUTF8(c.label), c.taken), wxString::FromUTF8(c.moved));
    }
}

}  // namespace
