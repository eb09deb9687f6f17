/*
 * Exposes a float coordinate's X and Y, each a separate lock-free property, naming
 * ICoordinateFloat as the interface called when a get or put fails.
 */
#include "comtypes/coordinate_float.h"

namespace Norvane::ComTypes {

HRESULT CCoordinateFloat::get_X(double* value) {
    return x_.Get(IID_ICoordinateFloat, value);
}

HRESULT CCoordinateFloat::put_X(double value) {
    return x_.Put(IID_ICoordinateFloat, value);
}

HRESULT CCoordinateFloat::get_Y(double* value) {
    return y_.Get(IID_ICoordinateFloat, value);
}

HRESULT CCoordinateFloat::put_Y(double value) {
    return y_.Put(IID_ICoordinateFloat, value);
}

} // namespace Norvane::ComTypes
