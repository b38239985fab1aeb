/*
 * Checks the coroutine scheduler by running frames and comparing what the routines left behind.
 * The fixture gives each test its own engine and one Host, whose routines write to a log or a step
 * counter; a test starts some, advances the engine by hand and looks at both. Guard objects inside
 * coroutine frames show when a frame is released. Since StartCoroutine runs the first step itself,
 * step counts run one ahead of the number of frames.
 */
#include "platform/core/coroutine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "classlib/log.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/testing.h"

namespace platform {
namespace {

// Routines with visible side effects. The flag field feeds the predicate waits, and logLate makes
// LateUpdate leave a mark, which shows the order of events within a frame.
class Host : public MonoBehaviour {
 public:
  std::vector<std::string> log;
  int steps = 0;
  bool flag = false;

  IEnumerator Counter(int n) {
    for (int i = 0; i < n; ++i) {
      ++steps;
      co_yield nullptr;
    }
    log.push_back("counter done");
  }
  IEnumerator Waiter(float seconds) {
    log.push_back("wait");
    co_yield WaitForSeconds(seconds);
    log.push_back("waited");
  }
  IEnumerator RealWaiter(float seconds) {
    co_yield WaitForSecondsRealtime(seconds);
    log.push_back("real waited");
  }
  IEnumerator Child() {
    log.push_back("child 1");
    co_yield nullptr;
    log.push_back("child 2");
  }
  IEnumerator Parent() {
    log.push_back("parent 1");
    co_yield Child();
    log.push_back("parent 2");
    // Here the child is started first and its handle yielded, while the earlier yield hands over
    // an unstarted body, so both ways of waiting are covered.
    co_yield StartCoroutine(Child());
    log.push_back("parent 3");
  }
  IEnumerator EndOfFrame() {
    co_yield WaitForEndOfFrame();
    log.push_back("end of frame");
  }
  IEnumerator Until() {
    co_yield WaitUntil([this] { return flag; });
    log.push_back("until");
    co_yield WaitWhile([this] { return flag; });
    log.push_back("while");
  }
  IEnumerator Named() {
    for (;;) {
      ++steps;
      co_yield 0;
    }
  }
  IEnumerator NamedWithArg(int n) {
    steps += n;
    co_yield true;
  }
  bool logLate = false;
  void LateUpdate() override {
    if (logLate) log.push_back("late");
  }
};

// Counts how many guards are alive inside coroutine frames.
struct Guard {
  static int alive;
  Guard() { ++alive; }
  Guard(const Guard&) = delete;
  ~Guard() { --alive; }
};
int Guard::alive = 0;

IEnumerator Guarded(int* resumed) {
  // Constructed by the first step and not by the call, because the body starts suspended. The loop
  // has no exit, so the guard dies only when the frame is destroyed.
  Guard g;
  for (;;) {
    co_yield nullptr;
    ++*resumed;
  }
}

class CoroutineTest : public ::testing::Test {
 protected:
  // Declared before host, so the engine exists when the GameObject is made and is torn down after
  // the Ref.
  testing::ScopedEngine engine;
  Ref<Host> host = GameObject::New("host")->AddComponent<Host>();
};

TEST_F(CoroutineTest, FirstStepRunsInsideStartCoroutine) {
  // Counter(3) raises steps to 1, 2 and 3 on successive steps. The fourth step leaves the loop,
  // logs and ends the routine, well within the 5 frames below.
  host->StartCoroutine(host->Counter(3));
  EXPECT_EQ(host->steps, 1);  // before any frame
  Engine::Step();
  EXPECT_EQ(host->steps, 2);
  Engine::RunFrames(5);
  EXPECT_EQ(host->steps, 3);
  EXPECT_EQ(host->log, (std::vector<std::string>{"counter done"}));
  EXPECT_EQ(Engine::coroutineCount(), 0);
}

TEST_F(CoroutineTest, RoutinesDieWithTheirHostAndNeverResume) {
  int resumed = 0;
  auto r = host->StartCoroutine(Guarded(&resumed));
  EXPECT_TRUE(r.running());
  EXPECT_EQ(Guard::alive, 1);
  Engine::Step();
  EXPECT_EQ(resumed, 1);
  Object::Destroy(host->gameObject());
  Engine::Step();  // still resumes this frame: the destroy happens at its end
  EXPECT_EQ(resumed, 2);
  EXPECT_EQ(Guard::alive, 0);  // the frame was released
  EXPECT_FALSE(r.running());
  Engine::RunFrames(3);
  EXPECT_EQ(resumed, 2);

  auto other = GameObject::New("other")->AddComponent<Host>();
  other->StartCoroutine(Guarded(&resumed));
  other->gameObject()->SetActive(false);  // deactivation kills too
  EXPECT_EQ(Guard::alive, 0);
  other->gameObject()->SetActive(true);
  Engine::RunFrames(2);
  EXPECT_EQ(resumed, 2);

  classlib::LogCapture log;
  other->gameObject()->SetActive(false);
  // The rejected body is destroyed without having been resumed, so its Guard is not constructed
  // and alive stays 0.
  EXPECT_FALSE(other->StartCoroutine(Guarded(&resumed)).running());
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Warning, "inactive"));
  EXPECT_EQ(Guard::alive, 0);

  // Disabling the behaviour alone does not stop its routines.
  auto third = GameObject::New("third")->AddComponent<Host>();
  third->StartCoroutine(third->Counter(10));
  third->set_enabled(false);
  Engine::RunFrames(2);
  // One step at the start plus one for each of the two frames.
  EXPECT_EQ(third->steps, 3);
}

TEST_F(CoroutineTest, TimeScaleZeroStopsScaledWaitsButNotRealtimeOnes) {
  host->StartCoroutine(host->Waiter(1.0f));
  host->StartCoroutine(host->RealWaiter(1.0f));
  Engine::RunFrames(30, 1.0f / 60);
  Time::set_timeScale(0);
  // Both waits had 0.5 s left. This second of real time ends the realtime one, while scaled time
  // stands still.
  Engine::RunFrames(60, 1.0f / 60);
  EXPECT_EQ(host->log, (std::vector<std::string>{"wait", "real waited"}));
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0);
  EXPECT_GT(Time::unscaledDeltaTime(), 0);
  Time::set_timeScale(1);
  // These 29 frames bring the scaled time to 59/60 s, just short of the wait; the next frame
  // completes it.
  Engine::RunFrames(29, 1.0f / 60);
  EXPECT_EQ(host->log.size(), 2u);
  Engine::Step(1.0f / 60);
  EXPECT_EQ(host->log.back(), "waited");
  EXPECT_THROW(Time::set_timeScale(-1), classlib::ArgumentError);
}

TEST_F(CoroutineTest, NestedRoutinesAreAwaited) {
  host->logLate = true;
  host->StartCoroutine(host->Parent());
  EXPECT_EQ(host->log, (std::vector<std::string>{"parent 1", "child 1"}));
  // The child logs its second line and finishes, which steps the parent at once. The parent starts
  // another child, whose next step has to wait for the following frame.
  Engine::Step();
  // The child finishes and the parent goes on in the same frame.
  EXPECT_EQ(host->log, (std::vector<std::string>{"parent 1", "child 1", "child 2", "parent 2", "child 1", "late"}));
  Engine::Step();
  EXPECT_EQ(host->log.back(), "late");
  EXPECT_EQ(host->log[host->log.size() - 3], "child 2");
  EXPECT_EQ(host->log[host->log.size() - 2], "parent 3");
}

TEST_F(CoroutineTest, EndOfFrameWaitsResumeAfterLateUpdate) {
  host->logLate = true;
  Engine::Step();
  host->log.clear();
  host->StartCoroutine(host->EndOfFrame());
  Engine::Step();
  EXPECT_EQ(host->log, (std::vector<std::string>{"late", "end of frame"}));
}

TEST_F(CoroutineTest, PredicateWaits) {
  host->StartCoroutine(host->Until());
  Engine::RunFrames(3);
  EXPECT_TRUE(host->log.empty());
  host->flag = true;
  // Ends the first wait only: the WaitWhile that follows begins in this frame, and flag is still
  // true.
  Engine::Step();
  EXPECT_NE(std::find(host->log.begin(), host->log.end(), "until"), host->log.end());
  EXPECT_EQ(std::find(host->log.begin(), host->log.end(), "while"), host->log.end());
  host->flag = false;
  Engine::Step();
  EXPECT_NE(std::find(host->log.begin(), host->log.end(), "while"), host->log.end());
}

TEST_F(CoroutineTest, StopByHandleByNameAndAll) {
  MonoBehaviour::RegisterCoroutine<Host>("Named", &Host::Named);
  MonoBehaviour::RegisterCoroutine<Host, int>("NamedWithArg", &Host::NamedWithArg);
  auto c = host->StartCoroutine(host->Counter(100));
  host->StopCoroutine(c);
  EXPECT_FALSE(c.running());
  Engine::RunFrames(2);
  EXPECT_EQ(host->steps, 1);

  host->steps = 0;
  host->StartCoroutine("Named");
  host->StartCoroutine("Named");
  // Both routines have run their first step. They carry the same name, so the single stop call
  // below ends the two.
  EXPECT_EQ(host->steps, 2);
  host->StopCoroutine("Named");
  Engine::Step();
  EXPECT_EQ(host->steps, 2);

  host->StartCoroutine("NamedWithArg", std::any(5));
  // The 2 from before plus the argument 5.
  EXPECT_EQ(host->steps, 7);
  classlib::LogCapture log;
  host->StartCoroutine("Missing");
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "Missing"));

  host->StartCoroutine(host->Counter(100));
  host->StartCoroutine(host->Named());
  host->StopAllCoroutines();
  // Includes the NamedWithArg routine, which was still waiting at its yield.
  EXPECT_EQ(Engine::coroutineCount(), 0);
}

TEST_F(CoroutineTest, EnumeratorsCanBeDrivenByHand) {
  // No scheduler is involved: the calls below resume the body directly. Two yields give two true
  // results, the third call runs off the end, and the fourth finds the body already done.
  IEnumerator e = host->Counter(2);
  EXPECT_TRUE(e.MoveNext());
  EXPECT_TRUE(e.Current().isNull());
  EXPECT_TRUE(e.MoveNext());
  EXPECT_FALSE(e.MoveNext());
  EXPECT_FALSE(e.MoveNext());
  EXPECT_THROW(e.Reset(), classlib::NotSupportedError);
  IEnumerator w = host->Waiter(2.5f);
  ASSERT_TRUE(w.MoveNext());
  EXPECT_EQ(w.Current().kind, YieldValue::Kind::Seconds);
  EXPECT_FLOAT_EQ(w.Current().seconds, 2.5f);
}

IEnumerator Failing() {
  co_yield nullptr;
  throw classlib::InvalidOperationError("routine failed");
}

TEST_F(CoroutineTest, ARoutineThatThrowsIsLoggedAndEnds) {
  classlib::LogCapture log;
  auto c = host->StartCoroutine(Failing());
  // The first step only reached the yield, so the throw happens in this frame and is caught by the
  // scheduler instead of reaching the test.
  Engine::Step();
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "routine failed"));
  EXPECT_FALSE(c.running());
}

IEnumerator SelfDestroying(Ref<GameObject> self, int* after) {
  // Kills the routine while it is executing, so its frame has to survive until the yield below
  // hands control back. The parameters self and after live in that frame.
  Object::DestroyImmediate(self);
  ++*after;  // the step goes on to its yield
  co_yield nullptr;
  ++*after;
}

TEST_F(CoroutineTest, DestroyingTheHostFromInsideARoutineIsSafe) {
  int after = 0;
  host->StartCoroutine(SelfDestroying(host->gameObject(), &after));
  EXPECT_TRUE(host == nullptr);
  Engine::RunFrames(2);
  EXPECT_EQ(after, 1);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A state machine written by hand: two steps, then done (-1).
class TwoSteps : public IEnumeratorSource {
 public:
  // 0 is not started, 1 and 2 are the two yields, and -1 is finished. It is public so that the
  // test can follow it through its own share of the object.
  int state = 0;
  bool MoveNext() override {
    switch (state) {
      case 0:
        state = 1;
        return true;
      case 1:
        state = 2;
        current_.kind = YieldValue::Kind::Int;
        return true;
      default:
        state = -1;
        return false;
    }
  }
  const YieldValue& Current() const override { return current_; }

 private:
  YieldValue current_;
};

TEST_F(CoroutineTest, HandWrittenIteratorsRunAsRoutines) {
  auto source = std::make_shared<TwoSteps>();
  auto c = host->StartCoroutine(IEnumerator(source));
  // From 0 to 1 inside StartCoroutine, then one transition per frame: to 2, and to -1, where
  // MoveNext returns false and the routine ends.
  EXPECT_EQ(source->state, 1);
  Engine::Step();
  EXPECT_EQ(source->state, 2);
  Engine::Step();
  EXPECT_EQ(source->state, -1);
  EXPECT_FALSE(c.running());
  IEnumerator e(std::make_shared<TwoSteps>());
  EXPECT_THROW(e.Reset(), classlib::NotSupportedError);
}

}  // namespace
}  // namespace platform

#include "platform/core/scene.h"

namespace platform {
namespace {

class Waiter : public MonoBehaviour {
 public:
  std::vector<std::string> log;
  IEnumerator Forever() {
    for (;;) co_yield nullptr;
  }
  IEnumerator WaitFor(Coroutine other) {
    log.push_back("waiting");
    co_yield other;
    log.push_back("went on");
  }
  IEnumerator LoadAndGoOn() {
    auto op = SceneManager::LoadSceneAsync("Loaded");
    co_yield op;
    log.push_back(GameObject::Find("LoadedRoot") != nullptr ? "scene there" : "scene missing");
    log.push_back(op->isDone() ? "done" : "not done");
  }
};

TEST_F(CoroutineTest, AStoppedRoutineReleasesTheRoutineWaitingForIt) {
  auto waiter = host->gameObject()->AddComponent<Waiter>();
  auto worker = host->StartCoroutine(host->Counter(1000));
  waiter->StartCoroutine(waiter->WaitFor(worker));
  Engine::RunFrames(3);
  EXPECT_EQ(waiter->log, (std::vector<std::string>{"waiting"}));
  // Killing a routine does not resume whoever waits for it. The waiter goes on when the next
  // frame's check finds its child dead.
  host->StopCoroutine(worker);
  Engine::Step();
  EXPECT_EQ(waiter->log, (std::vector<std::string>{"waiting", "went on"}));

  // A routine of another object that dies with its host releases the waiter too.
  auto other = GameObject::New("other")->AddComponent<Waiter>();
  waiter->log.clear();
  waiter->StartCoroutine(waiter->WaitFor(other->StartCoroutine(other->Forever())));
  Object::Destroy(other->gameObject());
  Engine::Step();  // the destroy happens at the end of this frame
  EXPECT_EQ(waiter->log, (std::vector<std::string>{"waiting"}));
  Engine::Step();
  EXPECT_EQ(waiter->log, (std::vector<std::string>{"waiting", "went on"}));
}

TEST_F(CoroutineTest, DestroyingTheComponentEndsOnlyItsOwnRoutines) {
  auto sibling = host->gameObject()->AddComponent<Host>();
  int resumed = 0;
  host->StartCoroutine(Guarded(&resumed));
  sibling->StartCoroutine(sibling->Counter(100));
  // Destroys the component and not its GameObject. Routines are matched by behaviour, so those of
  // sibling go on.
  Object::Destroy(host);
  Engine::Step();
  EXPECT_TRUE(host == nullptr);
  EXPECT_EQ(Guard::alive, 0);
  const int before = resumed;
  const int siblingBefore = sibling->steps;
  Engine::RunFrames(3);
  EXPECT_EQ(resumed, before);
  EXPECT_EQ(sibling->steps, siblingBefore + 3);
}

TEST_F(CoroutineTest, AnAsyncSceneLoadIsAwaitedAcrossTheSwitch) {
  SceneManager::RegisterScene("Loaded", [] { GameObject::New("LoadedRoot"); });
  auto keeper = GameObject::New("keeper");
  // Keeps the waiting routine's host through the scene switch; otherwise the routine would die
  // with the old scene.
  Object::DontDestroyOnLoad(keeper);
  auto waiter = keeper->AddComponent<Waiter>();
  waiter->StartCoroutine(waiter->LoadAndGoOn());
  EXPECT_TRUE(waiter->log.empty());
  // The limit of 20 makes a load that doesn't finish fail the test instead of hanging it.
  EXPECT_TRUE(Engine::RunUntil([&] { return !waiter->log.empty(); }, 20));
  EXPECT_EQ(waiter->log, (std::vector<std::string>{"scene there", "done"}));
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Loaded");
  EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), Time::deltaTime());  // counted from the switch
  // The host of the scene that was left is gone, and so are its routines.
  EXPECT_TRUE(host == nullptr);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

IEnumerator WaitsOnAFailingCheck(int* after) {
  co_yield WaitUntil([] () -> bool { throw 7; });  // not a std::exception
  ++*after;
}

TEST_F(CoroutineTest, AnyExceptionFromAWaitCheckOrAFrameHookIsLoggedAndTheFrameGoesOn) {
  int after = 0;
  auto c = host->StartCoroutine(WaitsOnAFailingCheck(&after));
  // Started after the failing routine, so it is checked later in the same pass and shows that the
  // pass went on.
  auto other = host->StartCoroutine(host->Counter(5));
  const int id = Engine::AddHook(FramePhase::Tweens, [] { throw 42; });
  classlib::LogCapture log;
  Engine::Step();
  Engine::RemoveHook(id);
  EXPECT_FALSE(c.running());
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(other.running());
  EXPECT_EQ(host->steps, 2);
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "wait condition"));
  EXPECT_TRUE(log.Contains(classlib::LogLevel::Error, "frame hook"));
  Engine::Step();
  EXPECT_EQ(host->steps, 3);
}

}  // namespace
}  // namespace platform
