/*
 * Exposes the six coefficients of a 2D transformation matrix as separate lock-free properties
 * under ITransformationMatrix2D; setting a whole matrix takes six puts, so a concurrent reader may
 * see old and new coefficients mixed.
 */
#include "comtypes/transformation_matrix_2d.h"

namespace Norvane::ComTypes {

// Each get is one relaxed atomic load, unordered against puts of the other five coefficients.
HRESULT CTransformationMatrix2D::get_M0(double* value) {
    return m0_.Get(IID_ITransformationMatrix2D, value);
}

// Any double is stored, NaN and infinities included; nothing checks that the matrix stays
// invertible.
HRESULT CTransformationMatrix2D::put_M0(double value) {
    return m0_.Put(IID_ITransformationMatrix2D, value);
}

HRESULT CTransformationMatrix2D::get_M1(double* value) {
    return m1_.Get(IID_ITransformationMatrix2D, value);
}

HRESULT CTransformationMatrix2D::put_M1(double value) {
    return m1_.Put(IID_ITransformationMatrix2D, value);
}

HRESULT CTransformationMatrix2D::get_M2(double* value) {
    return m2_.Get(IID_ITransformationMatrix2D, value);
}

HRESULT CTransformationMatrix2D::put_M2(double value) {
    return m2_.Put(IID_ITransformationMatrix2D, value);
}

HRESULT CTransformationMatrix2D::get_M3(double* value) {
    return m3_.Get(IID_ITransformationMatrix2D, value);
}

HRESULT CTransformationMatrix2D::put_M3(double value) {
    return m3_.Put(IID_ITransformationMatrix2D, value);
}

HRESULT CTransformationMatrix2D::get_M4(double* value) {
    return m4_.Get(IID_ITransformationMatrix2D, value);
}

HRESULT CTransformationMatrix2D::put_M4(double value) {
    return m4_.Put(IID_ITransformationMatrix2D, value);
}

HRESULT CTransformationMatrix2D::get_M5(double* value) {
    return m5_.Get(IID_ITransformationMatrix2D, value);
}

HRESULT CTransformationMatrix2D::put_M5(double value) {
    return m5_.Put(IID_ITransformationMatrix2D, value);
}

} // namespace Norvane::ComTypes
