/*
 * Checks the marker map and the typed references that resolve through it. The first tests switch
 * markers on and off and watch their entries; the later ones ask TypedObjectRef for a game object
 * or a component by marker name, including redirected targets, failures and a marker absent from
 * the map. The map is process-wide, so entries are shared by whatever markers are enabled.
 */
#include "app/named_marker.h"

#include <gtest/gtest.h>

#include "app/typed_object_ref.h"
#include "platform/core/engine.h"
#include "platform/core/testing.h"
#include "platform/core/transform.h"

namespace app {
namespace {

using platform::GameObject;
using platform::Ref;

class Panel : public platform::MonoBehaviour {};
class Other : public platform::MonoBehaviour {};

class NamedMarkerTest : public ::testing::Test {
 protected:
  platform::testing::ScopedEngine engine;
};

Ref<NamedMarker> MakeMarker(const std::string& name) {
  auto go = GameObject::New(name);
  return go->AddComponent<NamedMarker>();
}

TEST_F(NamedMarkerTest, EnabledMarkersStandInTheRegistry) {
  auto marker = MakeMarker("Board");
  // Asserted first because operator[] on the next line would insert a null entry for a missing
  // name.
  ASSERT_EQ(NamedMarker::registry().count("Board"), 1u);
  EXPECT_EQ(NamedMarker::registry()["Board"], marker);
  marker->set_enabled(false);
  EXPECT_EQ(NamedMarker::registry().count("Board"), 0u);
  marker->set_enabled(true);
  EXPECT_EQ(NamedMarker::registry().count("Board"), 1u);
  GameObject::DestroyImmediate(Ref<platform::Object>(marker->gameObject()));
  EXPECT_EQ(NamedMarker::registry().count("Board"), 0u);
}

TEST_F(NamedMarkerTest, DisabledDuplicateLeavesTheOtherEntry) {
  auto first = MakeMarker("Hud");
  auto second = MakeMarker("Hud");
  EXPECT_EQ(NamedMarker::registry()["Hud"], second);
  // The first marker is not the registered one: disabling it removes nothing.
  first->set_enabled(false);
  ASSERT_EQ(NamedMarker::registry().count("Hud"), 1u);
  EXPECT_EQ(NamedMarker::registry()["Hud"], second);
  // Deactivating the whole object must remove the entry just as disabling the component does.
  second->gameObject()->SetActive(false);
  EXPECT_EQ(NamedMarker::registry().count("Hud"), 0u);
}

TEST_F(NamedMarkerTest, TypedReferenceResolvesOnceByMarkerName) {
  auto marker = MakeMarker("Camera Rig");
  auto panel = marker->gameObject()->AddComponent<Panel>();

  TypedObjectRef<GameObject> objectRef("Camera Rig");
  EXPECT_EQ(objectRef.Value(), marker->gameObject());
  TypedObjectRef<Panel> panelRef("Camera Rig");
  EXPECT_EQ(panelRef.Value(), panel);
  EXPECT_TRUE(panelRef.resolved());

  // A target stands in for the marker's own object.
  auto elsewhere = GameObject::New("Elsewhere");
  auto other = elsewhere->AddComponent<Other>();
  auto elsewherePanel = elsewhere->AddComponent<Panel>();
  // The target is a component here, yet a reference can also ask for its game object or for a
  // sibling component such as the Panel.
  marker->target = Ref<platform::Object>(other);
  EXPECT_EQ(TypedObjectRef<GameObject>("Camera Rig").Value(), elsewhere);
  EXPECT_EQ(TypedObjectRef<Panel>("Camera Rig").Value(), elsewherePanel);
  EXPECT_EQ(TypedObjectRef<Other>("Camera Rig").Value(), other);
  marker->target = Ref<platform::Object>(elsewhere);
  EXPECT_EQ(TypedObjectRef<Other>("Camera Rig").Value(), other);
  // Kept once resolved.
  EXPECT_EQ(panelRef.Value(), panel);
}

TEST_F(NamedMarkerTest, TypedReferenceErrors) {
  // An empty name fails at construction; an unknown name fails only when Value is called.
  EXPECT_THROW(TypedObjectRef<GameObject>(""), classlib::ArgumentError);
  TypedObjectRef<GameObject> missing("Nobody");
  EXPECT_THROW(missing.Value(), classlib::NullReferenceError);
  MakeMarker("Plain");
  // The marker is found, but its object carries no Panel, which is a different error from a
  // missing name.
  EXPECT_THROW(TypedObjectRef<Panel>("Plain").Value(), classlib::InvalidOperationError);
}

TEST_F(NamedMarkerTest, UnregisteredMarkerFoundByScan) {
  auto marker = MakeMarker("Scanned");
  // Leaves the marker enabled but out of the map, so Value can succeed only by searching beyond
  // it.
  NamedMarker::registry().erase("Scanned");
  EXPECT_EQ(TypedObjectRef<NamedMarker>("Scanned").Value(), marker);
}

}  // namespace
}  // namespace app
