/*
 * Rethrows the exception in flight so each link in front catches it in its own handler.
 */
#include "base/exception_translator_tail.h"

namespace Norvane {

HResultException ExceptionTranslatorTail::Translate() const {
    throw;
}

} // namespace Norvane
