// Error reporting: the exception's text, the translation chain at the boundary, the guarded method shape,
// the call check and the creation helper.
#include "common/error_info_probe.h"
#include "module/create_instance.h"
#include "module/method_guard.h"
#include "module/win32_error.h"
#include "platform/com_error.h"
#include "platform/object.h"

#include <beamweaver/identifiers.h>

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace Norvane {
namespace {

using testing::SetThreadErrorDescription;
using testing::TakePublishedErrorInfo;
using testing::ThrowAndTranslate;

// REGDB_E_CLASSNOTREG (80040154) has no system text in the table.
TEST(HResultException, WhatComposesCodeSystemTextDescriptionAndSource) {
    // Each case checks the what() text: "HRESULT", the code in hex, the system text when the table
    // has one, ": " and the description when it has one, then "\nSource: " and the source when
    // that is set.
    const struct {
        HResultException exception;
        std::string expected;
    } cases[] = {
        {HResultException(E_INVALIDARG, "bad"), "HRESULT 80070057: The parameter is incorrect.: bad"},
        {HResultException(E_FAIL), "HRESULT 80004005: Unspecified error"},
        {HResultException(REGDB_E_CLASSNOTREG, "missing"), "HRESULT 80040154: missing"},
        {HResultException(S_FALSE), "HRESULT 1"}, // no leading zeros
        {HResultException(S_OK), "HRESULT 0"},
        {HResultException(E_POINTER, u"Callee", u"null IRangeInt", u"help.chm", 7),
         "HRESULT 80004003: Invalid pointer: null IRangeInt\nSource: Callee"},
        {HResultException(REGDB_E_CLASSNOTREG, u"Src", u"", u"", 0), "HRESULT 80040154\nSource: Src"},
        // U+00E9 keeps its low byte 0xE9; U+0141 keeps 0x41 ('A').
        {HResultException(E_UNEXPECTED, u"", u"\u00E9\u0141", u"", 0),
         "HRESULT 8000FFFF: Catastrophic failure: \xE9"
         "A"},
        // a narrow message is widened byte by byte
        {HResultException(E_FAIL, "\xE9t\xFF"), "HRESULT 80004005: Unspecified error: \xE9t\xFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.exception.what(), c.expected);
    // Case 8 is the narrow message: Description widens each byte to one UTF-16 unit, so 0xE9 and
    // 0xFF become U+00E9 and U+00FF.
    EXPECT_EQ(cases[8].exception.Description(), u"\u00E9t\u00FF");
}

TEST(HResultException, CopyKeepsEveryFieldAndIsARuntimeError) {
    // This form sets source, description, help file and help context, so the copy check covers
    // every field.
    const HResultException original(E_OUTOFMEMORY, u"Src", u"Desc", u"file.hlp", 42);
    try {
        // The copy is thrown and caught through its std::runtime_error base; the dynamic_cast
        // below throws std::bad_cast, failing the test, if it is not an HResultException.
        throw HResultException(original);
    } catch (const std::runtime_error& caught) {
        const auto& copy = dynamic_cast<const HResultException&>(caught);
        EXPECT_EQ(copy.Error(), E_OUTOFMEMORY);
        EXPECT_EQ(copy.Source(), u"Src");
        EXPECT_EQ(copy.Description(), u"Desc");
        EXPECT_EQ(copy.HelpFile(), u"file.hlp");
        EXPECT_EQ(copy.HelpContext(), 42u);
        EXPECT_STREQ(copy.what(), original.what());
    }
}

// A type with no entry in the translation chain, which must fall through to E_UNEXPECTED.
struct UnknownThing {};

// The value is captured by copy, so each case throws its own value and translates it against
// IID_IExclusionZone.
template <class T> std::function<HRESULT()> Throwing(T value) {
    return [value] { return ThrowAndTranslate(value, IID_IExclusionZone); };
}

// The code and published description of each kind of exception, reported against the boundary's interface.
TEST(ExceptionTranslation, GivesCodeAndPublishesDescriptionForTheInterface) {
    // 0x80070005 is 5 mapped into the Win32 facility; the win32 case for code 5 must give this
    // same value.
    constexpr HRESULT kAccessDenied = MakeHResult(0x80070005u);
    // The code for 0x12345 keeps its low 16 bits: 0x2345 | 0x80070000 = 0x80072345.
    const struct {
        const char* name;
        std::function<HRESULT()> translate;
        HRESULT hr;
        std::u16string description;
    } cases[] = {
        {"long: an HRESULT as it is", Throwing(static_cast<long>(kAccessDenied)), kAccessDenied, u""},
        {"long wider than 32 bits keeps its low 32", Throwing(0x1'8000'4001L), E_NOTIMPL, u""},
        {"int", Throwing(E_NOTIMPL), E_NOTIMPL, u""},
        {"win32 5: (code & 0xFFFF) | 0x80070000", Throwing(win32_error(5, "Access is denied.")),
         kAccessDenied, u"Access is denied."},
        {"win32 0x12345", Throwing(win32_error(0x12345, "big")), MakeHResult(0x80072345u), u"big"},
        {"negative win32 code is the code", Throwing(win32_error(E_POINTER, "neg")), E_POINTER, u"neg"},
        {"win32 0 would be S_OK: E_FAIL", Throwing(win32_error(0, "zero")), E_FAIL, u"zero"},
        {"thrown 0 would be S_OK: E_FAIL", Throwing(0), E_FAIL, u""},
        {"invalid_argument", Throwing(std::invalid_argument("Shape object is null")), E_INVALIDARG,
         u"Shape object is null"},
        {"out_of_range", Throwing(std::out_of_range("index")), E_INVALIDARG, u"index"},
        {"bad_cast", Throwing(std::bad_cast()), E_INVALIDARG, u"std::bad_cast"},
        {"derived from bad_cast", Throwing(std::bad_any_cast()), E_INVALIDARG, u"bad any_cast"},
        {"bad_alloc", Throwing(std::bad_alloc()), E_OUTOFMEMORY, u"std::bad_alloc"},
        {"overflow_error falls to std::exception",
         Throwing(std::overflow_error("matrix inverse does not exist")), E_FAIL,
         u"matrix inverse does not exist"},
        {"runtime_error widened byte by byte", Throwing(std::runtime_error("\xE9t\xE9")), E_FAIL,
         u"\u00E9t\u00E9"},
        {"std::exception", Throwing(std::exception()), E_FAIL, u"std::exception"},
        {"ComError without info", Throwing(ComError(E_NOINTERFACE)), E_NOINTERFACE, u""},
        {"unknown struct", Throwing(UnknownThing{}), E_UNEXPECTED, u""},
        {"unsigned is not in the table", Throwing(0x80004005u), E_UNEXPECTED, u""},
        {"char pointer", Throwing("text"), E_UNEXPECTED, u""},
        {"outside any handler", [] { return TranslateCurrentException(IID_IExclusionZone); }, E_UNEXPECTED,
         u""},
    };
    // Every case publishes error information, even with an empty description, and always against
    // the boundary's interface, with no source or help.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.translate(), c.hr);
        // Taking the information empties it, so the next case cannot read this one's.
        const auto info = TakePublishedErrorInfo();
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->guid, IID_IExclusionZone);
        EXPECT_EQ(info->description, c.description);
        EXPECT_TRUE(info->source.empty() && info->helpFile.empty());
        EXPECT_EQ(info->helpContext, 0u);
    }
}

// An HResultException passes unchanged; a ComError gives the fields of its error information. Both are
// reported against the boundary's interface, not the callee's.
TEST(ExceptionTranslation, HResultExceptionAndComErrorKeepSourceAndHelp) {
    // The information names IID_IRangeInt, not the boundary's IID_IPattern, so the loop below
    // shows the GUID is replaced while source, description and help survive.
    CComPtr<ICreateErrorInfo> creator;
    ASSERT_EQ(CreateErrorInfo(&creator), S_OK);
    creator->SetGUID(IID_IRangeInt);
    creator->SetSource(u"Callee");
    creator->SetDescription(u"null IRangeInt");
    creator->SetHelpFile(u"help.chm");
    creator->SetHelpContext(17);
    const std::function<HRESULT()> translations[] = {
        [] {
            return ThrowAndTranslate(
                HResultException(E_POINTER, u"Callee", u"null IRangeInt", u"help.chm", 17), IID_IPattern);
        },
        [&] {
            return ThrowAndTranslate(ComError(E_POINTER, QueryAs<IErrorInfo>(creator.Get())), IID_IPattern);
        },
    };
    // Both forms must give the same code and the same published fields.
    for (const auto& translate : translations) {
        EXPECT_EQ(translate(), E_POINTER);
        const auto info = TakePublishedErrorInfo();
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->guid, IID_IPattern);
        EXPECT_EQ(info->source, u"Callee");
        EXPECT_EQ(info->description, u"null IRangeInt");
        EXPECT_EQ(info->helpFile, u"help.chm");
        EXPECT_EQ(info->helpContext, 17u);
    }
}

TEST(ExceptionTranslation, Win32CodesKeepZeroAndNegativeAndMapPositiveIntoTheWin32Facility) {
    // 0 stays S_OK instead of becoming a failure in the Win32 facility.
    EXPECT_EQ(HResultFromWin32(0), S_OK);
    // A negative code is already an HRESULT and passes unchanged.
    EXPECT_EQ(HResultFromWin32(E_POINTER), E_POINTER);
    EXPECT_EQ(HResultFromWin32(87), E_INVALIDARG);          // 87 = 0x57 -> 0x80070057
    // The high bits are dropped: 0x7FFF000E keeps only 0x000E.
    EXPECT_EQ(HResultFromWin32(0x7FFF000E), E_OUTOFMEMORY); // low 16 bits 0x000E -> 0x8007000E
}

// Every guarded call starts with the thread's error information emptied, so an older description never
// passes for this call's reason.
TEST(Guarded, RefusesNullOutPointersAndPassesReturnedCodesWithoutErrorInfo) {
    ObjectMutex mutex;
    int out = 0;
    bool ran = false;
    SetThreadErrorDescription(u"earlier");
    // A typed null pointer selects the overloads that take an out pointer.
    int* const nothing = nullptr;
    EXPECT_EQ(Guarded(IID_IPattern, nothing, [&] { ran = true; }), E_POINTER);
    // Both overloads refuse the null out pointer before the body runs.
    EXPECT_EQ(Guarded(IID_IPattern, mutex, nothing, [&] { ran = true; }), E_POINTER);
    EXPECT_FALSE(ran);
    // The "earlier" description is gone, and the E_POINTER refusals publish nothing of their own.
    EXPECT_FALSE(TakePublishedErrorInfo().has_value());

    EXPECT_EQ(Guarded(IID_IPattern, [&] { out = 1; }), S_OK);
    EXPECT_EQ(Guarded(IID_IPattern, mutex, [&] { out += 2; }), S_OK);
    EXPECT_EQ(Guarded(IID_IPattern, &out, [&] { out += 3; }), S_OK);
    EXPECT_EQ(Guarded(IID_IPattern, mutex, &out, [&] { out += 4; }), S_OK);
    // All four overloads ran their bodies: 1 + 2 + 3 + 4 = 10.
    EXPECT_EQ(out, 10);
    SetThreadErrorDescription(u"earlier");
    // A code returned by the body passes through as the call's result.
    EXPECT_EQ(Guarded(IID_IPattern, [] { return S_FALSE; }), S_FALSE);
    EXPECT_EQ(Guarded(IID_IPattern, mutex, &out, [] { return E_INVALIDARG; }), E_INVALIDARG);
    // A failing returned code, unlike a thrown one, publishes no error information.
    EXPECT_FALSE(TakePublishedErrorInfo().has_value());
    // the lock is recursive for calls into the same object
    EXPECT_EQ(Guarded(IID_IPattern, mutex, [&] { return Guarded(IID_IPattern, mutex, [&] { ran = true; }); }),
              S_OK);
    // The inner Guarded on the same mutex ran, so the outer lock did not block it.
    EXPECT_TRUE(ran);
}

TEST(Guarded, ThrowingBodyReturnsTheTranslationForItsInterface) {
    ObjectMutex mutex;
    int out = 0;
    EXPECT_EQ(Guarded(IID_IExclusionZone, mutex, &out,
                      []() -> HRESULT { throw std::invalid_argument("Shape object is null"); }),
              E_INVALIDARG);
    // The throw is reported against the interface given to Guarded.
    const auto info = TakePublishedErrorInfo();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->guid, IID_IExclusionZone);
    EXPECT_EQ(info->description, u"Shape object is null");
}

// A method of another component that fails with E_FAIL and leaves the description "X".
HRESULT FailingCallee() {
    // Guarded turns the throw into E_FAIL and leaves "X" as the thread's description.
    return Guarded(IID_IPatternPointList, [] { throw HResultException(E_FAIL, "X"); });
}

// Returns the HResultException the call throws; if nothing is thrown, records a failure and
// returns one for S_OK.
HResultException CaughtFrom(const std::function<void()>& call) {
    try {
        call();
    } catch (const HResultException& e) {
        return e;
    }
    ADD_FAILURE() << "no exception";
    return HResultException(S_OK);
}

TEST(CheckResult, FailureCarriesTheCalleesDescriptionOrTheCallersAndTakesItFromTheThread) {
    SetThreadErrorDescription(u"earlier");
    EXPECT_EQ(CheckResult(S_OK), S_OK);
    EXPECT_EQ(CheckResult(S_FALSE), S_FALSE);
    // Success codes leave the thread's description in place.
    EXPECT_EQ(TakePublishedErrorInfo().value().description, u"earlier"); // success leaves it

    // CheckResult takes the callee's description off the thread into the exception, with no
    // source.
    const HResultException callee = CaughtFrom([] { CheckResult(FailingCallee()); });
    EXPECT_EQ(callee.Error(), E_FAIL);
    EXPECT_EQ(callee.Description(), u"X");
    EXPECT_TRUE(callee.Source().empty());
    // The thread's information was taken by CheckResult.
    EXPECT_FALSE(TakePublishedErrorInfo().has_value());

    const HResultException bare = CaughtFrom([] { CheckResult(E_NOINTERFACE); });
    EXPECT_EQ(bare.Error(), E_NOINTERFACE);
    // With no information on the thread, the exception carries only the code.
    EXPECT_TRUE(bare.Description().empty() && bare.Source().empty());

    SetThreadErrorDescription(u"X");
    // Text passed by the caller wins over the description on the thread.
    EXPECT_EQ(CaughtFrom([] { CheckResult(E_FAIL, "caller's words"); }).Description(), u"caller's words");

    // The callee's "X" goes through CheckResult and the outer Guarded, then is published again
    // against IID_IPatternRectangle.
    EXPECT_EQ(Guarded(IID_IPatternRectangle, [] { CheckResult(FailingCallee()); }), E_FAIL);
    testing::PublishedErrorInfo outer = TakePublishedErrorInfo().value();
    EXPECT_EQ(outer.guid, IID_IPatternRectangle);
    EXPECT_EQ(outer.description, u"X");
}

// A minimal interface for the creation helper; the protected destructor keeps clients from
// deleting through it.
struct ITestValue : IUnknown {
    using BaseInterface = IUnknown;
    static constexpr IID iid = MakeGuid("5a6e0d3c-1f44-4b7e-9a0e-2c61d8f0b917");
    virtual int Value() = 0;

  protected:
    ~ITestValue() = default;
};

class CTestValue : public CComObjectRootBase, public ITestValue {
  public:
    using Interfaces = InterfaceMap<ITestValue>;
    int Value() override { return 42; }
};

// A creator that always refuses, so the helper's handling of a failed creation can be seen.
HRESULT RefuseCreation(IUnknown*, REFIID, void**) {
    return CLASS_E_CLASSNOTAVAILABLE;
}

// Creation failures keep the creation's code and name the class in registry form as description and source.
TEST(CreateInstance, CreatesTheRegisteredClassOrThrowsNamingIt) {
    constexpr CLSID kTestClass = MakeGuid("d62b8ab1-6877-4f6d-b8cd-eecea2e937e1");
    constexpr CLSID kRefusingClass = MakeGuid("3c9e5f10-2a7b-4d61-8e45-b0c1d2e3f405");
    const std::vector<ClassEntry> entries{
        {kTestClass, "TestValue", "Test.TestValue", ThreadingModel::Free,
         &ComCreator<CTestValue>::CreateInstance<>},
        {kRefusingClass, "Refusing", "Test.Refusing", ThreadingModel::Free, &RefuseCreation}};
    // Registered here and unregistered at the end, so these test classes stay within this test.
    RegisterClasses(entries);
    EXPECT_EQ(CreateInstance<ITestValue>(kTestClass)->Value(), 42);
    const HResultException missing =
        CaughtFrom([] { CreateInstance<ITestValue>(MakeGuid("a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d")); });
    EXPECT_EQ(missing.Error(), REGDB_E_CLASSNOTREG);
    // The class is named in registry form, uppercase and in braces, as both description and
    // source.
    EXPECT_EQ(missing.Description(), u"CoCreateInstance({A1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C5D})");
    EXPECT_EQ(missing.Source(), u"CoCreateInstance({A1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C5D})");
    // The creator's own refusal code is kept.
    EXPECT_EQ(CaughtFrom([&] { CreateInstance<ITestValue>(kRefusingClass); }).Error(),
              CLASS_E_CLASSNOTAVAILABLE);
    // The class is registered but does not offer IErrorInfo, so creation fails with E_NOINTERFACE.
    EXPECT_EQ(CaughtFrom([&] { CreateInstance<IErrorInfo>(kTestClass); }).Error(), E_NOINTERFACE);
    UnregisterClasses(entries);
}

} // namespace
} // namespace Norvane
