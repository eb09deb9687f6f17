// Error reporting (the exception's text, the translation chain at the boundary, the guarded method shape,
// the call check), the creation helper, and the geometry readers and checks.
#include "base/create_instance.h"
#include "base/geometry_io.h"
#include "base/method_guard.h"
#include "base/win32_error.h"
#include "common/pattern_test_support.h"
#include "core/support/refusal_text.h"
#include "module/class_table.h"
#include "platform/com_error.h"

#include <beamweaver/identifiers.h>
#include <beamweaver/shapes.h>

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <tuple>
#include <typeinfo>

namespace Norvane {
namespace {

using testing::ExpectError;
using testing::SetThreadErrorDescription;
using testing::TakePublishedErrorInfo;
using testing::ThrowAndTranslate;

// REGDB_E_CLASSNOTREG (80040154) has no system text in the table.
TEST(HResultException, WhatComposesCodeSystemTextDescriptionAndSource) {
    const struct {
        HResultException exception;
        std::string expected;
    } cases[] = {
        {HResultException(E_INVALIDARG, "bad"), "HRESULT 80070057: The parameter is incorrect.: bad"},
        {HResultException(E_FAIL), "HRESULT 80004005: Unspecified error"},
        {HResultException(REGDB_E_CLASSNOTREG, "missing"), "HRESULT 80040154: missing"},
        {HResultException(S_FALSE), "HRESULT 1"}, // no leading zeros
        {HResultException(E_POINTER, u"Callee", u"null IRangeInt", u"help.chm", 7),
         "HRESULT 80004003: Invalid pointer: null IRangeInt\nSource: Callee"},
        {HResultException(REGDB_E_CLASSNOTREG, u"Src", u"", u"", 0), "HRESULT 80040154\nSource: Src"},
        // U+00E9 keeps its low byte 0xE9; U+0147 keeps 0x47 ('G').
        {HResultException(E_UNEXPECTED, u"", u"\u00E9\u0147", u"", 0),
         "HRESULT 8000FFFF: Catastrophic failure: \xE9G"},
        // a narrow message is widened byte by byte
        {HResultException(E_FAIL, "\xE9t\xFF"), "HRESULT 80004005: Unspecified error: \xE9t\xFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.exception.what(), c.expected);
    EXPECT_EQ(cases[7].exception.Description(), u"\u00E9t\u00FF");
}

struct UnknownThing {};

template <class T> std::function<HRESULT()> Throwing(T value) {
    return [value] { return ThrowAndTranslate(value, IID_IExclusionZone); };
}

// The code and published description of each kind of exception, reported against the boundary's interface.
TEST(ExceptionTranslation, GivesCodeAndPublishesDescriptionForTheInterface) {
    constexpr HRESULT kAccessDenied = MakeHResult(0x80070005u);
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
        {"invalid_argument", Throwing(std::invalid_argument("null")), E_INVALIDARG, u"null"},
        {"out_of_range", Throwing(std::out_of_range("index")), E_INVALIDARG, u"index"},
        {"bad_cast", Throwing(std::bad_cast()), E_INVALIDARG, u"std::bad_cast"},
        {"derived from bad_cast", Throwing(std::bad_any_cast()), E_INVALIDARG, u"bad any_cast"},
        {"bad_alloc", Throwing(std::bad_alloc()), E_OUTOFMEMORY, u"std::bad_alloc"},
        {"overflow_error falls to std::exception", Throwing(std::overflow_error("inverse")), E_FAIL,
         u"inverse"},
        {"runtime_error widened byte by byte", Throwing(std::runtime_error("\xE9t\xE9")), E_FAIL,
         u"\u00E9t\u00E9"},
        {"ComError without info", Throwing(ComError(E_NOINTERFACE)), E_NOINTERFACE, u""},
        {"unknown struct", Throwing(UnknownThing{}), E_UNEXPECTED, u""},
        {"unsigned is not in the table", Throwing(0x80004005u), E_UNEXPECTED, u""},
        {"outside any handler", [] { return TranslateCurrentException(IID_IExclusionZone); }, E_UNEXPECTED,
         u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.translate(), c.hr);
        const auto info = TakePublishedErrorInfo().value();
        EXPECT_EQ(std::tuple(info.guid, info.description, info.source, info.helpFile, info.helpContext),
                  std::tuple(IID_IExclusionZone, c.description, u"", u"", 0u));
    }
}

// An HResultException passes unchanged, reported against the boundary's interface, not the callee's.
TEST(ExceptionTranslation, HResultExceptionKeepsSourceAndHelp) {
    EXPECT_EQ(ThrowAndTranslate(HResultException(E_POINTER, u"Callee", u"null IRangeInt", u"help.chm", 17),
                                IID_IPattern),
              E_POINTER);
    const auto info = TakePublishedErrorInfo().value();
    EXPECT_EQ(std::tuple(info.guid, info.source, info.description, info.helpFile, info.helpContext),
              std::tuple(IID_IPattern, u"Callee", u"null IRangeInt", u"help.chm", 17u));
}

// Every guarded call starts with the thread's error information emptied, so an older description never
// passes for this call's reason; a throwing body returns the translation for the guard's interface.
TEST(Guarded, EmptiesErrorInfoRefusesNullOutPointersAndTranslatesThrows) {
    ObjectMutex mutex;
    int out = 0;
    bool ran = false;
    SetThreadErrorDescription(u"earlier");
    int* const nothing = nullptr;
    EXPECT_EQ(Guarded(IID_IPattern, nothing, [&] { ran = true; }), E_POINTER);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(TakePublishedErrorInfo().has_value());
    SetThreadErrorDescription(u"earlier");
    EXPECT_EQ(Guarded(IID_IPattern, [] { return S_FALSE; }), S_FALSE);
    EXPECT_EQ(Guarded(IID_IPattern, mutex, &out, [] { return E_INVALIDARG; }), E_INVALIDARG);
    EXPECT_FALSE(TakePublishedErrorInfo().has_value());
    // the lock is recursive for calls into the same object
    EXPECT_EQ(Guarded(IID_IPattern, mutex, [&] { return Guarded(IID_IPattern, mutex, [&] { ran = true; }); }),
              S_OK);
    EXPECT_TRUE(ran);
    EXPECT_EQ(Guarded(IID_IExclusionZone, mutex, &out,
                      []() -> HRESULT { throw std::invalid_argument("Shape object is null"); }),
              E_INVALIDARG);
    ExpectError(IID_IExclusionZone, u"Shape object is null");
}

// A method of another component that fails with E_FAIL and leaves the description "X".
HRESULT FailingCallee() {
    return Guarded(IID_IPatternPointList, [] { throw HResultException(E_FAIL, "X"); });
}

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
    EXPECT_EQ(CheckResult(S_FALSE), S_FALSE);
    EXPECT_EQ(TakePublishedErrorInfo().value().description, u"earlier"); // success leaves it

    const HResultException callee = CaughtFrom([] { CheckResult(FailingCallee()); });
    EXPECT_EQ(std::tuple(callee.Error(), callee.Description(), callee.Source()),
              std::tuple(E_FAIL, u"X", u""));
    EXPECT_FALSE(TakePublishedErrorInfo().has_value());

    EXPECT_TRUE(CaughtFrom([] { CheckResult(E_NOINTERFACE); }).Description().empty());
    SetThreadErrorDescription(u"X");
    EXPECT_EQ(CaughtFrom([] { CheckResult(E_FAIL, "caller's words"); }).Description(), u"caller's words");

    EXPECT_EQ(Guarded(IID_IPatternRectangle, [] { CheckResult(FailingCallee()); }), E_FAIL);
    ExpectError(IID_IPatternRectangle, u"X");
}

// Creation failures keep the creation's code and name the class in registry form as description and source.
TEST(CreateInstance, CreatesTheRegisteredClassOrThrowsNamingIt) {
    Lumis::Scanning::RegisterComponents();
    EXPECT_TRUE(CreateInstance<IPatternLine>(CLSID_PatternLine));
    const HResultException missing =
        CaughtFrom([] { CreateInstance<IPatternLine>(MakeGuid("a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d")); });
    const std::u16string named = u"CoCreateInstance({A1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C5D})";
    EXPECT_EQ(std::tuple(missing.Error(), missing.Description(), missing.Source()),
              std::tuple(REGDB_E_CLASSNOTREG, named, named));
    EXPECT_EQ(CaughtFrom([] { CreateInstance<IErrorInfo>(CLSID_PatternLine); }).Error(), E_NOINTERFACE);
}

using namespace Lumis;
using testing::RefusalOf;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The readers behind the classes' own refusals are checked there; these two name only the interface.
TEST(GeometryIo, ReadingANullRectangleOrMatrixNamesTheInterface) {
    EXPECT_EQ(RefusalOf([] { ReadRectangleInt(nullptr); }),
              "HRESULT 80004003: Invalid pointer: null IRectangleInt");
    EXPECT_EQ(RefusalOf([] { ReadMatrix(nullptr); }),
              "HRESULT 80004003: Invalid pointer: null ITransformationMatrix2D");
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
    for (const auto& c : invertible)
        EXPECT_EQ(InvertMatrix(c.m), c.inverse);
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

} // namespace
} // namespace Norvane
