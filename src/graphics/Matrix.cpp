/*
 * Builds, composes, inverts and applies affine matrices. The in-place operations all go through
 * transform, which passes its argument first to multiply, so the last operation called is the
 * first a point meets. invert lets isInvertible turn a matrix away before it divides by the
 * determinant.
 */
#include "graphics/Matrix.h"

#include <algorithm>
#include <cmath>

namespace swgfx {

Matrix Matrix::makeRotate(float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return Matrix(c, s, -s, c, 0, 0);
}

Matrix Matrix::makeShear(float shx, float shy) { return Matrix(1, std::tan(shy), std::tan(shx), 1, 0, 0); }

Matrix Matrix::multiply(const Matrix& m, const Matrix& n)
{
    // Point p: first m, then n.
    return Matrix(m.a * n.a + m.b * n.c, m.a * n.b + m.b * n.d, m.c * n.a + m.d * n.c, m.c * n.b + m.d * n.d,
                  m.e * n.a + m.f * n.c + n.e, m.e * n.b + m.f * n.d + n.f);
}

// multiply returns a new matrix before the assignment, so m may be this matrix itself.
Matrix& Matrix::transform(const Matrix& m)
{
    *this = multiply(m, *this);
    return *this;
}

Matrix& Matrix::translate(float tx, float ty) { return transform(makeTranslate(tx, ty)); }
Matrix& Matrix::scale(float sx, float sy) { return transform(makeScale(sx, sy)); }
Matrix& Matrix::rotate(float radians) { return transform(makeRotate(radians)); }
Matrix& Matrix::shear(float shx, float shy) { return transform(makeShear(shx, shy)); }

// Widened before multiplying: a scale by 1e-30 has determinant 1e-60, which a float would round to
// 0.
double Matrix::determinant() const { return double(a) * double(d) - double(b) * double(c); }

bool Matrix::isFinite() const
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(e) &&
           std::isfinite(f);
}

bool Matrix::isInvertible() const
{
    if (!isFinite())
        return false;
    const double det = determinant();
    if (!std::isfinite(det) || det == 0.0)
        return false;
    // The inverse's coefficients must stay finite in single precision.
    const double inv = 1.0 / det;
    // m * |inv| is the inverse's largest linear coefficient, m * t * |inv| bounds each product
    // behind its translation. A scale by 1e-20 passes (1e20), but with e = 1e19 it fails (1e39).
    const double m = std::max({std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d)});
    const double t = std::max(std::fabs(e), std::fabs(f));
    return std::isfinite(inv) && m * std::fabs(inv) < 3.0e38 && m * t * std::fabs(inv) < 3.0e38;
}

bool Matrix::invert(Matrix& out) const
{
    if (!isInvertible())
        return false;
    const double inv = 1.0 / determinant();
    const double ia = d * inv, ib = -b * inv, ic = -c * inv, id = a * inv;
    // Sends (e, f) back to the origin: scale 2 with e = 10 gives ia = 0.5, ie = -5.
    const double ie = -(e * ia + f * ic);
    const double iff = -(e * ib + f * id);
    out = Matrix(float(ia), float(ib), float(ic), float(id), float(ie), float(iff));
    return true;
}

// src and dst may be the same array, since each point is read before its slot is written.
void Matrix::map(const Point* src, Point* dst, int count) const
{
    for (int i = 0; i < count; ++i)
        dst[i] = map(src[i]);
}

Rect Matrix::mapRect(const Rect& r) const
{
    // All four corners are needed because a rotation can make any of them extreme: a quarter turn
    // takes {0, 0, 2, 1} to about {-1, 0, 1, 2}.
    const Point p[4] = {map(r.x, r.y), map(r.x + r.w, r.y), map(r.x + r.w, r.y + r.h), map(r.x, r.y + r.h)};
    float minX = p[0].x, minY = p[0].y, maxX = p[0].x, maxY = p[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, p[i].x);
        minY = std::min(minY, p[i].y);
        maxX = std::max(maxX, p[i].x);
        maxY = std::max(maxY, p[i].y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace swgfx
