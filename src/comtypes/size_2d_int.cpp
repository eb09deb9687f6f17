/*
 * Exposes a 2D integer size's width and height as lock-free properties under ISize2DInt; any
 * int32, zero and negative included, is stored as given.
 */
#include "comtypes/size_2d_int.h"

namespace Norvane::ComTypes {

HRESULT CSize2DInt::get_Width(std::int32_t* value) {
    return width_.Get(IID_ISize2DInt, value);
}

HRESULT CSize2DInt::put_Width(std::int32_t value) {
    return width_.Put(IID_ISize2DInt, value);
}

HRESULT CSize2DInt::get_Height(std::int32_t* value) {
    return height_.Get(IID_ISize2DInt, value);
}

HRESULT CSize2DInt::put_Height(std::int32_t value) {
    return height_.Put(IID_ISize2DInt, value);
}

} // namespace Norvane::ComTypes
