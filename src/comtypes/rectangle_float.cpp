/*
 * Exposes a float rectangle's four edges as separate lock-free properties under IRectangleFloat; a
 * reader fetching all four while another thread puts may mix old and new edges.
 */
#include "comtypes/rectangle_float.h"

namespace Norvane::ComTypes {

HRESULT CRectangleFloat::get_Left(double* value) {
    return left_.Get(IID_IRectangleFloat, value);
}

// Edges are stored as given: nothing orders left against right or top against bottom.
HRESULT CRectangleFloat::put_Left(double value) {
    return left_.Put(IID_IRectangleFloat, value);
}

HRESULT CRectangleFloat::get_Top(double* value) {
    return top_.Get(IID_IRectangleFloat, value);
}

HRESULT CRectangleFloat::put_Top(double value) {
    return top_.Put(IID_IRectangleFloat, value);
}

HRESULT CRectangleFloat::get_Right(double* value) {
    return right_.Get(IID_IRectangleFloat, value);
}

HRESULT CRectangleFloat::put_Right(double value) {
    return right_.Put(IID_IRectangleFloat, value);
}

HRESULT CRectangleFloat::get_Bottom(double* value) {
    return bottom_.Get(IID_IRectangleFloat, value);
}

HRESULT CRectangleFloat::put_Bottom(double value) {
    return bottom_.Put(IID_IRectangleFloat, value);
}

} // namespace Norvane::ComTypes
