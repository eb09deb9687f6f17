/*
 * Keeps one fixed table that pairs each listed enumerator's name, spelled as in the source, with
 * its numeric value, so Python can name an enumerator instead of giving its number. The table is
 * built at compile time by a macro that turns each identifier into both its text and its value, so
 * a name cannot drift from its value. EnumeratorNames hands out the whole table, and
 * EnumeratorValue searches it by exact name.
 */
#include "enum_names.h"

#include <beamweaver/dwellmap.h>
#include <beamweaver/enums.h>
#include <beamweaver/raster_scan.h>

#include <algorithm>

namespace Norvane::Lumis::Scanning::Python {

namespace {

// The # operator turns the argument into text, so BW_ENUMERATOR(ScanType_Raster) yields the pair
// "ScanType_Raster" and the value of ScanType_Raster; the macro is undefined after the table.
#define BW_ENUMERATOR(name)                                                                                  \
    EnumeratorName {                                                                                         \
#name, name                                                                                          \
    }

// The table is constexpr with static storage, so the span EnumeratorNames returns stays valid for
// the whole run and lists the entries in this order.
constexpr EnumeratorName kEnumerators[] = {
    BW_ENUMERATOR(GenerationStrategy_UseAlignments),
    BW_ENUMERATOR(GenerationStrategy_DoNotUseAlignments),
    BW_ENUMERATOR(MultiPass_None),
    BW_ENUMERATOR(MultiPass_OneOrientation),
    BW_ENUMERATOR(MultiPass_AllOrientations),
    BW_ENUMERATOR(FillStyle_Solid),
    BW_ENUMERATOR(FillStyle_Frame),
    BW_ENUMERATOR(CircleScanType_InnerToOuter),
    BW_ENUMERATOR(CircleScanType_OuterToInner),
    BW_ENUMERATOR(ScanSynchronizationSource_None),
    BW_ENUMERATOR(ScanSynchronizationSource_MainsLock),
    BW_ENUMERATOR(ScanSynchronizationSource_External),
    BW_ENUMERATOR(ScanDirection_Forward),
    BW_ENUMERATOR(ScanDirection_Reverse),
    BW_ENUMERATOR(ScanOrientation_Horizontal),
    BW_ENUMERATOR(ScanOrientation_Vertical),
    BW_ENUMERATOR(ScanType_Raster),
    BW_ENUMERATOR(ScanType_Serpentine),
    BW_ENUMERATOR(ScanSynchronization_None),
    BW_ENUMERATOR(ScanSynchronization_Pixel),
    BW_ENUMERATOR(ScanSynchronization_Line),
    BW_ENUMERATOR(ScanSynchronization_Frame),
};

#undef BW_ENUMERATOR

} // namespace

std::span<const EnumeratorName> EnumeratorNames() {
    return kEnumerators;
}

std::optional<std::int32_t> EnumeratorValue(std::string_view name) {
    // This is a linear search with a whole-string, case-sensitive match: "scantype_raster" finds
    // nothing.
    const auto* found = std::find_if(std::begin(kEnumerators), std::end(kEnumerators),
                                     [&](const EnumeratorName& entry) { return entry.name == name; });
    // An unknown name gives an empty optional rather than 0, so callers can tell it from an
    // enumerator whose value is 0.
    if (found == std::end(kEnumerators))
        return std::nullopt;
    return found->value;
}

} // namespace Norvane::Lumis::Scanning::Python
