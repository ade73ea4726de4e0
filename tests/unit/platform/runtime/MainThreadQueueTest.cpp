#include "platform/runtime/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/services/Log.h"

using namespace by;

namespace {

// Notes the moment the frame reaches the input step's services.
class StepMarker : public EngineService {
 public:
  explicit StepMarker(std::vector<int>* seen) : seen_(seen) {}
  const char* Name() const override { return "marker"; }
  void BeginFrame() override { seen_->push_back(-1); }

 private:
  std::vector<int>* seen_;
};

}  // namespace

// Four workers post while the main thread runs frames: every event runs once, on the main
// thread, inside a frame before its input step, in the order its thread posted them.
TEST(MainThreadQueueTest, EveryPostFromFourThreadsRunsOnTheMainThreadInOrderPerThread) {
  Runtime::Reset();
  constexpr int kThreads = 4, kPosts = 2000;
  std::vector<int> seen;  // main thread only: event codes (thread * kPosts + n), -1 for a step
  RT().AddService<StepMarker>(&seen);
  ASSERT_TRUE(RT().StartServices());
  const std::thread::id main_id = std::this_thread::get_id();
  std::atomic<int> off_main{0};
  std::atomic<int> done{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&, t] {
      for (int n = 0; n < kPosts; ++n)
        MainThreadQueue::Post([&, code = t * kPosts + n] {
          if (std::this_thread::get_id() != main_id) ++off_main;
          seen.push_back(code);
        });
      ++done;
    });
  while (done < kThreads) RT().Frame(0.01f);
  for (auto& w : workers) w.join();
  constexpr int kLast = kThreads * kPosts;
  MainThreadQueue::Post([&] { seen.push_back(kLast); });
  RT().Frame(0.01f);  // runs what was posted after the last frame began, then the input step
  EXPECT_EQ(MainThreadQueue::pendingCount(), 0u);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(std::vector<int>(seen.end() - 2, seen.end()), (std::vector<int>{kLast, -1}))
      << "posted events must run before the frame's input step";
  seen.pop_back();
  seen.pop_back();
  EXPECT_EQ(off_main, 0);

  std::vector<int> next(kThreads, 0);
  int events = 0;
  for (int code : seen) {
    if (code < 0) continue;
    ++events;
    const int t = code / kPosts;
    EXPECT_EQ(code % kPosts, next[t]) << "thread " << t << " out of order";
    next[t] = code % kPosts + 1;
  }
  EXPECT_EQ(events, kThreads * kPosts);
  Runtime::Reset();
}

TEST(MainThreadQueueTest, RepostsWaitForTheNextFrameAndAThrowDoesNotStopTheRest) {
  Runtime::Reset();
  Log::Clear();
  std::vector<std::string> ran;
  std::function<void()> again = [&] {
    ran.push_back("again");
    MainThreadQueue::Post(again);  // would spin for ever if it ran in the same call
  };
  MainThreadQueue::Post(again);
  MainThreadQueue::Post([] { throw ActionError("no such panel"); });
  MainThreadQueue::Post([&] { ran.push_back("after"); });
  RT().Frame(0.01f);
  EXPECT_EQ(ran, (std::vector<std::string>{"again", "after"}));
  EXPECT_TRUE(Log::Contains("main-thread event failed: no such panel"));
  RT().Frame(0.01f);
  EXPECT_EQ(ran.size(), 3u);
  Runtime::Reset();  // a fresh runtime starts with an empty queue
  EXPECT_EQ(MainThreadQueue::pendingCount(), 0u);
}
