/*
 * Implements the rectangle accessors by funnelling all eight getters and setters through Load and
 * Store. Each takes a pointer to one RectangleInt member, so one guarded, locked body serves all
 * four fields. Guarded turns anything thrown into the IRectangleInt result and error information.
 * The explicit instantiation here is the one the header's extern declaration points other files
 * to.
 */
#include "base/rectangle_int_impl.h"

#include "base/method_guard.h"

namespace Norvane::Lumis::Common {

template <class I> HRESULT CRectangleIntImpl<I>::get_Left(std::int32_t* value) {
    // The member pointer picks the field; Load does the null check, locking and copy.
    return Load(&RectangleInt::left, value);
}

template <class I> HRESULT CRectangleIntImpl<I>::put_Left(std::int32_t value) {
    return Store(&RectangleInt::left, value);
}

template <class I> HRESULT CRectangleIntImpl<I>::get_Top(std::int32_t* value) {
    return Load(&RectangleInt::top, value);
}

template <class I> HRESULT CRectangleIntImpl<I>::put_Top(std::int32_t value) {
    return Store(&RectangleInt::top, value);
}

template <class I> HRESULT CRectangleIntImpl<I>::get_Right(std::int32_t* value) {
    return Load(&RectangleInt::right, value);
}

template <class I> HRESULT CRectangleIntImpl<I>::put_Right(std::int32_t value) {
    return Store(&RectangleInt::right, value);
}

template <class I> HRESULT CRectangleIntImpl<I>::get_Bottom(std::int32_t* value) {
    return Load(&RectangleInt::bottom, value);
}

template <class I> HRESULT CRectangleIntImpl<I>::put_Bottom(std::int32_t value) {
    return Store(&RectangleInt::bottom, value);
}

template <class I> HRESULT CRectangleIntImpl<I>::Load(std::int32_t RectangleInt::*field, std::int32_t* out) {
    // With a null out, this overload returns E_POINTER before the body runs, so the lock is never
    // taken.
    return Guarded(IID_IRectangleInt, out, [&] {
        // The lock is taken inside the body, after Guarded has cleared error information, so a
        // failing lock is translated like any other throw.
        std::lock_guard lock(mutex_);
        *out = rectangle_.*field;
    });
}

template <class I>
HRESULT CRectangleIntImpl<I>::Store(std::int32_t RectangleInt::*field, std::int32_t value) {
    // Setters have no out pointer, so this overload runs the body straight away; any int32 value
    // is stored unchecked.
    return Guarded(IID_IRectangleInt, [&] {
        std::lock_guard lock(mutex_);
        rectangle_.*field = value;
    });
}

// Compiled once here for IRectangleInt, matching the extern template in the header.
template class CRectangleIntImpl<IRectangleInt>;

CComPtr<IRectangleInt> CreateRectangleIntImpl(const RectangleInt& value) {
    return CComObjectEx<CRectangleIntImpl<IRectangleInt>>::CreateInstance<IRectangleInt>(value);
}

} // namespace Norvane::Lumis::Common
