/*
 * Stress tests that start eight threads together behind a latch and check that reference counting,
 * creation through the class registry, per-thread error information and enumerator fetching stay
 * consistent under concurrency. RunTogether is the shared driver: each test hands it a body, and
 * all threads have been joined by the time it returns. Each test records a starting value, such as
 * the module lock count or the number of destroyed widgets, before the threads run. It compares
 * against that value after the join, so earlier tests in the process do not disturb the result.
 */
#include "test_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace platform_test {
namespace {

constexpr int kThreads = 8;

// Runs body(index) on kThreads threads that start together, and waits for all of them.
template <class Body> void RunTogether(Body body) {
    // Every thread blocks in arrive_and_wait until all kThreads have arrived, so the bodies
    // overlap instead of running one by one as the threads are created.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            body(t);
        });
    for (auto& thread : threads)
        thread.join();
}

// Every thread gets a reference of its own and the creating reference is dropped before the threads run,
// so the final release happens on the thread that finishes last.
TEST(ObjectThreads, ConcurrentReferencesDestroyTheObjectOnceOnWhicheverThreadReleasesLast) {
    const LONG start = ModuleLockCount();
    const int destroyed = CTestWidget::destroyed;
    IUnknown* object = NewWidget().Detach();
    for (int t = 0; t < kThreads; ++t)
        object->AddRef();
    // After eight AddRefs and this Release of the creating reference, the count is exactly
    // kThreads, one per thread, and no thread holds an extra reference.
    object->Release();
    RunTogether([object](int) {
        for (int i = 0; i < 20000; ++i) {
            object->AddRef();
            // QueryAs adds a reference that the CComPtr drops at the end of the iteration, so each
            // pass leaves the count where it started.
            CComPtr<ITestPlain> plain = QueryAs<ITestPlain>(object);
            object->Release();
        }
        object->Release();
    });
    // Exactly one destruction: a count that went to zero early or twice would show up here.
    EXPECT_EQ(CTestWidget::destroyed, destroyed + 1);
    EXPECT_EQ(ModuleLockCount(), start);
}

TEST(ObjectThreads, ConcurrentCreationThroughTheRegistryReturnsTheModuleToItsStart) {
    RegisterClasses({TestWidgetEntry()});
    const LONG start = ModuleLockCount();
    const int destroyed = CTestWidget::destroyed;
    constexpr int kObjects = 500;
    RunTogether([start](int) {
        for (int i = 0; i < kObjects; ++i) {
            CComPtr<ITestWidget> widget;
            ASSERT_EQ(CoCreateInstance(CLSID_TestWidget, nullptr, CLSCTX_ALL, IID_ITestWidget,
                                       reinterpret_cast<void**>(&widget)),
                      S_OK);
            // While this thread holds a widget, the module's lock count stays above the value
            // recorded before the threads started.
            EXPECT_GT(ModuleLockCount(), start);
        }
    });
    // 8 threads times 500 objects gives 4000 destructions, one for each created widget.
    EXPECT_EQ(CTestWidget::destroyed, destroyed + kThreads * kObjects);
    EXPECT_EQ(ModuleLockCount(), start);
}

TEST(ObjectThreads, ErrorInformationStaysOnTheThreadThatSetIt) {
    ReportError(IID_ITestWidget, u"set on the main thread", E_FAIL);
    RunTogether([](int t) {
        // Each worker starts with an empty slot, because the main thread's report went only into
        // the main thread's slot.
        EXPECT_FALSE(TakePublishedErrorInfo());
        // Left behind when the thread ends; its slot releases it.
        ReportError(IID_ITestWidget, t % 2 ? u"odd worker" : u"even worker", E_FAIL);
    });
    EXPECT_EQ(TakePublishedErrorInfo().value().description, u"set on the main thread");
}

TEST(ObjectThreads, ConcurrentNextHandsOutEveryElementExactlyOnce) {
    std::vector<std::u16string> items;
    for (int i = 0; i < 2000; ++i)
        items.push_back(u"item" + Utf8ToUtf16(std::to_string(i)));
    const auto enumerator = EnumeratorOf(items);
    std::mutex mutex;
    std::vector<std::u16string> seen;
    RunTogether([&](int) {
        // Next returns S_FALSE once fewer than three elements were left, so each thread stops
        // after fetching whatever remained.
        for (HRESULT hr = S_OK; hr == S_OK;) {
            VARIANT value[3];
            ULONG fetched = 0;
            hr = enumerator->Next(3, value, &fetched);
            // The mutex guards only seen; Next runs outside it, so the enumerator itself must keep
            // concurrent callers apart.
            std::lock_guard lock(mutex);
            for (ULONG i = 0; i < fetched; ++i) {
                seen.emplace_back(BstrView(value[i].bstrVal));
                VariantClear(&value[i]);
            }
        }
    });
    std::sort(seen.begin(), seen.end());
    std::sort(items.begin(), items.end());
    // Sorting makes the order irrelevant: a duplicate would lengthen seen and a lost element would
    // shorten it, so equality means each of the 2000 items came out once.
    EXPECT_EQ(seen, items);
}

} // namespace
} // namespace platform_test
