// The relay frame: the table as data, the id table and the registration of
// every handler, the argument encodings, the host's check of a command, the
// dispatch of the bodies, the trace.
#include "game/online/network_relay.h"
#include "game/board/relay_senders.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "game/controller/game_manager.h"
#include "game/names/network_config.h"
#include "game/records/card_names.h"
#include "game/controller/routines/online_seat.h"
#include "game/online/variant_choice_peer.h"
#include "game/names/online_config.h"
#include "rules/game_state.h"
#include "match/game_match.h"
#include "platform/core/scene.h"
#include "game/model/match_links.h"
#include "game/model/board_state.h"
#include "game/model/busy_flags.h"
#include "game/model/card_rule_state.h"
#include "game/model/seat_state.h"
#include "game/model/turn_state.h"

namespace game {

namespace relay {

namespace {

constexpr int Id(unsigned long long v) { return static_cast<int>(static_cast<uint32_t>(v)); }

#define TOWERS_RELAY_COUNT_ARGS(...) (0 __VA_OPT__(+ std::tuple_size_v<std::tuple<__VA_ARGS__>>))

const std::array<MessageInfo, kMessageCount> kTable = {{
#define TOWERS_RELAY_INFO(N, D, C, R, H, G, ...) \
  MessageInfo{#N, Direction::D, Id(C), Id(R), HostCheck::G, TOWERS_RELAY_COUNT_ARGS(__VA_ARGS__)},
    TOWERS_RELAY_MESSAGES(TOWERS_RELAY_INFO)
#undef TOWERS_RELAY_INFO
}};

}  // namespace

const std::array<MessageInfo, kMessageCount>& Messages() { return kTable; }

const MessageInfo& Info(MessageId id) { return kTable[static_cast<std::size_t>(id)]; }

const std::vector<int>& IdTable() {
  static const std::vector<int> table = [] {
    std::vector<int> ids;
    for (const MessageInfo& m : kTable) {
      if (m.clientCallId != 0) ids.push_back(m.clientCallId);
      if (m.commandId != 0) ids.push_back(m.commandId);
    }
    return ids;
  }();
  return table;
}

void WriteArgument(platform::NetworkWriter& w, int v) { w.WritePackedUInt32(static_cast<uint32_t>(v)); }
void WriteArgument(platform::NetworkWriter& w, float v) { w.Write(v); }
void WriteArgument(platform::NetworkWriter& w, bool v) { w.Write(v); }
void WriteArgument(platform::NetworkWriter& w, const std::string& v) { w.Write(v); }
void WriteArgument(platform::NetworkWriter& w, const platform::Vector2& v) { w.Write(v); }
void WriteArgument(platform::NetworkWriter& w, const platform::Color& v) { w.Write(v); }
void WriteArgument(platform::NetworkWriter& w, const std::vector<int>& v) {
  GeneratedNetworkSerializers::WriteIntArray(w, v);
}
void ReadArgument(platform::NetworkReader& r, int& v) { v = static_cast<int>(r.ReadPackedUInt32()); }
void ReadArgument(platform::NetworkReader& r, float& v) { v = r.ReadSingle(); }
void ReadArgument(platform::NetworkReader& r, bool& v) { v = r.ReadBoolean(); }
void ReadArgument(platform::NetworkReader& r, std::string& v) { v = r.ReadString(); }
void ReadArgument(platform::NetworkReader& r, platform::Vector2& v) { v = r.ReadVector2(); }
void ReadArgument(platform::NetworkReader& r, platform::Color& v) { v = r.ReadColor(); }
void ReadArgument(platform::NetworkReader& r, std::vector<int>& v) { v = GeneratedNetworkSerializers::ReadIntArray(r); }

}  // namespace relay

// An array longer than the format allows is not written: the writer is
// marked failed through an overlong text, so the message is not sent.
void GeneratedNetworkSerializers::WriteIntArray(platform::NetworkWriter& w, const std::vector<int>& values) {
  if (values.size() > 65535) {
    platform::Debug::LogError("Relay: an int array of " + std::to_string(values.size()) +
                              " elements is longer than a message can carry");
    w.Write(std::string(platform::kMaxStringBytes + 1, ' '));
    return;
  }
  w.Write(static_cast<uint16_t>(values.size()));
  for (int v : values) w.WritePackedUInt32(static_cast<uint32_t>(v));
}

std::vector<int> GeneratedNetworkSerializers::ReadIntArray(platform::NetworkReader& r) {
  const uint16_t count = r.ReadUInt16();
  // Every element takes at least one byte: a count beyond the bytes left is
  // malformed, and is refused before anything is allocated.
  if (count > r.Remaining()) throw platform::NetworkReaderError("an int array longer than its message");
  std::vector<int> values(count);
  for (int& v : values) v = static_cast<int>(r.ReadPackedUInt32());
  return values;
}

namespace {

const bool g_registered = NetworkRelay::EnsureRegistered();

platform::Ref<GameManager> HostController() {
  auto object = platform::GameObject::Find(match::GameMatch::kControllerObjectName);
  return object ? object->GetComponent<GameManager>() : platform::Ref<GameManager>();
}

}  // namespace

bool NetworkRelay::EnsureRegistered() {
  static const bool done = [] {
    // The commands the board, the HUD and the board's effects send.
    relay_senders::Senders& s = relay_senders::senders;
    s.hudUndo = [](const relay_senders::Relay& r) { r->CallCmdHudUndo(); };
    s.undoLastTurn = [](const relay_senders::Relay& r) { r->CallCmdUndoLastTurn(); };
    s.showCellEffectAtHeight = [](const relay_senders::Relay& r, int p, int w) { r->CallCmdShowCellEffectAtHeight(p, w); };
    s.markWorker = [](const relay_senders::Relay& r, int p, int w) { r->CallCmdMarkWorker(p, w); };
    s.playBoardEffects = [](const relay_senders::Relay& r, bool selected, bool restricted) {
      r->CallCmdPlayBoardEffects(selected, restricted);
    };
    s.selectWorker = [](const relay_senders::Relay& r, int index) { r->CallCmdSelectWorker(index); };
    s.applyCellAction = [](const relay_senders::Relay& r, int index, const std::string& tag, int x, int y) {
      r->CallCmdApplyCellActionFromNetwork(index, tag, x, y);
    };
    using relay::Direction;
    using relay::HostCheck;
    // Commands first, in slot order, then the client calls. A message that
    // no device may obey is not registered at all.
#define TOWERS_RELAY_REGISTER_CMD(N, D, C, R, H, G, ...)                                                 \
  if (relay::Direction::D != Direction::ToAll && relay::HostCheck::G != HostCheck::Never)                \
    TOWERS_RELAY_REGISTER_CMD_##D(N);
#define TOWERS_RELAY_REGISTER_CMD_Both(N) \
  platform::NetworkBehaviour::RegisterCommandDelegate(typeid(NetworkRelay), relay::Info(relay::MessageId::N).commandId, &NetworkRelay::InvokeCmd##N)
#define TOWERS_RELAY_REGISTER_CMD_ToHost(N) TOWERS_RELAY_REGISTER_CMD_Both(N)
#define TOWERS_RELAY_REGISTER_CMD_ToAll(N) (void)0
    TOWERS_RELAY_MESSAGES(TOWERS_RELAY_REGISTER_CMD)
#define TOWERS_RELAY_REGISTER_RPC(N, D, C, R, H, G, ...)                                                 \
  if (relay::Direction::D != Direction::ToHost && relay::HostCheck::G != HostCheck::Never)               \
    TOWERS_RELAY_REGISTER_RPC_##D(N);
#define TOWERS_RELAY_REGISTER_RPC_Both(N) \
  platform::NetworkBehaviour::RegisterRpcDelegate(typeid(NetworkRelay), relay::Info(relay::MessageId::N).clientCallId, &NetworkRelay::InvokeRpc##N)
#define TOWERS_RELAY_REGISTER_RPC_ToAll(N) TOWERS_RELAY_REGISTER_RPC_Both(N)
#define TOWERS_RELAY_REGISTER_RPC_ToHost(N) (void)0
    TOWERS_RELAY_MESSAGES(TOWERS_RELAY_REGISTER_RPC)
#undef TOWERS_RELAY_REGISTER_CMD
#undef TOWERS_RELAY_REGISTER_CMD_Both
#undef TOWERS_RELAY_REGISTER_CMD_ToHost
#undef TOWERS_RELAY_REGISTER_CMD_ToAll
#undef TOWERS_RELAY_REGISTER_RPC
#undef TOWERS_RELAY_REGISTER_RPC_Both
#undef TOWERS_RELAY_REGISTER_RPC_ToAll
#undef TOWERS_RELAY_REGISTER_RPC_ToHost
    return true;
  }();
  return done;
}

NetworkRelay::NetworkRelay() { EnsureRegistered(); }

NetworkRelay::NetworkRelay(const NetworkRelay& other) : MatchRelay(other) { EnsureRegistered(); }

void NetworkRelay::SendMatchCommand(relay::MessageId id, void* arguments) {
  switch (id) {
#define TOWERS_RELAY_SEND(N)                                                       \
  case relay::MessageId::N:                                                        \
    SendCommand(id, std::move(*static_cast<relay::args::N*>(arguments)));           \
    return;
#define TOWERS_RELAY_SEND_Both(N) TOWERS_RELAY_SEND(N)
#define TOWERS_RELAY_SEND_ToHost(N) TOWERS_RELAY_SEND(N)
#define TOWERS_RELAY_SEND_ToAll(N)
#define TOWERS_RELAY_SEND_ROW(N, D, ...) TOWERS_RELAY_SEND_##D(N)
    TOWERS_RELAY_MESSAGES(TOWERS_RELAY_SEND_ROW)
#undef TOWERS_RELAY_SEND_ROW
#undef TOWERS_RELAY_SEND_ToAll
#undef TOWERS_RELAY_SEND_ToHost
#undef TOWERS_RELAY_SEND_Both
#undef TOWERS_RELAY_SEND
    default:
      break;
  }
  platform::Debug::LogError(std::string("Relay: message ") + relay::Info(id).name + " has no command");
}

void NetworkRelay::OnDestroy() {
  if (refusals_) refusals_->Flush();
}

void NetworkRelay::Start() { platform::Debug::Log(std::string(config::online::kRelayStartLog)); }

bool NetworkRelay::OnSerialize(platform::NetworkWriter&, bool) { return false; }

void NetworkRelay::OnDeserialize(platform::NetworkReader& reader, bool initialState) {
  platform::NetworkBehaviour::OnDeserialize(reader, initialState);
}

int NetworkRelay::HostSeat() {
  // The controller's own seat once its match has set it up (its players
  // made); before that (the pre-match screens) the seat the settings will
  // give it.
  const platform::Ref<GameManager> gm = HostController();
  if (gm != nullptr && gm->Seats().isOnline && !gm->Board().players.empty()) {
    const int seat = gm->Seats().localPlayerCopy;
    if (seat >= 0 && static_cast<std::size_t>(seat) < gm->Board().players.size()) return seat;
  }
  return OnlineSeatFromSettings(0);
}

int NetworkRelay::SeatOfConnection(const platform::ConnectionPtr& connection) {
  if (connection == nullptr) return -1;
  const int host = HostSeat();
  if (connection->isLocal()) return host;
  // Only a connection that joined with its player holds a seat: one that
  // never joins cannot push the guests behind it to other seats.
  if (connection->joinOrder == 0) return -1;
  std::vector<uint64_t> joined;
  for (const platform::ConnectionPtr& c : platform::NetworkServer::connections()) {
    if (c != nullptr && !c->isLocal() && c->joinOrder != 0) joined.push_back(c->joinOrder);
  }
  std::sort(joined.begin(), joined.end());
  const auto at = std::find(joined.begin(), joined.end(), connection->joinOrder);
  if (at == joined.end()) return -1;
  // The guests take the seats the host's does not, in the order they joined.
  const int k = static_cast<int>(at - joined.begin());
  return k < host ? k : k + 1;
}

namespace {
thread_local classlib::LogBudget* t_refusals = nullptr;
}  // namespace

NetworkRelay::RefusalScope::RefusalScope(NetworkRelay& relay) : previous(t_refusals) {
  if (!relay.refusals_) relay.refusals_ = std::make_unique<classlib::LogBudget>("Relay: refused commands", kRefusalLines);
  t_refusals = relay.refusals_.get();
}

NetworkRelay::RefusalScope::~RefusalScope() { t_refusals = previous; }

void NetworkRelay::LogRefusal(const std::string& line) {
  if (t_refusals != nullptr)
    t_refusals->Write(classlib::LogLevel::Error, line);
  else
    platform::Debug::LogError(line);
}

uint64_t NetworkRelay::OwnCallsMark(relay::MessageId id) {
  if (id != relay::MessageId::UndoLastTurn && id != relay::MessageId::HudUndo) return 0;
  if (!platform::NetworkServer::active()) return 0;
  const uint64_t queued = platform::NetworkServer::localClientQueued();
  return platform::NetworkServer::localClientHandled() < queued ? queued : 0;
}

namespace {
// Whether the last move of the match was the seat's, in the turn that is
// still going on: the position before it had the same seat to move in the
// same turn.
bool PlayedInTheCurrentTurn(const match::GameMatch& m, int seat) {
  const std::size_t n = m.HistorySize();
  if (n == 0 || m.InitialState() == nullptr || m.CurrentState() == nullptr) return false;
  rules::GameState before(*m.InitialState());
  try {
    for (std::size_t i = 0; i + 1 < n; ++i) before.PlayMoveTextOrThrow(m.HistoryAt(i));
  } catch (const std::exception&) {
    return false;
  }
  return before.GetCurrentPlayer() - 1 == seat && before.TurnCount == m.CurrentState()->TurnCount;
}
}  // namespace

bool NetworkRelay::HostAcceptsUndo(relay::MessageId id, int seat) {
  auto refuse = [&](const std::string& why) {
    LogRefusal(std::string("Relay: command ") + relay::Info(id).name + " of seat " + std::to_string(seat) +
               " refused: " + why);
    return false;
  };
  const platform::Ref<GameManager> gm = HostController();
  if (gm == nullptr || gm->Links().match == nullptr) return refuse("there is no match");
  if (seat < 0 || static_cast<std::size_t>(seat) >= gm->Board().players.size()) return refuse("not a seat of the match");
  const rules::GameState* state = gm->Links().match->CurrentState();
  if (gm->Seats().isGameOver || (state != nullptr && state->IsGameOver())) return refuse("the match is decided");
  const int mover = gm->Links().match->GetSnapshot().CurrentPlayer - 1;
  if (mover == seat) {
    // An undo takes back the steps of the sender's own turn: with none played
    // yet it would take back the other side's turn.
    if (!PlayedInTheCurrentTurn(*gm->Links().match, seat)) {
      return refuse("seat " + std::to_string(seat) + " has played nothing in its turn yet");
    }
    return true;
  }
  // A pass step is a turn of its own in the match: the turn it belongs to
  // goes on while the match has the other seat to move.
  const PlayerState& p = gm->Board().players[static_cast<std::size_t>(seat)];
  if (cards::Is(p.cardName, cards::PassStepCard) && gm->CardRules().passSwitch) return true;
  return refuse("seat " + std::to_string(seat) + "'s turn has ended in the match");
}

namespace {
// No turn has begun, by the host's controller and by its rules match (whose
// history then holds only placements).
bool BeforeTheFirstTurn(const GameManager& gm) {
  if (gm.Turn().currentPlayer >= 0) return false;
  if (gm.Links().match == nullptr) return true;
  const std::size_t n = gm.Links().match->HistorySize();
  for (std::size_t i = 0; i < n; ++i)
    if (gm.Links().match->HistoryAt(i).size() != 2) return false;
  return true;
}

bool ShowsVariantScreen() {
  auto canvas = platform::GameObject::Find(config::online::kCanvasObjectName);
  platform::Ref<platform::Transform> child =
      canvas ? canvas->transform()->Find(std::string(config::online::kVariantScreenName)) : nullptr;
  return child != nullptr && child->gameObject()->GetComponent<VariantChoicePeer>() != nullptr;
}
}  // namespace

int NetworkRelay::OwnerSeat() const {
  if (!isServer()) return -1;
  return SeatOfConnection(connectionToClient());
}

int NetworkRelay::SeatOnTurn(const GameManager& gm) {
  const std::vector<int>& queue = gm.CardRules().extraWorkerPlayers;
  if (gm.CardRules().actingOverride && !queue.empty()) return queue.front();
  if (gm.Turn().currentPlayer >= 0) return gm.Turn().currentPlayer;
  // Placement: the placing seat.
  return gm.Turn().placingPlayer;
}

bool NetworkRelay::MayPlace(const GameManager& gm, int seat) {
  // Before the first turn the host's own match names the seat that places
  // next. The host presents that seat's placement turn a little later
  // (once its input is free), and a peer that presented it first may place
  // already: its placement is taken from the match's word, not held to the
  // host's presentation.
  if (gm.Turn().currentPlayer >= 0 || gm.Links().match == nullptr || seat < 0 ||
      static_cast<std::size_t>(seat) >= gm.Board().players.size())
    return false;
  if (gm.CardRules().actingOverride && !gm.CardRules().extraWorkerPlayers.empty()) return false;
  bool placing = false;
  for (const match::LegalMoveText& t : gm.Links().match->GetLegalMoveTexts()) placing = placing || t.Text.size() == 2;
  return placing && gm.Links().match->GetSnapshot().CurrentPlayer - 1 == seat;
}

bool NetworkRelay::PlacedLast(const GameManager& gm, int seat) {
  if (gm.Turn().currentPlayer >= 0 || gm.Links().match == nullptr || seat < 0 ||
      static_cast<std::size_t>(seat) >= gm.Board().players.size())
    return false;
  if (gm.Seats().totalWorkers <= 0 || gm.Turn().placedWorkers < gm.Seats().totalWorkers) return false;
  // The match's last text is a placement, and the worker on its cell is
  // `seat`'s.
  const std::size_t n = gm.Links().match->HistorySize();
  if (n == 0) return false;
  const std::string& last = gm.Links().match->HistoryAt(n - 1);
  if (last.size() != 2) return false;
  const platform::Vector2 cell = GameManager::NotationToCell(last);
  const int x = static_cast<int>(cell.x), y = static_cast<int>(cell.y);
  if (x < 0 || x > 4 || y < 0 || y > 4) return false;
  return gm.Links().match->GetSnapshot().CellAt(x, y).WorkerOwner - 1 == seat;
}

bool NetworkRelay::HostAcceptsPlacement(int seat, int player, int x, int y) {
  auto refuse = [&](const std::string& why) {
    LogRefusal("Relay: command PlacePiece of seat " + std::to_string(seat) + " refused: " + why);
    return false;
  };
  if (player != seat) return refuse("it names seat " + std::to_string(player));
  if (x < -2 || x > 2 || y < -2 || y > 2) return refuse("not a board cell");
  const platform::Ref<GameManager> gm = HostController();
  if (gm == nullptr || gm->Links().match == nullptr) return refuse("there is no match");
  const std::string cell = GameManager::CellToNotation(static_cast<float>(x + 2), static_cast<float>(y + 2));
  if (!gm->Links().match->IsLegal(cell)) return refuse("the match offers no placement on " + cell);
  return true;
}

bool NetworkRelay::AwaitsHandOver(relay::MessageId id, int seat) {
  const relay::HostCheck check = relay::Info(id).check;
  if (check != relay::HostCheck::Turn && check != relay::HostCheck::Mover) return false;
  // An undo takes back the turn of the seat on turn when it runs: asked before
  // the hand-over, it is checked as it comes (and refused), never held until
  // the asking seat is on turn, where it would take back the turn just ended.
  // It waits only while this device still holds steps it has passed on but
  // not yet played into its own match (behind a step it shows): checked
  // before them, it would be checked against a turn the sender has already
  // ended with its build.
  if (id == relay::MessageId::UndoLastTurn || id == relay::MessageId::HudUndo) {
    for (const platform::Ref<NetworkRelay>& relay : platform::Object::FindObjectsOfType<NetworkRelay>())
      if (relay != nullptr && relay->heldCallCount() > 0) return true;
    return false;
  }
  const platform::Ref<GameManager> gm = HostController();
  if (gm == nullptr || gm->Links().match == nullptr || gm->Seats().isGameOver || seat < 0 ||
      static_cast<std::size_t>(seat) >= gm->Board().players.size())
    return false;
  if (gm->Seats().totalWorkers <= 0 || gm->Turn().placedWorkers < gm->Seats().totalWorkers) return false;
  if (SeatOnTurn(*gm) == seat) return false;
  return gm->Links().match->GetSnapshot().CurrentPlayer - 1 == seat;
}

bool NetworkRelay::SupersedesTheOneBefore(relay::MessageId id) { return id == relay::MessageId::SyncRemainingTime; }

void NetworkRelay::Hold(Held entry) {
  const bool wasEmpty = held_.empty();
  if (SupersedesTheOneBefore(entry.id)) {
    // The newest value goes behind the commands sent before it; the older
    // one is of no use any more.
    std::erase_if(held_, [&](const Held& h) { return h.id == entry.id; });
  } else if (static_cast<std::size_t>(std::count_if(held_.begin(), held_.end(), [](const Held& h) {
               return !SupersedesTheOneBefore(h.id);
             })) >= kHeldLimit) {
    // No turn sends this many: the hold keeps its order no longer. Every
    // command it holds, then this one, is checked now, in order, and each
    // refused one is logged with its reason.
    platform::Debug::LogError(std::string("Relay: ") + std::to_string(held_.size()) + " commands of seat " +
                              std::to_string(entry.seat) + " wait for the hand-over, the most the hold keeps: they and " +
                              relay::Info(entry.id).name + " are checked now");
    while (!held_.empty()) {
      std::function<void()> run = std::move(held_.front().run);
      held_.pop_front();
      run();
    }
    entry.run();
    return;
  }
  // The time bound runs from the first command held, not from the newest
  // status that replaced it.
  if (wasEmpty) heldSince_ = platform::Time::unscaledTimeAsDouble();
  held_.push_back(std::move(entry));
}

bool NetworkRelay::ShowsStep(const GameManager& gm) {
  for (BusyFlag flag : kStepBusyFlags)
    if (gm.Busy()[flag]) return true;
  return gm.Busy()[BusyFlag::undoBusy] || gm.Busy()[BusyFlag::turnSwitchPending];
}

bool NetworkRelay::AwaitsShownStep(relay::MessageId id) const {
  if (isLocalPlayer() || relay::Info(id).check != relay::HostCheck::Turn) return false;
  const platform::Ref<GameManager> gm = HostController();
  // Only once the turns have begun: the placement and the first turn's
  // hand-over keep their own order.
  if (gm == nullptr || !gm->Seats().isOnline || gm->Seats().isGameOver || gm->Links().match == nullptr ||
      gm->Turn().currentPlayer < 0 || gm->Seats().totalWorkers <= 0 || gm->Turn().placedWorkers < gm->Seats().totalWorkers)
    return false;
  return ShowsStep(*gm);
}

void NetworkRelay::RunHeldClientCalls() {
  while (!heldCalls_.empty()) {
    std::function<void()> run = std::move(heldCalls_.front().run);
    heldCalls_.pop_front();
    run();
  }
}

void NetworkRelay::Update() {
  if (!heldCalls_.empty()) {
    // Each call is checked again as it comes to the front: one that starts
    // a step holds those behind it until that step is shown.
    const bool late = platform::Time::unscaledTimeAsDouble() - heldCallsSince_ > kHeldSeconds;
    while (!heldCalls_.empty() && (late || !AwaitsShownStep(heldCalls_.front().id))) {
      std::function<void()> run = std::move(heldCalls_.front().run);
      heldCalls_.pop_front();
      run();
    }
  }
  if (held_.empty()) return;
  if (!isServer()) {
    held_.clear();
    return;
  }
  // Past the bound the held commands meet the ordinary check (and are
  // refused there unless the hand-over came).
  const bool late = platform::Time::unscaledTimeAsDouble() - heldSince_ > kHeldSeconds;
  RefusalScope scope(*this);
  while (!held_.empty()) {
    if (!late && (AwaitsHandOver(held_.front().id, held_.front().seat) ||
                  held_.front().ownCallsMark > platform::NetworkServer::localClientHandled()))
      return;
    std::function<void()> run = std::move(held_.front().run);
    held_.pop_front();
    run();
    // The command just run may have passed steps on to this device that it
    // has not yet played (a peer's move held for the hand-over, then its
    // undo): the next one waits for them as it would have on arrival.
    if (!held_.empty())
      held_.front().ownCallsMark = std::max(held_.front().ownCallsMark, OwnCallsMark(held_.front().id));
  }
}

bool NetworkRelay::HostAccepts(relay::MessageId id, int seat, const int* firstInt) {
  const relay::MessageInfo& info = relay::Info(id);
  auto refuse = [&](const std::string& why) {
    LogRefusal(std::string("Relay: command ") + info.name + " of seat " + std::to_string(seat) + " refused: " + why);
    return false;
  };
  const auto seated = [&](const GameManager* gm) {
    // A seat exists only for a connection that joined (network layer); a
    // controller with its players set up bounds it too.
    return seat >= 0 && (gm == nullptr || gm->Board().players.empty() ||
                         static_cast<std::size_t>(seat) < gm->Board().players.size());
  };
  switch (info.check) {
    case relay::HostCheck::Seated: {
      const platform::Ref<GameManager> gm = HostController();
      return seated(gm.get()) ? true : refuse("the sender holds no seat");
    }
    case relay::HostCheck::PreMatch: {
      const platform::Ref<GameManager> gm = HostController();
      if (!seated(gm.get())) return refuse("the sender holds no seat");
      return ShowsVariantScreen() ? true : refuse("the host shows no variant screen");
    }
    case relay::HostCheck::Opening: {
      const platform::Ref<GameManager> gm = HostController();
      if (!seated(gm.get())) return refuse("the sender holds no seat");
      if (seat == HostSeat() || gm == nullptr || BeforeTheFirstTurn(*gm)) return true;
      return refuse("the match has begun");
    }
    case relay::HostCheck::Never:
      return refuse("no device obeys it");
    case relay::HostCheck::Local:
      // The board's rebuild comes from the device that sets the cards up,
      // the first seat (its start-up runs the match's set-up), whichever
      // device hosts; the rest from the hosting device.
      if (id == relay::MessageId::RebuildBoardObjects)
        return seat == 0 ? true : refuse("only the seat that sets the cards up sends it");
      return seat == HostSeat() ? true : refuse("only the host sends it");
    case relay::HostCheck::Seat0:
      if (firstInt == nullptr || *firstInt != seat) {
        return refuse("it names seat " + (firstInt ? std::to_string(*firstInt) : std::string("?")));
      }
      return true;
    case relay::HostCheck::Turn: {
      const platform::Ref<GameManager> gm = HostController();
      if (gm == nullptr) return refuse("there is no match");
      const int onTurn = SeatOnTurn(*gm);
      // The hand-over to the first turn comes once every worker is placed,
      // when nobody is on turn: either seat's device may send it (it acts
      // once, while no turn has begun).
      if (id == relay::MessageId::RebuildBoardAndAdvance && onTurn < 0 && gm->Turn().currentPlayer < 0 &&
          gm->Seats().totalWorkers > 0 && gm->Turn().placedWorkers >= gm->Seats().totalWorkers && seat >= 0 &&
          static_cast<std::size_t>(seat) < gm->Board().players.size())
        return true;
      // The area token is confirmed once, before the first turn, by its
      // card's holder alone (whichever seat places or is on turn then).
      if (id == relay::MessageId::SyncFourPoints) {
        if (seat < 0 || seat != gm->GetPlayerIndexWithCard(cards::WinCellClaimCard))
          return refuse("only the area token's holder confirms it");
        if (gm->CardRules().zonePlaced) return refuse("the area token is confirmed already");
        if (!BeforeTheFirstTurn(*gm)) return refuse("the match has begun");
        return true;
      }
      if (seat >= 0 && seat != onTurn && MayPlace(*gm, seat)) return true;
      if (seat < 0 || seat != onTurn) return refuse("seat " + std::to_string(onTurn) + " is on turn");
      // The controller hands a turn on a little after the match has ended
      // it: an undo is checked against the match itself.
      if (id == relay::MessageId::UndoLastTurn || id == relay::MessageId::HudUndo) return HostAcceptsUndo(id, seat);
      return true;
    }
    case relay::HostCheck::Mover: {
      // Sent at the start of a turn by the device of the turn that ends (or,
      // during a hand-over, by either device of the match).
      const platform::Ref<GameManager> gm = HostController();
      if (gm == nullptr) return refuse("there is no match");
      const int current = gm->Turn().currentPlayer;
      if (current < 0) return refuse("no turn has begun");
      const bool handOver = gm->CardRules().handOverSwitch && seat >= 0 &&
                            static_cast<std::size_t>(seat) < gm->Board().players.size();
      if (seat != current && !handOver) return refuse("seat " + std::to_string(current) + " is on turn");
      return true;
    }
    case relay::HostCheck::Placer: {
      // Sent before the first turn by the device of the placing seat.
      const platform::Ref<GameManager> gm = HostController();
      if (gm == nullptr) return refuse("there is no match");
      if (gm->Turn().currentPlayer >= 0) return refuse("a turn has begun");
      // Once every worker is placed, the seat that placed the last one
      // presents the hand-over, even where the host has not yet presented
      // that seat's placement turn itself.
      if (seat >= 0 && seat != gm->Turn().placingPlayer && PlacedLast(*gm, seat)) return true;
      if (seat < 0 || (seat != gm->Turn().placingPlayer && !MayPlace(*gm, seat))) {
        return refuse("seat " + std::to_string(gm->Turn().placingPlayer) + " is placing");
      }
      return true;
    }
  }
  return false;
}

void NetworkRelay::Trace(const std::string& name, bool command, const platform::NetworkWriter& w) {
  if (trace_.size() >= kTraceLength) trace_.erase(trace_.begin());
  trace_.push_back({name, command, w.ToArray()});
}

std::vector<std::string> NetworkRelay::TracedNames() const {
  std::vector<std::string> names;
  for (const TraceEntry& e : trace_) names.push_back((e.command ? "Cmd" : "Rpc") + e.name);
  return names;
}

void NetworkRelay::DispatchHostBody(relay::MessageId id, void* tuple) {
  switch (id) {
#define TOWERS_RELAY_HOST_DISPATCH(N, D, C, R, H, G, ...) \
  case relay::MessageId::N:                               \
    TOWERS_RELAY_HOST_DISPATCH_##H(N);                    \
    return;
#define TOWERS_RELAY_HOST_DISPATCH_Forward(N) \
  std::apply([this](auto&... a) { CallRpc##N(a...); }, *static_cast<relay::args::N*>(tuple))
#define TOWERS_RELAY_HOST_DISPATCH_Own(N) \
  std::apply([this](auto&... a) { Cmd##N(a...); }, *static_cast<relay::args::N*>(tuple))
#define TOWERS_RELAY_HOST_DISPATCH_None(N) \
  platform::Debug::LogError("Relay: " #N " has no command")
    TOWERS_RELAY_MESSAGES(TOWERS_RELAY_HOST_DISPATCH)
#undef TOWERS_RELAY_HOST_DISPATCH
#undef TOWERS_RELAY_HOST_DISPATCH_Forward
#undef TOWERS_RELAY_HOST_DISPATCH_Own
#undef TOWERS_RELAY_HOST_DISPATCH_None
    case relay::MessageId::Count:
      return;
  }
}

void NetworkRelay::DispatchClientCall(relay::MessageId id, void* tuple) {
  switch (id) {
#define TOWERS_RELAY_RPC_DISPATCH(N, D, C, R, H, G, ...) \
  case relay::MessageId::N:                              \
    TOWERS_RELAY_RPC_DISPATCH_##D(N);                    \
    return;
#define TOWERS_RELAY_RPC_DISPATCH_Both(N) \
  std::apply([this](auto&... a) { Rpc##N(a...); }, *static_cast<relay::args::N*>(tuple))
#define TOWERS_RELAY_RPC_DISPATCH_ToAll(N) TOWERS_RELAY_RPC_DISPATCH_Both(N)
#define TOWERS_RELAY_RPC_DISPATCH_ToHost(N) platform::Debug::LogError("Relay: " #N " has no client call")
    TOWERS_RELAY_MESSAGES(TOWERS_RELAY_RPC_DISPATCH)
#undef TOWERS_RELAY_RPC_DISPATCH
#undef TOWERS_RELAY_RPC_DISPATCH_Both
#undef TOWERS_RELAY_RPC_DISPATCH_ToAll
#undef TOWERS_RELAY_RPC_DISPATCH_ToHost
    case relay::MessageId::Count:
      return;
  }
}

void RegisterRelayPlayerPrefab(std::string_view path) {
  platform::Resources::RegisterPrefab(std::string(path), [] {
    platform::Ref<platform::GameObject> go = platform::GameObject::New("Player");
    go->set_tag(std::string(config::kPlayerTag));
    go->AddComponent<platform::NetworkIdentity>();
    go->AddComponent<NetworkRelay>();
    return go;
  });
}

}  // namespace game
