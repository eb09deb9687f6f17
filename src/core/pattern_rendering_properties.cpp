/*
 * Stores a pattern's rendering properties as separate fields and moves them in and out of the
 * whole PatternRenderingSettings record. The typed getters and setters work one field at a time,
 * and each setter's value is tested by a predicate. The alignment pair goes through alignment
 * objects built or read on demand. LoadSettings and StoreSettings copy every field without tests.
 */
#include "core/pattern_rendering_properties.h"

#include "core/rendering_conversions.h"

namespace Norvane::Lumis::Scanning {

// The record is copied field by field as given. No setter predicate runs here, so values the
// setters would refuse can still arrive this way.
CPatternRenderingProperties::CPatternRenderingProperties(const PatternRenderingSettings& value)
    : targetDwellTimeResolution_(value.targetDwellTimeResolution),
      gatePulseIdleTime_(value.gatePulseIdleTime), preBlankingTime_(value.preBlankingTime),
      postBlankingTime_(value.postBlankingTime), patternStartAsymmetryTime_(value.patternStartAsymmetryTime),
      generationStrategy_(value.generationStrategy), alignmentX_(value.alignmentX),
      alignmentY_(value.alignmentY) {}

HRESULT CPatternRenderingProperties::get_TargetDwellTimeResolution(double* value) {
    return targetDwellTimeResolution_.Get(IID_IPatternRenderingProperties, value);
}

HRESULT CPatternRenderingProperties::put_TargetDwellTimeResolution(double value) {
    // IsPositive rejects zero, because a target dwell time resolution of zero has no meaning. The
    // time setters below use IsNotNegative and accept zero.
    return targetDwellTimeResolution_.Put(IID_IPatternRenderingProperties, value, IsPositive);
}

HRESULT CPatternRenderingProperties::get_GatePulseIdleTime(double* value) {
    return gatePulseIdleTime_.Get(IID_IPatternRenderingProperties, value);
}

HRESULT CPatternRenderingProperties::put_GatePulseIdleTime(double value) {
    return gatePulseIdleTime_.Put(IID_IPatternRenderingProperties, value, IsNotNegative);
}

HRESULT CPatternRenderingProperties::get_PreBlankingTime(double* value) {
    return preBlankingTime_.Get(IID_IPatternRenderingProperties, value);
}

HRESULT CPatternRenderingProperties::put_PreBlankingTime(double value) {
    return preBlankingTime_.Put(IID_IPatternRenderingProperties, value, IsNotNegative);
}

HRESULT CPatternRenderingProperties::get_PostBlankingTime(double* value) {
    return postBlankingTime_.Get(IID_IPatternRenderingProperties, value);
}

HRESULT CPatternRenderingProperties::put_PostBlankingTime(double value) {
    return postBlankingTime_.Put(IID_IPatternRenderingProperties, value, IsNotNegative);
}

HRESULT CPatternRenderingProperties::get_PatternStartAsymmetryTime(double* value) {
    return patternStartAsymmetryTime_.Get(IID_IPatternRenderingProperties, value);
}

HRESULT CPatternRenderingProperties::put_PatternStartAsymmetryTime(double value) {
    return patternStartAsymmetryTime_.Put(IID_IPatternRenderingProperties, value, IsNotNegative);
}

HRESULT CPatternRenderingProperties::get_GenerationStrategy(GenerationStrategy* value) {
    return generationStrategy_.Get(IID_IPatternRenderingProperties, value);
}

HRESULT CPatternRenderingProperties::put_GenerationStrategy(GenerationStrategy value) {
    // Any GenerationStrategy value is accepted, so only the enum type limits what is stored.
    return generationStrategy_.Put(IID_IPatternRenderingProperties, value, IsAnyValue<GenerationStrategy>);
}

HRESULT CPatternRenderingProperties::get_PatternAlignmentsX(IPatternAlignments** value) {
    return GetAlignment(alignmentX_, value);
}

HRESULT CPatternRenderingProperties::put_PatternAlignmentsX(IPatternAlignments* value) {
    // The name ends up in the null-object message, for example "PatternAlignmentsX object is
    // null".
    return PutAlignment(alignmentX_, value, "PatternAlignmentsX");
}

HRESULT CPatternRenderingProperties::get_PatternAlignmentsY(IPatternAlignments** value) {
    return GetAlignment(alignmentY_, value);
}

HRESULT CPatternRenderingProperties::put_PatternAlignmentsY(IPatternAlignments* value) {
    return PutAlignment(alignmentY_, value, "PatternAlignmentsY");
}

PatternRenderingSettings CPatternRenderingProperties::LoadSettings() const noexcept {
    PatternRenderingSettings settings;
    // Each field is read on its own. The result is only a snapshot of what each field held when it
    // was read.
    settings.targetDwellTimeResolution = targetDwellTimeResolution_.Load();
    settings.gatePulseIdleTime = gatePulseIdleTime_.Load();
    settings.preBlankingTime = preBlankingTime_.Load();
    settings.postBlankingTime = postBlankingTime_.Load();
    settings.patternStartAsymmetryTime = patternStartAsymmetryTime_.Load();
    settings.generationStrategy = generationStrategy_.Load();
    settings.alignmentX = alignmentX_.Load();
    settings.alignmentY = alignmentY_.Load();
    return settings;
}

void CPatternRenderingProperties::StoreSettings(const PatternRenderingSettings& settings) noexcept {
    // Nothing is tested here. The caller must pass only values the setters would accept.
    targetDwellTimeResolution_.Store(settings.targetDwellTimeResolution);
    gatePulseIdleTime_.Store(settings.gatePulseIdleTime);
    preBlankingTime_.Store(settings.preBlankingTime);
    postBlankingTime_.Store(settings.postBlankingTime);
    patternStartAsymmetryTime_.Store(settings.patternStartAsymmetryTime);
    generationStrategy_.Store(settings.generationStrategy);
    alignmentX_.Store(settings.alignmentX);
    alignmentY_.Store(settings.alignmentY);
}

HRESULT CPatternRenderingProperties::GetAlignment(const PatternAlignmentFields& alignment,
                                                  IPatternAlignments** value) {
    // The out pointer is cleared first, so it stays null if building the alignment object throws.
    // Every call hands out a new object holding a copy, so changing that object does not change
    // this one until it is put back.
    return Guarded(IID_IPatternRenderingProperties, value, [&] {
        *value = nullptr;
        *value = MakePatternAlignments(alignment.Load()).Detach();
    });
}

HRESULT CPatternRenderingProperties::PutAlignment(PatternAlignmentFields& alignment,
                                                  IPatternAlignments* value, std::string_view name) {
    // If ReadPatternAlignments throws, for example on a null object, Store is never reached and
    // the earlier alignment stays in place.
    return Guarded(IID_IPatternRenderingProperties,
                   [&] { alignment.Store(ReadPatternAlignments(value, name)); });
}

} // namespace Norvane::Lumis::Scanning
