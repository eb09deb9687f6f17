// A refusal as one comparable text, so a table can hold the expected outcome of each call.
#pragma once

#include "base/hresult_exception.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace Norvane::testing {

// "accepted", the what() of an HResultException (code, system text, description), or the kind and
// text of a standard exception.
inline std::string RefusalOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const HResultException& e) {
        return e.what();
    } catch (const std::invalid_argument& e) {
        return std::string("invalid_argument: ") + e.what();
    } catch (const std::overflow_error& e) {
        return std::string("overflow_error: ") + e.what();
    }
    return "accepted";
}

} // namespace Norvane::testing
