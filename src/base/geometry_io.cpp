/*
 * Moves geometry records between plain structs and value objects. Readers check the pointer and
 * then call each getter through CheckResult. Creators build an object by class identifier and call
 * each setter the same way. Property readers check for null before the reader runs, and the
 * relative readers also check that values lie in [0, 1]. InvertMatrix computes the inverse of the
 * affine map held in a TransformationMatrix.
 */
#include "base/geometry_io.h"

#include "base/create_instance.h"
#include "base/error_reporting.h"
#include "base/hresult_exception.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace Norvane::Lumis {

namespace {

// The value object behind a reader's argument; null is refused with hr and "null <interface name>".
template <class I> I& RequireValue(I* value, HRESULT hr) {
    if (value == nullptr)
        throw HResultException(hr, std::string("null ") + I::Description().name);
    return *value;
}

// Calls one getter; a failure carries the callee's HRESULT and error information.
template <class I, class T> T Get(I& object, HRESULT (I::*getter)(T*)) {
    // Value-initialised so the variable is never indeterminate; when the getter fails, CheckResult
    // throws and the value is never returned.
    T value{};
    // Success codes such as S_FALSE pass through, and the value is returned as the getter left it.
    CheckResult((object.*getter)(&value));
    return value;
}

// Calls one setter; a failure carries the callee's HRESULT and error information.
template <class I, class T> void Put(I& object, HRESULT (I::*setter)(T), std::type_identity_t<T> value) {
    // T is deduced from the setter alone, because the value parameter is a non-deduced context, so
    // an argument of another arithmetic type is converted to T.
    CheckResult((object.*setter)(value));
}

void RequireProperty(const void* value, std::string_view name) {
    // The standard translators turn std::invalid_argument into E_INVALIDARG carrying this message.
    if (value == nullptr)
        throw std::invalid_argument(std::string(name) + " object is null");
}

bool IsRelative(double value) {
    // Both bounds are inclusive: 0.0 and 1.0 pass, and 1.0000001 fails.
    return value >= 0.0 && value <= 1.0;
}

bool IsFinite(const TransformationMatrix& m) {
    // Infinity or NaN in any one of the six coefficients fails.
    return std::isfinite(m.m0) && std::isfinite(m.m1) && std::isfinite(m.m2) && std::isfinite(m.m3) &&
           std::isfinite(m.m4) && std::isfinite(m.m5);
}

[[noreturn]] void ThrowNoInverse() {
    // std::overflow_error derives from std::exception, so the standard translators report it as
    // E_FAIL with this message.
    throw std::overflow_error("matrix inverse does not exist");
}

} // namespace

coordinate<double> ReadCoordinate(ICoordinateFloat* value) {
    auto& object = RequireValue(value, E_POINTER);
    // Braced initialisers are evaluated left to right, so get_X runs before get_Y, and a failing
    // get_X means get_Y is never called.
    return {.x = Get(object, &ICoordinateFloat::get_X), .y = Get(object, &ICoordinateFloat::get_Y)};
}

RectangleFloat ReadRectangleFloat(IRectangleFloat* value) {
    auto& object = RequireValue(value, E_INVALIDARG);
    return {.left = Get(object, &IRectangleFloat::get_Left),
            .top = Get(object, &IRectangleFloat::get_Top),
            .right = Get(object, &IRectangleFloat::get_Right),
            .bottom = Get(object, &IRectangleFloat::get_Bottom)};
}

RectangleInt ReadRectangleInt(IRectangleInt* value) {
    auto& object = RequireValue(value, E_POINTER);
    return {.left = Get(object, &IRectangleInt::get_Left),
            .top = Get(object, &IRectangleInt::get_Top),
            .right = Get(object, &IRectangleInt::get_Right),
            .bottom = Get(object, &IRectangleInt::get_Bottom)};
}

RangeInt ReadRange(IRangeInt* value) {
    auto& object = RequireValue(value, E_POINTER);
    return {.minimum = Get(object, &IRangeInt::get_Minimum), .maximum = Get(object, &IRangeInt::get_Maximum)};
}

SizeInt ReadSize(ISize2DInt* value) {
    auto& object = RequireValue(value, E_INVALIDARG);
    return {.width = Get(object, &ISize2DInt::get_Width), .height = Get(object, &ISize2DInt::get_Height)};
}

TransformationMatrix ReadMatrix(ITransformationMatrix2D* value) {
    auto& object = RequireValue(value, E_POINTER);
    return {.m0 = Get(object, &ITransformationMatrix2D::get_M0),
            .m1 = Get(object, &ITransformationMatrix2D::get_M1),
            .m2 = Get(object, &ITransformationMatrix2D::get_M2),
            .m3 = Get(object, &ITransformationMatrix2D::get_M3),
            .m4 = Get(object, &ITransformationMatrix2D::get_M4),
            .m5 = Get(object, &ITransformationMatrix2D::get_M5)};
}

CComPtr<ICoordinateFloat> CreateCoordinate(const coordinate<double>& value) {
    // CreateInstance throws on a failed creation, so object is not null for the setters below.
    auto object = CreateInstance<ICoordinateFloat>(CLSID_CoordinateFloat);
    // If a setter fails, it throws and the setters after it are not called.
    Put(*object, &ICoordinateFloat::put_X, value.x);
    Put(*object, &ICoordinateFloat::put_Y, value.y);
    return object;
}

CComPtr<IRectangleFloat> CreateRectangleFloat(const RectangleFloat& value) {
    auto object = CreateInstance<IRectangleFloat>(CLSID_RectangleFloat);
    Put(*object, &IRectangleFloat::put_Left, value.left);
    Put(*object, &IRectangleFloat::put_Top, value.top);
    Put(*object, &IRectangleFloat::put_Right, value.right);
    Put(*object, &IRectangleFloat::put_Bottom, value.bottom);
    return object;
}

CComPtr<IRectangleInt> CreateRectangleInt(const RectangleInt& value) {
    auto object = CreateInstance<IRectangleInt>(CLSID_RectangleInt);
    Put(*object, &IRectangleInt::put_Left, value.left);
    Put(*object, &IRectangleInt::put_Top, value.top);
    Put(*object, &IRectangleInt::put_Right, value.right);
    Put(*object, &IRectangleInt::put_Bottom, value.bottom);
    return object;
}

CComPtr<IRangeInt> CreateRange(const RangeInt& value) {
    auto object = CreateInstance<IRangeInt>(CLSID_RangeInt);
    Put(*object, &IRangeInt::put_Minimum, value.minimum);
    Put(*object, &IRangeInt::put_Maximum, value.maximum);
    return object;
}

CComPtr<ISize2DInt> CreateSize(const SizeInt& value) {
    auto object = CreateInstance<ISize2DInt>(CLSID_Size2DInt);
    Put(*object, &ISize2DInt::put_Width, value.width);
    Put(*object, &ISize2DInt::put_Height, value.height);
    return object;
}

CComPtr<ITransformationMatrix2D> CreateMatrix(const TransformationMatrix& value) {
    auto object = CreateInstance<ITransformationMatrix2D>(CLSID_TransformationMatrix2D);
    Put(*object, &ITransformationMatrix2D::put_M0, value.m0);
    Put(*object, &ITransformationMatrix2D::put_M1, value.m1);
    Put(*object, &ITransformationMatrix2D::put_M2, value.m2);
    Put(*object, &ITransformationMatrix2D::put_M3, value.m3);
    Put(*object, &ITransformationMatrix2D::put_M4, value.m4);
    Put(*object, &ITransformationMatrix2D::put_M5, value.m5);
    return object;
}

bool IsRelativeCoordinate(const coordinate<double>& value) {
    // Example: (0.5, 1.0) passes, while (1.2, 0.5) fails on x.
    return IsRelative(value.x) && IsRelative(value.y);
}

bool IsRelativeRectangle(const RectangleFloat& value) {
    // The lower bounds on left and top, the ordering, and the upper bounds on right and bottom
    // together keep all four sides in [0, 1]. Example: (0.2, 0.1, 0.2, 0.9) passes with zero
    // width, and (0.5, 0, 0.4, 1) fails because right is less than left.
    return value.left >= 0.0 && value.top >= 0.0 && value.right >= value.left && value.bottom >= value.top &&
           value.right <= 1.0 && value.bottom <= 1.0;
}

coordinate<double> ReadRelativeCoordinate(ICoordinateFloat* value, std::string_view name) {
    // The null check runs first, so a null property gives std::invalid_argument with the
    // property's name instead of ReadCoordinate's E_POINTER HResultException.
    RequireProperty(value, name);
    const auto result = ReadCoordinate(value);
    // A failing getter has already thrown its own HRESULT from ReadCoordinate before this range
    // check.
    if (!IsRelativeCoordinate(result))
        throw std::invalid_argument(std::string(name) + " values not correct");
    return result;
}

RectangleFloat ReadRelativeRectangle(IRectangleFloat* value) {
    RequireProperty(value, "Rectangle");
    const auto result = ReadRectangleFloat(value);
    if (!IsRelativeRectangle(result))
        throw std::invalid_argument("Rectangle values not correct");
    return result;
}

TransformationMatrix ReadMatrixProperty(ITransformationMatrix2D* value, std::string_view name) {
    // Only presence is checked; any coefficients pass, including those of a matrix with no
    // inverse.
    RequireProperty(value, name);
    return ReadMatrix(value);
}

TransformationMatrix InvertMatrix(const TransformationMatrix& m) {
    // This is the determinant of the linear part; the translation (m2, m5) plays no role in
    // invertibility. Example: m0 = 2, m4 = 4, m1 = m3 = 0 gives det 8.
    const double det = m.m0 * m.m4 - m.m1 * m.m3;
    // NaN makes both comparisons false, so it is refused along with an exact zero.
    if (!(det < 0.0 || det > 0.0))
        ThrowNoInverse();
    // The linear part is the adjugate divided by det, and the translation is minus the inverse
    // linear part applied to (m2, m5). Example: m0 = 2, m4 = 4, m2 = 6, m5 = 8, others 0, gives
    // det 8 and an inverse with m0 = 0.5, m4 = 0.25, m2 = (0 − 24) / 8 = −3, m5 = (0 − 16) / 8 =
    // −2. This maps (8, 12) back to (1, 1).
    const TransformationMatrix inverse{.m0 = m.m4 / det,
                                       .m1 = -m.m1 / det,
                                       .m2 = (m.m5 * m.m1 - m.m2 * m.m4) / det,
                                       .m3 = -m.m3 / det,
                                       .m4 = m.m0 / det,
                                       .m5 = (m.m3 * m.m2 - m.m0 * m.m5) / det};
    // A tiny nonzero determinant can still overflow the divisions; det near 1e-320 with
    // coefficients near 1 gives infinity, which this check refuses.
    if (!IsFinite(inverse))
        ThrowNoInverse();
    return inverse;
}

} // namespace Norvane::Lumis
