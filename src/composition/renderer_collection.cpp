#include "composition/renderer_collection.h"

#include "base/create_instance.h"
#include "base/geometry_io.h"
#include "composition/renderer_element.h"
#include "composition/renderer_merge.h"
#include "core/pattern_copy.h"
#include "core/rendering_settings_record.h"
#include "core/value_field.h"
#include "dwellmap/pattern_point_list.h"
#include "dwellmap/sub_pattern_entries.h"
#include "platform/enum_variant.h"

#include <boost/thread/lock_types.hpp>

#include <algorithm>
#include <utility>
#include <vector>

namespace Norvane::Lumis::Scanning {

namespace {

// Enumerated elements are handed out as IBeamweaver references inside automation values.
struct ElementToVariant {
    static HRESULT Copy(VARIANT* destination, const CComPtr<IBeamweaver>& element) noexcept {
        destination->vt = VT_DISPATCH;
        destination->pdispVal = element.Get();
        element->AddRef();
        return S_OK;
    }
};

bool IsIndexOf(std::int32_t index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

std::u16string Widened(const std::string& text) {
    return {text.begin(), text.end()};
}

bool IsMarkedExclusion(IPatternShape* pattern) {
    auto excludable = QueryAs<IExcludablePatternShape>(pattern);
    VARIANT_BOOL isExclusion = VARIANT_FALSE;
    if (excludable)
        CheckResult(excludable->get_IsExclusion(&isExclusion));
    return isExclusion != VARIANT_FALSE;
}

// Puts the exclusion mark of the original's pattern on the copy's: a pattern clone starts unmarked.
void KeepExclusionMark(IBeamweaver* original, IBeamweaver* copy) {
    if (!IsMarkedExclusion(RequirePattern(original)))
        return;
    if (auto target = QueryAs<IExcludablePatternShape>(RequirePattern(copy).Get()))
        CheckResult(target->put_IsExclusion(VARIANT_TRUE));
}

// A rendering's sub patterns in playing order: the library's own collections hand their entries over at
// once, any other collection is read item by item.
std::vector<Dwellmap::SubPatternEntry> ReadSubPatterns(ISubPatternCollection* collection) {
    if (const auto entries = QueryAs<Dwellmap::ISubPatternEntries>(collection))
        return entries->CopyEntries();
    std::int32_t count = 0;
    CheckResult(collection->get_Count(&count));
    std::vector<Dwellmap::SubPatternEntry> read;
    for (std::int32_t i = 0; i < count; ++i) {
        CComPtr<ISubPattern> subPattern;
        CheckResult(collection->Item(i, &subPattern));
        Dwellmap::SubPatternEntry entry;
        CheckResult(subPattern->get_PointList(&entry.pointList));
        CheckResult(subPattern->get_Value(&entry.value));
        CheckResult(subPattern->get_OffsetX(&entry.offsetX));
        CheckResult(subPattern->get_OffsetY(&entry.offsetY));
        CheckResult(subPattern->get_RepeatCount(&entry.repeatCount));
        read.push_back(std::move(entry));
    }
    return read;
}

// A member's rendering as sub-pattern entries and the resolution its ticks count in.
struct MemberRendering {
    std::vector<Dwellmap::SubPatternEntry> entries;
    double resolution = 0.0;
};

// The library's patterns that play one point list hand it over without packaging it; any other member's
// scan definition is read.
MemberRendering RenderMember(IPatternShape* pattern) {
    if (const auto single = QueryAs<IPatternListRendering>(pattern)) {
        ListRendering rendering;
        CheckResult(single->RenderList(&rendering));
        MemberRendering member{{}, rendering.resolution};
        member.entries.push_back({std::move(rendering.list), 0, 0, 0, 1});
        return member;
    }
    CComPtr<IScanDefinition> rendering;
    CheckResult(pattern->Render(&rendering));
    CComPtr<ISubPatternCollection> collection;
    CheckResult(rendering->get_SubPatternCollection(&collection));
    MemberRendering member;
    CheckResult(collection->get_DwellTimeResolution(&member.resolution));
    member.entries = ReadSubPatterns(collection);
    return member;
}

// Sub patterns of one member rendering appended to the output: the same point lists, values and offsets,
// each repeat count multiplied by the element's. Each list (several sub patterns may share one) is read
// once: its ticks converted when the member counts in another resolution, and its dwell span taken (the
// span its rendering recorded, when it still stands).
void AppendSubPatterns(const MemberRendering& member, std::int32_t repeats, double resolution,
                       ISubPatternCollection* output, Dwellmap::DwellTickRange& ticks) {
    const std::vector<Dwellmap::SubPatternEntry>& entries = member.entries;
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        IPatternPointList* list = entry->pointList.Get();
        const auto sameList = [&](const Dwellmap::SubPatternEntry& earlier) {
            return earlier.pointList.Get() == list;
        };
        if (std::find_if(entries.begin(), entry, sameList) == entry) {
            if (member.resolution != resolution)
                ConvertDwellTicks(PointBufferView(list).Points(), member.resolution, resolution);
            ticks.Include(Dwellmap::ListDwellTicks(list));
        }
        CheckResult(output->Add(list, entry->value, entry->offsetX, entry->offsetY,
                                MultiplyRepeats(entry->repeatCount, repeats)));
    }
}

// Whether a rendering-properties object's own setters take the values: values they refuse go through
// the setters, which report the refusal.
bool SettersAccept(const PatternRenderingSettings& settings) {
    return IsPositive(settings.targetDwellTimeResolution) &&
           IsNotNegative(settings.patternStartAsymmetryTime);
}

void PutCollectionSettings(IPatternRenderingProperties* properties, const PatternRenderingSettings& own,
                           double resolution) {
    CheckResult(properties->put_TargetDwellTimeResolution(resolution));
    CheckResult(properties->put_GenerationStrategy(own.generationStrategy));
    CheckResult(properties->put_PatternAlignmentsX(MakePatternAlignments(own.alignmentX)));
    CheckResult(properties->put_PatternAlignmentsY(MakePatternAlignments(own.alignmentY)));
    CheckResult(properties->put_PatternStartAsymmetryTime(own.patternStartAsymmetryTime));
}

// The member's rendering properties are read, given the collection's values and put back. The library's
// own patterns hand their settings over directly and its own properties objects take them as one record;
// a member that holds them already is left as it is (putting them back would only move its exclusion
// shape to where it is); any other properties object is set value by value.
void PushSettingsTo(IPatternShape* pattern, const PatternRenderingSettings& own, double resolution) {
    if (const auto access = QueryAs<IPatternSettingsAccess>(pattern)) {
        const PatternRenderingSettings current = access->LoadRenderingSettings();
        const PatternRenderingSettings pushed = MemberRenderingSettings(current, own, resolution);
        if (SettersAccept(pushed)) {
            if (pushed != current)
                access->StoreRenderingSettings(pushed);
            return;
        }
    }
    CComPtr<IPatternRenderingProperties> properties;
    CheckResult(pattern->get_RenderingProperties(&properties));
    const auto record = QueryAs<IPatternRenderingSettingsRecord>(properties.Get());
    const PatternRenderingSettings current = record ? record->LoadSettings() : PatternRenderingSettings{};
    const PatternRenderingSettings pushed = MemberRenderingSettings(current, own, resolution);
    if (record && SettersAccept(pushed)) {
        if (pushed == current)
            return;
        record->StoreSettings(pushed);
    } else {
        PutCollectionSettings(properties, own, resolution);
    }
    CheckResult(pattern->put_RenderingProperties(properties));
}

} // namespace

CBeamweaverCollection::MemberWalk::MemberWalk(bool& walking) : walking_(walking) {
    if (walking_)
        throw HResultException(E_INVALIDARG, "BeamweaverCollection contains itself");
    walking_ = true;
}

CBeamweaverCollection::MemberWalk::~MemberWalk() {
    walking_ = false;
}

CBeamweaverCollection::CBeamweaverCollection()
    : IPatternShapeImpl<IBeamweaverCollection>(CLSID_BeamweaverCollection),
      memberZone_(CreateInstance<IExclusionZone>(CLSID_ExclusionZone)) {}

HRESULT CBeamweaverCollection::get__NewEnum(IUnknown** value) {
    return Guarded(IID_IBeamweaverCollection, Mutex(), value, [&] {
        *value =
            CreateSnapshotEnumVariant<ElementToVariant>(static_cast<IBeamweaverCollection*>(this), elements_)
                .Detach();
    });
}

HRESULT CBeamweaverCollection::Item(std::int32_t index, IBeamweaver** item) {
    return Guarded(IID_IBeamweaverCollection, Mutex(), item, [&] {
        if (!IsIndexOf(index, elements_.size()))
            return E_INVALIDARG;
        return elements_[static_cast<std::size_t>(index)].CopyTo(item);
    });
}

HRESULT CBeamweaverCollection::get_Count(std::int32_t* value) {
    return Guarded(IID_IBeamweaverCollection, Mutex(), value,
                   [&] { *value = static_cast<std::int32_t>(elements_.size()); });
}

HRESULT CBeamweaverCollection::Add(IBeamweaver* element) {
    return Guarded(IID_IBeamweaverCollection, Mutex(), [&] {
        if (element == nullptr)
            return E_POINTER;
        CComPtr<IPatternShape> pattern;
        CheckResult(element->get_Pattern(&pattern));
        if (auto aware = QueryAs<IExclusionAwarePattern>(pattern.Get()))
            CheckResult(aware->SetExclusionZone(memberZone_));
        elements_.emplace_back(element);
        return S_OK;
    });
}

HRESULT CBeamweaverCollection::Remove(std::int32_t index) {
    return Guarded(IID_IBeamweaverCollection, Mutex(), [&] {
        if (!IsIndexOf(index, elements_.size()))
            return E_INVALIDARG;
        const CComPtr<IBeamweaver> removed = elements_[static_cast<std::size_t>(index)];
        elements_.erase(elements_.begin() + index);
        CComPtr<IPatternShape> pattern;
        CheckResult(removed->get_Pattern(&pattern));
        if (auto aware = QueryAs<IExclusionAwarePattern>(pattern.Get()))
            CheckResult(aware->ClearExclusionZone());
        return S_OK;
    });
}

HRESULT CBeamweaverCollection::Clear() {
    return Guarded(IID_IBeamweaverCollection, Mutex(), [&] { elements_.clear(); });
}

HRESULT CBeamweaverCollection::GetIndex(IBeamweaver* element, std::int32_t* index) {
    return Guarded(IID_IBeamweaverCollection, Mutex(), index, [&] {
        const auto found = std::ranges::find(elements_, element, [](const auto& held) { return held.Get(); });
        if (found == elements_.end())
            return E_INVALIDARG;
        *index = static_cast<std::int32_t>(found - elements_.begin());
        return S_OK;
    });
}

HRESULT CBeamweaverCollection::Validate(IPatternValidationResult** result) {
    return Guarded(IID_IBeamweaverCollection, Mutex(), result, [&] { *result = MakeValidation().Detach(); });
}

HRESULT CBeamweaverCollection::GetLoopTime(double* loopTime) {
    return Guarded(IID_IBeamweaverCollection, Mutex(), loopTime, [&] {
        ValidateOrThrow();
        MemberWalk walk(walking_);
        double total = 0.0;
        for (const CComPtr<IBeamweaver>& element : elements_) {
            std::int32_t repeats = 0;
            double memberTime = 0.0;
            CheckResult(element->get_RepeatCount(&repeats));
            CheckResult(RequirePattern(element)->GetLoopTime(&memberTime));
            total += repeats * memberTime;
        }
        *loopTime = total;
    });
}

HRESULT CBeamweaverCollection::GetMinDwellTime(double* dwellTime) {
    return Guarded(IID_IBeamweaverCollection, Mutex(), dwellTime,
                   [&] { *dwellTime = MemberDwellSpan(ReadMemberPatterns()).minimum; });
}

HRESULT CBeamweaverCollection::GetMaxDwellTime(double* dwellTime) {
    return Guarded(IID_IBeamweaverCollection, Mutex(), dwellTime,
                   [&] { *dwellTime = MemberDwellSpan(ReadMemberPatterns()).maximum; });
}

HRESULT CBeamweaverCollection::GetDacBoundingBox(IRectangleInt** boundingBox) {
    return Guarded(IID_IBeamweaverCollection, Mutex(), boundingBox, [&] {
        MemberWalk walk(walking_);
        DacBox box;
        for (const CComPtr<IBeamweaver>& element : elements_) {
            CComPtr<IRectangleInt> member;
            CheckResult(RequirePattern(element)->GetDacBoundingBox(&member));
            box.Add(ReadRectangleInt(member));
        }
        *boundingBox = CreateRectangleInt(box.box).Detach();
    });
}

HRESULT CBeamweaverCollection::Accept(IPatternShapeVisitor* visitor) {
    return Guarded(IID_IBeamweaverCollection, Mutex(), [&] {
        if (visitor == nullptr)
            return E_POINTER;
        return visitor->VisitBeamweaverCollection(this);
    });
}

HRESULT CBeamweaverCollection::Clone(IPattern** clone) {
    return ClonePattern<IBeamweaverCollection>(Mutex(), CLSID_BeamweaverCollection, clone,
                                               [&](IBeamweaverCollection* copy) { CopyCollectionTo(copy); });
}

HRESULT CBeamweaverCollection::CopyTo(IPattern* target) {
    return CopyPatternTo<IBeamweaverCollection>(Mutex(), target, "pIPattern object is null",
                                                [&](IBeamweaverCollection* copy) { CopyCollectionTo(copy); });
}

HRESULT CBeamweaverCollection::GetClassInfo(ITypeInfo** info) {
    return Guarded(IID_IBeamweaverCollection, info, [&] { return GetTypeInfo(0, 0, info); });
}

HRESULT CBeamweaverCollection::GetGUID(DWORD kind, GUID* guid) {
    return Guarded(IID_IBeamweaverCollection, guid, [&] {
        if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID)
            return E_INVALIDARG;
        *guid = IID_IBeamweaverCollection;
        return S_OK;
    });
}

CComPtr<IScanDefinition> CBeamweaverCollection::RenderPattern() {
    boost::unique_lock<ObjectMutex> lock(Mutex());
    CComPtr<ISubPatternCollection> output = CreateSubPatternCollection();
    Dwellmap::DwellTickRange ticks;
    try {
        RenderMembers(output, ticks);
    } catch (...) {
        // An invalid collection fails with its validation description, as when it is validated before
        // rendering; a failure of another kind passes on as it is.
        ValidateOrThrow();
        throw;
    }
    SetFieldOfView(output);
    CheckResult(output->put_DwellTimeResolution(GetDwellTimeResolution()));
    const auto gateTicks = GatePulseEnabled() ? static_cast<std::uint32_t>(GetGatePulseIdleTicks()) : 0u;
    const std::uint32_t updatePoints = MergedAcquisitionUpdatePoints(
        AcquisitionUpdateInterval(), ticks.Minimum(), ticks.Maximum(), GetDwellTimeResolution());
    return CreatePatternScanDefinition(output, ScanSynchronizationSource{}, gateTicks, updatePoints, false,
                                       false);
}

// Every member validates itself when it renders, and an invalid one fails its rendering, so the members
// are prepared as validation prepares them and rendered without being validated a second time.
void CBeamweaverCollection::RenderMembers(ISubPatternCollection* output, Dwellmap::DwellTickRange& ticks) {
    const MemberPatterns patterns = ReadMemberPatterns();
    const std::string problems = PrepareMembers(patterns);
    if (!problems.empty())
        throw HResultException(E_INVALIDARG, problems);
    MemberWalk walk(walking_);
    for (std::size_t i = 0; i < patterns.size(); ++i)
        AppendRendering(elements_[i], patterns[i], output, ticks);
}

// The members' descriptions in array order, each unchanged and without separators, then the collection's
// own dwell-span check. The settings reach the members before they validate, so a member whose dwell is
// finer than the collection's resolution reports it here.
CComPtr<IPatternValidationResult> CBeamweaverCollection::MakeValidation() {
    const MemberPatterns patterns = ReadMemberPatterns();
    const std::string problems = PrepareMembers(patterns);
    MemberWalk walk(walking_);
    bool valid = true;
    std::u16string description;
    for (const CComPtr<IPatternShape>& pattern : patterns) {
        CComPtr<IPatternValidationResult> result;
        CheckResult(pattern->Validate(&result));
        const ValidationOutcome outcome = ReadValidationResult(result);
        if (!outcome.valid) {
            valid = false;
            description += outcome.description;
        }
    }
    description += Widened(problems);
    return MakeValidationResult(valid && problems.empty(), description);
}

CBeamweaverCollection::MemberPatterns CBeamweaverCollection::ReadMemberPatterns() {
    MemberWalk walk(walking_);
    MemberPatterns patterns;
    patterns.reserve(elements_.size());
    for (const CComPtr<IBeamweaver>& element : elements_)
        patterns.push_back(RequirePattern(element));
    return patterns;
}

DwellSpan CBeamweaverCollection::MemberDwellSpan(const MemberPatterns& patterns) {
    MemberWalk walk(walking_);
    DwellSpan span;
    for (const CComPtr<IPatternShape>& pattern : patterns) {
        double minimum = 0.0;
        double maximum = 0.0;
        CheckResult(pattern->GetMinDwellTime(&minimum));
        CheckResult(pattern->GetMaxDwellTime(&maximum));
        span.Add(minimum, maximum);
    }
    return span;
}

// The effective resolution follows the members' longest dwell; then the collection's target resolution,
// generation strategy, both alignments and start asymmetry go into every member (its gate-pulse and
// blanking times stay its own). Returns the problems of the members' dwell span.
std::string CBeamweaverCollection::PrepareMembers(const MemberPatterns& patterns) {
    const DwellSpan span = MemberDwellSpan(patterns);
    UpdateDwellTimeResolution(span.maximum);
    MemberWalk walk(walking_);
    for (const CComPtr<IPatternShape>& pattern : patterns)
        PushSettingsTo(pattern, GetRenderingSettings(), GetDwellTimeResolution());
    return DwellSpanProblems(span, GetScanDeviceConfig().maximumDwellTimeFactor);
}

void CBeamweaverCollection::AppendRendering(IBeamweaver* element, IPatternShape* pattern,
                                            ISubPatternCollection* output, Dwellmap::DwellTickRange& ticks) {
    std::int32_t repeats = 0;
    CheckResult(element->get_RepeatCount(&repeats));
    AppendSubPatterns(RenderMember(pattern), repeats, GetDwellTimeResolution(), output, ticks);
}

// The elements are read before the target is cleared, so a collection copied onto itself keeps them.
void CBeamweaverCollection::CopyCollectionTo(IBeamweaverCollection* target) {
    CopyCommonPatternProperties(this, target);
    if (CComPtr<IExclusionZone> zone = StoredExclusionZone())
        if (auto aware = QueryAs<IExclusionAwarePattern>(target)) {
            CComPtr<IExclusionZone> copy;
            CheckResult(zone->Clone(&copy));
            CheckResult(aware->SetExclusionZone(copy));
        }
    const std::vector<CComPtr<IBeamweaver>> elements = elements_;
    CheckResult(target->Clear());
    for (const CComPtr<IBeamweaver>& element : elements) {
        CComPtr<IBeamweaver> copy = CloneElement(element);
        KeepExclusionMark(element, copy);
        CheckResult(target->Add(copy));
    }
}

} // namespace Norvane::Lumis::Scanning
