// Values: identifiers and their text forms, strings and their UTF-8 conversions, variants.
#include "test_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace platform_test {
namespace {

constexpr GUID kLine = MakeGuid("D62B8AB1-6877-4F6D-B8CD-EECEA2E937E1");

// The text form is big-endian per field: Data1, Data2 and Data3 read as numbers, Data4 as eight bytes.
static_assert(kLine.Data1 == 0xD62B8AB1u && kLine.Data2 == 0x6877u && kLine.Data3 == 0x4F6Du);
static_assert(kLine.Data4[0] == 0xB8 && kLine.Data4[1] == 0xCD && kLine.Data4[7] == 0xE1);
static_assert(MakeGuid("{d62b8ab1-6877-4f6d-b8cd-eecea2e937e1}") == kLine);

TEST(Guid, ParsesBracedUnbracedAndEitherCaseAndRejectsAnyOtherText) {
    for (const char* text : {"D62B8AB1-6877-4F6D-B8CD-EECEA2E937E1", "{D62B8AB1-6877-4F6D-B8CD-EECEA2E937E1}",
                             "{d62B8aB1-6877-4F6d-B8cD-EECEA2E937e1}"})
        EXPECT_EQ(GuidFromString(text), kLine) << text;
    for (const char* text : {
             "",
             "D62B8AB1-6877-4F6D-B8CD-EECEA2E937EG",   // G is no hexadecimal digit
             "D62B8AB1-6877-4F6D-B8CD-EECEA2E937E",    // one digit short
             "D62B8AB1-6877-4F6D-B8CD-EECEA2E937E12",  // one digit long
             "D62B8AB1+6877-4F6D-B8CD-EECEA2E937E1",   // wrong separator
             "D62B8AB16-877-4F6D-B8CD-EECEA2E937E1",   // separator moved
             "{D62B8AB1-6877-4F6D-B8CD-EECEA2E937E1",  // opening brace alone
             "D62B8AB1-6877-4F6D-B8CD-EECEA2E937E1}",  // closing brace alone
             "(D62B8AB1-6877-4F6D-B8CD-EECEA2E937E1)", // other brackets
             " D62B8AB1-6877-4F6D-B8CD-EECEA2E937E1",  // leading space
             "D62B8AB1-6877-4F6D-B8CD- EECEA2E937E",   // space inside a group
             "0x2B8AB1-6877-4F6D-B8CD-EECEA2E937E1",   // prefix
         })
        EXPECT_FALSE(GuidFromString(text).has_value()) << text;
}

TEST(Guid, RegistryFormIsBracedUpperCaseAndFitsThirtyNineCharactersWithTheZero) {
    EXPECT_EQ(GuidToString(MakeGuid("d62b8ab1-6877-4f6d-b8cd-eecea2e937e1")),
              "{D62B8AB1-6877-4F6D-B8CD-EECEA2E937E1}");
    EXPECT_EQ(GuidToString(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
    const GUID g = MakeGuid("00000001-0002-0003-0405-060708090A0B");
    EXPECT_EQ(GuidFromString(GuidToString(g)), g);

    OLECHAR buffer[40];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(StringFromGUID2(kLine, buffer, 38), 0); // 36 characters, two braces and the zero
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(StringFromGUID2(kLine, nullptr, 39), 0);
    ASSERT_EQ(StringFromGUID2(kLine, buffer, 39), 39);
    EXPECT_EQ(std::u16string(buffer), u"{D62B8AB1-6877-4F6D-B8CD-EECEA2E937E1}");
    EXPECT_EQ(buffer[39], u'#');
}

TEST(Bstr, CarriesItsByteCountInFrontKeepsEmbeddedZerosAndEndsWithAZero) {
    const OLECHAR text[] = {u'a', u'\0', u'b', u'\0', u'c'};
    BSTR b = SysAllocStringLen(text, 5);
    ASSERT_NE(b, nullptr);
    std::uint32_t prefix = 0;
    std::memcpy(&prefix, reinterpret_cast<const char*>(b) - sizeof prefix, sizeof prefix);
    EXPECT_EQ(prefix, 10u); // 5 characters of 2 bytes
    EXPECT_EQ(SysStringLen(b), 5u);
    EXPECT_EQ(SysStringByteLen(b), 10u);
    EXPECT_EQ(b[5], u'\0');
    EXPECT_EQ(std::char_traits<char16_t>::length(b), 1u); // read as zero-terminated it ends at the first zero
    EXPECT_EQ(BstrView(b), std::u16string_view(text, 5));
    EXPECT_EQ(CComBSTR::Copy(b).View(), std::u16string_view(text, 5));
    SysFreeString(b);

    b = SysAllocStringLen(nullptr, 3);
    EXPECT_EQ(BstrView(b), std::u16string_view(u"\0\0\0", 3)); // allocated without text: zero-filled
    SysFreeString(b);
}

TEST(Bstr, NullIsTheEmptyStringAndTheWrapperCopiesAndMovesOwnership) {
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    EXPECT_TRUE(BstrView(nullptr).empty());
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    SysFreeString(nullptr);
    EXPECT_TRUE(CComBSTR::Copy(nullptr).IsNull());
    EXPECT_EQ(CComBSTR().Utf8(), "");

    CComBSTR original("Spot");
    CComBSTR copy = original;
    EXPECT_NE(static_cast<BSTR>(copy), static_cast<BSTR>(original));
    EXPECT_EQ(copy.View(), u"Spot");
    CComBSTR moved = std::move(copy);
    EXPECT_TRUE(copy.IsNull());
    EXPECT_EQ(moved.Utf8(), "Spot");
    BSTR detached = moved.Detach();
    EXPECT_TRUE(moved.IsNull());
    SysFreeString(detached);
}

struct Utf8Case {
    const char* label;
    std::string utf8;
    std::u16string utf16;
};

// Well-formed text converts both ways without loss; U+1D11E lies beyond the 16-bit plane and travels as
// the surrogate pair D834 DD1E (0x1D11E - 0x10000 = 0xD11E: high 10 bits 0x34, low 0x11E).
TEST(Utf8Conversion, WellFormedTextRoundTrips) {
    const Utf8Case cases[] = {
        {"ascii", "Rectangle 1", u"Rectangle 1"},
        {"two-byte", "Gr\xC3\xBC\xC3\x9F", u"Gr\u00FC\u00DF"},
        {"three-byte", "\xE2\x82\xAC 5", u"\u20AC 5"},
        {"four-byte", "\xF0\x9D\x84\x9E", std::u16string{char16_t(0xD834), char16_t(0xDD1E)}},
        {"largest", "\xF4\x8F\xBF\xBF", std::u16string{char16_t(0xDBFF), char16_t(0xDFFF)}},
        {"embedded zero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
        EXPECT_EQ(CComBSTR(c.utf8).View(), c.utf16);
    }
}

// Each malformed sequence (as far as it went before going wrong) becomes one U+FFFD; the byte that broke a
// sequence starts the next one. Unpaired surrogates become U+FFFD ("\xEF\xBF\xBD") on the way back.
TEST(Utf8Conversion, MalformedInputBecomesReplacementCharacters) {
    const Utf8Case cases[] = {
        {"lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"byte never used", "\xFFz", u"\uFFFDz"},
        {"lead beyond U+10FFFF", "\xF5\x80", u"\uFFFD\uFFFD"},
        {"truncated at the end", "z\xE2\x82", u"z\uFFFD"},
        {"interrupted by ASCII", "\xE2\x82z", u"\uFFFDz"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"overlong slash in two bytes", "\xC0\xAF", u"\uFFFD"},
        {"overlong slash in three bytes", "\xE0\x80\xAF", u"\uFFFD"},
        {"overlong U+20AC in four bytes", "\xF0\x82\x82\xAC", u"\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.label;
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xD834), u'x'}), "\xEF\xBF\xBDx");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDD1E)}), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'x', char16_t(0xD834)}), "x\xEF\xBF\xBD");
}

TEST(Variant, ObjectsAreCountedOncePerHolderThroughCopyMoveAssignmentAndClear) {
    const auto widget = NewWidget<ITestWidget>();
    const auto other = NewWidget<ITestWidget>();
    {
        CComVariant held(static_cast<IUnknown*>(widget.Get()));
        EXPECT_EQ(held.vt, VT_UNKNOWN);
        EXPECT_EQ(CComVariant(widget.Get()).vt, VT_DISPATCH); // a dual interface is held as dispatch
        EXPECT_EQ(RefCountOf(widget), 2u);
        VARIANT copy;
        VariantInit(&copy);
        ASSERT_EQ(VariantCopy(&copy, &held), S_OK);
        EXPECT_EQ(copy.punkVal, held.punkVal);
        EXPECT_EQ(RefCountOf(widget), 3u);
        ASSERT_EQ(VariantClear(&copy), S_OK);
        EXPECT_EQ(copy.vt, VT_EMPTY);
        EXPECT_EQ(RefCountOf(widget), 2u);

        CComVariant occupied(static_cast<IUnknown*>(other.Get()));
        ASSERT_EQ(VariantCopy(&occupied, &held), S_OK); // releases what it held
        EXPECT_EQ(RefCountOf(other), 1u);
        EXPECT_EQ(RefCountOf(widget), 3u);
        EXPECT_EQ(VariantCopy(&occupied, &occupied), S_OK);
        EXPECT_EQ(RefCountOf(widget), 3u);

        CComVariant moved(std::move(held));
        EXPECT_EQ(held.vt, VT_EMPTY);
        EXPECT_EQ(RefCountOf(widget), 3u);
        occupied = CComVariant(1.5);
        EXPECT_EQ(RefCountOf(widget), 2u);
        occupied = moved;
        EXPECT_EQ(RefCountOf(widget), 3u);
        VARIANT raw;
        moved.Detach(&raw);
        EXPECT_EQ(moved.vt, VT_EMPTY);
        EXPECT_EQ(RefCountOf(widget), 3u);
        VariantClear(&raw);
        EXPECT_EQ(RefCountOf(widget), 2u);
    }
    EXPECT_EQ(RefCountOf(widget), 1u);
    EXPECT_EQ(VariantClear(nullptr), E_POINTER);
    CComVariant empty;
    EXPECT_EQ(VariantClear(&empty), S_OK);
    EXPECT_EQ(VariantCopy(nullptr, &empty), E_POINTER);
}

// A string literal must not become a boolean through the pointer conversion; strings are copied deeply.
TEST(Variant, ConstructorsChooseTheValueTypeAndCopyStrings) {
    BSTR text = SysAllocString(u"Spot");
    const CComVariant source(text);
    const struct {
        const char* label;
        CComVariant value;
        VARTYPE vt;
    } cases[] = {
        {"double", CComVariant(2.5), VT_R8},
        {"int32", CComVariant(std::int32_t{-7}), VT_I4},
        {"bool", CComVariant(true), VT_BOOL},
        {"string literal", CComVariant(u"Spot"), VT_BSTR},
        {"BSTR", CComVariant(text), VT_BSTR},
        {"string view", CComVariant(std::u16string_view(u"Spot")), VT_BSTR},
        {"copy of a string", source, VT_BSTR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.value.vt, c.vt);
        if (c.vt == VT_BSTR) {
            EXPECT_EQ(BstrView(c.value.bstrVal), u"Spot");
            EXPECT_NE(c.value.bstrVal, text);
        }
    }
    EXPECT_EQ(cases[2].value.boolVal, VARIANT_TRUE);
    EXPECT_NE(cases[6].value.bstrVal, source.bstrVal);
    SysFreeString(text);
}

} // namespace
} // namespace platform_test
