// Thread tests of the module: the translation chain built on first use, the guarded method's lock, and
// the library's value objects read while written.
#include "base/byte_text.h"
#include "base/method_guard.h"
#include "base/rectangle_int_impl.h"
#include "base/size_int.h"
#include "base/win32_error.h"
#include "common/error_info_probe.h"

#include <beamweaver/identifiers.h>

#include <gtest/gtest.h>

#include <array>
#include <latch>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Norvane {
namespace {

using testing::ThrowAndTranslate;

// Must stay the first translation of its test process: the chain is built by whichever thread comes first
// while the others wait for it. Each thread throws another kind, so every thread needs the chain at once.
TEST(ModuleThreads, ConcurrentFirstTranslationsAreSafeAndCorrect) {
    constexpr std::size_t kThreads = 6;
    std::array<HRESULT, kThreads> codes{};
    std::array<std::optional<testing::PublishedErrorInfo>, kThreads> infos;
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            const std::string text = "thread " + std::to_string(i);
            start.arrive_and_wait();
            codes[i] = i % 3 == 0   ? ThrowAndTranslate(std::invalid_argument(text), IID_IPattern)
                       : i % 3 == 1 ? ThrowAndTranslate(win32_error(5, text), IID_IPattern)
                                    : ThrowAndTranslate(HResultException(E_NOTIMPL, text), IID_IPattern);
            infos[i] = testing::TakePublishedErrorInfo();
        });
    for (auto& thread : threads)
        thread.join();
    // invalid_argument -> E_INVALIDARG; win32 code 5 -> 0x80070005; HResultException unchanged.
    const std::array<HRESULT, 3> expected{E_INVALIDARG, MakeHResult(0x80070005u), E_NOTIMPL};
    for (std::size_t i = 0; i < kThreads; ++i) {
        EXPECT_EQ(codes[i], expected[i % 3]) << "thread " << i;
        ASSERT_TRUE(infos[i].has_value());
        EXPECT_EQ(infos[i]->description, WidenBytes("thread " + std::to_string(i)));
        EXPECT_EQ(infos[i]->guid, IID_IPattern);
    }
}

bool OtherThreadCanLock(ObjectMutex& mutex) {
    bool locked = false;
    std::thread([&] {
        locked = mutex.try_lock();
        if (locked)
            mutex.unlock();
    }).join();
    return locked;
}

TEST(ModuleThreads, GuardedHoldsTheLockForTheWholeBodyAndReleasesItWhenTheBodyThrows) {
    ObjectMutex mutex;
    int out = 0;
    bool lockedFromOutside = true;
    EXPECT_EQ(Guarded(IID_IPattern, mutex, &out, [&] { lockedFromOutside = OtherThreadCanLock(mutex); }),
              S_OK);
    EXPECT_FALSE(lockedFromOutside);
    EXPECT_TRUE(OtherThreadCanLock(mutex));
    EXPECT_EQ(Guarded(IID_IPattern, mutex, []() -> HRESULT { throw std::out_of_range("index"); }),
              E_INVALIDARG);
    EXPECT_TRUE(OtherThreadCanLock(mutex));
}

// One thread writes every value of 1..2000 while another reads; each read must see a written value (or the
// initial 0), never a torn one. The sanitizer build checks for data races.
template <class I>
void ExpectReadsWhileWritten(I* object, HRESULT (I::*put)(std::int32_t), HRESULT (I::*get)(std::int32_t*)) {
    constexpr int kRounds = 2000;
    const auto read = [&] {
        std::int32_t value = -1;
        (object->*get)(&value);
        return value;
    };
    std::thread writer([&] {
        for (int i = 1; i <= kRounds; ++i)
            (object->*put)(i);
    });
    bool allSeenValuesWritten = true;
    for (int i = 0; i < kRounds; ++i) {
        const std::int32_t seen = read();
        allSeenValuesWritten = allSeenValuesWritten && seen >= 0 && seen <= kRounds;
    }
    writer.join();
    EXPECT_TRUE(allSeenValuesWritten);
    EXPECT_EQ(read(), kRounds);
}

TEST(ModuleThreads, ValueObjectFieldsAreSafeToWriteWhileRead) {
    ExpectReadsWhileWritten(Lumis::Common::CreateSizeInt({}).Get(), &ISizeInt::put_Width,
                            &ISizeInt::get_Width);
    ExpectReadsWhileWritten(Lumis::Common::CreateRectangleIntImpl({}).Get(), &IRectangleInt::put_Bottom,
                            &IRectangleInt::get_Bottom);
}

} // namespace
} // namespace Norvane
