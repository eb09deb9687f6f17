// Rendering a decoded 4096 × 4096 bitmap through the public interface: one point per present pixel,
// written into one point list, list allocation included. The image is decoded once, before timing; its
// decoding is timed on its own. Reports pixels rendered per second, cold and steady, beside the two limits.
#include "base/create_instance.h"
#include "base/error_reporting.h"
#include "module/class_table.h"
#include "render_form.h"

#include <beamweaver/bitmap.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Norvane::Lumis::Scanning;

constexpr int kSide = 4096;

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A 24-bit BMP of kSide × kSide: gray rising along each row, beam on, every pixel present or, with tiles,
// only those of a checkerboard of 8-pixel tiles (so the presence test cannot be predicted per pixel).
std::string WriteImage(bool tiles) {
    const std::uint32_t row = kSide * 3;
    std::vector<std::uint8_t> file = {'B', 'M'};
    Put32(file, 54 + row * kSide);
    Put32(file, 0);
    Put32(file, 54);
    Put32(file, 40);
    Put32(file, kSide);
    Put32(file, kSide);
    file.insert(file.end(), {1, 0, 24, 0});
    file.resize(54, 0);
    file.reserve(54 + std::size_t{row} * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool present = !tiles || ((x / 8 + y / 8) % 2 == 0);
            file.insert(file.end(),
                        {static_cast<std::uint8_t>(x), 1, static_cast<std::uint8_t>(present ? 1 : 0)});
        }
    const std::string path = (std::filesystem::temp_directory_path() /
                              (std::string("beamweaver-bench-") + (tiles ? "tiles" : "full") + ".bmp"))
                                 .string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return path;
}

CComPtr<IPatternBitmapFile> LoadedPattern(const std::string& path) {
    auto pattern = Norvane::CreateInstance<IPatternBitmapFile>(CLSID_PatternBitmapFile);
    Norvane::CheckResult(pattern->put_MinDwellTime(1e-7));
    Norvane::CheckResult(pattern->put_MaxDwellTime(1e-6));
    Norvane::CheckResult(pattern->Load(CComBSTR(path)));
    return pattern;
}

void BM_BitmapRender(benchmark::State& state, RenderForm form) {
    RegisterComponents();
    const bool tiles = state.range(0) != 0;
    const std::string path = WriteImage(tiles);
    auto pattern = LoadedPattern(path);
    std::filesystem::remove(path);
    for (auto _ : state) {
        PrepareRendering(state, form);
        CComPtr<IScanDefinition> definition;
        if (pattern->Render(&definition) != S_OK) {
            state.SkipWithError("render failed");
            break;
        }
        benchmark::DoNotOptimize(definition.Get());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSide * kSide);
    state.SetLabel(tiles ? "half the pixels present, in 8-pixel tiles" : "every pixel present");
}

void BM_BitmapLoad(benchmark::State& state) {
    RegisterComponents();
    const std::string path = WriteImage(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadedPattern(path).Get());
    std::filesystem::remove(path);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSide * kSide);
}

} // namespace

BENCHMARK_CAPTURE(BM_BitmapRender, cold, RenderForm::Cold)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_BitmapRender, steady, RenderForm::Steady)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_BitmapLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
