// swgfx::Matrix: a 2-by-3 affine matrix in single precision.
#pragma once

#include "graphics/Geometry.h"

namespace swgfx {

// Six floats a, b, c, d, e, f; a point (x, y) maps to
// (a*x + c*y + e, b*x + d*y + f). The default is the identity.
//
// Composition rules (the same as cairo's):
// - multiply(first, second) is the matrix that applies `first` to a point,
//   then `second`.
// - the member operations translate, scale, rotate, shear and transform
//   PREPEND: the new operation applies to the point first, then the matrix
//   as it was. So m.translate(10, 0) on a scale by 2 maps (0, 0) to (20, 0).
struct Matrix {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, e = 0.f, f = 0.f;

    constexpr Matrix() = default;
    constexpr Matrix(float a_, float b_, float c_, float d_, float e_, float f_)
        : a(a_), b(b_), c(c_), d(d_), e(e_), f(f_)
    {
    }

    static constexpr Matrix identity() { return Matrix(); }
    static constexpr Matrix makeTranslate(float tx, float ty) { return Matrix(1, 0, 0, 1, tx, ty); }
    static constexpr Matrix makeScale(float sx, float sy) { return Matrix(sx, 0, 0, sy, 0, 0); }
    // Rotation by `radians` about the origin (positive turns x towards y).
    static Matrix makeRotate(float radians);
    // Shear by the angles (radians): x' = x + tan(shx)*y, y' = tan(shy)*x + y.
    static Matrix makeShear(float shx, float shy);

    // Applies `first`, then `second`.
    static Matrix multiply(const Matrix& first, const Matrix& second);

    Matrix& translate(float tx, float ty);
    Matrix& scale(float sx, float sy);
    Matrix& rotate(float radians);
    Matrix& shear(float shx, float shy);
    // Prepends m: m applies first, then this matrix.
    Matrix& transform(const Matrix& m);

    // a*d - b*c in double precision.
    double determinant() const;
    // True when all six numbers are finite.
    bool isFinite() const;
    // True when finite and the determinant is neither 0 nor too small to
    // invert in single precision.
    bool isInvertible() const;
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }

    // Writes the inverse into `out` and returns true when invertible;
    // otherwise returns false and leaves `out` unchanged.
    bool invert(Matrix& out) const;

    Point map(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    Point map(float x, float y) const { return {a * x + c * y + e, b * x + d * y + f}; }
    void map(const Point* src, Point* dst, int count) const;
    // The axis-aligned box of the four mapped corners of `r`.
    Rect mapRect(const Rect& r) const;
};

}  // namespace swgfx
