// A host that publishes no error functions (a program built without them, an interpreter): the
// library inside the loaded module then keeps its own per-thread slot. Its own automation layer still
// reads what its methods leave there; only the host's slot stays empty.
#include "registered_server.h"

#include "platform/dispatch.h"
#include "platform/variant.h"

#include <beamweaver/identifiers.h>
#include <beamweaver/shapes.h>

namespace {

using Norvane::testing::CreateRegistered;
using Norvane::testing::TakeThreadError;

using PrivateServerTest = Norvane::testing::RegisteredServerTest;

TEST_F(PrivateServerTest, ThisProgramPublishesNoErrorFunctions) {
    EXPECT_EQ(::dlsym(RTLD_DEFAULT, "BeamweaverProcessErrorServices"), nullptr);
}

// A begin dwell of 1e-12 s lies below any resolution, so the render fails with "BeginDwellTime out of
// range. "; the module's dispatch code takes that from the module's slot into the exception record.
TEST_F(PrivateServerTest, AFailureByNameStillCarriesItsDescriptionOutOfTheModule) {
    Register();
    const auto line = CreateRegistered<IPatternLine>(CLSID_PatternLine);
    ASSERT_TRUE(line);
    ASSERT_EQ(line->put_BeginDwellTime(1e-12), S_OK);
    const auto dispatch = QueryAs<IDispatch>(line.Get());
    ASSERT_TRUE(dispatch);
    std::u16string name = u"Render";
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    ASSERT_EQ(dispatch->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    CComVariant result;
    EXCEPINFO exception{};
    EXPECT_EQ(dispatch->Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, &none, &result, &exception, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, E_INVALIDARG);
    EXPECT_EQ(BstrView(exception.bstrDescription), u"BeginDwellTime out of range. ");
    ClearExcepInfo(&exception);
}

TEST_F(PrivateServerTest, AFailureInTheModuleLeavesThisProgramsSlotEmptyAndUnloadsCleanly) {
    Register();
    {
        const auto line = CreateRegistered<IPatternLine>(CLSID_PatternLine);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->put_Begin(nullptr), E_INVALIDARG);
    }
    EXPECT_EQ(TakeThreadError().taken, S_FALSE);
    CoFreeUnusedLibraries();
    EXPECT_EQ(LoadedServerCount(), 0u);
}

} // namespace
