// Loading a stream file of 5 million point lines that is already in the page cache, through the public
// interface. BM_StreamFileLoadCold is the first load of the process, into memory it never held, and also
// reports the load's peak memory per point (peak RSS above what the process held before, from getrusage);
// BM_StreamFileLoadSteady repeats the load, each pattern released before the next, as a client replaying
// files does. items/s counts points loaded.
#include "base/create_instance.h"
#include "base/error_reporting.h"
#include "module/class_table.h"

#include <beamweaver/sources.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

using namespace Norvane::Lumis::Scanning;

constexpr std::int64_t kLines = 5'000'000;

// A DAC file of kLines points with dwells of 40 to 80 ticks of 25 ns and positions all over the field,
// written once in 1 MiB pieces and removed when the program ends.
class StreamFile {
  public:
    StreamFile()
        : path_(std::filesystem::temp_directory_path() / ("bench-stream-" + std::to_string(getpid()))) {
        std::ofstream out(path_, std::ios::binary);
        out << "s16,25ns,dac\n1\n" << kLines << '\n';
        std::mt19937 random(1);
        std::string piece;
        for (std::int64_t i = 0; i < kLines; ++i) {
            piece += std::to_string(40 + random() % 41) + ' ' + std::to_string(random() % 65536) + ' ' +
                     std::to_string(random() % 65536) + (i % 100 == 99 ? " 0\n" : " 1\n");
            if (piece.size() > (1u << 20)) {
                out << piece;
                piece.clear();
            }
        }
        out << piece;
        bytes_ = static_cast<std::int64_t>(out.tellp());
    }
    ~StreamFile() { std::filesystem::remove(path_); }
    StreamFile(const StreamFile&) = delete;
    StreamFile& operator=(const StreamFile&) = delete;

    const std::string& Path() const { return path_; }
    std::int64_t Bytes() const { return bytes_; }

  private:
    std::string path_;
    std::int64_t bytes_ = 0;
};

const StreamFile& File() {
    static const StreamFile file;
    return file;
}

// Reads the file once through the page cache, so every load finds it there.
void WarmPageCache() {
    std::ifstream in(File().Path(), std::ios::binary);
    std::string buffer(1u << 20, '\0');
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())))
        benchmark::DoNotOptimize(buffer.data());
}

std::int64_t ResidentBytes() {
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<std::int64_t>(resident) * sysconf(_SC_PAGESIZE);
}

std::int64_t PeakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

bool LoadOnce(benchmark::State& state, const CComBSTR& name) {
    auto pattern = Norvane::CreateInstance<IPatternStreamFile>(CLSID_PatternStreamFile);
    if (pattern->Load(name) != S_OK) {
        state.SkipWithError("load failed");
        return false;
    }
    benchmark::DoNotOptimize(pattern.Get());
    return true;
}

void BM_StreamFileLoadCold(benchmark::State& state) {
    RegisterComponents();
    const CComBSTR name(File().Path());
    WarmPageCache();
    const std::int64_t before = ResidentBytes();
    for (auto _ : state)
        if (!LoadOnce(state, name))
            return;
    state.SetItemsProcessed(state.iterations() * kLines);
    state.counters["peak_bytes_per_point"] = static_cast<double>(PeakResidentBytes() - before) / kLines;
    state.counters["file_bytes_per_point"] = static_cast<double>(File().Bytes()) / kLines;
}

void BM_StreamFileLoadSteady(benchmark::State& state) {
    RegisterComponents();
    const CComBSTR name(File().Path());
    WarmPageCache();
    for (auto _ : state)
        if (!LoadOnce(state, name))
            return;
    state.SetItemsProcessed(state.iterations() * kLines);
}

} // namespace

BENCHMARK(BM_StreamFileLoadCold)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamFileLoadSteady)->Unit(benchmark::kMillisecond);
