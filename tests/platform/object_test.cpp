// Objects: the interface map, reference and module counts, creation and its failures, aggregation, the
// class registry and class factories.
#include "test_objects.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace platform_test {
namespace {

inline constexpr CLSID CLSID_Unregistered = MakeGuid("5A0C1E34-7B2D-4F11-9C3A-1B2C3D4E5F11");
inline constexpr IID IID_ITestOuter = MakeGuid("5A0C1E34-7B2D-4F11-9C3A-1B2C3D4E5F20");
#define ITestOuter_MEMBERS(X) X(METHOD, Touch, ())
BW_INTERFACE(ITestOuter, IUnknown, ITestOuter_MEMBERS);

void* Query(IUnknown* object, REFIID riid) {
    void* out = &out;
    if (object->QueryInterface(riid, &out) == S_OK)
        static_cast<IUnknown*>(out)->Release();
    return out;
}

// Every identifier the widget answers: the listed interfaces with their whole base chains.
const IID kWidgetAnswers[] = {IUnknown::iid,   IDispatch::iid, IID_ITestShape,
                              IID_ITestWidget, IID_ITestPlain, ISupportErrorInfo::iid};

TEST(QueryInterface, EveryAnswerIsReachableFromEveryOtherAndLeadsToOneIdentity) {
    const auto identity = NewWidget();
    for (const IID& asked : kWidgetAnswers) {
        SCOPED_TRACE(GuidToString(asked));
        auto* answered = static_cast<IUnknown*>(Query(identity, asked));
        ASSERT_NE(answered, nullptr);
        EXPECT_EQ(Query(answered, IUnknown::iid), identity.Get());
        for (const IID& other : kWidgetAnswers) {
            EXPECT_NE(Query(answered, other), nullptr);
            EXPECT_EQ(Query(answered, other), Query(identity, other));
        }
    }
    for (const IID& refused : {IID_ITestUnlisted, IClassFactory::iid})
        EXPECT_EQ(Query(identity, refused), nullptr); // refused with the out pointer emptied
    EXPECT_EQ(identity->QueryInterface(IID_ITestWidget, nullptr), E_POINTER);
    EXPECT_EQ(RefCountOf(identity), 1u);
}

TEST(ReferenceCount, InterfacesShareOneCountAndTheLastReleaseDestroysOnce) {
    const LONG start = ModuleLockCount();
    const int destroyed = CTestWidget::destroyed;
    IUnknown* widget = NewWidget().Detach();
    EXPECT_EQ(ModuleLockCount(), start + 1);
    const auto second = NewWidget();
    EXPECT_EQ(ModuleLockCount(), start + 2);
    EXPECT_EQ(widget->AddRef(), 2u);
    ITestPlain* plain = nullptr;
    ASSERT_EQ(widget->QueryInterface(IID_ITestPlain, reinterpret_cast<void**>(&plain)), S_OK);
    EXPECT_EQ(plain->AddRef(), 4u);
    EXPECT_EQ(plain->Release(), 3u);
    EXPECT_EQ(plain->Release(), 2u);
    EXPECT_EQ(widget->Release(), 1u);
    EXPECT_EQ(CTestWidget::destroyed, destroyed);
    EXPECT_EQ(widget->Release(), 0u);
    EXPECT_EQ(CTestWidget::destroyed, destroyed + 1);
    EXPECT_EQ(ModuleLockCount(), start + 1);
}

TEST(InternalCreation, PassesConstructorArgumentsAndAnUnansweredInterfaceThrowsLeavingNothing) {
    const auto widget = NewWidget<ITestShape>(7, u"Seven");
    std::int32_t id = 0;
    CComBSTR name;
    ASSERT_EQ(widget->get_Id(&id), S_OK);
    ASSERT_EQ(widget->get_Name(&name), S_OK);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(name.View(), u"Seven");
    EXPECT_EQ(RefCountOf(widget), 1u);

    const LONG start = ModuleLockCount();
    const int alive = CTestWidget::alive;
    try {
        NewWidget<ITestUnlisted>();
        ADD_FAILURE() << "creation through an unlisted interface succeeded";
    } catch (const ComError& e) {
        EXPECT_EQ(e.Error(), E_NOINTERFACE);
    }
    EXPECT_EQ(CTestWidget::alive, alive);
    EXPECT_EQ(ModuleLockCount(), start);
    EXPECT_EQ(ComCreator<CTestWidget>::CreateInstance(nullptr, IID_ITestWidget, nullptr), E_POINTER);
}

// A constructor that throws after its members have allocated: the members are destroyed, the memory is
// freed (a leak fails the address-sanitizer run) and the module was never counted.
class CThrowingConstructor : public CComObjectRootBase,
                             public ITestPlain,
                             public InstanceCounter<CThrowingConstructor> {
  public:
    using Interfaces = InterfaceMap<ITestPlain>;
    explicit CThrowingConstructor(bool fail) : buffer_(1000, 'x') {
        if (fail)
            throw std::invalid_argument("Rectangle values not correct");
    }
    HRESULT Ping(std::int32_t* value) override {
        *value = static_cast<std::int32_t>(buffer_.size());
        return S_OK;
    }

  private:
    std::string buffer_;
};

// FinalConstruct runs on the counted object; its failure destroys the object, with FinalRelease.
class CFailingFinalConstruct : public CComObjectRootBase,
                               public ITestPlain,
                               public InstanceCounter<CFailingFinalConstruct> {
  public:
    using Interfaces = InterfaceMap<ITestPlain>;
    HRESULT FinalConstruct() {
        referencesDuringFinalConstruct = RefCountOf(static_cast<ITestPlain*>(this));
        return E_OUTOFMEMORY;
    }
    void FinalRelease() { ++finalReleases; }
    HRESULT Ping(std::int32_t*) override { return E_NOTIMPL; }
    inline static ULONG referencesDuringFinalConstruct = 0;
    inline static int finalReleases = 0;
};

TEST(InternalCreation, FailingConstructionLeavesNothingBehind) {
    const LONG start = ModuleLockCount();
    EXPECT_THROW(Norvane::CComObjectEx<CThrowingConstructor>::CreateInstance<ITestPlain>(true),
                 std::invalid_argument);
    EXPECT_EQ(CThrowingConstructor::alive, 0);
    EXPECT_EQ(ModuleLockCount(), start);
    std::int32_t size = 0;
    ASSERT_EQ(Norvane::CComObjectEx<CThrowingConstructor>::CreateInstance<ITestPlain>(false)->Ping(&size),
              S_OK);
    EXPECT_EQ(size, 1000);

    const int destroyed = CFailingFinalConstruct::destroyed;
    const int finalReleases = CFailingFinalConstruct::finalReleases;
    void* out = &out;
    EXPECT_EQ(ComCreator<CFailingFinalConstruct>::CreateInstance(nullptr, IID_ITestPlain, &out),
              E_OUTOFMEMORY);
    EXPECT_EQ(out, nullptr);
    // Held at one reference, so a FinalConstruct that hands itself around cannot destroy itself.
    EXPECT_EQ(CFailingFinalConstruct::referencesDuringFinalConstruct, 1u);
    EXPECT_EQ(CFailingFinalConstruct::destroyed, destroyed + 1);
    EXPECT_EQ(CFailingFinalConstruct::finalReleases, finalReleases + 1);
    EXPECT_THROW(Norvane::CComObjectEx<CFailingFinalConstruct>::CreateInstance<ITestPlain>(), ComError);
    EXPECT_EQ(CFailingFinalConstruct::alive, 0);
    EXPECT_EQ(ModuleLockCount(), start);
}

// An outer object written by hand, as a client of the platform would: it answers ITestOuter itself and
// hands every other query to the inner object it aggregates.
class COuter final : public ITestOuter {
  public:
    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (riid == IUnknown::iid || riid == IID_ITestOuter) {
            *out = static_cast<ITestOuter*>(this);
            AddRef();
            return S_OK;
        }
        return inner ? inner->QueryInterface(riid, out) : (*out = nullptr, E_NOINTERFACE);
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; } // lives on the test's stack
    HRESULT Touch() override { return S_OK; }
    HRESULT Aggregate(REFIID riid) { return CreateTestWidget(this, riid, reinterpret_cast<void**>(&inner)); }

    ULONG refs = 1;
    CComPtr<IUnknown> inner;
};

TEST(Aggregation, OnlyIUnknownIsGivenToAnOuterObjectAndNothingIsBuiltOtherwise) {
    const LONG start = ModuleLockCount();
    const int alive = CTestWidget::alive;
    COuter outer;
    for (const IID& riid : {IID_ITestWidget, IDispatch::iid, IID_ITestPlain, IID_ITestUnlisted}) {
        void* out = &out;
        EXPECT_EQ(CreateTestWidget(&outer, riid, &out), CLASS_E_NOAGGREGATION);
        EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(CTestWidget::alive, alive);
    EXPECT_EQ(ModuleLockCount(), start);
    ASSERT_EQ(outer.Aggregate(IUnknown::iid), S_OK);
    EXPECT_EQ(CTestWidget::alive, alive + 1);
    EXPECT_EQ(ModuleLockCount(), start + 1);
    EXPECT_EQ(outer.refs, 1u); // creating the inner object leaves the outer count alone
    outer.inner.Release();
    EXPECT_EQ(CTestWidget::alive, alive);
    EXPECT_EQ(ModuleLockCount(), start);
}

TEST(Aggregation, InnerInterfacesDelegateIdentityAndCountsWhileTheInnerUnknownAnswersForItself) {
    COuter outer;
    ASSERT_EQ(outer.Aggregate(IUnknown::iid), S_OK);
    IUnknown* inner = outer.inner;
    EXPECT_NE(inner, static_cast<IUnknown*>(&outer));
    {
        CComPtr<ITestWidget> widget = QueryAs<ITestWidget>(static_cast<ITestOuter*>(&outer));
        ASSERT_TRUE(widget);
        EXPECT_EQ(outer.refs, 2u);
        EXPECT_EQ(widget->AddRef(), 3u);
        EXPECT_EQ(widget->Release(), 2u);
        EXPECT_EQ(RefCountOf(inner), 1u); // the inner object's own count is untouched
        // Asked through an inner interface, IUnknown is the outer identity and the outer's own interface
        // answers: the aggregate is one object.
        EXPECT_EQ(Query(widget, IUnknown::iid), static_cast<IUnknown*>(&outer));
        EXPECT_NE(Query(widget, IID_ITestOuter), nullptr);
        EXPECT_EQ(Query(widget, IID_ITestPlain), Query(&outer, IID_ITestPlain));
        EXPECT_EQ(Query(widget, IID_ITestUnlisted), nullptr);
        CComVariant result;
        ASSERT_EQ(Call(widget, u"Scale", DISPATCH_METHOD, {CComVariant(2.0), CComVariant(3)}, &result), S_OK);
        EXPECT_EQ(result.dblVal, 6.0); // 2.0 * 3
        // The non-delegating unknown answers for the inner object only, and holds it alone.
        EXPECT_EQ(Query(inner, IUnknown::iid), inner);
        EXPECT_EQ(Query(inner, IID_ITestOuter), nullptr);
        CComPtr<ITestPlain> plain = QueryAs<ITestPlain>(inner);
        EXPECT_EQ(outer.refs, 3u);
        EXPECT_EQ(RefCountOf(inner), 1u);
    }
    EXPECT_EQ(outer.refs, 1u);
    const int destroyed = CTestWidget::destroyed;
    outer.inner.Release();
    EXPECT_EQ(CTestWidget::destroyed, destroyed + 1);
}

class ClassRegistryTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterClasses({TestWidgetEntry()}); }
};

TEST_F(ClassRegistryTest, CreatesRegisteredClassesOnlyThroughAnsweredInterfaces) {
    const LONG start = ModuleLockCount();
    CComPtr<ITestShape> shape;
    ASSERT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, IID_ITestShape,
                               reinterpret_cast<void**>(&shape)),
              S_OK);
    EXPECT_EQ(RefCountOf(shape), 1u);
    EXPECT_EQ(ModuleLockCount(), start + 1);
    const struct {
        CLSID clsid;
        IUnknown* outer;
        IID iid;
        HRESULT expected;
    } refusals[] = {
        {CLSID_Unregistered, nullptr, IUnknown::iid, REGDB_E_CLASSNOTREG},
        {CLSID_TestWidget, nullptr, IID_ITestUnlisted, E_NOINTERFACE},
        {CLSID_TestWidget, shape, IID_ITestWidget, CLASS_E_NOAGGREGATION},
    };
    for (const auto& r : refusals) {
        void* out = &out;
        EXPECT_EQ(CoCreateInstance(r.clsid, r.outer, CLSCTX_ALL, r.iid, &out), r.expected);
        EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, IUnknown::iid, nullptr), E_POINTER);
    shape.Release();
    EXPECT_EQ(ModuleLockCount(), start);
}

TEST_F(ClassRegistryTest, ProgIdNameAndInterfaceLeadToTheEntryUntilItIsUnregistered) {
    const struct {
        const char16_t* progId;
        HRESULT expected;
    } cases[] = {
        {u"PlatformTest.TestWidget", S_OK},  {u"PlatformTest.TestWidget.1", S_OK},
        {u"platformtest.TESTWIDGET", S_OK},  {u"PlatformTest.TestWidget.2", CO_E_CLASSSTRING},
        {u"PlatformTest", CO_E_CLASSSTRING}, {u"", CO_E_CLASSSTRING},
    };
    for (const auto& c : cases) {
        CLSID clsid = GUID_NULL;
        EXPECT_EQ(CLSIDFromProgID(c.progId, &clsid), c.expected) << Utf16ToUtf8(c.progId);
        EXPECT_EQ(clsid, c.expected == S_OK ? CLSID_TestWidget : GUID_NULL);
    }
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_INVALIDARG);
    EXPECT_EQ(CLSIDFromProgID(u"PlatformTest.TestWidget", nullptr), E_INVALIDARG);
    const ClassEntry* entry = FindClass(CLSID_TestWidget);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->progId, "PlatformTest.TestWidget");
    EXPECT_EQ(entry->threading, ThreadingModel::Free);
    EXPECT_EQ(FindClassByName("TestWidget"), entry);
    RegisterDefaultClass(IID_ITestShape, CLSID_TestWidget);
    EXPECT_EQ(FindDefaultClass(IID_ITestShape), entry);
    EXPECT_EQ(FindDefaultClass(IID_ITestUnlisted), nullptr);

    ClassEntry temporary{CLSID_Unregistered, "Temporary", "PlatformTest.Temporary", ThreadingModel::Free,
                         &CreateTestWidget};
    RegisterClasses({temporary});
    CComPtr<IUnknown> object;
    ASSERT_EQ(CoCreateInstance(temporary.clsid, nullptr, CLSCTX_ALL, IUnknown::iid,
                               reinterpret_cast<void**>(&object)),
              S_OK);
    UnregisterClasses({temporary});
    void* out = &out;
    EXPECT_EQ(CoCreateInstance(temporary.clsid, nullptr, CLSCTX_ALL, IUnknown::iid, &out),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(CLSIDFromProgID(u"PlatformTest.Temporary", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(FindClass(temporary.clsid), nullptr);
    EXPECT_EQ(RefCountOf(object), 1u); // objects created before unregistration live on
}

TEST_F(ClassRegistryTest, FactoryCreatesInstancesAndOnlyLockServerHoldsTheModule) {
    const LONG start = ModuleLockCount();
    CComPtr<IClassFactory> factory;
    ASSERT_EQ(GetClassFactory(TestWidgetEntry(), IClassFactory::iid, reinterpret_cast<void**>(&factory)),
              S_OK);
    EXPECT_EQ(ModuleLockCount(), start); // so a module can keep one factory per class
    EXPECT_EQ(Query(factory, ITestWidget::iid), nullptr);
    CComPtr<ITestWidget> widget;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ITestWidget, reinterpret_cast<void**>(&widget)), S_OK);
    EXPECT_EQ(ModuleLockCount(), start + 1);
    void* out = &out;
    EXPECT_EQ(factory->CreateInstance(widget, IID_ITestWidget, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    widget.Release();
    const std::pair<int, LONG> locks[] = {{1, 1}, {1, 2}, {0, 1}, {0, 0}}; // lock, count held after it
    for (const auto& [lock, count] : locks) {
        ASSERT_EQ(factory->LockServer(lock), S_OK);
        EXPECT_EQ(ModuleLockCount(), start + count);
    }

    ClassEntry disabled = TestWidgetEntry();
    disabled.create = nullptr;
    const struct {
        ClassEntry entry;
        IID iid;
        HRESULT expected;
    } refusals[] = {{TestWidgetEntry(), IID_ITestWidget, E_NOINTERFACE},
                    {disabled, IClassFactory::iid, CLASS_E_CLASSNOTAVAILABLE}};
    for (const auto& r : refusals) {
        out = &out;
        EXPECT_EQ(GetClassFactory(r.entry, r.iid, &out), r.expected);
        EXPECT_EQ(out, nullptr);
    }
}

} // namespace
} // namespace platform_test
