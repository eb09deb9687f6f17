/*
 * Non-template helpers for ShapeImpl. They are argument checks that throw std::invalid_argument
 * with the shape's messages, and the write of a frame onto a copy target.
 */
#include "composition/shape_impl.h"

#include "base/error_reporting.h"

namespace Norvane::Lumis::Scanning {

RangeInt ReadRangeProperty(IRangeInt* value) {
    if (value == nullptr)
        throw std::invalid_argument("The range object is null");
    // Null is refused here, before ReadRange sees it.
    return ReadRange(value);
}

void RequireRangeOutput(IRangeInt** value) {
    if (value == nullptr)
        throw std::invalid_argument("The output range object is null");
}

void RequireCloneOutput(IShape** clone) {
    if (clone == nullptr)
        throw std::invalid_argument("ppIShape object is null");
}

void RequireCopyTarget(IShape* target) {
    if (target == nullptr)
        throw std::invalid_argument("pIShape object is null");
}

void PutShapeFrame(const ShapeFrame& frame, IShape* target) {
    // The target's setters run in the order matrix, range X, range Y, and the first refusal stops
    // the rest.
    CheckResult(target->put_TransformationMatrix(CreateMatrix(frame.matrix)));
    CheckResult(target->put_DACRangeX(CreateRange(frame.dacRangeX)));
    CheckResult(target->put_DACRangeY(CreateRange(frame.dacRangeY)));
}

} // namespace Norvane::Lumis::Scanning
