/*
 * Exposes a range's minimum and maximum as two lock-free properties; each is read and written on
 * its own, so a put never checks it against the other.
 */
#include "comtypes/range_int.h"

namespace Norvane::ComTypes {

HRESULT CRangeInt::get_Minimum(std::int32_t* value) {
    return minimum_.Get(IID_IRangeInt, value);
}

HRESULT CRangeInt::put_Minimum(std::int32_t value) {
    return minimum_.Put(IID_IRangeInt, value);
}

HRESULT CRangeInt::get_Maximum(std::int32_t* value) {
    return maximum_.Get(IID_IRangeInt, value);
}

HRESULT CRangeInt::put_Maximum(std::int32_t value) {
    return maximum_.Put(IID_IRangeInt, value);
}

} // namespace Norvane::ComTypes
