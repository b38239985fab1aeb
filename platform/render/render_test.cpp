/*
 * Checks the rendering objects against values worked out by hand: materials and shaders, mesh
 * bounds, particle systems, animators, lights and the global render settings. The tests share one
 * fixture that holds an engine, and the objects they create live in it. The timed tests step that
 * engine with a fixed number of frames of a fixed length, so the state reached follows from simple
 * sums.
 */
#include "platform/render/render.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/testing.h"

namespace platform {
namespace {

class RenderTest : public ::testing::Test {
 protected:
  // A member, so it is built before the test body and destroyed after it. GoogleTest makes a new
  // fixture for each test, so one test's engine is not handed on to the next.
  testing::ScopedEngine engine;
};

TEST_F(RenderTest, MaterialPropertiesAndShaderByName) {
  Ref<Material> m = Material::New(Shader::Find("Unlit/Color"));
  EXPECT_EQ(m->shader(), Shader::Find("Unlit/Color"));  // one shader per name
  EXPECT_EQ(m->shader()->name(), "Unlit/Color");
  EXPECT_EQ(Shader::Find(""), nullptr);
  // No colour has been set yet, so this is the default.
  EXPECT_EQ(m->color(), Color::white());
  m->SetColor("_Color", Color::red());
  m->SetColor("_TintColor", Color::blue());
  m->SetVector("_Offset", {1, 2, 3, 4});
  m->SetFloat("_Glow", 0.5f);
  // color() reads "_Color": the blue set under "_TintColor" after it must not show here.
  EXPECT_EQ(m->color(), Color::red());
  EXPECT_EQ(m->GetColor("_TintColor"), Color::blue());
  EXPECT_EQ(m->GetVector("_Offset").w, 4.0f);
  EXPECT_FLOAT_EQ(m->GetFloat("_Glow"), 0.5f);
  EXPECT_TRUE(m->HasProperty("_Glow"));
  EXPECT_FALSE(m->HasProperty("_Other"));
  Shader::SetGlobalVector("_Wind", {1, 0, 0, 0});
  EXPECT_EQ(Shader::GetGlobalVector("_Wind").x, 1.0f);
}

TEST_F(RenderTest, RendererMaterialIsItsOwnCopy) {
  Ref<Material> shared = Material::New();
  shared->set_name("Stone");
  auto a = GameObject::New("a")->AddComponent<MeshRenderer>();
  auto b = GameObject::New("b")->AddComponent<MeshRenderer>();
  a->set_sharedMaterial(shared);
  b->set_sharedMaterial(shared);
  // The first call to material() gives a its own copy, so green goes to that copy. The shared
  // material stays white and b still refers to it.
  a->material()->set_color(Color::green());
  EXPECT_EQ(a->material()->color(), Color::green());
  EXPECT_EQ(a->material(), a->material());  // copied once
  EXPECT_EQ(shared->color(), Color::white());
  EXPECT_EQ(b->sharedMaterial(), shared);
  EXPECT_EQ(a->material()->name(), "Stone (Instance)");
}

TEST_F(RenderTest, BoundsFollowTheMeshAndTheTransform) {
  auto go = GameObject::New("block");
  auto filter = go->AddComponent<MeshFilter>();
  filter->set_sharedMesh(Mesh::Box({2, 1, 2}));
  auto renderer = go->AddComponent<MeshRenderer>();
  go->transform()->set_position({10, 0, 0});
  go->transform()->set_localScale({2, 2, 2});
  // The mesh size is multiplied by the scale: (2, 1, 2) times 2 gives (4, 2, 4), centred on the
  // object's position.
  const Bounds b = renderer->bounds();
  EXPECT_EQ(b.center, (Vector3{10, 0, 0}));
  EXPECT_EQ(b.size(), (Vector3{4, 2, 4}));
  go->transform()->set_eulerAngles({0, 45, 0});
  // The bounds stay aligned to the axes, so a 4 by 4 footprint turned by 45 degrees is as wide as
  // its diagonal: 4 * sqrt(2), about 5.66.
  EXPECT_NEAR(renderer->bounds().size().x, 4 * std::sqrt(2.0f), 1e-3f);
  // Index 99 lies past the box's vertices, so the triangles are refused.
  EXPECT_THROW(filter->mesh()->set_triangles({0, 1, 99}), classlib::ArgumentError);
  // The arguments are centre and size, so this box reaches 1 to each side. A point exactly on the
  // corner counts as inside.
  Bounds box({0, 0, 0}, {2, 2, 2});
  EXPECT_TRUE(box.Contains({1, 1, 1}));
  EXPECT_FALSE(box.Contains({1.1f, 0, 0}));
  box.Encapsulate(Vector3{3, 0, 0});
  EXPECT_EQ(box.max().x, 3.0f);
}

TEST_F(RenderTest, ParticleSystemPlaysStopsAndRunsOut) {
  auto go = GameObject::New("sparks");
  auto ps = go->AddComponent<ParticleSystem>();  // plays on awake
  EXPECT_TRUE(ps->isPlaying());
  // Held by value, yet it acts on the system itself: the start colour set through it is read back
  // below through a fresh main().
  auto main = ps->main();
  main.set_loop(false);
  main.set_duration(1.0f);
  main.set_startLifetime(0.5f);
  main.set_startColor(Color::yellow());
  main.set_startRotationZMultiplier(2.0f);
  // 10 frames of 0.1 s use up the duration of 1 s. Particles born in the last 0.5 s are still
  // alive, so the system is too.
  Engine::RunFrames(10, 0.1f);  // 1 s: emission over
  EXPECT_GT(ps->particleCount(), 0);
  EXPECT_TRUE(ps->IsAlive());
  // Another 0.6 s is longer than the 0.5 s lifetime, so even a particle born at the very end is
  // gone.
  Engine::RunFrames(6, 0.1f);  // the last particles die
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_EQ(ps->main().startColor().color(), Color::yellow());
  ps->Play();
  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_TRUE(ps->isStopped());
  // Play with children reaches systems below.
  auto child = GameObject::New("child");
  child->transform()->SetParent(go->transform());
  auto inner = child->AddComponent<ParticleSystem>();
  // A new system plays on awake, so it is stopped first. Otherwise the last check would hold even
  // if Play never reached the child.
  inner->Stop();
  ps->Play();
  EXPECT_TRUE(inner->isPlaying());
}

TEST_F(RenderTest, AnimatorPlaysStatesByName) {
  auto animator = GameObject::New("popup")->AddComponent<Animator>();
  animator->AddState("Idle", 1.0f, true);
  animator->AddState("Show", 0.5f);
  // The first state added is the current one without any call to Play.
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  animator->Play("Show");
  // 5 frames of 0.05 s make 0.25 s, half of the 0.5 s state, hence a normalized time of 0.5.
  Engine::RunFrames(5, 0.05f);
  AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Show"));
  EXPECT_NEAR(info.normalizedTime, 0.5f, 1e-4f);
  animator->set_enabled(false);
  // Disabled, the animator must not advance: the same five frames would otherwise bring it to 1.0.
  Engine::RunFrames(5, 0.05f);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
  animator->Play("Unknown");  // added on the fly
  EXPECT_TRUE(animator->HasState(0, "Unknown"));
  // Counts the states asked for with Play, "Show" and "Unknown". "Idle" became current by itself
  // and is not among them.
  EXPECT_EQ(animator->playedStates().size(), 2u);
}

TEST_F(RenderTest, RenderSettingsAndLightsKeepTheirValues) {
  RenderSettings::set_ambientIntensity(3.13f);
  auto light = GameObject::New("sun")->AddComponent<Light>();
  light->set_intensity(0.7f);
  light->set_color(Color::cyan());
  EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity(), 3.13f);
  EXPECT_EQ(light->color(), Color::cyan());
  // The ambient intensity belongs to no scene object, so the reset itself has to bring it back to
  // its default of 1.
  Engine::Reset();
  EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity(), 1.0f);
}

}  // namespace
}  // namespace platform
