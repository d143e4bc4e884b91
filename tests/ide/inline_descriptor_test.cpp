// Recognising an inline session from its layout and descriptor, and telling
// two exchange-file paths apart.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "ide/InlineDescriptor.h"
#include "ide/InlineSessionFiles.h"
#include "support/SessionFolder.h"

namespace {

using ideTest::kSessionId;
using ideTest::SessionFolder;

// Feeds descriptor texts, paths and links to the inline-session functions and compares the answers
// with tables of expected results. The small builders join fixed JSON members into a whole
// descriptor, so that a case can bend one member while the others stay valid. Descriptor texts
// take two routes, straight into ParseInlineSvgContext and through the file that
// FindInlineSvgContextForFile reads, and both must agree. Where the disk matters, a test makes its
// own SessionFolder and adds the links it needs there.
std::string Repeat(const std::string& unit, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += unit;
    return out;
}

// A descriptor with its member text (without braces) replaced.
std::string Members(const std::string& inner) { return "{" + inner + "}"; }

// The members are separate strings without commas, so a case can leave one out, repeat it or put
// another in its place.
const std::string kSchema = "\"schemaVersion\":1";
const std::string kProtocol = "\"protocol\":\"shapewright-inline-context\"";
const std::string kSession = std::string("\"sessionId\":\"") + kSessionId + "\"";
const std::string kExchange = "\"exchangeFile\":\"exchange.svg\"";
const std::string kHost = "\"hostDisplayName\":\"R&D\"";

// Takes the whole member, key included, so that a case controls the JSON type as well as the
// value, as in 1.0 or the string "1".
std::string WithSchema(const std::string& schema)
{
    return Members(schema + "," + kProtocol + "," + kSession + "," + kExchange + "," + kHost);
}

// Puts host between the quotes as it stands, without JSON escaping, so the argument must already
// be valid inside a JSON string.
std::string WithHost(const std::string& host)
{
    return Members(kSchema + "," + kProtocol + "," + kSession + "," + kExchange + ",\"hostDisplayName\":\"" + host +
                   "\"");
}

TEST(InlineDescriptor, BindsOnlyTheExactDescriptor)
{
    SessionFolder session;
    const wxString exchange = wxString::FromUTF8(session.Exchange());
    const std::string plain = SessionFolder::Descriptor(kSessionId, "R&D");
    // Padding with blanks outside the value keeps the JSON as it is.
    const std::string at4096 = plain + std::string(4096 - plain.size(), ' ');
    // The name is printed on failure, because a text may be thousands of bytes long or differ in a
    // character that cannot be seen.
    struct Case {
        const char* name;
        std::string text;
        bool binds;
    };
    // The size limit counts bytes of the whole text: 4096 binds, and one more blank is refused
    // although the JSON value is unchanged. The host limit counts code points: 240 emoji of four
    // bytes each make 960 bytes and still bind. The hosts with U+200F and U+2066 are split before
    // the D, because D is a hex digit and would otherwise be read into the escape. A repeated
    // member is refused even when both values agree.
    const std::vector<Case> cases = {
        {"plain", plain, true},
        {"4096 bytes", at4096, true},
        {"4097 bytes", at4096 + " ", false},
        {"empty", "", false},
        {"schemaVersion 1.0", WithSchema("\"schemaVersion\":1.0"), false},
        {"schemaVersion \"1\"", WithSchema("\"schemaVersion\":\"1\""), false},
        {"schemaVersion 2", WithSchema("\"schemaVersion\":2"), false},
        {"a sixth member",
         Members(kSchema + "," + kProtocol + "," + kSession + "," + kExchange + "," + kHost + ",\"extra\":0"), false},
        {"a missing member", Members(kSchema + "," + kProtocol + "," + kSession + "," + kExchange), false},
        {"a member twice with equal values",
         Members(kSchema + "," + kProtocol + "," + kSession + "," + kExchange + "," + kHost + "," + kHost), false},
        {"a nested object",
         Members(kSchema + "," + kProtocol + "," + kSession + "," + kExchange + ",\"hostDisplayName\":{\"a\":1}"),
         false},
        {"session id in upper case",
         Members(kSchema + "," + kProtocol + ",\"sessionId\":\"3F2A9C1E-7B4D-4E8A-9C2F-1A2B3C4D5E6F\"," + kExchange +
                 "," + kHost),
         false},
        {"another protocol", Members(kSchema + ",\"protocol\":\"other\"," + kSession + "," + kExchange + "," + kHost),
         false},
        {"exchange file in other case",
         Members(kSchema + "," + kProtocol + "," + kSession + ",\"exchangeFile\":\"Exchange.svg\"," + kHost), false},
        {"a comment", "/* c */" + plain, false},
        {"text after the value", plain + " {}", false},
        {"host of 240 code points", WithHost(Repeat("a", 240)), true},
        {"host of 241 code points", WithHost(Repeat("a", 241)), false},
        {"host of 240 four-byte code points", WithHost(Repeat("\xF0\x9F\x98\x80", 240)), true},
        {"host with U+200F",
         WithHost("R\xE2\x80\x8F"
                  "D"),
         false},
        {"host with U+2066",
         WithHost("R\xE2\x81\xA6"
                  "D"),
         false},
        {"host with a slash", WithHost("a/b"), false},
        {"host \"..\"", WithHost(".."), false},
        {"host with an emoji", WithHost("Icons \xF0\x9F\x8E\xA8"), true},
        {"host empty", WithHost(""), false},
    };
    for (const Case& c : cases) {
        // The full exchange path comes from the caller; the text itself holds just the bare file
        // name.
        const std::optional<swide::InlineSvgContext> bound = swide::ParseInlineSvgContext(c.text, exchange);
        EXPECT_EQ(bound.has_value(), c.binds) << c.name;
        // The reader sees the same as the finder that reads the file.
        session.Write("shapewright-inline.json", c.text);
        // The file has just been overwritten, so the finder must read the disk anew for this case;
        // an answer kept from an earlier one would fail here.
        EXPECT_EQ(swide::FindInlineSvgContextForFile(exchange).has_value(), c.binds) << c.name << " (file)";
    }
    // The loop ended on a refused text, so the valid one has to be written back before the finder
    // can bind.
    session.Write("shapewright-inline.json", plain);
    const std::optional<swide::InlineSvgContext> bound = swide::FindInlineSvgContextForFile(exchange);
    // A fatal check, because the lines below dereference the optional.
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->sessionId, kSessionId);
    EXPECT_EQ(bound->hostDisplayName, "R&D");
    // The result carries the full path that was asked for, not the bare name from the descriptor.
    EXPECT_EQ(bound->exchangeFile, exchange);
}

TEST(InlineDescriptor, TheLayoutDecidesWhatIsAnExchangeFile)
{
    // The test creates nothing at these paths, so the answers must come from the text alone.
    const std::string base = std::string("/home/u/inline-sessions/") + kSessionId;
    struct Case {
        std::string path;
        bool exact;
        bool ignoringCase;
    };
    // An upper-case id passes the exact check here, although the descriptor test refuses one
    // inside the JSON. A leading // fails the exact check but passes the one that ignores case.
    // The length 14 in the last case keeps the NUL: /exchange.svg has 13 characters, and without
    // the length the string would end there and equal the first case.
    const std::vector<Case> cases = {
        {base + "/exchange.svg", true, true},
        {base + "/Exchange.svg", false, true},
        {std::string("/home/u/Inline-Sessions/") + kSessionId + "/exchange.svg", false, true},
        {"/home/u/inline-sessions/3f2a9c1e-7b4d-3e8a-9c2f-1a2b3c4d5e6f/exchange.svg", false, false},  // version 3
        {"/home/u/inline-sessions/3f2a9c1e-7b4d-4e8a-7c2f-1a2b3c4d5e6f/exchange.svg", false, false},  // variant 7
        {"/home/u/inline-sessions/3F2A9C1E-7B4D-4E8A-BC2F-1A2B3C4D5E6F/exchange.svg", true, true},
        {std::string("home/u/inline-sessions/") + kSessionId + "/exchange.svg", false, false},
        {std::string("//server/inline-sessions/") + kSessionId + "/exchange.svg", false, true},
        {std::string("/home/u/inline-sessions/./") + kSessionId + "/exchange.svg", false, false},
        {std::string("/home/u/inline-sessions/x/../") + kSessionId + "/exchange.svg", false, false},
        {base + "/exchange.svg/", false, false},
        {base + "/other.svg", false, false},
        {base + std::string("/exchange.svg\0", 14), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(swide::IsInlineExchangePath(c.path), c.exact) << c.path;
        EXPECT_EQ(swide::IsInlineExchangePathIgnoringCase(c.path), c.ignoringCase) << c.path;
    }
}

TEST(InlineDescriptor, LinksAndLinkedFoldersGiveNoBinding)
{
    // A second hard link to the exchange file.
    {
        SessionFolder session;
        // The path keeps its correct spelling, but the file now has two names, and that alone must
        // stop the binding.
        ASSERT_EQ(::link(session.Exchange().c_str(), (session.Base() + "/copy.svg").c_str()), 0);
        EXPECT_FALSE(swide::FindInlineSvgContextForFile(wxString::FromUTF8(session.Exchange())));
    }
    // The session reached through a linked folder.
    {
        SessionFolder session;
        const std::string linked = session.Base() + "/linked";
        ASSERT_EQ(::symlink((session.Base() + "/inline-sessions").c_str(), linked.c_str()), 0);
        const std::string through = session.Base() + "/linked-base";
        ASSERT_EQ(::symlink(session.Base().c_str(), through.c_str()), 0);
        // From inline-sessions onward this path has the right layout; the symbolic link lies
        // further up, in place of the base folder.
        const std::string path = through + "/inline-sessions/" + kSessionId + "/exchange.svg";
        EXPECT_FALSE(swide::FindInlineSvgContextForFile(wxString::FromUTF8(path)));
        // The direct path to the same file still binds, which shows that the refusal came from the
        // route and not from the session.
        EXPECT_TRUE(swide::FindInlineSvgContextForFile(wxString::FromUTF8(session.Exchange())));
    }
}

TEST(InlineDescriptor, SameSessionComparesExactlyThenByIdentity)
{
    SessionFolder session;
    const std::string exchange = session.Exchange();
    // Names the same file as exchange in different text, so a comparison by file identity is
    // needed to match them.
    const std::string dotted = session.Base() + "/inline-sessions/./" + kSessionId + "/exchange.svg";
    const std::string upper = session.Base() + "/inline-sessions/" + kSessionId + "/EXCHANGE.svg";
    const std::string missing = "/nowhere/inline-sessions/" + std::string(kSessionId) + "/exchange.svg";
    struct Case {
        std::string a;
        std::string b;
        bool same;
    };
    // Two empty paths are refused although their texts are equal. The two /nowhere spellings mean
    // the same place, but with no file there is no identity to compare, so they count as
    // different.
    const std::vector<Case> cases = {
        {missing, missing, true},  // identical texts never touch the disk
        {exchange, dotted, true},
        {exchange, upper, false},  // no case folding
        {exchange, "", false},
        {"", "", false},
        {missing, "/nowhere/./inline-sessions/" + std::string(kSessionId) + "/exchange.svg", false},
        {"/" + exchange, exchange, false},  // "//" is not an absolute path here
    };
    for (const Case& c : cases)
        EXPECT_EQ(swide::IsSameInlineSession(wxString::FromUTF8(c.a), wxString::FromUTF8(c.b)), c.same)
            << c.a << " | " << c.b;
    // A second link: the two spellings no longer count as one file.
    ASSERT_EQ(::link(exchange.c_str(), (session.Base() + "/copy.svg").c_str()), 0);
    // This pair compared as the same session in the table above; the second name is the one thing
    // that has changed.
    EXPECT_FALSE(swide::IsSameInlineSession(wxString::FromUTF8(exchange), wxString::FromUTF8(dotted)));
}

}  // namespace
