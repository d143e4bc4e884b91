#include "styles/embedded/StyleEditCommand.h"

#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"

namespace swsvgstyles {

namespace {

// Gives the element exactly `list` (storage order, specificities, texts) and
// leaves in `list` what it had. Each entry is parsed again as it is put in,
// and each removed one resets its property, so the element's appearance
// follows its new attributes.
void ExchangeAttributeList(wxlunasvg::SVGElement& element, wxlunasvg::AttributeList& list)
{
    wxlunasvg::AttributeList previous = element.attributes();
    for (const wxlunasvg::AttributeEntry& entry : previous)
        element.restoreAttribute(entry.id, nullptr, 0);
    for (std::size_t i = 0; i < list.size(); ++i)
        element.restoreAttribute(list[i].id, &list[i], i);
    list.swap(previous);
}

class EditCommand : public sw::Command {
public:
    EditCommand(qvSvgDocument& document, std::shared_ptr<DocumentStyles> styles,
                std::vector<ElementAttributes> attributes, std::string rootColorText, std::function<void()> refresh,
                bool presentation)
        : m_document(document), m_styles(std::move(styles)), m_attributes(std::move(attributes)),
          m_rootColorText(std::move(rootColorText)), m_refresh(std::move(refresh)), m_presentation(presentation)
    {
    }

    void execute() override { Swap(true); }
    void undo() override { Swap(false); }
    // A played record has put the element attributes back already; the
    // style model and the root colour live outside the element tree.
    void AfterRecordedUndo() override { SwapOutsideTree(false); }
    void AfterRecordedRedo() override { SwapOutsideTree(true); }
    void refresh() override
    {
        if (m_refresh)
            m_refresh();
    }

private:
    void Swap(bool applied)
    {
        if (applied == m_applied)
            return;
        for (auto& [element, list] : m_attributes)
            ExchangeAttributeList(*element, list);
        SwapOutsideTree(applied);
    }

    void SwapOutsideTree(bool applied)
    {
        if (applied == m_applied)
            return;
        m_document.ExchangeEmbeddedStyles(m_styles);
        m_applied = applied;
        if (m_presentation)
            m_document.ExchangeRootColorText(m_rootColorText);
        if (wxlunasvg::Document* model = m_document.GetElementModel()) {
            RegisterDocumentStyles(model, std::dynamic_pointer_cast<DocumentStyles>(m_document.GetEmbeddedStyles()));
            model->updateLayout();
        }
    }

    qvSvgDocument& m_document;
    std::shared_ptr<swsvg::EmbeddedStyles> m_styles;
    std::vector<ElementAttributes> m_attributes;
    std::string m_rootColorText;
    std::function<void()> m_refresh;
    bool m_presentation = false;
    bool m_applied = false;
};

}  // namespace

std::unique_ptr<sw::Command> MakeEditCommand(qvSvgDocument& document, std::shared_ptr<DocumentStyles> styles,
                                             std::vector<ElementAttributes> attributes, std::string rootColorText,
                                             std::function<void()> refresh, bool presentation)
{
    return std::make_unique<EditCommand>(document, std::move(styles), std::move(attributes), std::move(rootColorText),
                                         std::move(refresh), presentation);
}

}  // namespace swsvgstyles
