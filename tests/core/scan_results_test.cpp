// What a rendering and a validation hand back: scan definitions over a sub-pattern collection and
// validation results. The interface rules they share with every object are in the conformance suites.
#include "base/geometry_io.h"
#include "base/hresult_exception.h"
#include "core/scan_definition_factory.h"
#include "core/validation.h"
#include "platform/dispatch_impl.h"
#include "platform/object.h"

#include "common/pattern_test_support.h"

#include <stdexcept>
#include <tuple>

namespace {

using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;

// The values differ from each other and from zero, so a getter that returns another field or an
// unset one fails. The selected area's left of -3 must come back as given, not clipped to the
// image.
constexpr ScanSynchronizationSource kSource = ScanSynchronizationSource_External;
constexpr SizeInt kImageSize{768, 512};
constexpr RectangleInt kSelectedArea{-3, 10, 700, 500};

// Every definition built here shares the one empty collection made in SetUp, so the reference
// counts on that collection can be compared across definitions.
class ScanDefinitionTest : public Norvane::testing::LibraryTest {
  protected:
    void SetUp() override {
        LibraryTest::SetUp();
        collection_ = Norvane::CreateInstance<ISubPatternCollection>(CLSID_SubPatternCollection);
    }
    // 40 and 123456 are read back as the gate-pulse idle ticks and the acquisition update points.
    // 2 to 6 are read back as the line interlace, scan type, line orientation, line direction and
    // frame direction.
    CComPtr<IRasterScanDefinition> MakeRaster() const {
        return QueryAs<IRasterScanDefinition>(CreateRasterScanDefinition(collection_, kSource, 40, 123456,
                                                                         kImageSize, 2, 3, 4, 5, 6,
                                                                         kSelectedArea)
                                                  .Get());
    }
    CComPtr<IPatternScanDefinition> MakePattern(bool allowNavigation, bool blankBetween) const {
        return QueryAs<IPatternScanDefinition>(
            CreatePatternScanDefinition(collection_, kSource, 40, 123456, allowNavigation, blankBetween)
                .Get());
    }
    // AddRef raises the count by one and Release returns the count after dropping that reference
    // again, so this reads the current count and leaves it as it was.
    ULONG CollectionReferences() const {
        collection_->AddRef();
        return collection_->Release();
    }

    CComPtr<ISubPatternCollection> collection_;
};

// Distinct values per field (see the fixture), so a getter that reads the wrong field fails; each kind
// answers only its own interface.
TEST_F(ScanDefinitionTest, GettersReturnTheValuesGivenAtCreation) {
    // Checks the members that every definition kind shares through the base interface, whichever
    // kind is passed in.
    const auto shared = [](IScanDefinition* definition) {
        ScanSynchronizationSource source = ScanSynchronizationSource_None;
        std::uint32_t gate = 0, acquisition = 0;
        EXPECT_EQ(definition->get_ScanSynchronizationSource(&source), S_OK);
        EXPECT_EQ(definition->get_GatePulseIdleTicks(&gate), S_OK);
        EXPECT_EQ(definition->get_AcquisitionUpdatePoints(&acquisition), S_OK);
        EXPECT_EQ(std::tuple(source, gate, acquisition), std::tuple(kSource, 40u, 123456u));
    };
    for (const bool allow : {false, true})
        for (const bool blank : {false, true}) {
            auto pattern = MakePattern(allow, blank);
            shared(pattern);
            // Starting at 1, which is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), shows that
            // each getter wrote its output.
            VARIANT_BOOL allowRead = VARIANT_BOOL(1), blankRead = VARIANT_BOOL(1);
            EXPECT_EQ(pattern->get_AllowSubPatternNavigation(&allowRead), S_OK);
            EXPECT_EQ(pattern->get_BlankBeamBetweenSubPatterns(&blankRead), S_OK);
            EXPECT_EQ(std::pair(allowRead, blankRead), std::pair(ToVariantBool(allow), ToVariantBool(blank)));
            // A pattern definition must not answer the raster query for any of the four flag
            // combinations.
            EXPECT_FALSE(QueryAs<IRasterScanDefinition>(pattern.Get()));
        }
    auto raster = MakeRaster();
    shared(raster);
    std::int32_t read[5] = {};
    EXPECT_EQ(raster->get_LineInterlace(&read[0]), S_OK);
    EXPECT_EQ(raster->get_ScanType(&read[1]), S_OK);
    EXPECT_EQ(raster->get_LineScanOrientation(&read[2]), S_OK);
    EXPECT_EQ(raster->get_LineScanDirection(&read[3]), S_OK);
    EXPECT_EQ(raster->get_FrameScanDirection(&read[4]), S_OK);
    EXPECT_EQ(std::vector<std::int32_t>(read, read + 5), (std::vector<std::int32_t>{2, 3, 4, 5, 6}));
    EXPECT_FALSE(QueryAs<IPatternScanDefinition>(raster.Get()));
    // Both factories refuse a null collection with std::invalid_argument before building anything.
    EXPECT_THROW(CreatePatternScanDefinition(nullptr, kSource, 0, 0, false, false), std::invalid_argument);
    EXPECT_THROW(CreateRasterScanDefinition(nullptr, kSource, 0, 0, kImageSize, 0, 0, 0, 0, 0, kSelectedArea),
                 std::invalid_argument);
}

// Each call hands out a new object holding a copy: changing one changes neither the next nor the stored
// value.
TEST_F(ScanDefinitionTest, ImageSizeAndSelectedAreaAreNewCopiesOnEveryCall) {
    auto raster = MakeRaster();
    CComPtr<ISizeInt> firstSize, secondSize;
    ASSERT_EQ(raster->get_ImageSize(&firstSize), S_OK);
    ASSERT_EQ(raster->get_ImageSize(&secondSize), S_OK);
    // Setting the width to 1 on the first object must leave the second one at 768 x 512.
    ASSERT_EQ(firstSize->put_Width(1), S_OK);
    std::int32_t width = 0, height = 0;
    EXPECT_EQ(secondSize->get_Width(&width), S_OK);
    EXPECT_EQ(secondSize->get_Height(&height), S_OK);
    EXPECT_EQ((SizeInt{width, height}), kImageSize);

    CComPtr<IRectangleInt> firstArea, secondArea;
    ASSERT_EQ(raster->get_SelectedArea(&firstArea), S_OK);
    ASSERT_EQ(raster->get_SelectedArea(&secondArea), S_OK);
    ASSERT_EQ(firstArea->put_Left(99), S_OK);
    EXPECT_EQ(ReadRectangleInt(secondArea), kSelectedArea);
}

TEST_F(ScanDefinitionTest, EachDefinitionHoldsOneReferenceToItsCollectionAndHandsItOut) {
    // The baseline includes the fixture's own reference. Two definitions add one each (before +
    // 2), and the handed-out pointer adds a third.
    const ULONG before = CollectionReferences();
    CComPtr<ISubPatternCollection> handedOut;
    {
        auto pattern = MakePattern(false, false);
        auto raster = MakeRaster();
        EXPECT_EQ(CollectionReferences(), before + 2);
        ASSERT_EQ(raster->get_SubPatternCollection(&handedOut), S_OK);
        EXPECT_EQ(handedOut.Get(), collection_.Get());
        EXPECT_EQ(CollectionReferences(), before + 3);
    }
    // When the scope closes, the definitions release their references, and only handedOut's
    // reference remains beyond the baseline.
    EXPECT_EQ(CollectionReferences(), before + 1);
    // After the fixture drops its reference, handedOut is the only holder left, so the collection
    // must still answer. An empty collection counts 0.
    collection_.Release();
    std::int32_t count = -1;
    EXPECT_EQ(handedOut->get_Count(&count), S_OK); // outlives the definitions for its holders
    EXPECT_EQ(count, 0);
}

// A null description stays null (distinct from empty); each read is the caller's own copy.
TEST(ValidationResultTest, HoldsItsValuesAndHandsOutCopies) {
    // Each case pairs a result with what it must report. The null case expects an empty text from
    // ReadValidationResult but a null BSTR from the getter.
    const struct Case {
        CComPtr<IPatternValidationResult> result;
        VARIANT_BOOL valid;
        bool nullDescription;
        std::u16string description;
    } cases[] = {
        {MakeValidResult(), VARIANT_TRUE, false, u"OK"},
        {MakeValidationResult(false, u"DwellTime out of range. PitchX out of range. "), VARIANT_FALSE, false,
         u"DwellTime out of range. PitchX out of range. "},
        {MakeValidationResult(true, u""), VARIANT_TRUE, false, u""},
        {MakeValidationResult(false, std::nullopt), VARIANT_FALSE, true, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.description));
        VARIANT_BOOL valid = VARIANT_BOOL(1);
        EXPECT_EQ(c.result->get_Valid(&valid), S_OK);
        EXPECT_EQ(valid, c.valid);
        // The output starts non-null, so the null case proves that the getter wrote null rather
        // than left the pointer as it was.
        OLECHAR stale[] = u"stale";
        BSTR first = stale; // must be overwritten
        CComBSTR second;
        EXPECT_EQ(c.result->get_Description(&first), S_OK);
        EXPECT_EQ(c.result->get_Description(&second), S_OK);
        EXPECT_EQ(first == nullptr, c.nullDescription);
        EXPECT_EQ(BstrView(first), c.description);
        // Two reads must be distinct buffers: overwriting the first character of the first leaves
        // the second intact. Empty texts are skipped because they have no character to change.
        if (!c.description.empty()) {
            EXPECT_NE(first, static_cast<BSTR>(second));
            first[0] = u'X';
            EXPECT_EQ(second.View(), c.description);
        }
        // The caller owns the first copy and frees it here, while the CComBSTR frees the second
        // when it goes out of scope.
        SysFreeString(first);
        // The reader turns a null description into an empty string, and VARIANT_TRUE into true.
        const ValidationOutcome outcome = ReadValidationResult(c.result);
        EXPECT_EQ(outcome.valid, c.valid == VARIANT_TRUE);
        EXPECT_EQ(outcome.description, c.description);
    }
}

// A result object of another implementation whose Valid getter fails with error information.
class CFailingValidationResult : public CComObjectRootBase, public IDispatchImpl<IPatternValidationResult> {
  public:
    using Interfaces = InterfaceMap<IPatternValidationResult>;
    // Sets the thread's error description before failing, so the reader can carry that text in the
    // exception it throws.
    HRESULT get_Valid(VARIANT_BOOL*) override {
        Norvane::testing::SetThreadErrorDescription(u"validation failed");
        return E_UNEXPECTED;
    }
    // Fails without setting any error description.
    HRESULT get_Description(BSTR*) override { return E_UNEXPECTED; }
};

TEST(ValidationResultTest, ReadingThrowsTheFailedCallWithItsErrorInformationAndRefusesNull) {
    // The exception must carry both the failed call's HRESULT and the description set by
    // get_Valid.
    try {
        ReadValidationResult(
            Norvane::CComObjectEx<CFailingValidationResult>::CreateInstance<IPatternValidationResult>());
        FAIL() << "a failed call must throw";
    } catch (const Norvane::HResultException& e) {
        EXPECT_EQ(e.Error(), E_UNEXPECTED);
        EXPECT_EQ(e.Description(), u"validation failed");
    }
    // A null result is refused with std::invalid_argument rather than an HResultException.
    EXPECT_THROW(ReadValidationResult(nullptr), std::invalid_argument);
}

} // namespace
