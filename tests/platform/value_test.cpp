// Values: identifiers and their text forms, UTF-8 conversions, variants.
#include "test_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    for (const char* text :
         {"D62B8AB1-6877-4F6D-B8CD-EECEA2E937E1", "{d62B8aB1-6877-4F6d-B8cD-EECEA2E937e1}"})
        EXPECT_EQ(GuidFromString(text), kLine) << text;
    for (const char* text : {
             "",
             "D62B8AB1-6877-4F6D-B8CD-EECEA2E937EG",  // G is no hexadecimal digit
             "D62B8AB1-6877-4F6D-B8CD-EECEA2E937E",   // one digit short
             "D62B8AB1+6877-4F6D-B8CD-EECEA2E937E1",  // wrong separator
             "D62B8AB16-877-4F6D-B8CD-EECEA2E937E1",  // separator moved
             "{D62B8AB1-6877-4F6D-B8CD-EECEA2E937E1", // opening brace alone
             "D62B8AB1-6877-4F6D-B8CD- EECEA2E937E",  // space inside a group
         })
        EXPECT_FALSE(GuidFromString(text).has_value()) << text;
}

TEST(Guid, RegistryFormIsBracedUpperCaseAndFitsThirtyNineCharactersWithTheZero) {
    OLECHAR buffer[40];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(StringFromGUID2(kLine, buffer, 38), 0); // 36 characters, two braces and the zero
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(StringFromGUID2(kLine, nullptr, 39), 0);
    ASSERT_EQ(StringFromGUID2(kLine, buffer, 39), 39);
    EXPECT_EQ(std::u16string(buffer), u"{D62B8AB1-6877-4F6D-B8CD-EECEA2E937E1}");
    EXPECT_EQ(buffer[39], u'#');
}

struct Utf8Case {
    const char* label;
    std::string utf8;
    std::u16string utf16;
};

// Well-formed text round-trips: U+1D11E lies beyond the 16-bit plane and travels as the surrogate pair
// D834 DD1E (0x1D11E - 0x10000 = 0xD11E: high 10 bits 0x34, low 0x11E). Each malformed sequence (as far as
// it went before going wrong) becomes one U+FFFD; the byte that broke a sequence starts the next one.
// Unpaired surrogates become U+FFFD ("\xEF\xBF\xBD") on the way back.
TEST(Utf8Conversion, WellFormedTextRoundTripsAndMalformedInputBecomesReplacementCharacters) {
    const Utf8Case wellFormed[] = {
        {"four-byte", "\xF0\x9D\x84\x9E", std::u16string{char16_t(0xD834), char16_t(0xDD1E)}},
        {"largest", "\xF4\x8F\xBF\xBF", std::u16string{char16_t(0xDBFF), char16_t(0xDFFF)}},
        {"embedded zero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto& c : wellFormed) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.label;
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.label;
    }
    const Utf8Case malformed[] = {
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
    for (const auto& c : malformed)
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.label;
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xD834), u'x'}), "\xEF\xBF\xBDx");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xDD1E)}), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'x', char16_t(0xD834)}), "x\xEF\xBF\xBD");
}

// Each holder counts once: the count after each step is 1 (the test's own) plus the holders.
TEST(Variant, ObjectsAreCountedOncePerHolderThroughCopyMoveAssignmentAndClear) {
    const auto widget = NewWidget<ITestWidget>();
    const auto other = NewWidget<ITestWidget>();
    {
        CComVariant held(widget.Get());
        EXPECT_EQ(held.vt, VT_DISPATCH); // a dual interface is held as dispatch
        CComVariant occupied(static_cast<IUnknown*>(other.Get()));
        ASSERT_EQ(VariantCopy(&occupied, &held), S_OK); // releases what it held
        EXPECT_EQ(RefCountOf(other), 1u);
        EXPECT_EQ(VariantCopy(&occupied, &occupied), S_OK);
        EXPECT_EQ(RefCountOf(widget), 3u);
        CComVariant moved(std::move(held));
        occupied = CComVariant(1.5);
        VARIANT raw;
        moved.Detach(&raw);
        EXPECT_EQ(RefCountOf(widget), 2u); // moving and detaching hand the reference on
        ASSERT_EQ(VariantClear(&raw), S_OK);
        EXPECT_EQ(RefCountOf(widget), 1u);
    }
    EXPECT_EQ(VariantClear(nullptr), E_POINTER);
}

} // namespace
} // namespace platform_test
