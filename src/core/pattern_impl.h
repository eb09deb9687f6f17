// The generic members of every pattern object: IPattern's shared members, exclusion-aware rendering,
// and the pieces of the render pipeline that a concrete pattern's RenderPattern calls.
//
// A concrete pattern derives from IPatternShapeImpl<IPatternX> (or IPatternImpl<IPatternX> when it is
// not a shape), supplies its own properties, Validate, loop times, bounding box and RenderPattern, and
// declares its interface map (listing IExclusionAwarePattern where the class exposes it).
#pragma once

#include "base/hresult_exception.h"
#include "base/method_guard.h"
#include "core/pattern_base.h"
#include "core/rendering_conversions.h"
#include "core/rendering_limits.h"
#include "core/scan_definition_factory.h"
#include "core/validation.h"
#include "platform/dispatch_impl.h"
#include "platform/object.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace Norvane::Lumis::Scanning {

// Throws E_INVALIDARG with the validation description when the result is not valid.
void ThrowIfInvalid(IPatternValidationResult* result);

// Runs the filter over every sub pattern of the scan definition, at each sub pattern's offsets.
void FilterScanDefinition(IScanDefinition* scanDefinition, IPatternPointFilter* filter);

// Whether the filter is one of the library's own exclusion zones holding no shape: it leaves every point
// as it is, so its pass can be skipped.
bool FiltersNothing(IPatternPointFilter* filter);

// The point list of a pattern that plays one list, as it rendered it and before it is packaged: the
// list, the resolution its dwell ticks count in, and the pattern's mean point dwell (seconds).
struct ListRendering {
    CComPtr<IPatternPointList> list;
    double resolution = 0.0;
    double meanDwell = 0.0;
};

// The rendering of a library pattern that plays one point list, handed over without the sub-pattern
// collection and scan definition Render packages it in: the list of Render's one sub pattern (value 0,
// offsets 0, repeat count 1), filtered by the pattern's exclusion zone as Render filters it, and the
// resolution Render's collection reports. A collection renders such members through it. Not
// automation-compatible and not published.
struct IPatternListRendering : IUnknown {
    using BaseInterface = IUnknown;
    static constexpr IID iid = MakeGuid("6C0D5E1A-92B4-4F7E-8A3D-5B19E07C4A26");

    // Fails as Render fails, with the same HRESULT and error information.
    virtual HRESULT RenderList(ListRendering* rendering) = 0;

  protected:
    ~IPatternListRendering() = default;
};

template <class I>
class IPatternImpl : public CComObjectRootBase,
                     public IDispatchImpl<I>,
                     public IExclusionAwarePattern,
                     public CPattern {
  public:
    explicit IPatternImpl(const CLSID& clsid) : clsid_(clsid) {}
    IPatternImpl(const CLSID& clsid, const ScanDeviceConfig& config) : CPattern(config), clsid_(clsid) {}

    HRESULT ClassID(GUID* clsid) override {
        return Guarded(I::iid, clsid, [&] { *clsid = clsid_; });
    }
    HRESULT Render(IScanDefinition** scanDefinition) override {
        return Guarded(I::iid, scanDefinition,
                       [&] { return RenderWithExclusion(StoredZoneFilter(), scanDefinition); });
    }
    using CPattern::GetDwellTimeResolution;
    HRESULT GetDwellTimeResolution(double* resolution) override {
        return Guarded(I::iid, mutex_, resolution, [&] { *resolution = CPattern::GetDwellTimeResolution(); });
    }
    HRESULT get_AcquisitionUpdateInterval(double* value) override {
        return Guarded(I::iid, value, [&] { *value = acquisitionUpdateInterval_.load(); });
    }
    HRESULT put_AcquisitionUpdateInterval(double value) override {
        return Guarded(I::iid, [&] { acquisitionUpdateInterval_.store(value); });
    }
    HRESULT get_EnableGatePulse(VARIANT_BOOL* value) override {
        return Guarded(I::iid, value, [&] { *value = ToVariantBool(enableGatePulse_.load()); });
    }
    HRESULT put_EnableGatePulse(VARIANT_BOOL value) override {
        return Guarded(I::iid, [&] { enableGatePulse_.store(value != 0); });
    }
    HRESULT get_ScanSynchronizationSource(ScanSynchronizationSource* value) override {
        return Guarded(I::iid, value, [&] { *value = synchronizationSource_.load(); });
    }
    HRESULT put_ScanSynchronizationSource(ScanSynchronizationSource value) override {
        return Guarded(I::iid, [&] { synchronizationSource_.store(value); });
    }

    HRESULT RenderWithExclusion(IPatternPointFilter* filter, IScanDefinition** scanDefinition) override {
        return Guarded(IExclusionAwarePattern::iid, scanDefinition, [&] {
            CComPtr<IScanDefinition> rendered = WithinRenderingMemory([&] { return RenderPattern(); });
            if (filter != nullptr && !FiltersNothing(filter))
                FilterScanDefinition(rendered, filter);
            *scanDefinition = rendered.Detach();
        });
    }
    HRESULT SetExclusionZone(IExclusionZone* zone) override {
        return Guarded(IExclusionAwarePattern::iid, [&] {
            {
                std::lock_guard lock(zoneMutex_);
                zone_ = zone;
            }
            OnExclusionZoneSet(zone);
        });
    }
    HRESULT ClearExclusionZone() override {
        return Guarded(IExclusionAwarePattern::iid, [&] {
            OnExclusionZoneCleared();
            std::lock_guard lock(zoneMutex_);
            zone_.Release();
        });
    }

  protected:
    // Validates, generates and packages the pattern's points; holds the object's lock while it runs.
    virtual CComPtr<IScanDefinition> RenderPattern() = 0;
    virtual void OnExclusionZoneSet(IExclusionZone*) {}
    virtual void OnExclusionZoneCleared() {}

    ObjectMutex& Mutex() { return mutex_; }
    bool GatePulseEnabled() const { return enableGatePulse_.load(); }
    double AcquisitionUpdateInterval() const { return acquisitionUpdateInterval_.load(); }
    ScanSynchronizationSource SynchronizationSource() const { return synchronizationSource_.load(); }

    // Puts AcquisitionUpdateInterval, EnableGatePulse and ScanSynchronizationSource on target, in this order.
    void CopyAcquisitionPropertiesTo(IPattern* target) const {
        CheckResult(target->put_AcquisitionUpdateInterval(AcquisitionUpdateInterval()));
        CheckResult(target->put_EnableGatePulse(ToVariantBool(GatePulseEnabled())));
        CheckResult(target->put_ScanSynchronizationSource(SynchronizationSource()));
    }

    // Calls the object's own Validate and throws its description when the pattern is not valid.
    void ValidateOrThrow() {
        CComPtr<IPatternValidationResult> result;
        CheckResult(static_cast<I*>(this)->Validate(&result));
        ThrowIfInvalid(result);
    }

    // Steps after the points are written and transformed: a collection with the field of view and the
    // rendering's resolution holding its list as the one sub pattern, and the scan definition around it.
    // The rendering's mean point dwell sets the points per acquisition update.
    CComPtr<IScanDefinition> PackageShapeRendering(const ListRendering& rendering) {
        CComPtr<ISubPatternCollection> collection = CreateSubPatternCollection();
        SetFieldOfView(collection);
        CheckResult(collection->put_DwellTimeResolution(rendering.resolution));
        CheckResult(collection->Add(rendering.list, 0, 0, 0, 1));
        const auto gateTicks = GatePulseEnabled() ? static_cast<std::uint32_t>(GetGatePulseIdleTicks()) : 0u;
        return CreatePatternScanDefinition(collection, ScanSynchronizationSource{}, gateTicks,
                                           AcquisitionUpdatePoints(rendering.meanDwell), false, false);
    }

    CComPtr<IExclusionZone> StoredExclusionZone() {
        std::lock_guard lock(zoneMutex_);
        return zone_;
    }

    // The exclusion zone set on the pattern as the filter Render applies; null without one.
    CComPtr<IPatternPointFilter> StoredZoneFilter() {
        CComPtr<IPatternPointFilter> filter;
        if (CComPtr<IExclusionZone> zone = StoredExclusionZone())
            CheckResult(zone.QueryInterface(&filter));
        return filter;
    }

  private:
    std::uint32_t AcquisitionUpdatePoints(double meanDwell) const;

    CLSID clsid_;
    ObjectMutex mutex_;
    std::atomic<double> acquisitionUpdateInterval_{1.0 / 60.0};
    std::atomic<bool> enableGatePulse_{false};
    std::atomic<ScanSynchronizationSource> synchronizationSource_{ScanSynchronizationSource{}};
    std::mutex zoneMutex_;
    CComPtr<IExclusionZone> zone_;
};

// trunc(interval / meanDwell) as a 32-bit count; saturates instead of wrapping, 0 for no dwell.
std::uint32_t PointsPerInterval(double interval, double meanDwell);

template <class I> std::uint32_t IPatternImpl<I>::AcquisitionUpdatePoints(double meanDwell) const {
    return PointsPerInterval(AcquisitionUpdateInterval(), meanDwell);
}

// The rendering settings of the library's own shape patterns, read and stored under the pattern's lock
// as RenderingProperties reads and stores them, without a rendering-properties object in between. Every
// shape pattern implements it; those that list it in their interface map answer it, and any other
// pattern goes through its properties. Not automation-compatible and not published.
struct IPatternSettingsAccess : IUnknown {
    using BaseInterface = IUnknown;
    static constexpr IID iid = MakeGuid("EEF3C9FD-4939-436E-948A-FB227980B7A2");

    virtual PatternRenderingSettings LoadRenderingSettings() = 0;
    // The caller passes only values the properties' setters accept.
    virtual void StoreRenderingSettings(const PatternRenderingSettings& settings) = 0;

  protected:
    ~IPatternSettingsAccess() = default;
};

// Adds the rendering properties of a shape pattern, and the rendering of a pattern that plays one point
// list: such a pattern overrides RenderPointList (its RenderPattern then packages that list) and lists
// IPatternListRendering in its interface map; any other pattern overrides RenderPattern.
template <class I>
class IPatternShapeImpl : public IPatternImpl<I>,
                          public IPatternSettingsAccess,
                          public IPatternListRendering {
  public:
    using IPatternImpl<I>::IPatternImpl;

    HRESULT RenderList(ListRendering* rendering) override {
        return Guarded(IExclusionAwarePattern::iid, rendering, [&] {
            ListRendering rendered = WithinRenderingMemory([&] { return RenderPointList(); });
            const CComPtr<IPatternPointFilter> filter = this->StoredZoneFilter();
            if (filter != nullptr && !FiltersNothing(filter))
                CheckResult(filter->FilterListWithOffset(rendered.list, 0, 0));
            *rendering = std::move(rendered);
        });
    }

    HRESULT get_RenderingProperties(IPatternRenderingProperties** value) override {
        return Guarded(I::iid, this->Mutex(), value, [&] {
            *value = MakePatternRenderingProperties(this->GetRenderingSettings()).Detach();
        });
    }
    HRESULT put_RenderingProperties(IPatternRenderingProperties* value) override {
        return Guarded(I::iid, this->Mutex(),
                       [&] { this->SetRenderingSettings(ReadPatternRenderingProperties(value)); });
    }

    PatternRenderingSettings LoadRenderingSettings() override {
        boost::unique_lock<ObjectMutex> lock(this->Mutex());
        return this->GetRenderingSettings();
    }
    void StoreRenderingSettings(const PatternRenderingSettings& settings) override {
        boost::unique_lock<ObjectMutex> lock(this->Mutex());
        this->SetRenderingSettings(settings);
    }

  protected:
    // Validates and writes the pattern's one point list; holds the object's lock while it runs.
    virtual ListRendering RenderPointList() {
        throw HResultException(E_NOTIMPL, "The pattern does not render a single point list");
    }
    CComPtr<IScanDefinition> RenderPattern() override {
        boost::unique_lock<ObjectMutex> lock(this->Mutex());
        return this->PackageShapeRendering(RenderPointList());
    }
};

} // namespace Norvane::Lumis::Scanning
