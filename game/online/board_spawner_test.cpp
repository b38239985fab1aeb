// The analysis tools' board spawner: the display pieces, the board rebuilt
// from typed cell fields with the card cells it writes into the controller,
// and the teardown that closes the opponent's turn log and winds an online
// match down on two devices.
#include "game/online/board_spawner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "app/protected_prefs.h"
#include "game/ai/ai_config.h"
#include "game/controller/analysis/ai_controller.h"
#include "game/controller/analysis/analysis_panel.h"
#include "game/panels/analysis_panel_scene.h"
#include "game/ai/analysis_search/card_ids.h"
#include "game/board/board_worker.h"
#include "game/names/board_object_names.h"
#include "game/names/end_of_match_config.h"
#include "game/controller/controller_fields.h"
#include "game/controller/game_manager.h"
#include "game/names/shared_texts.h"
#include "game/names/online_config.h"
#include "game/online/online_matchmaker.h"
#include "game/scenes/match_scene.h"
#include "game/testing/controller_fixture.h"
#include "platform/core/device.h"
#include "platform/core/device_context.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/testing.h"
#include "platform/core/transform.h"
#include "platform/net/memory_transport.h"
#include "platform/net/network.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "game/model/marker_lists.h"
#include "game/model/scene_settings.h"
#include "game/model/support_refs.h"
#include "game/model/card_rule_state.h"

namespace game {
namespace {

namespace cfg = board_spawner_config;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

std::string S(std::string_view v) { return std::string(v); }

Ref<GameObject> MarkerPrefab(std::string_view path) {
  platform::Resources::RegisterPrefab(S(path), [path] { return GameObject::New(S(path)); });
  return platform::Resources::Load<GameObject>(S(path));
}

// The match scene's controller with the opponent and its analysis panel,
// and a spawner wired to the match scene's prefabs.
class BoardSpawnerFixture {
 public:
  explicit BoardSpawnerFixture(const std::string& card0 = "") {
    fx.StartMatch(card0, "");
    fx.UseBuildingPrefabs();
    GameManager& g = fx.gm();
    ai = g.gameObject()->AddComponent<AIController>();
    ControllerFields::Support(g).aiController = ai;
    const Ref<GameObject> canvas = GameObject::NewUI("Canvas");
    canvas->AddComponent<platform::Canvas>();
    panel = CreateAnalysisPanel(*ai, canvas);
    spawner = GameObject::New("BoardSpawner")->AddComponent<BoardSpawner>();
    spawner->level1Prefab = g.Scene().blockPrefabLevel1;
    spawner->level2Prefab = g.Scene().blockPrefabLevel2;
    spawner->level3Prefab = g.Scene().blockPrefabLevel3;
    spawner->domePrefab = g.Scene().domePrefab;
    spawner->piecePrefab = platform::Resources::Load<GameObject>(S(scenes::kWorkerPrefab));
    spawner->linkedMarkerPrefab = MarkerPrefab("Test/Linked");
    spawner->guardedMarkerPrefab = MarkerPrefab("Test/Guarded");
    spawner->markerGroupPrefab = MarkerPrefab("Test/MarkerCell");
    spawner->markedCellPrefab = MarkerPrefab("Test/MarkedCell");
    spawner->trackerPrefab = MarkerPrefab("Test/Tracker");
    platform::Engine::Step();  // the spawner's start-up
  }
  GameManager& gm() { return fx.gm(); }
  // Types five rows of five cell texts (from the top row, y = 2) and rebuilds.
  void Type(const std::vector<std::vector<std::string>>& rows) {
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 5; ++c) {
        const auto field = panel->transform()->Find(CellFieldName(r * 5 + c + 1))->GetComponent<platform::InputField>();
        field->set_text(r < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] : "");
      }
    }
    spawner->BuildBoardFromPanel();
    platform::Engine::Step();  // the cleared objects go at the frame's end
  }
  static int Count(std::string_view tag) { return static_cast<int>(GameObject::FindGameObjectsWithTag(tag).size()); }
  Vector3 At(int x, float level, int y) const {
    return {cfg::kCellSize * static_cast<float>(x), spawner->GetStackHeight(level), cfg::kCellSize * static_cast<float>(y)};
  }

  testing::ControllerFixture fx;
  Ref<AIController> ai;
  Ref<GameObject> panel;
  Ref<BoardSpawner> spawner;
};

class BoardSpawnerTest : public ::testing::Test {
 protected:
  std::unique_ptr<BoardSpawnerFixture> f = std::make_unique<BoardSpawnerFixture>();
};

TEST_F(BoardSpawnerTest, StartUpMakesEightColouredInertPiecesAndMeasuresTheBuildings) {
  const BoardSpawner& s = *f->spawner;
  EXPECT_FLOAT_EQ(s.groundHeight, 3.582772f);
  EXPECT_FLOAT_EQ(s.cellSize, 2.53366f);
  for (std::size_t i = 0; i < 8; ++i) {
    ASSERT_NE(s.pieces[i], nullptr);
    EXPECT_EQ(s.pieces[i]->name(), cfg::kPieceNames[i]);
    EXPECT_EQ(s.pieces[i]->tag(), cfg::kPieceTags[i]);
    EXPECT_TRUE(s.pieces[i]->activeSelf());
    EXPECT_FALSE(s.pieces[i]->GetComponent<Worker>()->enabled());
    for (const auto& r : s.pieces[i]->GetComponentsInChildren<platform::Renderer>(true)) {
      EXPECT_EQ(r->material()->color(), i < 4 ? platform::Color::red() : platform::Color::green()) << i;
    }
  }
  float sum = 0;
  const Ref<GameObject> buildings[] = {s.level1Prefab, s.level2Prefab, s.level3Prefab, s.domePrefab};
  for (std::size_t i = 0; i < 4; ++i) {
    const float h = buildings[i]->GetComponentInChildren<platform::Renderer>(true)->bounds().size().y;
    EXPECT_GT(h, 0.0f);
    EXPECT_FLOAT_EQ(s.levelHeights[i], h);
    sum += h;
  }
  EXPECT_FLOAT_EQ(s.GetStackHeight(0), s.groundHeight);
  EXPECT_FLOAT_EQ(s.GetStackHeight(2), s.groundHeight + 0.95f * (s.levelHeights[0] + s.levelHeights[1]));
  EXPECT_NEAR(s.GetStackHeight(4), s.groundHeight + 0.95f * sum, 1e-4f);
}

TEST_F(BoardSpawnerTest, EveryCellSymbolBuildsItsStackAndDomesStandOnTheirLevel) {
  // Row y = 2: values 1 to 5; row y = 1: 6, 7 and two workers on levels 2, 3.
  f->Type({{"1", "2", "3", "4", "5"}, {"6", "7", "c", "z", "0"}});
  EXPECT_EQ(BoardSpawnerFixture::Count(cfg::kBoardBlockTag), 1 + 2 + 3 + 4 + 1 + 2 + 3 + 2 + 3);
  // The dome of value 5 stands on the ground, that of 7 on level 2.
  auto domesAt = [&](const Vector3& p) {
    int n = 0;
    for (const auto& o : GameObject::FindGameObjectsWithTag(cfg::kBoardBlockTag)) {
      if (o->name().find("Dome") != std::string::npos && (o->transform()->position() - p).magnitude() < 1e-3f) ++n;
    }
    return n;
  };
  EXPECT_EQ(domesAt(f->At(2, 0, 2)), 1);
  EXPECT_EQ(domesAt(f->At(1, 3, 2)), 1);
  EXPECT_EQ(domesAt(f->At(-1, 2, 1)), 1);
  // Workers stand on top of their stacks: player 0's first piece, player 1's first.
  EXPECT_EQ(f->spawner->pieces[0]->transform()->position(), f->At(0, 2, 1));
  EXPECT_EQ(f->spawner->pieces[4]->transform()->position(), f->At(1, 3, 1));
  // A rebuild clears the board first.
  f->Type({});
  EXPECT_EQ(BoardSpawnerFixture::Count(cfg::kBoardBlockTag), 0);
  EXPECT_EQ(f->spawner->pieces[0]->transform()->position(), Vector3::zero());
}

TEST(BoardSpawnerTowersTest, DomesOnLevelThreeCountAsTowersOnlyForTheTowerCard) {
  for (const bool held : {true, false}) {
    BoardSpawnerFixture f(held ? std::string(ai_cards::CardFiveTowers.name()) : std::string());
    ControllerFields::CardRules(f.gm()).completeTowers = 7;
    f.Type({{"4", "0", "4", "0", "4"}, {"5", "6", "7", "3", "0"}});
    EXPECT_EQ(f.gm().CardRules().completeTowers, held ? 3 : 0);
    // While the opponent executes a turn the tally is left alone.
    f.ai->executing = true;
    f.Type({});
    EXPECT_EQ(f.gm().CardRules().completeTowers, held ? 3 : 0);
    f.ai->executing = false;
    f.Type({});
    EXPECT_EQ(f.gm().CardRules().completeTowers, 0);
  }
}

TEST_F(BoardSpawnerTest, AFifthWorkerMarkMovesTheLastPieceOfThatPlayerAgain) {
  f->Type({{"a", "b", "c", "a", "b"}});
  const auto& p = f->spawner->pieces;
  EXPECT_EQ(p[0]->transform()->position(), f->At(-2, 0, 2));
  EXPECT_EQ(p[1]->transform()->position(), f->At(-1, 1, 2));
  EXPECT_EQ(p[2]->transform()->position(), f->At(0, 2, 2));
  EXPECT_EQ(p[3]->transform()->position(), f->At(2, 1, 2));
  for (std::size_t i = 4; i < 8; ++i) EXPECT_EQ(p[i]->transform()->position(), Vector3::zero());
}

TEST_F(BoardSpawnerTest, MarkersPlaceTheirObjectsAndWriteTheCardCellsIntoTheController) {
  GameManager& g = f->gm();
  ControllerFields::Markers(g).markedCells = {{1, 1, 0}};
  // (0, 2) tracker square, (1, 2) marker cell on level 2, (2, 2) and (1, 1)
  // marked cells, (-2, 1) linked, (-1, 1) guarded.
  f->Type({{"0", "0", "0^", "2!", "1#"}, {"0+", "1*", "0", "1#", "0"}});
  EXPECT_EQ(g.CardRules().trackedPoint1, (platform::Vector2{0, 2}));
  EXPECT_EQ(g.CardRules().trackedPoint2, (platform::Vector2{1, 2}));
  EXPECT_EQ(g.CardRules().trackedPoint3, (platform::Vector2{0, 1}));
  EXPECT_EQ(g.CardRules().trackedPoint4, (platform::Vector2{1, 1}));
  EXPECT_EQ(g.CardRules().trackedPointSingle, (platform::Vector2{1, 2}));
  ASSERT_EQ(g.Markers().markedCells.size(), 2u);  // (1, 1) was there already
  EXPECT_EQ(g.Markers().markedCells[1].x, 2.0f);
  EXPECT_EQ(g.Markers().markedCells[1].y, 2.0f);
  const auto tracker = GameObject::FindGameObjectsWithTag(cfg::kTrackerTag);
  ASSERT_EQ(tracker.size(), 1u);
  EXPECT_EQ(tracker[0]->transform()->position(),
            (Vector3{cfg::kCellSize * 0.5f, cfg::kGroundHeight + 0.2f, cfg::kCellSize * 1.5f}));
  const auto cell = GameObject::FindGameObjectsWithTag(cfg::kMarkerGroupTag);
  ASSERT_EQ(cell.size(), 1u);
  EXPECT_EQ(cell[0]->transform()->position(), (f->At(1, 2, 2) + Vector3{0, 0.2f, 0}));
  EXPECT_EQ(BoardSpawnerFixture::Count(config::kRaisedMarkerTag), 1);
  EXPECT_EQ(BoardSpawnerFixture::Count(config::kDroppedMarkerTag), 1);
  EXPECT_EQ(BoardSpawnerFixture::Count(config::kNamedMarkerTag), 2);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag(config::kDroppedMarkerTag)[0]->transform()->position(), f->At(-1, 1, 1));
}

// The opponent's settings with the turn log switch; the log opened.
void WriteLogSwitch(AIController& ai, std::string_view value, bool openLog) {
  ai.configPath = platform::DataFolder::path() + "/spawner_opponent.ini";
  std::ofstream(ai.configPath) << "[" << ai_config::kSection << "]\n" << ai_config::kDebugKey << "=" << value << "\n";
  if (openLog) {
    ai.turnLog = std::make_unique<std::ofstream>(platform::DataFolder::path() + "/spawner_turns.log");
    *ai.turnLog << "a line\n";
  }
}

TEST_F(BoardSpawnerTest, TeardownClosesTheTurnLogOnlyWhenTheSwitchIsOnAndWindsTheMatchDown) {
  const std::string key = S(config::kOnlineMatchStateKey);
  WriteLogSwitch(*f->ai, ai_config::kOff, true);
  f->spawner->ApplyConfig();
  EXPECT_TRUE(f->ai->turnLog->is_open());
  EXPECT_EQ(app::ProtectedPrefsCopy::GetString(key), config::kMatchStateEndWhenAlone);
  WriteLogSwitch(*f->ai, ai_config::kOn, true);
  f->spawner->ApplyConfig();
  EXPECT_FALSE(f->ai->turnLog->is_open());
  std::ifstream in(platform::DataFolder::path() + "/spawner_turns.log");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "a line");  // flushed before it was closed
  // The switch on without a log: nothing to close, no fault.
  f->ai->turnLog.reset();
  app::ProtectedPrefs::SetString(key, "");
  f->spawner->ApplyConfig();
  EXPECT_EQ(app::ProtectedPrefsCopy::GetString(key), config::kMatchStateEndWhenAlone);
}

// Two devices in one process, each with its matchmaker as the network
// manager: the teardown's wind-down makes the client leave at once and the
// host once it is alone. (The scenes the finders ask for are not part of
// this test; they stay where they are.)
TEST(BoardSpawnerTwoDeviceTest, TheWindDownLeavesTheClientAtOnceAndTheHostOnceAlone) {
  platform::net::MemoryNetwork network;
  struct Side {
    explicit Side(const char* name) : device(name) {}
    platform::testing::ScopedDevice device;
    std::unique_ptr<BoardSpawnerFixture> f;
    Ref<OnlineMatchmaker> finder;
  } host("host"), guest("guest");
  auto players = [](Side& s) {
    return s.device->Run([] { return static_cast<int>(GameObject::FindGameObjectsWithTag(config::kPlayerTag).size()); });
  };
  auto state = [](Side& s) {
    return s.device->Run([] { return app::ProtectedPrefsCopy::GetString(S(config::kOnlineMatchStateKey)); });
  };
  auto step = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      host.device->Step();
      guest.device->Step();
    }
  };
  for (Side* s : {&host, &guest}) {
    s->device->Run([&] {
      OnlineMatchmaker::ClearSearchFlags();
      s->f = std::make_unique<BoardSpawnerFixture>();
      platform::NetworkTransport::UseMemoryNetwork(&network);
      platform::Resources::RegisterPrefab("Online/SpawnerPlayer", [] {
        auto go = GameObject::New("Player");
        go->set_tag(S(config::kPlayerTag));
        go->AddComponent<platform::NetworkIdentity>();
        return go;
      });
      s->finder = GameObject::New("Matchmaker")->AddComponent<OnlineMatchmaker>();
      s->finder->playerPrefab = platform::Resources::Load<GameObject>("Online/SpawnerPlayer");
      s->finder->networkAddress = "127.0.0.1";
      s->finder->networkPort = 7455;
      s->finder->serverBindAddress = "127.0.0.1";
      s->finder->rating = 1500;
      app::ProtectedPrefs::SetString(S(config::kNetworkRoleKey), S(s == &host ? config::kHostRole : config::kClientRole));
      WriteLogSwitch(*s->f->ai, ai_config::kOn, true);
    });
  }
  ASSERT_NE(host.device->Run([&] { return host.finder->StartHost(); }), nullptr);
  guest.device->Run([&] { guest.finder->StartClient(); });
  for (int i = 0; i < 300 && (players(host) < 2 || players(guest) < 2); ++i) step(1);
  ASSERT_EQ(players(host), 2);
  ASSERT_EQ(players(guest), 2);

  // The host's scene ends first: it stays while the guest is there.
  host.device->Run([&] { host.f->spawner->ApplyConfig(); });
  EXPECT_FALSE(host.device->Run([&] { return host.f->ai->turnLog->is_open(); }));
  step(10);
  EXPECT_EQ(state(host), config::kMatchStateEndWhenAlone);
  EXPECT_EQ(players(host), 2);
  // The guest's teardown: the guest leaves in its next frame, the host once
  // the guest's player object is gone.
  guest.device->Run([&] { guest.f->spawner->ApplyConfig(); });
  step(1);
  EXPECT_EQ(state(guest), config::kMatchStateEnded);
  for (int i = 0; i < 300 && state(host) != config::kMatchStateEnded; ++i) step(1);
  EXPECT_EQ(state(host), config::kMatchStateEnded);
  for (Side* s : {&guest, &host}) {
    s->device->Run([&] {
      s->finder->StopHost();
      s->finder->StopClient();
      OnlineMatchmaker::networkManager() = nullptr;
      s->f.reset();
    });
  }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// What the analysis board looks like through the board camera once a
// position is typed: towers, a dome and the red and green pieces.
TEST(BoardSpawnerViewTest, ATypedPositionIsDrawnOnTheBoard) {
  BoardSpawnerFixture f;
  f.fx.BuildBoard();
  f.Type({{"1", "2", "3", "4", "0"}, {"0", "a", "0", "w", "0"}, {"5", "0", "b", "0", "7"}, {"0", "x", "0", "c", "0"},
          {"0", "0", "6", "0", "0"}});
  const std::string png = f.fx.CaptureFrame("board_spawner_position.png");
  ASSERT_FALSE(png.empty());
  // The five typed workers stand on the board, in view of the board camera.
  const auto camera = platform::Camera::main();
  for (const std::size_t piece : {0u, 1u, 2u, 4u, 5u}) {
    const Vector3 p = camera->WorldToViewportPoint(f.spawner->pieces[piece]->transform()->position());
    EXPECT_GT(p.z, 0.0f);
    EXPECT_GT(p.x, 0.0f);
    EXPECT_LT(p.x, 1.0f);
    EXPECT_GT(p.y, 0.0f);
    EXPECT_LT(p.y, 1.0f);
  }
}

}  // namespace
}  // namespace game
