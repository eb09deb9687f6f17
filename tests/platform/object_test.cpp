// Objects and automation: creation failures, the class registry and class factories, calls by name and
// their conversions, error information and enumerators.
#include "test_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform_test {
namespace {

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

TEST(Creation, FailingConstructionLeavesNothingBehind) {
    const LONG start = ModuleLockCount();
    EXPECT_THROW(NewWidget<IClassFactory>(), ComError); // built, then refused for the unanswered interface
    EXPECT_EQ(CTestWidget::alive, 0);
    void* out = &out;
    EXPECT_EQ(ComCreator<CFailingFinalConstruct>::CreateInstance(nullptr, IID_ITestPlain, &out),
              E_OUTOFMEMORY);
    EXPECT_EQ(out, nullptr);
    // Held at one reference, so a FinalConstruct that hands itself around cannot destroy itself.
    EXPECT_EQ(CFailingFinalConstruct::referencesDuringFinalConstruct, 1u);
    EXPECT_EQ(CFailingFinalConstruct::alive, 0);
    EXPECT_EQ(CFailingFinalConstruct::finalReleases, 1);
    EXPECT_EQ(ModuleLockCount(), start);
}

TEST(ClassRegistry, ProgIdsMatchIgnoringCaseAndOnlyTheFirstVersionUntilUnregistered) {
    RegisterClasses({TestWidgetEntry()});
    const std::pair<const char16_t*, HRESULT> cases[] = {
        {u"platformtest.TESTWIDGET", S_OK},
        {u"PlatformTest.TestWidget.2", CO_E_CLASSSTRING},
        {u"PlatformTest", CO_E_CLASSSTRING},
        {u"", CO_E_CLASSSTRING},
    };
    for (const auto& [progId, expected] : cases) {
        CLSID clsid = GUID_NULL;
        EXPECT_EQ(CLSIDFromProgID(progId, &clsid), expected) << Utf16ToUtf8(progId);
        EXPECT_EQ(clsid, expected == S_OK ? CLSID_TestWidget : GUID_NULL);
    }
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_INVALIDARG);

    CComPtr<IUnknown> object;
    ASSERT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, IUnknown::iid,
                               reinterpret_cast<void**>(&object)),
              S_OK);
    UnregisterClasses({TestWidgetEntry()});
    void* out = &out;
    EXPECT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, IUnknown::iid, &out),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(CLSIDFromProgID(u"PlatformTest.TestWidget", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(RefCountOf(object), 1u); // objects created before unregistration live on
}

TEST(ClassFactory, OnlyLockServerAndLiveObjectsHoldTheModule) {
    const LONG start = ModuleLockCount();
    CComPtr<IClassFactory> factory;
    ASSERT_EQ(GetClassFactory(TestWidgetEntry(), IClassFactory::iid, reinterpret_cast<void**>(&factory)),
              S_OK);
    EXPECT_EQ(ModuleLockCount(), start); // so a module can keep one factory per class
    CComPtr<ITestWidget> widget;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ITestWidget, reinterpret_cast<void**>(&widget)), S_OK);
    widget.Release();
    const std::pair<int, LONG> locks[] = {{1, 1}, {1, 2}, {0, 1}, {0, 0}}; // lock, count held after it
    for (const auto& [lock, count] : locks) {
        ASSERT_EQ(factory->LockServer(lock), S_OK);
        EXPECT_EQ(ModuleLockCount(), start + count);
    }
    ClassEntry disabled = TestWidgetEntry();
    disabled.create = nullptr;
    void* out = &out;
    EXPECT_EQ(GetClassFactory(disabled, IClassFactory::iid, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
}

// A call names one member: argument names are refused, and so are identifiers no member has (they count
// from 1 over the chain: Width, Id, Small, Partner, Scale, Fail are 1 to 6).
TEST(Dispatch, NamedArgumentsAndUnknownIdentifiersAreRefused) {
    const auto widget = NewWidget<ITestWidget>();
    std::u16string fail = u"Fail", argument = u"factor";
    LPOLESTR names[] = {fail.data(), argument.data()};
    DISPID ids[2] = {};
    EXPECT_EQ(widget->GetIDsOfNames(GUID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(std::vector<DISPID>(ids, ids + 2), (std::vector<DISPID>{6, DISPID_UNKNOWN}));
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    for (DISPID unknown : {0, 7})
        EXPECT_EQ(
            widget->Invoke(unknown, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
}

// Conversions refuse values that would change on the way in; the stored value stays as it was and the
// failing argument is reported by its position in the call record (last argument at 0).
TEST(Dispatch, ConversionsRefuseOrAcceptAsTheTypesRequire) {
    const auto widget = NewWidget<ITestWidget>();
    CComVariant large;
    large.vt = VT_UI4;
    large.ulVal = 0x80000000u; // 2^31, one more than the largest int32
    CComPtr<ICreateErrorInfo> unrelated;
    ASSERT_EQ(CreateErrorInfo(&unrelated), S_OK);
    const auto other = NewWidget<IUnknown>();
    const CComVariant one(1.0), two(2), text(u"x");
    const WORD method = DISPATCH_METHOD, put = DISPATCH_PROPERTYPUT;
    const struct {
        const char* label;
        const char16_t* member;
        WORD flags;
        std::vector<CComVariant> args;
        HRESULT expected;
        UINT argumentError;
    } cases[] = {
        {"string for a double", u"Scale", method, {text, two}, DISP_E_TYPEMISMATCH, 1},
        {"an integer for a double", u"Scale", method, {two, two}, S_OK, 0},
        {"2.5 for an int32", u"Scale", method, {one, CComVariant(2.5)}, DISP_E_TYPEMISMATCH, 0},
        {"whole 3.0 for an int32", u"Scale", method, {one, CComVariant(3.0)}, S_OK, 0},
        {"unsigned 2^31 overflows int32", u"Scale", method, {one, large}, DISP_E_OVERFLOW, 0},
        {"32767 is the largest int16", u"Small", put, {CComVariant(32767)}, S_OK, 0},
        {"-32768 is the smallest int16", u"Small", put, {CComVariant(-32768)}, S_OK, 0},
        {"32768 overflows int16", u"Small", put, {CComVariant(32768)}, DISP_E_OVERFLOW, 0},
        {"-32769 overflows int16", u"Small", put, {CComVariant(-32769)}, DISP_E_OVERFLOW, 0},
        {"whole 1e10 overflows int16", u"Small", put, {CComVariant(1e10)}, DISP_E_OVERFLOW, 0},
        {"object with the interface", u"Partner", put, {CComVariant(other.Get())}, S_OK, 0},
        {"object without it", u"Partner", put, {CComVariant(unrelated.Get())}, DISP_E_TYPEMISMATCH, 0},
        {"read-only property", u"Id", put, {two}, DISP_E_MEMBERNOTFOUND, 1000},
        {"one argument for two", u"Scale", method, {one}, DISP_E_BADPARAMCOUNT, 1000},
        {"argument for a property get", u"Width", DISPATCH_PROPERTYGET, {one}, DISP_E_BADPARAMCOUNT, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(widget->put_Small(11), S_OK);
        UINT argumentError = 1000;
        CComVariant result;
        EXPECT_EQ(Call(widget, c.member, c.flags, c.args, &result, nullptr, &argumentError), c.expected);
        std::int16_t small = 0;
        ASSERT_EQ(widget->get_Small(&small), S_OK);
        if (FAILED(c.expected)) {
            EXPECT_EQ(std::pair(argumentError, small), std::pair(c.argumentError, std::int16_t{11}));
        }
    }
    CComVariant result;
    ASSERT_EQ(Call(widget, u"Scale", method, {CComVariant(1.5), CComVariant(4)}, &result), S_OK);
    EXPECT_EQ(result.dblVal, 6.0); // 1.5 * 4: the arguments arrive in declaration order
}

// With an exception record the call reports DISP_E_EXCEPTION and the record takes the method's error
// information over; without one the method's own result comes back and the information stays.
TEST(Dispatch, FailuresCarryTheMethodsErrorInformation) {
    const auto widget = NewWidget<ITestWidget>();
    SetErrorInfo(0, nullptr);
    EXCEPINFO exception{};
    EXPECT_EQ(Call(widget, u"Fail", DISPATCH_METHOD, {CComVariant(u"Width values not correct")}, nullptr,
                   &exception),
              DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, E_INVALIDARG);
    EXPECT_EQ(BstrView(exception.bstrDescription), u"Width values not correct");
    EXPECT_EQ(BstrView(exception.bstrSource), u"PlatformTest");
    ClearExcepInfo(&exception);
    EXPECT_FALSE(TakePublishedErrorInfo());
    EXPECT_EQ(Call(widget, u"Fail", DISPATCH_METHOD, {CComVariant(u"Pitch values not correct")}),
              E_INVALIDARG);
    EXPECT_EQ(TakePublishedErrorInfo().value().description, u"Pitch values not correct");
    EXPECT_FALSE(TakePublishedErrorInfo()) << "reading took it out of the slot";
}

// Fetches up to count elements and joins them as "a,b", so a whole chunk reads as one expectation.
std::pair<HRESULT, std::u16string> Next(IEnumVARIANT* enumerator, ULONG count) {
    std::vector<VARIANT> values(count);
    ULONG fetched = 1000;
    std::pair<HRESULT, std::u16string> result{enumerator->Next(count, values.data(), &fetched), u""};
    for (ULONG i = 0; i < fetched && i < count; ++i) {
        result.second += (i > 0 ? u"," : u"") + std::u16string(BstrView(values[i].bstrVal));
        VariantClear(&values[i]);
    }
    return result;
}

// The enumerator walks the container by index, so an element added after the end was reached is seen;
// a clone starts at the same position, moves on its own and keeps the owner alive.
TEST(EnumVariant, NextSkipResetAndCloneWalkTheCurrentContents) {
    using Fetch = std::pair<HRESULT, std::u16string>;
    std::vector<std::u16string> items = {u"a", u"b", u"c", u"d", u"e"};
    CComPtr<IEnumVARIANT> clone;
    {
        const auto enumerator = EnumeratorOf(items, NewWidget());
        EXPECT_EQ(Next(enumerator, 2), (Fetch{S_OK, u"a,b"}));
        ASSERT_EQ(enumerator->Clone(&clone), S_OK);
        EXPECT_EQ(Next(enumerator, 4), (Fetch{S_FALSE, u"c,d,e"})); // three left of four asked
        EXPECT_EQ(Next(enumerator, 2), (Fetch{S_FALSE, u""}));
        EXPECT_EQ(Next(enumerator, 0), (Fetch{S_OK, u""})); // nothing asked, all of it fetched
        ASSERT_EQ(enumerator->Reset(), S_OK);
        EXPECT_EQ(enumerator->Skip(3), S_OK);
        EXPECT_EQ(Next(enumerator, 1), (Fetch{S_OK, u"d"}));
        EXPECT_EQ(enumerator->Skip(2), S_FALSE); // one left of two asked
        EXPECT_EQ(enumerator->Skip(0), S_OK);
        items.push_back(u"f");
        EXPECT_EQ(Next(enumerator, 3), (Fetch{S_FALSE, u"f"}));
        EXPECT_EQ(enumerator->Clone(nullptr), E_POINTER);
    }
    EXPECT_EQ(CTestWidget::alive, 1);
    EXPECT_EQ(Next(clone, 5), (Fetch{S_FALSE, u"c,d,e,f"}));
    clone.Release();
    EXPECT_EQ(CTestWidget::alive, 0);
}

// Refused calls do not move the position. A copy that fails hands out nothing: the values copied before it
// are released (the address sanitizer reports them otherwise) and the position stays, so it can be skipped.
TEST(EnumVariant, RefusedAndFailedFetchesHandOutNothingAndKeepThePosition) {
    const std::vector<std::u16string> items = {u"a", u"b", u"", u"d"};
    const auto enumerator = EnumeratorOf(items);
    CComVariant one;
    EXPECT_EQ(enumerator->Next(1, &one, nullptr), S_OK); // the fetched count may be omitted for one element
    VARIANT two[2];
    EXPECT_EQ(enumerator->Next(2, two, nullptr), E_POINTER);
    ULONG fetched = 0;
    EXPECT_EQ(enumerator->Next(1, nullptr, &fetched), E_POINTER);
    EXPECT_EQ(Next(enumerator, 3).first, E_INVALIDARG);
    EXPECT_EQ(Next(enumerator, 1).second, u"b");
    ASSERT_EQ(enumerator->Skip(1), S_OK);
    EXPECT_EQ(Next(enumerator, 1).second, u"d");
}

} // namespace
} // namespace platform_test
