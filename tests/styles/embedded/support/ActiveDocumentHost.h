// An editor host whose active document is the test's own, so that the
// history's automatic styles reconcile that document.
#pragma once

#include "commands/EditorHost.h"
#include "svg/document/qvSvgDocument.h"

namespace style_test {

class ActiveDocumentHost : public sw::EditorHost {
public:
    explicit ActiveDocumentHost(qvSvgDocument& document) : m_document(document) {}
    qvSvgDocument* ActiveDocument() override { return &m_document; }

private:
    qvSvgDocument& m_document;
};

}  // namespace style_test
