// The geometry value objects hold any value unchecked; each is the default class of its interface, and a
// new matrix is the identity.
#include "comtypes/comtypes_registration.h"

#include "platform/dispatch_impl.h"

#include <beamweaver/comtypes.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class ComTypesTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterComTypesClasses(); }
    template <class I> static CComPtr<I> Create(REFCLSID clsid) {
        CComPtr<I> object;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, I::iid, reinterpret_cast<void**>(&object)),
                  S_OK);
        return object;
    }
};

TEST_F(ComTypesTest, EachClassIsTheDefaultClassOfItsInterfaceAfterRegisteringTwice) {
    RegisterComTypesClasses();
    const std::pair<IID, CLSID> defaults[] = {
        {IID_ICoordinateFloat, CLSID_CoordinateFloat},
        {IID_IRectangleFloat, CLSID_RectangleFloat},
        {IID_IRectangleInt, CLSID_RectangleInt},
        {IID_IRangeInt, CLSID_RangeInt},
        {IID_ISize2DInt, CLSID_Size2DInt},
        {IID_ITransformationMatrix2D, CLSID_TransformationMatrix2D},
    };
    for (const auto& [iid, clsid] : defaults) {
        ASSERT_NE(FindDefaultClass(iid), nullptr) << GuidToString(iid);
        EXPECT_EQ(FindDefaultClass(iid)->clsid, clsid);
        CComPtr<IUnknown> object;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, iid, reinterpret_cast<void**>(&object)), S_OK);
    }
}

TEST_F(ComTypesTest, ANewMatrixIsTheIdentity) {
    auto matrix = Create<ITransformationMatrix2D>(CLSID_TransformationMatrix2D);
    using M = ITransformationMatrix2D;
    std::vector<double> m;
    for (auto get : {&M::get_M0, &M::get_M1, &M::get_M2, &M::get_M3, &M::get_M4, &M::get_M5}) {
        double value = -1.0;
        ASSERT_EQ((matrix->*get)(&value), S_OK);
        m.push_back(value);
    }
    EXPECT_EQ(m, (std::vector<double>{1, 0, 0, 0, 1, 0}));
}

TEST_F(ComTypesTest, UnregisteredClassesCannotBeCreated) {
    UnregisterClasses(ComTypesClassEntries());
    void* object = &object;
    const HRESULT hr = CoCreateInstance(CLSID_RangeInt, nullptr, CLSCTX_ALL, IID_IRangeInt, &object);
    RegisterComTypesClasses();
    EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
}

} // namespace
