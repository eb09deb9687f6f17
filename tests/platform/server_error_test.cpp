// Error information across the module boundary: a method that fails inside the loaded library leaves
// its description in this program's per-thread slot, and the error object it leaves there is this
// program's own, so it outlives the module.
#include "registered_server.h"

#include <beamweaver/exclusion.h>
#include <beamweaver/identifiers.h>
#include <beamweaver/pattern.h>
#include <beamweaver/shapes.h>

#include <functional>

namespace {

using Norvane::testing::CreateRegistered;
using Norvane::testing::TakeThreadError;
using Norvane::testing::ThreadError;

using ServerErrorTest = Norvane::testing::RegisteredServerTest;

struct FailingCall {
    const char* name;
    CLSID clsid;
    std::function<HRESULT(IUnknown*)> call;
    IID iid; // the interface the error information names
    std::u16string description;
};

HRESULT PutNullBegin(IUnknown* object) {
    return QueryAs<IPatternLine>(object)->put_Begin(nullptr);
}

HRESULT CopyToNull(IUnknown* object) {
    return QueryAs<ICloneablePattern>(object)->CopyTo(nullptr);
}

HRESULT AddNullShape(IUnknown* object) {
    return QueryAs<IExclusionZone>(object)->AddShape(nullptr);
}

// A begin dwell of 1e-12 s lies below any resolution (never finer than the dwell unit, 2.5e-8 s by
// default), while the end dwell of 1e-6 s stays playable: only the begin dwell is reported. Render
// hands over to RenderWithExclusion, so the failure names the exclusion-aware interface.
HRESULT RenderWithUnplayableBeginDwell(IUnknown* object) {
    const auto line = QueryAs<IPatternLine>(object);
    EXPECT_EQ(line->put_BeginDwellTime(1e-12), S_OK);
    CComPtr<IScanDefinition> definition;
    return line->Render(&definition);
}

class FailingCallTest : public ServerErrorTest, public ::testing::WithParamInterface<FailingCall> {};

TEST_P(FailingCallTest, LeavesItsDescriptionAndInterfaceForThisProgramToRead) {
    Register();
    const FailingCall& c = GetParam();
    CComPtr<IUnknown> object = CreateRegistered<IUnknown>(c.clsid);
    ASSERT_TRUE(object);
    EXPECT_EQ(c.call(object.Get()), E_INVALIDARG);
    const ThreadError error = TakeThreadError();
    ASSERT_EQ(error.taken, S_OK);
    EXPECT_EQ(error.guid, c.iid);
    EXPECT_EQ(error.source, u"");
    EXPECT_EQ(error.description, c.description);
}

INSTANTIATE_TEST_SUITE_P(
    Module, FailingCallTest,
    ::testing::Values(FailingCall{"NullBegin", CLSID_PatternLine, PutNullBegin, IID_IPatternLine,
                                  u"Begin object is null"},
                      FailingCall{"CopyToNull", CLSID_PatternLine, CopyToNull, IID_ICloneablePattern,
                                  u"pIPattern object is null"},
                      FailingCall{"NullShape", CLSID_ExclusionZone, AddNullShape, IID_IExclusionZone,
                                  u"Shape object is null"},
                      FailingCall{"UnplayableDwell", CLSID_PatternLine, RenderWithUnplayableBeginDwell,
                                  IID_IExclusionAwarePattern, u"BeginDwellTime out of range. "}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ServerErrorTest, ThisProgramPublishesItsErrorFunctions) {
    EXPECT_NE(::dlsym(RTLD_DEFAULT, "BeamweaverProcessErrorServices"), nullptr);
}

// Every method of the library starts by emptying the slot, so the slot it empties must be this
// program's: an earlier description would otherwise be read as the reason of a later failure.
TEST_F(ServerErrorTest, ACallThatSucceedsInTheModuleLeavesNoEarlierDescription) {
    Register();
    const auto line = CreateRegistered<IPatternLine>(CLSID_PatternLine);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->put_Begin(nullptr), E_INVALIDARG);
    EXPECT_EQ(line->put_Pitch(0.5), S_OK);
    EXPECT_EQ(TakeThreadError().taken, S_FALSE);
}

// The error object is read after the module is gone from the process: its code must be this
// program's (under the address sanitizer a call into the unmapped module would fault).
TEST_F(ServerErrorTest, TheDescriptionIsReadableAfterTheModuleIsUnloaded) {
    Register();
    {
        const auto line = CreateRegistered<IPatternLine>(CLSID_PatternLine);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->put_End(nullptr), E_INVALIDARG);
    }
    CoFreeUnusedLibraries();
    ASSERT_EQ(LoadedServerCount(), 0u);
    EXPECT_EQ(::dlopen(BW_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr);
    const ThreadError error = TakeThreadError();
    ASSERT_EQ(error.taken, S_OK);
    EXPECT_EQ(error.guid, IID_IPatternLine);
    EXPECT_EQ(error.description, u"End object is null");
}

} // namespace
