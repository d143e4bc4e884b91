#include <cmath>
#include <cstring>
#include <string>

#include "svg/model/Canvas.h"
#include "svg/model/LayoutState.h"
#include "svg/model/Parser.h"
#include "svg/model/RenderState.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace wxlunasvg {

// ---- Bitmap, Matrix, Box ----

Bitmap::Bitmap(int width, int height) : m_surface(swgfx::Surface::create(width, height)) {}

void Bitmap::clear(std::uint32_t rgba)
{
    if (m_surface.isNull())
        return;
    const swgfx::Color c{float((rgba >> 24) & 0xFF) / 255.f, float((rgba >> 16) & 0xFF) / 255.f,
                         float((rgba >> 8) & 0xFF) / 255.f, float(rgba & 0xFF) / 255.f};
    m_surface.clear(c);
}

Matrix::Matrix(const Transform& t) : a(t.a), b(t.b), c(t.c), d(t.d), e(t.e), f(t.f) {}

Transform Matrix::toTransform() const { return Transform(a, b, c, d, e, f); }

Box::Box(const Rect& r) : x(r.x), y(r.y), w(r.w), h(r.h) {}

// ---- handles ----

bool Node::isElement() const { return m_node && m_node->isElement(); }

Element Node::toElement() const { return isElement() ? Element(static_cast<SVGElement*>(m_node)) : Element(); }

Element Node::parentElement() const { return m_node ? Element(m_node->parentElement()) : Element(); }

int Node::uniqueId() const { return m_node->serial(); }

Element::Element(SVGElement* element) : Node(element) {}

SVGElement* Element::element() const { return static_cast<SVGElement*>(m_node); }

bool Element::hasAttribute(std::string_view name) const { return m_node && element()->hasAttribute(name); }

const std::string& Element::getAttribute(std::string_view name) const
{
    static const std::string empty;
    return m_node ? element()->getAttribute(name) : empty;
}

std::vector<Node> Element::children() const
{
    std::vector<Node> result;
    if (m_node == nullptr)
        return result;
    result.reserve(std::size_t(element()->childCount()));
    for (SVGNode* n : element()->children())
        result.emplace_back(n);
    return result;
}

Matrix Element::getGlobalMatrix() const
{
    if (m_node == nullptr)
        return Matrix();
    Transform t = element()->localTransform();
    for (const SVGElement* p = element()->parentElement(); p; p = p->parentElement())
        t = t.then(p->localTransform());
    return Matrix(t);
}

namespace {

void renderElementInto(const SVGElement* element, Bitmap& bitmap, const Transform& matrix)
{
    std::shared_ptr<Canvas> canvas = Canvas::create(bitmap.surface());
    DrawContext context(nullptr, nullptr, matrix, RenderMode::Painting, canvas);
    element->render(context);
    bitmap.surface().flush();
}

// A whole pixel count, or 0 (a size the bitmap refuses) when the value is
// not a usable number.
int pixelCount(float value)
{
    const double v = std::ceil(double(value));
    return (v >= 0 && v <= 1e9) ? int(v) : 0;
}

// Fills in a side <= 0 from the other and the aspect of w by h.
void deriveSize(int& width, int& height, float w, float h)
{
    if (width <= 0 && height <= 0) {
        width = pixelCount(w);
        height = pixelCount(h);
    } else if (width <= 0) {
        width = pixelCount(float(height) * w / h);
    } else if (height <= 0) {
        height = pixelCount(float(width) * h / w);
    }
}

}  // namespace

void Element::render(Bitmap& bitmap, const Matrix& matrix) const
{
    if (m_node == nullptr || bitmap.isNull())
        return;
    renderElementInto(element(), bitmap, matrix.toTransform());
}

Bitmap Element::renderToBitmap(int width, int height, std::uint32_t backgroundColor) const
{
    if (m_node == nullptr)
        return Bitmap();
    const Rect b = element()->localTransform().transformRect(element()->paintBoundingBox());
    if (!(b.w > 0) || !(b.h > 0))
        return Bitmap();
    deriveSize(width, height, b.w, b.h);
    if (width < 1 || height < 1)
        return Bitmap();
    const float sx = float(width) / b.w;
    const float sy = float(height) / b.h;
    Bitmap bitmap(width, height);
    if (bitmap.isNull())
        return bitmap;
    // A new bitmap starts transparent black already; filling it again costs
    // a pass over every pixel.
    if (backgroundColor != 0)
        bitmap.clear(backgroundColor);
    render(bitmap, Matrix(sx, 0, 0, sy, -b.x * sx, -b.y * sy));
    return bitmap;
}

// ---- Document ----

Document::Document() = default;

Document::~Document() = default;

void Document::setRootElement(std::unique_ptr<SVGRootElement> root)
{
    if (ModelChangeObserver* observer = modelChangeObserver())
        observer->rootWillBeReplaced(*this);
    m_rootElement = std::move(root);
    noteModelChange();
}

void Document::setBaseFolder(std::string_view folder)
{
    m_baseFolder.assign(folder);
    noteModelChange();
}

std::unique_ptr<Document> Document::loadFromData(const char* data, std::size_t length, std::string_view baseFolder)
{
    if (data == nullptr || length > kMaxSvgSourceBytes)
        return nullptr;
    std::unique_ptr<Document> document(new Document());
    document->m_baseFolder.assign(baseFolder);
    if (!parseSvgText(document.get(), data, length) || !document->m_rootElement)
        return nullptr;
    document->updateLayout();
    return document;
}

std::unique_ptr<Document> Document::loadFromData(const std::string& data, std::string_view baseFolder)
{
    return loadFromData(data.data(), data.size(), baseFolder);
}

std::unique_ptr<Document> Document::loadFromData(const char* data)
{
    return data ? loadFromData(data, std::strlen(data)) : nullptr;
}

void Document::setCanvasSize(float width, float height, bool clearSize)
{
    if (!m_rootElement)
        return;
    const std::string w = std::to_string(std::lround(double(width)));
    const std::string h = std::to_string(std::lround(double(height)));
    if (clearSize) {
        m_rootElement->setAttribute(kSpecificityProgram, PropertyID::Width, "");
        m_rootElement->setAttribute(kSpecificityProgram, PropertyID::Height, "");
    } else {
        m_rootElement->setAttribute(kSpecificityProgram, PropertyID::Width, w + "px");
        m_rootElement->setAttribute(kSpecificityProgram, PropertyID::Height, h + "px");
    }
    m_rootElement->setAttribute(kSpecificityProgram, PropertyID::ViewBox, "0 0 " + w + " " + h);
}

Box Document::boundingBox() const
{
    if (!m_rootElement)
        return Box(Rect::invalid());
    const Rect box = m_rootElement->paintBoundingBox();
    if (box.isInvalid())
        return Box(Rect::invalid());
    return Box(m_rootElement->localTransform().transformRect(box));
}

void Document::updateLayout()
{
    if (!m_rootElement)
        return;
    // Commands lay out after their edit and again when they refresh the
    // views; on a large icon each layout is a noticeable share of the step.
    const std::uint64_t changes = modelChangeCount();
    if (m_laidOut && changes == m_laidOutAt)
        return;
    const InheritedStyleState state;
    m_rootElement->layout(state);
    m_laidOut = true;
    m_laidOutAt = changes;
}

void Document::render(Bitmap& bitmap, const Matrix& matrix) const
{
    if (bitmap.isNull() || !m_rootElement)
        return;
    renderElementInto(m_rootElement.get(), bitmap, matrix.toTransform());
}

Bitmap Document::renderToBitmap(int width, int height, std::uint32_t backgroundColor) const
{
    if (!m_rootElement)
        return Bitmap();
    const float w = m_rootElement->intrinsicWidth();
    const float h = m_rootElement->intrinsicHeight();
    if (w == 0 || h == 0)
        return Bitmap();
    deriveSize(width, height, w, h);
    if (width < 1 || height < 1)
        return Bitmap();
    Bitmap bitmap(width, height);
    if (bitmap.isNull())
        return bitmap;
    // A new bitmap starts transparent black already; filling it again costs
    // a pass over every pixel.
    if (backgroundColor != 0)
        bitmap.clear(backgroundColor);
    render(bitmap, Matrix(float(width) / w, 0, 0, float(height) / h, 0, 0));
    return bitmap;
}

Element Document::getElementById(std::string_view id) const
{
    if (!m_rootElement)
        return Element();
    return Element(m_rootElement->findElementById(id));
}

}  // namespace wxlunasvg
