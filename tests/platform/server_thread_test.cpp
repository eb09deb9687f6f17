// Error information across the module boundary stays on the thread whose call failed: threads that
// fail at the same moment inside the loaded library each read their own description, and a thread
// that made no call reads nothing.
#include "registered_server.h"

#include <beamweaver/identifiers.h>
#include <beamweaver/shapes.h>

#include <array>
#include <latch>
#include <thread>

namespace {

using Norvane::testing::CreateRegistered;
using Norvane::testing::TakeThreadError;
using Norvane::testing::ThreadError;

using ServerThreadTest = Norvane::testing::RegisteredServerTest;

constexpr int kRounds = 200;

// One line per thread; the two refusals differ in their description only.
struct Refusal {
    HRESULT (*call)(IPatternLine*);
    std::u16string description;
};

const std::array<Refusal, 2> kRefusals = {
    Refusal{[](IPatternLine* line) { return line->put_Begin(nullptr); }, u"Begin object is null"},
    Refusal{[](IPatternLine* line) { return line->put_End(nullptr); }, u"End object is null"}};

TEST_F(ServerThreadTest, EachFailingThreadReadsItsOwnDescriptionAndAnIdleThreadNone) {
    Register();
    std::array<CComPtr<IPatternLine>, 2> lines;
    for (auto& line : lines) {
        line = CreateRegistered<IPatternLine>(CLSID_PatternLine);
        ASSERT_TRUE(line);
    }
    std::array<int, 2> mismatches{};
    std::latch start(3);
    std::array<std::thread, 2> failing;
    for (std::size_t i = 0; i < failing.size(); ++i)
        failing[i] = std::thread([&, i] {
            start.arrive_and_wait();
            for (int round = 0; round < kRounds; ++round) {
                const HRESULT hr = kRefusals[i].call(lines[i].Get());
                const ThreadError error = TakeThreadError();
                if (hr != E_INVALIDARG || error.taken != S_OK ||
                    error.description != kRefusals[i].description)
                    ++mismatches[i];
            }
        });
    int seenByIdle = 0;
    std::thread idle([&] {
        start.arrive_and_wait();
        for (int round = 0; round < kRounds; ++round)
            seenByIdle += TakeThreadError().taken == S_OK ? 1 : 0;
    });
    for (auto& thread : failing)
        thread.join();
    idle.join();
    EXPECT_EQ(mismatches, (std::array<int, 2>{}));
    EXPECT_EQ(seenByIdle, 0);
    EXPECT_EQ(TakeThreadError().taken, S_FALSE);
}

} // namespace
