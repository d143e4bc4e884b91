// Text drawn as outlines with the live drawing-defaults style: the colour
// context where the text goes, the self-contained SVG of the glyph paths
// with their gradients, and the command that moves those gradients into the
// target document under ids of their own when the SVG is pasted.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/core/Command.h"
#include "styles/library/ApplyStyle.h"

class wxXmlNode;

namespace swstyles {

void ResolveInsertionColorContext(std::optional<std::string>& colorContext, const StyleSourceContext& context,
                                  const wxlunasvg::SVGElement* reference);
bool ApplyDefaultsToText(const ElementStyle& style, const std::vector<std::string>& glyphOutlines,
                         const std::string& width, const std::string& height, std::string& svg,
                         Diagnostic& diagnostic, const std::optional<std::string>& colorContext = std::nullopt);
bool PrepareDrawingResources(wxlunasvg::Document& target, wxlunasvg::Document& content,
                             std::unique_ptr<sw::Command>& command, Diagnostic& diagnostic,
                             const ReservedIds& reserved = {});

std::string DefaultsPaintValue(const Paint& paint, const std::string& attribute, const ApplyStylePlan& plan);
void WriteGradientXml(wxXmlNode* parent, const PendingGradient& gradient);
// The root first; the children of each element from the last to the first.
std::vector<wxlunasvg::SVGElement*> ListDocumentElements(const wxlunasvg::Document& document);

class DrawingResourcesCommand : public sw::Command {
public:
    DrawingResourcesCommand(wxlunasvg::Document* document, std::vector<ResourceInsertion> resources);
    // Neither updates the layout: the paste that owns this command does.
    void execute() override;
    void undo() override;
    void refresh() override {}

    const std::vector<ResourceInsertion>& Resources() const { return m_resources; }

private:
    wxlunasvg::Document* m_document;
    std::vector<ResourceInsertion> m_resources;
};

}  // namespace swstyles
