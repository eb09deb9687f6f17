/*
 * Serves width and height through one guarded Load and one Store. Each is keyed by a SizeInt
 * member pointer and takes the object's own std::mutex inside the body. Getters reject a null out
 * with E_POINTER before locking.
 */
#include "base/size_int.h"

#include "base/method_guard.h"

namespace Norvane::Lumis::Common {

HRESULT CSizeInt::get_Width(std::int32_t* value) {
    return Load(&SizeInt::width, value);
}

HRESULT CSizeInt::put_Width(std::int32_t value) {
    return Store(&SizeInt::width, value);
}

HRESULT CSizeInt::get_Height(std::int32_t* value) {
    return Load(&SizeInt::height, value);
}

HRESULT CSizeInt::put_Height(std::int32_t value) {
    return Store(&SizeInt::height, value);
}

HRESULT CSizeInt::Load(std::int32_t SizeInt::*field, std::int32_t* out) {
    return Guarded(IID_ISizeInt, out, [&] {
        std::lock_guard lock(mutex_);
        *out = size_.*field;
    });
}

HRESULT CSizeInt::Store(std::int32_t SizeInt::*field, std::int32_t value) {
    // Every value is accepted, negative ones included; nothing checks the stored size.
    return Guarded(IID_ISizeInt, [&] {
        std::lock_guard lock(mutex_);
        size_.*field = value;
    });
}

CComPtr<ISizeInt> CreateSizeInt(const SizeInt& value) {
    return CComObjectEx<CSizeInt>::CreateInstance<ISizeInt>(value);
}

} // namespace Norvane::Lumis::Common
