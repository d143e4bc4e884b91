// The document's entry to saved styles: what it finds at load, what it
// refuses itself and how a style it applies is undone, over icons that hold
// more than plain shapes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "styles/library/ApplyStyle.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"

using namespace sw;

namespace {

// Reports its own destruction through the flag it was given, so a test can tell that a slot was
// emptied by destroying the command and not by leaking it. The flag is held by reference and must
// outlive the command.
class LeftOver : public sw::Command {
public:
    explicit LeftOver(bool& destroyed) : destroyed(destroyed) {}
    ~LeftOver() override { destroyed = true; }
    void execute() override {}
    void undo() override {}
    void refresh() override {}

private:
    bool& destroyed;
};

// A sprite session whose shared resources hold the given ids.
class FakeSprite : public swsvg::SpriteSession {
public:
    // Copied out anew on each call. The test keeps its own pointer to the session, so changing
    // this map or the refusal flag takes effect at the next Apply without attaching the session
    // again.
    std::map<std::string, std::string> shared;
    bool refuse = false;
    bool CollectSharedResources(std::map<std::string, std::string>& inventory, std::string& reason) const override
    {
        // Both outputs are overwritten whatever the result, so a refusal still hands over the
        // inventory. Callers have to go by the return value and not by whether the map is filled.
        inventory = shared;
        reason = refuse ? "The sprite's shared resources are unreadable." : "";
        return !refuse;
    }
};

// The root attributes are pasted straight behind the closing quote of viewBox, so a non-empty
// value has to begin with a space, as in " color=\"#333\"".
std::string Icon(const std::string& body, const std::string& rootAttributes = "")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "viewBox=\"0 0 24 24\"" +
           rootAttributes + ">" + body + "</svg>";
}

// An empty stroke leaves the stroke paint as ElementStyle constructs it, so the style then says
// something about the fill alone.
swstyles::ElementStyle Solid(const std::string& fill, const std::string& stroke = "")
{
    swstyles::ElementStyle style;
    style.key = "solid";
    style.name = "Solid";
    style.fill.kind = swstyles::PaintKind::Solid;
    style.fill.color = fill;
    if (!stroke.empty()) {
        style.stroke.kind = swstyles::PaintKind::Solid;
        style.stroke.color = stroke;
    }
    return style;
}

// The colour of the second stop is open because "currentColor" there makes the gradient depend on
// the colour of the shape it lands on. With the default both stops are fixed, and one gradient can
// serve several shapes.
swstyles::ElementStyle Gradient(const std::string& secondStop = "#0000FF")
{
    swstyles::ElementStyle style;
    style.key = "gradient";
    style.name = "Gradient";
    style.fill.kind = swstyles::PaintKind::LinearGradient;
    style.fill.stops = {{"0", "#FF0000", "1"}, {"1", secondStop, "1"}};
    return style;
}

struct Loaded {
    qvSvgDocument document;
    // A failed load is recorded with EXPECT because the ASSERT macros return from the function and
    // cannot be used in a constructor. The test then runs on, and the streamed source shows which
    // icon did not open.
    explicit Loaded(const std::string& source, bool normalize = false)
    {
        EXPECT_TRUE(document.LoadFromData(wxString::FromUTF8(source), wxString(), normalize)) << source;
    }
    // Looks the id up on every call instead of keeping pointers, so it finds the element that
    // carries the id now, even where loading has put a new element in place of the authored one.
    // The pointer belongs to the model.
    wxlunasvg::SVGElement* Get(const std::string& id) const
    {
        return document.GetElementModel()->getElementById(id).element();
    }
    std::vector<wxlunasvg::SVGElement*> Select(std::initializer_list<const char*> ids) const
    {
        std::vector<wxlunasvg::SVGElement*> out;
        for (const char* id : ids)
            out.push_back(Get(id));
        return out;
    }
    std::string Attribute(const std::string& id, const std::string& name) const
    {
        return wxlunasvg::Element(Get(id)).getAttribute(name);
    }
};

// Gathers the outputs of one preparation. The tests declare it after the Loaded it came from, so
// the command is destroyed before the document it works on.
struct Prepared {
    std::unique_ptr<Command> command;
    std::uint64_t count = 0;
    swstyles::Diagnostic diagnostic;
    bool ok = false;
};

// Prepares and does not execute: the caller has to run the command before it looks for new
// attributes or gradients. Passing the mode is needed only by the tests of partial application.
Prepared Apply(Loaded& icon, std::initializer_list<const char*> ids, const swstyles::ElementStyle& style,
               swstyles::ApplyMode mode = swstyles::ApplyMode::Complete)
{
    Prepared p;
    // The last argument is an empty refresh function, so running the command triggers no callback.
    // The test that compares the text after execute and undo calls UpdateAfterEdit itself.
    p.ok = icon.document.PrepareApplyStyle(icon.Select(ids), style, mode, p.command, p.count, p.diagnostic, {});
    return p;
}

// Looks at direct children of the root only and lists linear gradients in document order. A
// gradient inside defs does not show up, so the expected lists also pin down where a style puts
// the gradients it creates.
std::vector<std::string> RootGradientIds(const Loaded& icon)
{
    std::vector<std::string> out;
    for (const wxlunasvg::SVGNode* node : icon.document.GetElementModel()->rootElement()->children()) {
        // The children can include text nodes. They are skipped first because the static_cast
        // below holds for elements alone.
        if (!node->isElement())
            continue;
        const auto* element = static_cast<const wxlunasvg::SVGElement*>(node);
        // The Element wrapper takes a non-const pointer. The cast only serves to read the id, and
        // nothing is changed through it.
        if (element->id() == wxlunasvg::ElementID::LinearGradient)
            out.push_back(wxlunasvg::Element(const_cast<wxlunasvg::SVGElement*>(element)).getAttribute("id"));
    }
    return out;
}

}  // namespace

TEST(QvDocumentStyles, WithoutAnIconNothingIsPreparedOrCaptured)
{
    qvSvgDocument document;
    // Every output starts with a stale value: a command in the slot, a count of 7 and an old
    // diagnostic. A refusal that forgot to reset one of them would leave that value to be seen
    // below.
    bool destroyed = false;
    std::unique_ptr<Command> slot = std::make_unique<LeftOver>(destroyed);
    std::uint64_t count = 7;
    swstyles::Diagnostic diagnostic{"old", "old"};
    // The lambda passed below holds a second reference. It is a temporary that ends with the
    // statement, so a count of 1 afterwards shows that the document kept no copy of it.
    auto held = std::make_shared<int>(1);
    EXPECT_FALSE(document.PrepareApplyStyle({}, Solid("#FF0000"), swstyles::ApplyMode::Complete, slot, count,
                                            diagnostic, [held] {}));
    EXPECT_TRUE(destroyed) << "a command left in the slot is destroyed";
    EXPECT_FALSE(slot);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(diagnostic.code, "styles.no_document");
    EXPECT_EQ(diagnostic.message, "Open an icon first.");
    EXPECT_EQ(held.use_count(), 1) << "the refresh function is released";

    swstyles::ElementStyle style;
    EXPECT_FALSE(document.CaptureElementStyle(wxlunasvg::Element(), style, diagnostic));
    EXPECT_EQ(diagnostic.code, "styles.no_document");
}

// The findings of the load stand for the source as it was opened; later
// edits of the embedded root colour do not move them.
TEST(QvDocumentStyles, LoadInspectionRefusesWhatTheModelCannotKeep)
{
    // The filter sits on the root while the styles are asked for on the rect inside it, so a
    // finding has to reach from an ancestor to its descendants. No element with the id f exists:
    // the attribute alone is enough.
    Loaded filtered(Icon("<rect id=\"a\" width=\"4\" height=\"4\"/>", " filter=\"url(#f)\""));
    swstyles::ElementStyle captured;
    swstyles::Diagnostic diagnostic;
    // Capturing and applying share the rule. A style read from a filtered shape would lack the
    // filter, and one applied to it would not give the look the style promises.
    EXPECT_FALSE(filtered.document.CaptureElementStyle(wxlunasvg::Element(filtered.Get("a")), captured, diagnostic));
    EXPECT_EQ(diagnostic.code, "styles.unsupported_appearance");
    EXPECT_NE(diagnostic.message.find("filter"), std::string::npos) << diagnostic.message;
    Prepared p = Apply(filtered, {"a"}, Solid("#FF0000"));
    EXPECT_FALSE(p.ok);
    EXPECT_FALSE(p.command);
    EXPECT_EQ(p.diagnostic.code, "styles.unsupported_appearance");
    EXPECT_NE(p.diagnostic.message.find("filter"), std::string::npos) << p.diagnostic.message;

    Loaded clipped(Icon("<clipPath id=\"c\"><rect width=\"9\" height=\"9\"/></clipPath>"
                        "<g id=\"g\" clip-path=\"url(#c)\"><rect id=\"a\" width=\"4\" height=\"4\"/></g>"
                        "<rect id=\"free\" width=\"2\" height=\"2\"/>"));
    // The rect has no clip-path of its own and is refused because of its group, while the group is
    // refused for the attribute it carries. Both give the same message, which names the offending
    // property.
    for (const char* id : {"a", "g"}) {
        Prepared q = Apply(clipped, {id}, Solid("#FF0000"));
        EXPECT_FALSE(q.ok) << id;
        EXPECT_EQ(q.diagnostic.message, "Styles cannot faithfully copy or replace clip-path. Remove the effect first.")
            << id;
    }
    EXPECT_TRUE(Apply(clipped, {"free"}, Solid("#FF0000")).ok) << "a shape outside the clipped group is free";
}

// Findings follow a shape into the element the editor edits it as.
TEST(QvDocumentStyles, FindingsOutliveTheLoadConversions)
{
    const std::string body = "<circle id=\"dot\" cx=\"6\" cy=\"6\" r=\"4\" filter=\"url(#f)\"/>"
                             "<rect id=\"plain\" width=\"4\" height=\"4\"/>";
    Loaded kept(Icon(body));
    // The circle has become an ellipse even without normalisation, and the id now leads to the new
    // element. A finding tied to the authored circle alone would be lost here, and the style would
    // wrongly be accepted.
    EXPECT_EQ(kept.Get("dot")->id(), wxlunasvg::ElementID::Ellipse);
    Prepared refused = Apply(kept, {"dot"}, Solid("#FF0000"));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.diagnostic.code, "styles.unsupported_appearance");
    EXPECT_NE(refused.diagnostic.message.find("filter"), std::string::npos) << refused.diagnostic.message;
    // The second shape is the control: a finding has to stay with the element it was made for and
    // must not block the whole icon.
    EXPECT_TRUE(Apply(kept, {"plain"}, Solid("#FF0000")).ok);

    // The editing normalisation keeps them as well.
    Loaded normalized(Icon("<rect id=\"boxed\" width=\"4\" height=\"4\" filter=\"url(#f)\"/>"
                           "<rect id=\"plain\" width=\"4\" height=\"4\"/>"),
                      true);
    // The rect keeps its id through the normalising load, so the lookup still works. The message
    // is checked for the filter to make sure that the refusal has this cause and no other.
    Prepared boxed = Apply(normalized, {"boxed"}, Solid("#FF0000"));
    EXPECT_FALSE(boxed.ok);
    EXPECT_NE(boxed.diagnostic.message.find("filter"), std::string::npos) << boxed.diagnostic.message;
    EXPECT_TRUE(Apply(normalized, {"plain"}, Solid("#FF0000")).ok);
}

TEST(QvDocumentStyles, SourceRootColourStaysApartFromTheEditedOne)
{
    Loaded icon(Icon("<rect id=\"a\" fill=\"currentColor\" width=\"4\" height=\"4\"/>", " color=\"#123456\""));
    EXPECT_EQ(icon.document.GetSourceRootColor(), "#123456");
    EXPECT_EQ(icon.document.GetRootColorText(), "#123456");

    std::string edited = "#00FF00";
    // From here on the two colours differ: the edited one is #00FF00 and the source one is still
    // #123456. The checks that follow depend on this difference to show which of them is used.
    icon.document.ExchangeRootColorText(edited);
    EXPECT_EQ(icon.document.GetRootColorText(), "#00FF00");
    EXPECT_EQ(icon.document.GetSourceRootColor(), "#123456");
    const swstyles::StyleSourceContext context = icon.document.GetStyleSourceContext();
    // The colour is optional in the context, so its presence is asserted before it is
    // dereferenced. The same goes for the colour context of the captured style further down.
    ASSERT_TRUE(context.sourceRootColor);
    EXPECT_EQ(*context.sourceRootColor, "#123456");
    EXPECT_EQ(context.document, icon.document.GetElementModel());

    swstyles::ElementStyle captured;
    swstyles::Diagnostic diagnostic;
    ASSERT_TRUE(icon.document.CaptureElementStyle(wxlunasvg::Element(icon.Get("a")), captured, diagnostic))
        << diagnostic.message;
    ASSERT_TRUE(captured.colorContext);
    // The rect has no colour of its own, so its currentColor leads to the root. The captured style
    // records #123456 although the root colour was edited to #00FF00 before the capture.
    EXPECT_EQ(*captured.colorContext, "#123456");

    // An icon without a root colour records none, though the editor draws
    // its own colour into the model for currentColor.
    Loaded plain(Icon("<rect id=\"a\" width=\"4\" height=\"4\"/>"));
    EXPECT_EQ(plain.document.GetSourceRootColor(), "");
    EXPECT_TRUE(plain.document.GetUnsupportedSources().empty());
}

TEST(QvDocumentStyles, GradientsAreSharedAndKeepClearOfSpriteResources)
{
    const std::string rects = "<rect id=\"a\" width=\"4\" height=\"4\"/><rect id=\"b\" width=\"8\" height=\"8\"/>";
    Loaded icon(Icon(rects));
    Prepared p = Apply(icon, {"a", "b"}, Gradient());
    ASSERT_TRUE(p.ok) << p.diagnostic.message;
    // The count is the number of shapes styled, not of gradients made: two rects here, although
    // both end up pointing at one shared gradient.
    EXPECT_EQ(p.count, 2u);
    ASSERT_TRUE(p.command);
    p.command->execute();
    EXPECT_EQ(RootGradientIds(icon), std::vector<std::string>{"sw-style-gradient-1"});
    EXPECT_EQ(icon.Attribute("a", "fill"), "url(#sw-style-gradient-1)");
    EXPECT_EQ(icon.Attribute("b", "fill"), "url(#sw-style-gradient-1)");

    Loaded perTarget(Icon("<rect id=\"a\" color=\"red\" width=\"4\" height=\"4\"/>"
                          "<rect id=\"b\" color=\"#00f\" width=\"8\" height=\"8\"/>"));
    // With currentColor in a stop the two rects can no longer share: one has red and the other
    // blue. Each gets its own gradient, which carries the colour of its rect as a six-digit value,
    // so "red" becomes #FF0000 and "#00f" becomes #0000FF.
    Prepared q = Apply(perTarget, {"a", "b"}, Gradient("currentColor"));
    ASSERT_TRUE(q.ok) << q.diagnostic.message;
    q.command->execute();
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // two macro arguments.
    EXPECT_EQ(RootGradientIds(perTarget), (std::vector<std::string>{"sw-style-gradient-1", "sw-style-gradient-2"}));
    EXPECT_EQ(wxlunasvg::Element(perTarget.Get("sw-style-gradient-1")).getAttribute("color"), "#FF0000");
    EXPECT_EQ(wxlunasvg::Element(perTarget.Get("sw-style-gradient-2")).getAttribute("color"), "#0000FF");

    // A sprite workspace: the ids its shared resources use are taken.
    Loaded entry(Icon(rects));
    auto sprite = std::make_shared<FakeSprite>();
    // The icon itself has no gradient of this name. The first number is skipped only because the
    // sprite uses it, so the new gradient becomes number 2.
    sprite->shared = {{"sw-style-gradient-1", "linearGradient"}};
    entry.document.AttachSpriteWorkspace(sprite, 0);
    Prepared r = Apply(entry, {"a"}, Gradient());
    ASSERT_TRUE(r.ok) << r.diagnostic.message;
    r.command->execute();
    EXPECT_EQ(entry.Attribute("a", "fill"), "url(#sw-style-gradient-2)");

    // The inventory is asked for again with each preparation, so a session that worked a moment
    // ago can still refuse. Without the inventory a free id cannot be known; the preparation
    // fails, and its diagnostic carries the session's reason.
    sprite->refuse = true;
    Prepared s = Apply(entry, {"b"}, Gradient());
    EXPECT_FALSE(s.ok);
    EXPECT_FALSE(s.command);
    EXPECT_EQ(s.diagnostic.code, "styles.sprite_resources");
    EXPECT_EQ(s.diagnostic.message, "The sprite's shared resources are unreadable.");
    sprite->shared.clear();
    EXPECT_FALSE(Apply(entry, {"b"}, Gradient()).ok) << "a refusing collector without a reason still refuses";
}

TEST(QvDocumentStyles, PartialModesKeepTheOtherSide)
{
    Loaded icon(Icon("<rect id=\"a\" stroke=\"currentColor\" width=\"4\" height=\"4\"/>"
                     "<rect id=\"inline\" style=\"fill:red;stroke:blue\" width=\"4\" height=\"4\"/>"));
    swstyles::ElementStyle moved = Solid("#00FF00");
    // The stored colour would have to be written to the rect for the new fill. The stroke, which
    // Fill mode must leave alone, is also currentColor and would turn red with it, so the request
    // is refused.
    moved.colorContext = "#FF0000";
    Prepared p = Apply(icon, {"a"}, moved, swstyles::ApplyMode::Fill);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.diagnostic.message,
              "The stored color context would also change the other currentColor paint. Use Complete appearance "
              "instead.");

    // The model holds inline declarations as its attributes: a new fill
    // replaces the declared one and the declared stroke stays.
    const std::string textBefore = icon.document.GetSvgTextUtf8();
    Prepared q = Apply(icon, {"inline"}, Solid("#00FF00"), swstyles::ApplyMode::Fill);
    ASSERT_TRUE(q.ok) << q.diagnostic.message;
    ASSERT_TRUE(q.command);
    q.command->execute();
    EXPECT_EQ(icon.Attribute("inline", "fill"), "#00FF00");
    EXPECT_EQ(icon.Attribute("inline", "stroke"), "blue");
    q.command->undo();
    // The fill comes back as the authored word "red" and not as an equal hex value. Undo has to
    // restore the attribute text itself, or the document text compared below would differ.
    EXPECT_EQ(icon.Attribute("inline", "fill"), "red");
    EXPECT_EQ(icon.Attribute("inline", "stroke"), "blue");
    EXPECT_EQ(icon.document.GetSvgTextUtf8(), textBefore);
}

// Icons with clips, masks, patterns, markers, text, use, images and
// gradients outside defs: a style applied to every shape it may reach and
// undone again gives back the text the document wrote before.
TEST(QvDocumentStyles, RichIconsApplyAndUndoExactly)
{
    // The gradient "loose" stands outside defs and is used twice, by an attribute and by an inline
    // declaration. Both users are restyled later, so undo has to bring back references written in
    // different ways.
    const std::string rich =
        "<defs><linearGradient id=\"lg\"><stop offset=\"0\" stop-color=\"#f00\"/>"
        "<stop offset=\"1\" stop-color=\"#00f\"/></linearGradient>"
        "<pattern id=\"pat\" width=\"4\" height=\"4\" patternUnits=\"userSpaceOnUse\">"
        "<rect id=\"inPattern\" width=\"2\" height=\"2\"/></pattern>"
        "<marker id=\"m\" markerWidth=\"4\" markerHeight=\"4\"><path id=\"inMarker\" d=\"M0 0L4 2L0 4z\"/></marker>"
        "<mask id=\"k\"><rect id=\"inMask\" width=\"24\" height=\"24\" fill=\"#fff\"/></mask>"
        "<clipPath id=\"c\"><circle id=\"inClip\" cx=\"12\" cy=\"12\" r=\"10\"/></clipPath></defs>"
        "<radialGradient id=\"loose\"><stop offset=\"0\" stop-color=\"#0f0\"/>"
        "<stop offset=\"1\" stop-color=\"#000\"/></radialGradient>"
        "<rect id=\"grad\" fill=\"url(#lg)\" stroke=\"url(#loose)\" width=\"6\" height=\"6\"/>"
        "<circle id=\"dot\" cx=\"18\" cy=\"18\" r=\"3\" style=\"fill:url(#loose);stroke-width:2\"/>"
        "<path id=\"marked\" d=\"M2 2L20 2\" stroke=\"#000\" marker-end=\"url(#m)\"/>"
        "<rect id=\"patterned\" fill=\"url(#pat)\" x=\"6\" width=\"6\" height=\"6\"/>"
        "<rect id=\"masked\" mask=\"url(#k)\" width=\"3\" height=\"3\"/>"
        "<rect id=\"clipped\" clip-path=\"url(#c)\" width=\"3\" height=\"3\"/>"
        "<text id=\"label\" x=\"2\" y=\"20\">Hi</text>"
        "<use id=\"copy\" xlink:href=\"#grad\" x=\"10\"/>"
        "<image id=\"picture\" width=\"2\" height=\"2\" href=\"data:image/png;base64,AAAA\"/>"
        "<g id=\"group\"><ellipse id=\"oval\" cx=\"4\" cy=\"4\" rx=\"2\" ry=\"1\"/>"
        "<polygon id=\"tri\" points=\"0,0 4,0 2,3\"/></g>";
    for (const bool normalize : {false, true}) {
        SCOPED_TRACE(normalize ? "normalized" : "as authored");
        Loaded icon(Icon(rich, " color=\"#333\""));
        // Taken after loading, so the comparisons are with what the document writes and not with
        // the authored source. Changes made by loading or normalising therefore do not count as
        // differences.
        const std::string before = icon.document.GetSvgTextUtf8();

        // Whatever sits behind an effect, inside a resource or is not a
        // shape is refused, and nothing changes.
        for (const char* id : {"masked", "clipped", "marked", "patterned", "inPattern", "inMarker", "inMask", "label",
                               "copy", "picture"}) {
            // The ids are tried one at a time, so a shape that is wrongly accepted cannot hide
            // behind the refusal of another. Each refusal must leave no command and must say why.
            Prepared refused = Apply(icon, {id}, Gradient());
            EXPECT_FALSE(refused.ok) << id;
            EXPECT_FALSE(refused.command) << id;
            EXPECT_FALSE(refused.diagnostic.message.empty()) << id;
        }
        EXPECT_EQ(icon.document.GetSvgTextUtf8(), before);

        Prepared p = Apply(icon, {"grad", "dot", "group"}, Gradient("currentColor"));
        ASSERT_TRUE(p.ok) << p.diagnostic.message;
        ASSERT_TRUE(p.command);
        // Groups are counted by the shapes in them: grad and dot are one each, and the group
        // brings oval and tri, which makes 4 from a selection of three elements.
        EXPECT_EQ(p.count, 4u);
        p.command->execute();
        // Brings the document up to date with the edited model before its text is read. The same
        // call follows the undo and the redo, so the three texts are taken under equal conditions.
        icon.document.UpdateAfterEdit();
        const std::string applied = icon.document.GetSvgTextUtf8();
        EXPECT_NE(applied, before);
        EXPECT_NE(applied.find("sw-style-gradient-1"), std::string::npos);
        // Searching backwards from position 0 tests whether the value starts with the prefix. The
        // number behind it is left open because it depends on how many gradients the selection
        // needed.
        EXPECT_EQ(icon.Attribute("tri", "fill").rfind("url(#sw-style-gradient-", 0), 0u);
        EXPECT_NE(icon.Get("lg"), nullptr) << "the gradients the icon had stay";
        EXPECT_NE(icon.Get("loose"), nullptr);

        p.command->undo();
        icon.document.UpdateAfterEdit();
        EXPECT_EQ(icon.document.GetSvgTextUtf8(), before);
        // The same command object runs a second time. Its text can match only if the gradients
        // come back under the ids and in the places they had first, so a redo must not pick fresh
        // numbers.
        p.command->execute();
        icon.document.UpdateAfterEdit();
        EXPECT_EQ(icon.document.GetSvgTextUtf8(), applied) << "redo gives the same text again";
    }
}
