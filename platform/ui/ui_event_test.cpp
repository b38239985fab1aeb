/*
 * Registers listeners on small recording panels, invokes the event and compares what was recorded,
 * so removal and delivery order are judged by what was heard. The cases move from equality by
 * target and method, through mixed kinds of listener, to changes made from inside a running
 * Invoke.
 */
#include "platform/ui/ui_event.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct Panel {
  std::vector<std::string> calls;
  void OnClick() { calls.push_back("click"); }
  void OnOther() { calls.push_back("other"); }
  // The cast drops any fraction, so an argument of 3 is recorded as "value 3" rather than with
  // decimals.
  void OnValue(float v) { calls.push_back("value " + std::to_string(static_cast<int>(v))); }
  void OnText(const std::string& t) { calls.push_back(t); }
};

TEST(UIEventTest, ListenersAreEqualByTargetAndMethod) {
  Panel a, b;
  UIEvent<> click;
  click.AddListener(&a, &Panel::OnClick);
  click.AddListener(&a, &Panel::OnOther);
  click.AddListener(&b, &Panel::OnClick);
  click.RemoveListener(&a, &Panel::OnClick);  // neither a.OnOther nor b.OnClick
  click.Invoke();
  EXPECT_EQ(a.calls, std::vector<std::string>{"other"});
  EXPECT_EQ(b.calls, std::vector<std::string>{"click"});
  EXPECT_TRUE(click.HasListener(&b, &Panel::OnClick));
  EXPECT_FALSE(click.HasListener(&a, &Panel::OnClick));
  EXPECT_EQ(click.listenerCount(), 2);
}

TEST(UIEventTest, KeyedAnonymousAndRemoveAll) {
  Panel p;
  UIEvent<float> changed;
  changed.AddListener(&p, &Panel::OnValue);
  changed.AddListener(&p, "log", [&](float v) { p.calls.push_back("log " + std::to_string(static_cast<int>(v))); });
  const auto id = changed.AddListener([&](float) { p.calls.push_back("anon"); });
  changed.Invoke(3);
  EXPECT_EQ(p.calls, (std::vector<std::string>{"value 3", "log 3", "anon"}));
  p.calls.clear();
  changed.RemoveListener(&p, "log");
  changed.RemoveListener(id);
  changed.Invoke(4);
  EXPECT_EQ(p.calls, std::vector<std::string>{"value 4"});
  changed.RemoveAllListeners();
  changed.Invoke(5);
  EXPECT_EQ(p.calls.size(), 1u);
}

TEST(UIEventTest, ChangesDuringInvokeApplyToTheNextCall) {
  Panel p;
  UIEvent<std::string> submit;
  int calls = 0;
  // Invoke's snapshot shares the list, so the removal copies it before clearing and the loop goes
  // on over the old one. The listener added next joins the new list, and the second Invoke hears p
  // alone.
  submit.AddListener([&](std::string) {
    ++calls;
    submit.RemoveAllListeners();
    submit.AddListener(&p, &Panel::OnText);
  });
  submit.AddListener([&](std::string) { ++calls; });
  submit.Invoke("first");
  EXPECT_EQ(calls, 2);  // both ran although the first cleared the list
  EXPECT_TRUE(p.calls.empty());
  submit.Invoke("second");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(p.calls, std::vector<std::string>{"second"});
}

}  // namespace
}  // namespace platform
