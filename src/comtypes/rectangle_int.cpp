/*
 * Exposes an integer rectangle's four edges as separate lock-free properties under IRectangleInt;
 * a reader fetching all four while another thread puts may mix old and new edges.
 */
#include "comtypes/rectangle_int.h"

namespace Norvane::ComTypes {

HRESULT CRectangleInt::get_Left(std::int32_t* value) {
    return left_.Get(IID_IRectangleInt, value);
}

// Any int32 is stored as given; left may exceed right and top may exceed bottom.
HRESULT CRectangleInt::put_Left(std::int32_t value) {
    return left_.Put(IID_IRectangleInt, value);
}

HRESULT CRectangleInt::get_Top(std::int32_t* value) {
    return top_.Get(IID_IRectangleInt, value);
}

HRESULT CRectangleInt::put_Top(std::int32_t value) {
    return top_.Put(IID_IRectangleInt, value);
}

HRESULT CRectangleInt::get_Right(std::int32_t* value) {
    return right_.Get(IID_IRectangleInt, value);
}

HRESULT CRectangleInt::put_Right(std::int32_t value) {
    return right_.Put(IID_IRectangleInt, value);
}

HRESULT CRectangleInt::get_Bottom(std::int32_t* value) {
    return bottom_.Get(IID_IRectangleInt, value);
}

HRESULT CRectangleInt::put_Bottom(std::int32_t value) {
    return bottom_.Put(IID_IRectangleInt, value);
}

} // namespace Norvane::ComTypes
