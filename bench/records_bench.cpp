// Cost of a full game-record replay: a record of a real match (placements,
// moves and builds written by the controller's log) replayed by the replay
// panel through the controller, frame by frame, to the same board. Each
// iteration builds a fresh device, so the figure includes the scene set-up.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/names/shared_texts.h"
#include "game/records/game_record_format.h"
#include "game/scenes/game_record_replayer.h"
#include "game/testing/controller_fixture.h"
#include "game/testing/records_stand_ins.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/services/file_util.h"
#include "platform/ui/ui.h"
#include "game/model/scene_settings.h"
#include "match/game_match.h"
#include "game/model/seat_state.h"
#include "game/controller/controller_fields.h"

namespace {

using namespace game;

// MakeRecord plays one match by itself and returns its log text, the log's file stem and the
// history length in a Record. BM_FullRecordReplay keeps that Record in a static; each iteration
// writes the text into the data folder, enters the name in an input field and steps the engine
// until the panel reports a finished run. The recorded history length is then the measure of
// whether the replay got as far as the match did.
struct Record {
  std::string name;
  std::string text;
  std::size_t plies = 0;
};

// A Plain against Plain match of whole turns, as the controller logs it.
Record MakeRecord(int minPlies) {
  Record r;
  testing::ControllerFixture fx;
  testing::RecordsCalls::Reset();
  testing::RecordsCalls::afterPlay() = [&fx] { fx.Mirror(); };
  fx.StartMatch("Plain", "Plain");
  fx.OpenLog();
  for (int ply = 0; ply < 400; ++ply) {
    // With no legal text left the record stops here, whatever minPlies asks for.
    const std::vector<std::string> legal = fx.LegalTexts();
    if (legal.empty()) break;
    // Prefer a text that does not end the match.
    std::string chosen;
    for (std::size_t k = 0; k < legal.size() && chosen.empty(); ++k) {
      // The starting index moves on with each ply, which varies the game without a random
      // generator. With 10 legal texts, ply 3 starts at 22 % 10 = 2, then tries 3, 4 and so on, at
      // most once round the list.
      const std::string& text = legal[(static_cast<std::size_t>(ply) * 7 + 1 + k) % legal.size()];
      if (fx.match().PreviewMove(text).Winner == 0) chosen = text;
    }
    if (chosen.empty() || !testing::PlayAndLog(fx.gm(), chosen)) break;
    const bool build = chosen.rfind(record::kPrefixQ1, 0) == 0 || chosen.rfind(record::kPrefixQ2, 0) == 0;
    // minPlies is a lower bound: with 60, the first build at index 60 or later ends the record, so
    // it closes on a build and not halfway through a turn.
    if (ply >= minPlies && build) break;
  }
  r.plies = fx.match().GetHistoryCopy().size();
  r.name = std::filesystem::path(fx.gm().Scene().logFilePath).stem().string();
  // The writer may still hold lines in memory, so the flush has to come before the file is read.
  GameManager::logWriter().Flush();
  r.text = platform::ReadFileIfExists(fx.gm().Scene().logFilePath).value_or("");
  testing::RecordsCalls::Reset();
  return r;
}

void BM_FullRecordReplay(benchmark::State& state) {
  // Built on the first call only and outside the timed loop; the library may call this function
  // several times while it settles the iteration count.
  static const Record record = MakeRecord(static_cast<int>(state.range(0)));
  long frames = 0;
  bool ok = true;
  for (auto _ : state) {
    testing::ControllerFixture fx;
    testing::RecordsCalls::afterPlay() = [&fx] { fx.Mirror(); };
    fx.StartMatch("Plain", "Plain");
    ControllerFields::Seats(fx.gm()).isOnline = false;
    fx.gm().gameObject()->AddComponent<testing::CellTapStandIn>();
    auto root = platform::GameObject::NewUI(std::string(config::kInterfaceRootName));
    auto field = platform::GameObject::NewUI(std::string(replay_config::kNameFieldName));
    field->transform()->SetParent(root->transform());
    field->AddComponent<platform::InputField>()->set_text(record.name);
    platform::WriteFileAtomic(platform::DataFolder::path() + "/" + record.name + std::string(record::kRecordExtension),
                              record.text);
    auto panel = platform::GameObject::New("ReplayPanel")->AddComponent<GameRecordReplayer>();
    platform::Engine::Step();
    // Read after the step above, so the set-up frame is not counted.
    const int start = platform::Time::frameCount();
    panel->StartReplay();
    platform::Engine::RunUntil([&panel] { return panel->runsEnded > 0; }, 1000000);
    frames += platform::Time::frameCount() - start;
    // One failed iteration keeps ok false for the whole run.
    ok = ok && panel->lastRunEnd == GameRecordReplayer::RunEnd::EndOfRecord &&
         fx.match().GetHistoryCopy().size() == record.plies;
    // The hook captures fx by reference, so it is cleared before fx goes out of scope.
    testing::RecordsCalls::Reset();
  }
  if (!ok) state.SkipWithError("the replay did not reach the recorded board");
  state.counters["plies"] = static_cast<double>(record.plies);
  // kAvgIterations divides the sum by the iterations, giving frames per replay.
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullRecordReplay)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
