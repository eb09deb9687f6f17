/*
 * Accessors of one wobble axis. All six go through Get and Put, which wrap a single atomic load or
 * store in Guarded under IID_IWobbleAxis. ReadWobbleAxis and WriteWobbleAxis move the three values
 * through any IWobbleAxis's own accessors, in the order amplitude, frequency, phase. Because these
 * are three separate calls, a reader running alongside a writer may see a mix of old and new
 * values.
 */
#include "sampled/wobble_axis.h"

#include "base/error_reporting.h"
#include "base/method_guard.h"

namespace Norvane::Lumis::Scanning {

HRESULT CoWobbleAxis::get_Amplitude(double* value) {
    return Get(amplitude_, value);
}

HRESULT CoWobbleAxis::put_Amplitude(double value) {
    return Put(amplitude_, value);
}

HRESULT CoWobbleAxis::get_Frequency(double* value) {
    return Get(frequency_, value);
}

HRESULT CoWobbleAxis::put_Frequency(double value) {
    return Put(frequency_, value);
}

HRESULT CoWobbleAxis::get_Phase(double* value) {
    return Get(phase_, value);
}

HRESULT CoWobbleAxis::put_Phase(double value) {
    return Put(phase_, value);
}

// Static, and takes the field by reference, so each property accessor reduces to one call on its
// own atomic.
HRESULT CoWobbleAxis::Get(const std::atomic<double>& field, double* value) {
    return Guarded(IID_IWobbleAxis, value, [&] { *value = field.load(); });
}

HRESULT CoWobbleAxis::Put(std::atomic<double>& field, double value) {
    return Guarded(IID_IWobbleAxis, [&] { field.store(value); });
}

CComPtr<IWobbleAxis> CreateWobbleAxis() {
    return CComObjectEx<CoWobbleAxis>::CreateInstance<IWobbleAxis>();
}

WobbleAxisValues ReadWobbleAxis(IWobbleAxis* axis) {
    WobbleAxisValues values;
    // Each getter writes straight into its field, replacing the default that values started with.
    CheckResult(axis->get_Amplitude(&values.amplitude));
    CheckResult(axis->get_Frequency(&values.frequency));
    CheckResult(axis->get_Phase(&values.phase));
    return values;
}

void WriteWobbleAxis(IWobbleAxis* axis, const WobbleAxisValues& values) {
    CheckResult(axis->put_Amplitude(values.amplitude));
    CheckResult(axis->put_Frequency(values.frequency));
    CheckResult(axis->put_Phase(values.phase));
}

} // namespace Norvane::Lumis::Scanning
