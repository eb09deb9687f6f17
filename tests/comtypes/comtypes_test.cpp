// A new matrix is the identity, so that a client who sets only some of its fields transforms nothing else.
#include "comtypes/comtypes_registration.h"

#include "platform/dispatch_impl.h"

#include <beamweaver/comtypes.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ComTypesTest, ANewMatrixIsTheIdentity) {
    RegisterComTypesClasses();
    CComPtr<ITransformationMatrix2D> matrix;
    ASSERT_EQ(CoCreateInstance(CLSID_TransformationMatrix2D, nullptr, CLSCTX_ALL, IID_ITransformationMatrix2D,
                               reinterpret_cast<void**>(&matrix)),
              S_OK);
    using M = ITransformationMatrix2D;
    std::vector<double> m;
    for (auto get : {&M::get_M0, &M::get_M1, &M::get_M2, &M::get_M3, &M::get_M4, &M::get_M5}) {
        double value = -1.0;
        ASSERT_EQ((matrix->*get)(&value), S_OK);
        m.push_back(value);
    }
    EXPECT_EQ(m, (std::vector<double>{1, 0, 0, 0, 1, 0}));
}

} // namespace
