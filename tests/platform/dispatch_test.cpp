// Automation by name and its conversions, type information, error information and enumerators.
#include "test_objects.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform_test {
namespace {

// Each test gets its own widget whose Id 5 and Name "Five" are read back by name below, and an
// error slot emptied in SetUp.
class DispatchTest : public ::testing::Test {
  protected:
    // Emptying this thread's error slot first keeps a description left by an earlier test from
    // showing up in TakeDescription or GetErrorInfo here.
    void SetUp() override { SetErrorInfo(0, nullptr); }
    CComPtr<ITestWidget> widget_ = NewWidget<ITestWidget>(5, u"Five");
};

// Identifiers count from 1 over the chain, root interface first, in declaration order: ITestShape's Width,
// Name, Id, then ITestWidget's Small, Count, Partner, Scale, Fail. A second object gives the same ones.
TEST_F(DispatchTest, NamesMapToStableIdentifiersIgnoringCaseAndUnknownNamesAreRefused) {
    const struct {
        std::u16string name;
        DISPID id;
    } cases[] = {
        {u"Width", 1},
        {u"WIDTH", 1},
        {u"Name", 2},
        {u"Id", 3},
        {u"Small", 4},
        {u"sMALL", 4},
        {u"Count", 5},
        {u"Partner", 6},
        {u"Scale", 7},
        {u"fail", 8},
        {u"Height", DISPID_UNKNOWN},
    };
    // A second, default-made widget must map the same names to the same identifiers, so they
    // belong to the interface chain and not to one object.
    const auto other = NewWidget<ITestWidget>();
    // The loop takes each case by value, so c.name.data() yields the non-const pointer that the
    // LPOLESTR array needs.
    for (auto c : cases) {
        for (ITestWidget* object : {widget_.Get(), other.Get()}) {
            LPOLESTR names[] = {c.name.data()};
            DISPID id = 0;
            // id starts at 0, so the check below shows that an unknown name writes DISPID_UNKNOWN
            // rather than leaving the slot alone.
            EXPECT_EQ(object->GetIDsOfNames(GUID_NULL, names, 1, 0, &id),
                      c.id == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK);
            EXPECT_EQ(id, c.id) << Utf16ToUtf8(c.name);
        }
    }
    std::u16string method = u"Scale", argument = u"factor"; // named arguments are not supported
    LPOLESTR names[] = {method.data(), argument.data()};
    DISPID ids[2] = {0, 0};
    // The member name still resolves (Scale gives 7), the argument name gets DISPID_UNKNOWN, and
    // the call as a whole reports DISP_E_UNKNOWNNAME.
    EXPECT_EQ(widget_->GetIDsOfNames(GUID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // 0 lies below the first identifier, 9 is one past Fail (8), and 99 is far off; each gets
    // DISP_E_MEMBERNOTFOUND, not a name error.
    for (DISPID unknown : {0, 9, 99})
        EXPECT_EQ(
            widget_->Invoke(unknown, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
}

TEST_F(DispatchTest, PropertiesAndMethodsCarryTheirValuesBothWays) {
    // The width is set through the interface and read by name, so both paths reach the same stored
    // value.
    ASSERT_EQ(widget_->put_Width(2.5), S_OK);
    CComVariant width, name, id, result;
    ASSERT_EQ(Call(widget_, u"Width", DISPATCH_PROPERTYGET, {}, &width), S_OK);
    ASSERT_EQ(Call(widget_, u"Name", DISPATCH_PROPERTYGET, {}, &name), S_OK);
    ASSERT_EQ(Call(widget_, u"Id", DISPATCH_PROPERTYGET, {}, &id), S_OK);
    EXPECT_EQ(width.vt, VT_R8);
    EXPECT_EQ(width.dblVal, 2.5);
    ASSERT_EQ(name.vt, VT_BSTR);
    EXPECT_EQ(BstrView(name.bstrVal), u"Five");
    EXPECT_EQ(id.vt, VT_I4);
    EXPECT_EQ(id.lVal, 5);
    // The arguments are listed as Scale declares them: the double 1.5 first, then the int32 4.
    ASSERT_EQ(Call(widget_, u"Scale", DISPATCH_METHOD, {CComVariant(1.5), CComVariant(4)}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_R8);
    EXPECT_EQ(result.dblVal, 6.0); // 1.5 * 4

    ASSERT_EQ(Call(widget_, u"Width", DISPATCH_PROPERTYPUT, {CComVariant(3)}),
              S_OK); // an integer is a double
    ASSERT_EQ(Call(widget_, u"Name", DISPATCH_PROPERTYPUT, {CComVariant(u"Circle")}), S_OK);
    // The widget becomes its own partner, passed as a plain IUnknown; the put must query it for
    // ITestPlain.
    ASSERT_EQ(
        Call(widget_, u"Partner", DISPATCH_PROPERTYPUT, {CComVariant(static_cast<IUnknown*>(widget_.Get()))}),
        S_OK);
    double stored = 0.0;
    CComBSTR storedName;
    CComPtr<ITestPlain> partner;
    ASSERT_EQ(widget_->get_Width(&stored), S_OK);
    ASSERT_EQ(widget_->get_Name(&storedName), S_OK);
    ASSERT_EQ(widget_->get_Partner(&partner), S_OK);
    EXPECT_EQ(stored, 3.0);
    EXPECT_EQ(storedName.View(), u"Circle");
    // The stored partner is compared with the widget's ITestPlain pointer, which need not equal
    // its ITestWidget pointer.
    EXPECT_EQ(partner.Get(), QueryAs<ITestPlain>(widget_.Get()).Get());
    ASSERT_EQ(widget_->put_Partner(nullptr), S_OK); // breaks the reference cycle
    EXPECT_EQ(Call(widget_, u"Id", DISPATCH_PROPERTYPUT, {CComVariant(9)}),
              DISP_E_MEMBERNOTFOUND); // read-only
}

// Conversions refuse values that would change on the way in; the stored value stays as it was and the
// failing argument is reported by its position in the call record (last argument at 0).
TEST_F(DispatchTest, ConversionsRefuseOrAcceptAsTheTypesRequire) {
    // 0x80000000 fits a VT_UI4 but not Count's int32, so this case exercises the
    // unsigned-to-signed range check.
    CComVariant large;
    large.vt = VT_UI4;
    large.ulVal = 0x80000000u; // 2^31, one more than the largest int32
    // An error-information object serves as a real COM object that does not answer ITestPlain.
    CComPtr<ICreateErrorInfo> unrelated;
    ASSERT_EQ(CreateErrorInfo(&unrelated), S_OK);
    const CComVariant one(1.0), two(2), text(u"x");
    const struct {
        const char* label;
        const char16_t* member;
        WORD flags;
        std::vector<CComVariant> args;
        HRESULT expected;
        UINT argumentError;
    } cases[] = {
        {"string for a double", u"Scale", DISPATCH_METHOD, {text, two}, DISP_E_TYPEMISMATCH, 1},
        {"boolean for a double", u"Scale", DISPATCH_METHOD, {CComVariant(true), two}, DISP_E_TYPEMISMATCH, 1},
        {"string for an int32", u"Scale", DISPATCH_METHOD, {one, text}, DISP_E_TYPEMISMATCH, 0},
        {"2.5 for an int32", u"Scale", DISPATCH_METHOD, {one, CComVariant(2.5)}, DISP_E_TYPEMISMATCH, 0},
        {"whole 3.0 for an int32", u"Scale", DISPATCH_METHOD, {one, CComVariant(3.0)}, S_OK, 0},
        {"32767 is the largest int16", u"Small", DISPATCH_PROPERTYPUT, {CComVariant(32767)}, S_OK, 0},
        {"-32768 is the smallest int16", u"Small", DISPATCH_PROPERTYPUT, {CComVariant(-32768)}, S_OK, 0},
        {"32768 overflows int16", u"Small", DISPATCH_PROPERTYPUT, {CComVariant(32768)}, DISP_E_OVERFLOW, 0},
        {"-32769 overflows int16", u"Small", DISPATCH_PROPERTYPUT, {CComVariant(-32769)}, DISP_E_OVERFLOW, 0},
        {"whole 1e10 overflows int16",
         u"Small",
         DISPATCH_PROPERTYPUT,
         {CComVariant(1e10)},
         DISP_E_OVERFLOW,
         0},
        {"unsigned 2^31 overflows int32", u"Count", DISPATCH_PROPERTYPUT, {large}, DISP_E_OVERFLOW, 0},
        {"string for an object", u"Partner", DISPATCH_PROPERTYPUT, {text}, DISP_E_TYPEMISMATCH, 0},
        {"object without the interface",
         u"Partner",
         DISPATCH_PROPERTYPUT,
         {CComVariant(static_cast<IUnknown*>(unrelated.Get()))},
         DISP_E_TYPEMISMATCH,
         0},
        {"one argument for two", u"Scale", DISPATCH_METHOD, {one}, DISP_E_BADPARAMCOUNT, 1000},
        {"three arguments for two", u"Scale", DISPATCH_METHOD, {one, two, two}, DISP_E_BADPARAMCOUNT, 1000},
        {"argument for a property get", u"Width", DISPATCH_PROPERTYGET, {one}, DISP_E_BADPARAMCOUNT, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Small is reset to 11 before each case, so a refused put that wrote anyway would show up
        // below.
        ASSERT_EQ(widget_->put_Small(11), S_OK);
        // Starting at 1000 lets the argument-count cases, which expect 1000, prove that the call
        // left the position untouched. Example: in "string for a double" the text is the first of
        // two arguments; the last sits at 0, so the text is reported at 1.
        UINT argumentError = 1000;
        CComVariant result;
        EXPECT_EQ(Call(widget_, c.member, c.flags, c.args, &result, nullptr, &argumentError), c.expected);
        // Only failing cases are checked, because a successful put such as 32767 changes Small.
        if (FAILED(c.expected)) {
            EXPECT_EQ(argumentError, c.argumentError);
            std::int16_t small = 0;
            ASSERT_EQ(widget_->get_Small(&small), S_OK);
            EXPECT_EQ(small, 11);
        }
    }
}

// With an exception record the call reports DISP_E_EXCEPTION and the record takes the method's error
// information over; without one the method's own result comes back and the information stays.
TEST_F(DispatchTest, FailuresCarryTheMethodsErrorInformation) {
    // The record starts zeroed, so every field read below was written by the call.
    EXCEPINFO exception{};
    EXPECT_EQ(Call(widget_, u"Fail", DISPATCH_METHOD, {CComVariant(u"Width values not correct")}, nullptr,
                   &exception),
              DISP_E_EXCEPTION);
    // scode carries the method's own result, and the source names the test module.
    EXPECT_EQ(exception.scode, E_INVALIDARG);
    EXPECT_EQ(BstrView(exception.bstrDescription), u"Width values not correct");
    EXPECT_EQ(BstrView(exception.bstrSource), u"PlatformTest");
    // ClearExcepInfo frees the record's strings and nulls them. The empty TakeDescription
    // afterwards shows the record took the information out of the slot.
    ClearExcepInfo(&exception);
    EXPECT_EQ(exception.bstrDescription, nullptr);
    EXPECT_EQ(TakeDescription(), u"");

    EXPECT_EQ(Call(widget_, u"Fail", DISPATCH_METHOD, {CComVariant(u"Pitch values not correct")}),
              E_INVALIDARG);
    // Here the information stays in the slot until TakeDescription reads it.
    EXPECT_EQ(TakeDescription(), u"Pitch values not correct");
}

TEST_F(DispatchTest, TypeInformationDescribesTheInterfaceChain) {
    UINT count = 0;
    // Only one type description exists; index 1 is refused with DISP_E_BADINDEX and leaves none
    // null.
    ASSERT_EQ(widget_->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ITypeInfo* none = nullptr;
    EXPECT_EQ(widget_->GetTypeInfo(1, 0, &none), DISP_E_BADINDEX);
    CComPtr<ITypeInfo> info;
    ASSERT_EQ(widget_->GetTypeInfo(0, 0, &info), S_OK);
    const InterfaceDescription* description = nullptr;
    ASSERT_EQ(info->GetInterfaceDescription(&description), S_OK);
    EXPECT_STREQ(description->name, "ITestWidget");
    EXPECT_EQ(*description->iid, IID_ITestWidget);
    // base is called as a function; the root interface ITestShape has none, which ends the chain.
    ASSERT_NE(description->base, nullptr);
    EXPECT_STREQ(description->base()->name, "ITestShape");
    EXPECT_EQ(description->base()->base, nullptr);

    using Kind = MemberKind;
    // Only ITestWidget's own members are listed, a get and a put for each property, in declaration
    // order: eight in all.
    const struct {
        const char* name;
        MemberKind kind;
        std::vector<VARTYPE> params;
        VARTYPE result;
    } expected[] = {
        {"Small", Kind::PropertyGet, {}, VT_I2},
        {"Small", Kind::PropertyPut, {VT_I2}, VT_EMPTY},
        {"Count", Kind::PropertyGet, {}, VT_I4},
        {"Count", Kind::PropertyPut, {VT_I4}, VT_EMPTY},
        {"Partner", Kind::PropertyGet, {}, VT_UNKNOWN},
        {"Partner", Kind::PropertyPut, {VT_UNKNOWN}, VT_EMPTY},
        {"Scale", Kind::Method, {VT_R8, VT_I4}, VT_R8},
        {"Fail", Kind::Method, {VT_BSTR}, VT_EMPTY},
    };
    ASSERT_EQ(description->members.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const MemberDescription& m = description->members[i];
        SCOPED_TRACE(m.name);
        EXPECT_STREQ(m.name, expected[i].name);
        EXPECT_EQ(m.kind, expected[i].kind);
        std::vector<VARTYPE> params;
        for (const ParamType& p : m.params)
            params.push_back(p.vt);
        EXPECT_EQ(params, expected[i].params);
        EXPECT_EQ(m.result.vt, expected[i].result);
    }
    // members[4] is Partner's get; its VT_UNKNOWN result also carries the interface it hands out.
    ASSERT_NE(description->members[4].result.iid, nullptr); // interface-typed members name their interface
    EXPECT_EQ(*description->members[4].result.iid, IID_ITestPlain);
}

// The slot holds one object per thread: reading takes it out, setting replaces it, null empties it.
TEST_F(DispatchTest, ErrorInformationIsTakenOutOfTheSlotWithEveryFieldAsWritten) {
    IErrorInfo* empty = nullptr;
    // An empty slot answers S_FALSE and a null pointer, not an error; a null out pointer is
    // E_POINTER.
    EXPECT_EQ(GetErrorInfo(0, &empty), S_FALSE);
    EXPECT_EQ(empty, nullptr);
    EXPECT_EQ(GetErrorInfo(0, nullptr), E_POINTER);

    // The module lock count is taken as a baseline, so the error object is seen not to add to it.
    const LONG start = ModuleLockCount();
    CComPtr<ICreateErrorInfo> create;
    ASSERT_EQ(CreateErrorInfo(&create), S_OK);
    ASSERT_EQ(create->SetGUID(IID_ITestWidget), S_OK);
    ASSERT_EQ(create->SetSource(u"Beamweaver.PatternLine"), S_OK);
    ASSERT_EQ(create->SetDescription(u"DwellTime out of range. "), S_OK);
    // A null help file is accepted and reads back as an empty string.
    ASSERT_EQ(create->SetHelpFile(nullptr), S_OK);
    ASSERT_EQ(create->SetHelpContext(42), S_OK);
    ASSERT_EQ(SetErrorInfo(0, QueryAs<IErrorInfo>(create.Get())), S_OK);
    // After create is released, the slot's reference alone keeps the object alive until
    // GetErrorInfo hands it over.
    create.Release();
    EXPECT_EQ(ModuleLockCount(), start); // error information does not hold the module
    CComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    EXPECT_EQ(RefCountOf(info), 1u); // the slot kept no reference
    GUID guid{};
    CComBSTR source, description, helpFile;
    DWORD context = 0;
    ASSERT_EQ(info->GetGUID(&guid), S_OK);
    ASSERT_EQ(info->GetSource(&source), S_OK);
    ASSERT_EQ(info->GetDescription(&description), S_OK);
    ASSERT_EQ(info->GetHelpFile(&helpFile), S_OK);
    ASSERT_EQ(info->GetHelpContext(&context), S_OK);
    EXPECT_EQ(guid, IID_ITestWidget);
    EXPECT_EQ(source.View(), u"Beamweaver.PatternLine");
    EXPECT_EQ(description.View(), u"DwellTime out of range. ");
    EXPECT_TRUE(helpFile.View().empty());
    EXPECT_EQ(context, 42u);
    EXPECT_EQ(info->GetDescription(nullptr), E_POINTER);
    // GetErrorInfo above took the object out, so nothing is left for TakeDescription.
    EXPECT_EQ(TakeDescription(), u"");

    // A second report replaces the first in the slot, so only "second" is read.
    ReportError(IID_ITestWidget, u"first", E_FAIL);
    ReportError(IID_ITestWidget, u"second", E_FAIL);
    EXPECT_EQ(TakeDescription(), u"second");
    ReportError(IID_ITestWidget, u"third", E_FAIL);
    // Setting null discards "third" unread.
    ASSERT_EQ(SetErrorInfo(0, nullptr), S_OK);
    EXPECT_EQ(TakeDescription(), u"");
}

TEST_F(DispatchTest, SupportErrorInfoAnswersSOkForTheListedInterfaceOnly) {
    // Only ITestWidget is listed for error information; every other interface gets S_FALSE.
    const auto support = QueryAs<ISupportErrorInfo>(widget_.Get());
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ITestWidget), S_OK);
    // Its base, an answered but unlisted interface, an unanswered one, IUnknown.
    for (const IID& iid : {IID_ITestShape, IID_ITestPlain, IID_ITestUnlisted, IUnknown::iid})
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(iid), S_FALSE) << GuidToString(iid);
}

// Fetches up to count elements and joins them as "a,b", so a whole chunk reads as one expectation.
struct Fetch {
    HRESULT hr;
    ULONG fetched;
    std::u16string texts;
    // The defaulted comparison covers hr, fetched and texts, so one expectation checks a whole
    // fetch.
    friend bool operator==(const Fetch&, const Fetch&) = default;
};

Fetch Next(IEnumVARIANT* enumerator, ULONG count) {
    std::vector<VARIANT> values(count);
    // E_FAIL and 1000 are sentinels: a Next that never writes the fetched count shows 1000.
    Fetch result{E_FAIL, 1000, u""};
    result.hr = enumerator->Next(count, values.data(), &result.fetched);
    // The bound on count keeps an over-reported fetched count from reading past the vector.
    for (ULONG i = 0; i < result.fetched && i < count; ++i) {
        result.texts += (i > 0 ? u"," : u"") + std::u16string(BstrView(values[i].bstrVal));
        // The caller owns each fetched value, so each is cleared after its text is joined.
        VariantClear(&values[i]);
    }
    return result;
}

TEST(EnumVariant, NextSkipAndResetWalkTheCurrentContents) {
    CComPtr<ITestList> list;
    // The list is handed out as well, so elements can be added while the enumerator is in use.
    const auto enumerator = EnumeratorOf({u"a", u"b", u"c", u"d", u"e"}, &list);
    EXPECT_EQ(Next(enumerator, 2), (Fetch{S_OK, 2, u"a,b"}));
    EXPECT_EQ(Next(enumerator, 2), (Fetch{S_OK, 2, u"c,d"}));
    EXPECT_EQ(Next(enumerator, 2), (Fetch{S_FALSE, 1, u"e"})); // one left of two asked
    EXPECT_EQ(Next(enumerator, 2), (Fetch{S_FALSE, 0, u""}));
    EXPECT_EQ(Next(enumerator, 0), (Fetch{S_OK, 0, u""})); // nothing asked, all of it fetched
    ASSERT_EQ(enumerator->Reset(), S_OK);
    // Skip counts from the reset position: three from a lands on d.
    EXPECT_EQ(enumerator->Skip(3), S_OK);
    EXPECT_EQ(Next(enumerator, 1).texts, u"d");
    EXPECT_EQ(enumerator->Skip(5), S_FALSE); // one left of five asked
    EXPECT_EQ(enumerator->Skip(0), S_OK);
    // At the end, even one element cannot be skipped.
    EXPECT_EQ(enumerator->Skip(1), S_FALSE);
    // f is added after the enumerator reached the end; the next Next returns it, so the walk
    // follows the list as it is now.
    ASSERT_EQ(list->Add(CComBSTR("f")), S_OK);
    EXPECT_EQ(Next(enumerator, 3), (Fetch{S_FALSE, 1, u"f"}));
    ASSERT_EQ(enumerator->Reset(), S_OK);
    EXPECT_EQ(Next(enumerator, 6), (Fetch{S_OK, 6, u"a,b,c,d,e,f"}));

    // An empty list fetches and skips nothing and answers S_FALSE for any nonzero request.
    const auto empty = EnumeratorOf({});
    EXPECT_EQ(Next(empty, 3), (Fetch{S_FALSE, 0, u""}));
    EXPECT_EQ(empty->Skip(1), S_FALSE);
}

TEST(EnumVariant, ACloneStartsAtTheSamePositionMovesOnItsOwnAndKeepsTheOwnerAlive) {
    const LONG start = ModuleLockCount();
    // destroyed counts destroyed lists, so it is compared with its value at the start of this
    // test.
    const int destroyed = CTestList::destroyed;
    CComPtr<IEnumVARIANT> clone;
    {
        // The original enumerator goes out of scope at the closing brace, while the clone must
        // keep the list alive.
        const auto enumerator = EnumeratorOf({u"a", u"b", u"c", u"d", u"e"});
        ASSERT_EQ(enumerator->Skip(2), S_OK);
        ASSERT_EQ(enumerator->Clone(&clone), S_OK);
        EXPECT_NE(clone.Get(), enumerator.Get());
        // The clone reads on from c, where the original stood, and the original still reads c
        // after it, so each keeps its own position.
        EXPECT_EQ(Next(clone, 2).texts, u"c,d");
        EXPECT_EQ(Next(enumerator, 1).texts, u"c");
        EXPECT_EQ(enumerator->Clone(nullptr), E_POINTER);
    }
    EXPECT_EQ(CTestList::destroyed, destroyed);
    EXPECT_EQ(RefCountOf(clone), 1u);
    EXPECT_EQ(ModuleLockCount(), start + 2); // the clone and the list it holds
    // The clone answers IUnknown as itself but does not answer the list's interface.
    EXPECT_EQ(QueryAs<IUnknown>(clone.Get()).Get(), static_cast<IUnknown*>(clone.Get()));
    EXPECT_FALSE(QueryAs<ITestList>(clone.Get()));
    EXPECT_EQ(Next(clone, 2).texts, u"e");
    clone.Release();
    // Releasing the clone's last reference destroys the list and brings the lock count back to the
    // baseline.
    EXPECT_EQ(CTestList::destroyed, destroyed + 1);
    EXPECT_EQ(ModuleLockCount(), start);
}

// Refused calls do not move the position. A copy that fails hands out nothing: the values copied before it
// are released (the address sanitizer reports them otherwise) and the position stays, so it can be skipped.
TEST(EnumVariant, RefusedAndFailedFetchesHandOutNothingAndKeepThePosition) {
    // The empty third element is the one whose fetch fails with E_INVALIDARG in this test.
    const auto enumerator = EnumeratorOf({u"a", u"b", u"", u"d"});
    CComVariant one;
    EXPECT_EQ(enumerator->Next(1, &one, nullptr), S_OK); // the fetched count may be omitted for one element
    EXPECT_EQ(BstrView(one.bstrVal), u"a");
    VARIANT two[2];
    // More than one element without a fetched count is E_POINTER, as is a null array below;
    // neither moves the position.
    EXPECT_EQ(enumerator->Next(2, two, nullptr), E_POINTER);
    ULONG fetched = 0;
    EXPECT_EQ(enumerator->Next(1, nullptr, &fetched), E_POINTER);
    // From b, three are asked: b is copied, the empty element fails, b is released again, and 0 is
    // reported.
    EXPECT_EQ(Next(enumerator, 3), (Fetch{E_INVALIDARG, 0, u""}));
    EXPECT_EQ(Next(enumerator, 1), (Fetch{S_OK, 1, u"b"}));
    EXPECT_EQ(Next(enumerator, 1).hr, E_INVALIDARG);
    // Skip passes over the failing element without copying it, so the walk resumes at d.
    ASSERT_EQ(enumerator->Skip(1), S_OK);
    EXPECT_EQ(Next(enumerator, 1).texts, u"d");
}

} // namespace
} // namespace platform_test
