// Rendering collections against rendering their members alone: a collection passes its members' point
// lists on and multiplies repeat counts, so its time should be the sum of its members' and no more. Each
// pair renders the same rectangles once per iteration, alone and as one collection; the exclusion pair
// adds a member that cuts a disc out of all the others, which costs one filter pass per member.
#include "base/create_instance.h"
#include "base/error_reporting.h"
#include "base/geometry_io.h"
#include "module/class_table.h"

#include "core/scan_strategy_conversions.h"
#include "render_form.h"

#include <beamweaver/circle.h>
#include <beamweaver/composition.h>
#include <beamweaver/shapes.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace Norvane::Lumis;
using namespace Norvane::Lumis::Scanning;
using Norvane::CheckResult;
using Norvane::CreateInstance;

// count rectangles side by side in a row across the field, each pitch apart in both axes.
std::vector<CComPtr<IPatternShape>> Rectangles(int count, double pitch) {
    RegisterComponents();
    std::vector<CComPtr<IPatternShape>> rectangles;
    const double width = 1.0 / count;
    for (int i = 0; i < count; ++i) {
        auto rectangle = CreateInstance<IPatternRectangle>(CLSID_PatternRectangle);
        CheckResult(rectangle->put_Rectangle(CreateRectangleFloat({i * width, 0.0, (i + 1) * width, 1.0})));
        RectangularStrategy strategy;
        strategy.pitchX = pitch;
        strategy.pitchY = pitch;
        CheckResult(rectangle->put_ScanStrategy(MakeScanStrategyRectangular(strategy)));
        rectangles.emplace_back(rectangle.Get());
    }
    return rectangles;
}

CComPtr<IPatternShape> ExclusionDisc() {
    auto circle = CreateInstance<IPatternCircle>(CLSID_PatternCircle);
    CheckResult(circle->put_OuterRadius(0.25));
    CheckResult(QueryAs<IExcludablePatternShape>(circle.Get())->put_IsExclusion(VARIANT_TRUE));
    return circle.Get();
}

CComPtr<IBeamweaverCollection> CollectionOf(const std::vector<CComPtr<IPatternShape>>& members) {
    auto collection = CreateInstance<IBeamweaverCollection>(CLSID_BeamweaverCollection);
    for (const auto& member : members) {
        auto element = CreateInstance<IBeamweaver>(CLSID_BeamweaverElement);
        CheckResult(element->put_Pattern(member));
        CheckResult(collection->Add(element));
    }
    return collection;
}

// The renderings are kept until all members have rendered, as the collection keeps their point lists:
// releasing each at once would let the next reuse its memory, which the collection's members cannot.
void RenderAlone(benchmark::State& state, const std::vector<CComPtr<IPatternShape>>& members,
                 RenderForm form) {
    for (auto _ : state) {
        PrepareRendering(state, form);
        std::vector<CComPtr<IScanDefinition>> definitions(members.size());
        for (std::size_t i = 0; i < members.size(); ++i)
            CheckResult(members[i]->Render(&definitions[i]));
        benchmark::DoNotOptimize(definitions.data());
    }
}

void RenderCollection(benchmark::State& state, std::vector<CComPtr<IPatternShape>> members, bool exclusion,
                      RenderForm form) {
    if (exclusion)
        members.push_back(ExclusionDisc());
    const CComPtr<IBeamweaverCollection> collection = CollectionOf(members);
    for (auto _ : state) {
        PrepareRendering(state, form);
        CComPtr<IScanDefinition> definition;
        CheckResult(collection->Render(&definition));
        benchmark::DoNotOptimize(definition.Get());
    }
}

// 1000 strips of 1/1000 x 1 at pitch 0.1: one column of 11 points each.
constexpr int kSmall = 1000;
constexpr double kSmallPitch = 0.1;
// 10 strips of 0.1 x 1 at pitch 3.3e-4 (10 DAC steps): 328 x 3277 = 1.07 M points each.
constexpr int kLarge = 10;
constexpr double kLargePitch = 3.3e-4;

void BM_SmallMembersAlone(benchmark::State& state, RenderForm form) {
    RenderAlone(state, Rectangles(kSmall, kSmallPitch), form);
}
void BM_SmallMembersCollection(benchmark::State& state, RenderForm form) {
    RenderCollection(state, Rectangles(kSmall, kSmallPitch), false, form);
}
void BM_LargeMembersAlone(benchmark::State& state, RenderForm form) {
    RenderAlone(state, Rectangles(kLarge, kLargePitch), form);
}
void BM_LargeMembersCollection(benchmark::State& state, RenderForm form) {
    RenderCollection(state, Rectangles(kLarge, kLargePitch), false, form);
}
// The members alone, each with the disc's zone: what the collection with the exclusion member does,
// minus the merging.
void BM_LargeMembersAloneFiltered(benchmark::State& state, RenderForm form) {
    const auto members = Rectangles(kLarge, kLargePitch);
    auto zone = CreateInstance<IExclusionZone>(CLSID_ExclusionZone);
    auto disc = QueryAs<IExcludablePatternShape>(ExclusionDisc().Get());
    CheckResult(zone->AddShapeFromPatternShape(disc));
    for (const auto& member : members)
        CheckResult(QueryAs<IExclusionAwarePattern>(member.Get())->SetExclusionZone(zone));
    RenderAlone(state, members, form);
}
void BM_LargeMembersCollectionWithExclusion(benchmark::State& state, RenderForm form) {
    RenderCollection(state, Rectangles(kLarge, kLargePitch), true, form);
}

} // namespace

BENCHMARK_CAPTURE(BM_SmallMembersAlone, cold, RenderForm::Cold)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SmallMembersAlone, steady, RenderForm::Steady)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SmallMembersCollection, cold, RenderForm::Cold)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SmallMembersCollection, steady, RenderForm::Steady)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargeMembersAlone, cold, RenderForm::Cold)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargeMembersAlone, steady, RenderForm::Steady)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargeMembersCollection, cold, RenderForm::Cold)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargeMembersCollection, steady, RenderForm::Steady)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargeMembersAloneFiltered, cold, RenderForm::Cold)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargeMembersAloneFiltered, steady, RenderForm::Steady)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargeMembersCollectionWithExclusion, cold, RenderForm::Cold)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargeMembersCollectionWithExclusion, steady, RenderForm::Steady)
    ->Unit(benchmark::kMillisecond);
