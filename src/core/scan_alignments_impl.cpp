/*
 * Implements the Range and SlewRate properties shared by the pattern and raster alignment classes.
 * It is templated on the interface, the field set and how the range ends may relate. Values live
 * in fields_ and pass through its Load/Store and Get/Put helpers. The two explicit instantiations
 * at the end are the ones this file provides.
 */
#include "core/scan_alignments_impl.h"

#include "base/geometry_io.h"

#include <stdexcept>

namespace Norvane::Lumis::Scanning {

namespace {

// With Distinct, {0,100} passes and {100,100} fails; MayBeEqual accepts {100,100}. Both refuse a
// negative minimum such as {-1,10} and a reversed range such as {50,10}.
template <RangeEnds Ends> bool AcceptsRange(const RangeInt& range) {
    if (range.minimum < 0)
        return false;
    if constexpr (Ends == RangeEnds::Distinct)
        return range.minimum < range.maximum;
    else
        return range.minimum <= range.maximum;
}

} // namespace

template <class I, class Fields, RangeEnds Ends>
HRESULT CScanAlignmentsImpl<I, Fields, Ends>::get_Range(IRangeInt** value) {
    return Guarded(I::iid, value, [&] {
        *value = nullptr;
        *value = CreateRange(fields_.range.Load()).Detach();
    });
}

template <class I, class Fields, RangeEnds Ends>
HRESULT CScanAlignmentsImpl<I, Fields, Ends>::put_Range(IRangeInt* value) {
    return Guarded(I::iid, [&] {
        // The range is read and checked before Store, so a rejected value leaves the stored range
        // as it was.
        const RangeInt range = ReadRange(value);
        if (!AcceptsRange<Ends>(range))
            throw std::invalid_argument("Range values not correct");
        fields_.range.Store(range);
    });
}

template <class I, class Fields, RangeEnds Ends>
HRESULT CScanAlignmentsImpl<I, Fields, Ends>::get_SlewRate(double* value) {
    return fields_.slewRate.Get(I::iid, value);
}

template <class I, class Fields, RangeEnds Ends>
HRESULT CScanAlignmentsImpl<I, Fields, Ends>::put_SlewRate(double value) {
    // IsPositive is the check Put applies to the value before storing it.
    return fields_.slewRate.Put(I::iid, value, IsPositive);
}

// Pattern alignments need a range with distinct ends, while raster alignments below allow equal
// ends.
template class CScanAlignmentsImpl<IPatternAlignments, PatternAlignmentFields, RangeEnds::Distinct>;
template class CScanAlignmentsImpl<IRasterAlignments, RasterAlignmentFields, RangeEnds::MayBeEqual>;

} // namespace Norvane::Lumis::Scanning
