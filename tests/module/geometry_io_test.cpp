// Readers, creators and checks of the geometry value objects, the matrix inverse, and the value objects
// the library hands out itself.
#include "module/geometry_io.h"

#include "comtypes/comtypes_registration.h"
#include "module/rectangle_int_impl.h"
#include "module/size_int.h"
#include "platform/dispatch_impl.h"
#include "platform/object.h"

#include "core/support/refusal_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

using namespace Norvane::Lumis;
using Norvane::testing::RefusalOf;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class GeometryIoTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterComTypesClasses(); }
};

// Sizes and float rectangles are refused as invalid arguments, every other value as a null pointer.
TEST_F(GeometryIoTest, ReadingNullObjectsNamesTheInterfaceOrTheProperty) {
    const std::string invalid = "HRESULT 80070057: The parameter is incorrect.: null ";
    const std::string pointer = "HRESULT 80004003: Invalid pointer: null ";
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { ReadSize(nullptr); }, invalid + "ISize2DInt"},
        {[] { ReadRectangleFloat(nullptr); }, invalid + "IRectangleFloat"},
        {[] { ReadRectangleInt(nullptr); }, pointer + "IRectangleInt"},
        {[] { ReadRange(nullptr); }, pointer + "IRangeInt"},
        {[] { ReadCoordinate(nullptr); }, pointer + "ICoordinateFloat"},
        {[] { ReadMatrix(nullptr); }, pointer + "ITransformationMatrix2D"},
        {[] { ReadRelativeCoordinate(nullptr, "Point"); }, "invalid_argument: Point object is null"},
        {[] { ReadRelativeRectangle(nullptr); }, "invalid_argument: Rectangle object is null"},
        {[] { ReadMatrixProperty(nullptr, "TransformationMatrix"); },
         "invalid_argument: TransformationMatrix object is null"},
    };
    for (const auto& [read, expected] : cases)
        EXPECT_EQ(RefusalOf(read), expected);
}

// Every field gets a different value, so a swapped getter or setter shows.
TEST_F(GeometryIoTest, ValuesRoundTripThroughTheirObjects) {
    EXPECT_EQ(ReadCoordinate(CreateCoordinate({0.25, -3.5})), (coordinate<double>{0.25, -3.5}));
    EXPECT_EQ(ReadRectangleFloat(CreateRectangleFloat({0.1, 0.2, 0.3, 0.4})),
              (RectangleFloat{0.1, 0.2, 0.3, 0.4}));
    const RectangleInt extremes{-1, 2, std::numeric_limits<std::int32_t>::max(),
                                std::numeric_limits<std::int32_t>::min()};
    EXPECT_EQ(ReadRectangleInt(CreateRectangleInt(extremes)), extremes);
    EXPECT_EQ(ReadRange(CreateRange({16384, 49152})), (RangeInt{16384, 49152}));
    EXPECT_EQ(ReadSize(CreateSize({640, 480})), (SizeInt{640, 480}));
    const TransformationMatrix matrix{1.5, 2.5, 3.5, 4.5, 5.5, 6.5};
    EXPECT_EQ(ReadMatrix(CreateMatrix(matrix)), matrix);
    EXPECT_EQ(ReadMatrixProperty(CreateMatrix(matrix), "TransformationMatrix"), matrix);
}

// A coordinate whose Y property fails, for the errors of a callee.
class FailingCoordinate : public CComObjectRootBase, public IDispatchImpl<ICoordinateFloat> {
  public:
    using Interfaces = InterfaceMap<ICoordinateFloat>;
    HRESULT get_X(double* value) override { return *value = 0.5, S_OK; }
    HRESULT put_X(double) override { return S_OK; }
    HRESULT get_Y(double*) override { return E_NOTIMPL; }
    HRESULT put_Y(double) override { return E_NOTIMPL; }
};

// The failing class stands in for the coordinate class while creating; the half-set object is released
// (the leak checker of the sanitizer build would report it otherwise).
TEST_F(GeometryIoTest, ReadersAndCreatorsPassOnTheCalleesResult) {
    auto failing = Norvane::CComObjectEx<FailingCoordinate>::CreateInstance<ICoordinateFloat>();
    EXPECT_EQ(RefusalOf([&] { ReadCoordinate(failing); }), "HRESULT 80004001: Not implemented");
    RegisterClasses({{CLSID_CoordinateFloat, "CoordinateFloat", "NorvaneComTypes.CoordinateFloat",
                      ThreadingModel::Free, &ComCreator<FailingCoordinate>::CreateInstance<>}});
    const std::string created = RefusalOf([] { CreateCoordinate({0.5, 0.5}); });
    RegisterComTypesClasses();
    EXPECT_EQ(created, "HRESULT 80004001: Not implemented");
}

// (a ∘ b)(p) = a(b(p)).
TransformationMatrix Compose(const TransformationMatrix& a, const TransformationMatrix& b) {
    return {a.m0 * b.m0 + a.m1 * b.m3, a.m0 * b.m1 + a.m1 * b.m4, a.m0 * b.m2 + a.m1 * b.m5 + a.m2,
            a.m3 * b.m0 + a.m4 * b.m3, a.m3 * b.m1 + a.m4 * b.m4, a.m3 * b.m2 + a.m4 * b.m5 + a.m5};
}

TEST(InvertMatrix, GivesTheExactInverseOrRefusesAMatrixWithout) {
    const struct {
        TransformationMatrix m, inverse;
    } invertible[] = {
        {{}, {}},
        // det = 0·0 − 2·(−2) = 4: i0 = 0/4, i1 = −2/4, i2 = (3·2 − 1·0)/4, i3 = 2/4, i4 = 0/4, i5 = (−2·1 −
        // 0·3)/4
        {{0.0, 2.0, 1.0, -2.0, 0.0, 3.0}, {0.0, -0.5, 1.5, 0.5, 0.0, -0.5}},
        // det = 2·1 − 1·1 = 1, a shear with a negative translation
        {{2.0, 1.0, 3.0, 1.0, 1.0, -1.0}, {1.0, -1.0, -4.0, -1.0, 2.0, 5.0}},
    };
    for (const auto& c : invertible) {
        EXPECT_EQ(InvertMatrix(c.m), c.inverse);
        EXPECT_EQ(Compose(c.m, c.inverse), TransformationMatrix{});
        EXPECT_EQ(Compose(c.inverse, c.m), TransformationMatrix{});
    }
    const TransformationMatrix singular[] = {
        {1.0, 2.0, 5.0, 2.0, 4.0, 7.0},   // m0·m4 = m1·m3 = 4
        {0.0, 0.0, 1.0, 0.0, 0.0, 1.0},   // no linear part
        {kNaN, 0.0, 0.0, 0.0, 1.0, 0.0},  // the determinant is not a number
        {0.5, 0.0, 1e308, 0.0, 1.0, 0.0}, // the inverse shift −1e308/0.5 is beyond the largest double
    };
    for (const auto& m : singular)
        EXPECT_EQ(RefusalOf([&] { InvertMatrix(m); }), "overflow_error: matrix inverse does not exist")
            << m.m0;
}

// Relative values lie in 0..1 inclusive; rectangle corners must be in order (equal is fine); NaN never
// passes.
TEST_F(GeometryIoTest, RelativeChecksAreInclusiveAndRefuseNaN) {
    const struct {
        coordinate<double> value;
        bool inside;
    } coordinates[] = {{{0.0, 0.0}, true},
                       {{1.0, 1.0}, true},
                       {{1.0000001, 0.5}, false},
                       {{0.5, -1e-12}, false},
                       {{0.5, kNaN}, false}};
    for (const auto& c : coordinates) {
        auto object = CreateCoordinate(c.value);
        if (c.inside)
            EXPECT_EQ(ReadRelativeCoordinate(object, "Begin"), c.value);
        else
            EXPECT_EQ(RefusalOf([&] { ReadRelativeCoordinate(object, "Begin"); }),
                      "invalid_argument: Begin values not correct");
    }
    const struct {
        RectangleFloat value;
        bool inside;
    } rectangles[] = {{{0.0, 0.0, 1.0, 1.0}, true},  {{0.5, 0.2, 0.5, 0.8}, true},
                      {{0.2, 0.5, 0.8, 0.5}, true},  {{0.6, 0.2, 0.5, 0.8}, false},
                      {{0.2, 0.6, 0.8, 0.5}, false}, {{-0.1, 0.2, 0.5, 0.8}, false},
                      {{0.2, 0.2, 1.1, 0.8}, false}, {{0.2, 0.2, 0.5, kNaN}, false}};
    for (const auto& c : rectangles) {
        auto object = CreateRectangleFloat(c.value);
        if (c.inside)
            EXPECT_EQ(ReadRelativeRectangle(object), c.value);
        else
            EXPECT_EQ(RefusalOf([&] { ReadRelativeRectangle(object); }),
                      "invalid_argument: Rectangle values not correct");
    }
}

// The size and integer rectangle the library hands out hold a copy and store any value, in field order.
TEST(LibraryValueObjects, HoldACopyAndStoreAnyValue) {
    auto size = Common::CreateSizeInt({640, 480});
    std::int32_t width = 0, height = 0;
    ASSERT_EQ(size->get_Width(&width), S_OK);
    ASSERT_EQ(size->get_Height(&height), S_OK);
    EXPECT_EQ((SizeInt{width, height}), (SizeInt{640, 480}));
    ASSERT_EQ(size->put_Width(-7), S_OK);
    ASSERT_EQ(size->put_Height(9), S_OK);
    ASSERT_EQ(size->get_Width(&width), S_OK);
    ASSERT_EQ(size->get_Height(&height), S_OK);
    EXPECT_EQ((SizeInt{width, height}), (SizeInt{-7, 9}));
    EXPECT_EQ(size->get_Width(nullptr), E_POINTER);
    EXPECT_EQ(size->get_Height(nullptr), E_POINTER);

    auto rectangle = Common::CreateRectangleIntImpl({1, 2, 3, 4});
    EXPECT_EQ(ReadRectangleInt(rectangle), (RectangleInt{1, 2, 3, 4}));
    ASSERT_EQ(rectangle->put_Left(10), S_OK);
    ASSERT_EQ(rectangle->put_Top(20), S_OK);
    ASSERT_EQ(rectangle->put_Right(30), S_OK);
    ASSERT_EQ(rectangle->put_Bottom(40), S_OK);
    EXPECT_EQ(ReadRectangleInt(rectangle), (RectangleInt{10, 20, 30, 40}));
    EXPECT_EQ(rectangle->get_Left(nullptr), E_POINTER);
    EXPECT_EQ(rectangle->get_Bottom(nullptr), E_POINTER);
}

} // namespace
