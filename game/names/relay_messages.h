#pragma once
// The one table of the relay's messages. Every sender, handler, id slot and
// registration of NetworkRelay (game/online/network_relay.h) and every sender
// of MatchRelay (game/controller/match_relay.h) is generated from it; the
// bodies that do the work are written by hand in relay_bodies.cpp.
//
// One row per message, in slot order:
//   X(name, direction, command id, client-call id, host body, host check, argument types...)
// direction:  Both    a command to the host, then a client call to every device
//             ToAll   a client call only, sent by a host body
//             ToHost  a command only; its host body does the work
// host body:  Forward the host body sends the client call with the same arguments
//             Own     the host body is written by hand (Cmd<name>)
//             None    no command
// host check (what the host requires of the sender before the body runs;
// every message has one, and a few check their arguments as well, see
// NetworkRelay::HostAcceptsArguments):
//             Seated  the sender holds a seat of the match
//             PreMatch a seated sender while the host shows the variant
//                     screen before the match (the screen checks the rest)
//             Opening the host, or a seated guest before the first turn
//                     (in the controller and in the host's rules match)
//             Turn    the sender's seat is the seat on turn
//             Seat0   the first argument is the sender's own seat
//             Local   only the host itself may send it
//             Mover   a turn has begun and the sender's seat is the current
//                     player (the turn that ends; while a hand-over is armed,
//                     any seat of the match)
//             Placer  no turn has begun and the sender's seat is the placing seat
//             Never   refused always: nothing sends it, and no device obeys it
// A message with both kinds takes two slots, its client call the lower one.
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace game::relay {

using Str = std::string;
using V2 = platform::Vector2;
using Col = platform::Color;
using Ints = std::vector<int>;

// clang-format off
#define TOWERS_RELAY_MESSAGES(X) \
  /* worker selection, variants, clock and leaving: slots 0-17 */ \
  X(SelectWorker,        Both, 0x053c1a44, 0xe7bbd82e, Forward, Turn, int) \
  X(SetAssignedVariant,  Both, 0x0da87677, 0xd9f2a6e1, Own,     PreMatch, Str) \
  X(SetSharedStatus,     Both, 0xcbfe5587, 0x4caa25dd, Forward, PreMatch, Str) \
  X(StoreCardChoice,     Both, 0x035feb12, 0x9d8932fc, Forward, Local, Str, Str) \
  X(SyncRemainingTime,   Both, 0xc77c2c17, 0x7c732181, Forward, Turn, float) \
  X(HandlePlayerLeft,    Both, 0x8ad6af71, 0x0b827fc7, Forward, Seat0, int) \
  /* the notice comes from the waiting seat's set-up screen; it, the */ \
  /* choice, the flow and the assigned variant are checked by the host's */ \
  /* variant screen */ \
  X(ShowVariantNotice,   Both, 0xdc5ff7f6, 0x9156ed60, Own,     PreMatch, Str, Str, bool, bool) \
  X(SaveVariantChoice,   Both, 0x94aa066e, 0x49a0fbd8, Own,     PreMatch, Str, Str) \
  X(StartVariantFlow,    Both, 0x47491f85, 0x562239db, Own,     PreMatch) \
  /* player actions: slots 18-69 */ \
  X(PlayPassMove,        Both, 0x1e894d6e, 0xd38042d8, Forward, Turn) \
  X(Resign,              Both, 0xe30155fc, 0x119ec152, Forward, Turn) \
  X(CommitSelectedMove,  Both, 0xbc90c67c, 0xb980b452, Forward, Turn) \
  X(PlayerActionQ,       Both, 0x37fd7c71, 0x21e53447, Forward, Turn) \
  X(ApplyCellActionFromNetwork, Both, 0xdb512181, 0x757a696b, Forward, Turn, int, Str, int, int) \
  X(PlayBoardEffects,    Both, 0x2af65c65, 0xdfed51cf, Forward, Turn, bool, bool) \
  X(PlaySoundOneShot,    Both, 0xe91a372f, 0x8a280419, Forward, Seated, Str) \
  X(ApplyRemoteMoveText, Both, 0xc92d1eb2, 0xf7ca8a08, Forward, Turn, Str, Str, int, bool, bool) \
  X(SyncFourPoints,      Both, 0xa2b312c1, 0x8c9aca97, Forward, Turn, V2, V2, V2, V2) \
  X(SyncOnePoint,        Both, 0x371ab216, 0x45f3cc6c, Forward, Turn, V2) \
  X(PlayerActionE,       Both, 0xfd17f514, 0x502737fe, Forward, Turn) \
  X(PlayerActionF,       Both, 0xee908af2, 0x8ad74846, Forward, Turn) \
  X(PlaySpecialMoveB,    Both, 0x06257fe5, 0xa7334ccf, Forward, Turn) \
  X(PassStepB,           Both, 0xa65f916f, 0x3b2dcbd9, Forward, Turn) \
  X(HighlightAllWorkers, Both, 0xbc906827, 0xb98055fd, Forward, Turn) \
  X(PassStepA,           Both, 0x68ce1401, 0x6dc726d7, Forward, Turn) \
  X(PlayerActionD,       Both, 0xd4ef9123, 0x75fd5e0d, Forward, Turn) \
  X(PlayerActionC,       Both, 0x81263e64, 0x1b4f864e, Forward, Turn) \
  X(PlayerActionP,       Both, 0xc47edf23, 0x658cac0d, Forward, Turn) \
  X(PassStepD,           Both, 0xbc939c3e, 0xb9838a14, Forward, Turn) \
  X(PassStepF,           Both, 0xbc8a4b7e, 0xb97a3954, Forward, Turn) \
  X(ClearCellHighlights, Both, 0xa89149b3, 0x42ba919d, Forward, Turn) \
  X(PassStepG,           Both, 0xd426ac61, 0x7534794b, Forward, Turn) \
  X(PassStepC,           Both, 0x14cb999c, 0x957769f2, Forward, Turn) \
  X(PlaySpecialMoveA,    Both, 0x14ca1254, 0x9575e2aa, Forward, Turn) \
  X(PassStepE,           Both, 0xe4a42ae2, 0x146d4f36, Forward, Turn) \
  /* step coroutines: slots 70-91 */ \
  X(ResolveAction,       Both, 0xd7786a5d, 0xf804b333, Forward, Turn, int, int, float, float, Str) \
  X(CardPowerEffects,    Both, 0x16fc6962, 0x07f93b4c, Forward, Turn, int, int, float, float) \
  X(CardAction,          Both, 0x052b6dcd, 0x0a2480a3, Forward, Turn, int, int, float, float, bool) \
  X(ApplyChosenMove,     Both, 0x0528a0b0, 0x02188e86, Forward, Turn, int, int, float, float) \
  X(MoveAndBuild,        Both, 0x93342a5d, 0x280264c7, Forward, Turn, int, int, float, float, bool) \
  X(ApplyMoveWithSound,  Both, 0xd77b401f, 0xf80788f5, Forward, Turn, int, int, float, float) \
  X(ShortActionB,        Both, 0xbd8edf62, 0xba7ecd38, Forward, Turn, int, int, float, float) \
  X(RemoveTaggedAtCells, Both, 0x989755ee, 0x3da75558, Forward, Turn, int, int, float, float) \
  X(ApplyMoveList,       Both, 0x52d8b6ab, 0x57d1c981, Forward, Turn, int, Ints, Ints, Ints) \
  X(WorkerAction,        Both, 0x1e166b16, 0xbf243800, Forward, Turn, int, int, float, float, bool) \
  X(ShortActionC,        Both, 0xd77cde94, 0xf809276a, Forward, Turn, int, int, float, float) \
  /* cell steps, board refresh and undo: slots 92-121 */ \
  X(DirectionIndicator,  Both, 0x619d27cc, 0x02aaf4b6, Forward, Turn, int, int) \
  X(SetPendingCell,      Both, 0xf6292738, 0xab201ca2, Forward, Turn, int, int) \
  X(ClearHighlights,     Both, 0xa372e2db, 0x38411d45, Forward, Turn, int, int) \
  X(WorkerMove,          Both, 0xc9f52de1, 0xf8929937, Forward, Turn, int, int, int, int) \
  X(FinishAction,        Both, 0xc5ef1d78, 0xf48c88ce, Forward, Turn, int, int, int, int) \
  X(WorkerTurn,          Both, 0x172da40e, 0x082a75f8, Forward, Turn, int, int, int, int) \
  X(ShortActionA,        Both, 0x17f10571, 0x08edd75b, Forward, Turn, int, int, int, int) \
  X(PlayerActionS,       Both, 0xba5cfeb6, 0xd1f64a8c, Forward, Turn, int, int, int, int) \
  X(CompleteWorkerStep,  Both, 0xca315026, 0x6b3f1d10, Forward, Turn, int, int, int, int, float, float) \
  X(RebuildBoardObjects, Both, 0x2da9d7ee, 0xae55a844, Own,     Local) \
  X(RebuildBoardAndAdvance, Both, 0x07230e86, 0xef3f72dc, Forward, Turn) \
  X(UndoLastTurn,        Both, 0xd248a6d5, 0x735673bf, Forward, Turn) \
  X(HudUndo,             Both, 0xf001fe92, 0x84d038fc, Forward, Turn) \
  X(SwitchPlayerPanelB,  Both, 0x9e052d45, 0x382e752f, Forward, Placer) \
  X(SwitchPlayerPanel,   Both, 0x188cf93d, 0x1d860c13, Forward, Mover) \
  /* cards, options and board marks: slots 122-150 */ \
  X(ShowCardInfo,        Both, 0x951d4f25, 0x63d55caf, Forward, Seat0, int, Str, Col, int) \
  X(SetPlayerCard,       ToAll, 0, 0x4f4912eb, None, Local, int, Str) \
  X(SetCardOptionA,      ToAll, 0, 0x27769db2, None, Local, int, int) \
  X(SetCardOptionB,      ToAll, 0, 0x430b38ad, None, Local, int, int) \
  X(InitCardOptionsA,    ToAll, 0, 0xeeff76f7, None, Local, int) \
  X(InitCardOptionsB,    ToAll, 0, 0x0a9411f2, None, Local, int) \
  X(AssignOptionCard,    ToAll, 0, 0x7ad9b03e, None, Local, int, int) \
  X(SelectCardOption,    Both, 0x2334abf1, 0xb6f2ae45, Forward, Turn, int) \
  X(ResolveRandomCards,  ToHost, 0xae3b4601, 0, Own, Opening) \
  X(PickRandomOptionB,   ToHost, 0x3e49e188, 0, Own, Turn) \
  X(IncrementSyncedInt,  ToHost, 0x6e16a351, 0, Own, Seated) \
  X(SyncHistoryCount,    Both, 0xca6fb672, 0x4b1b86c8, Forward, Seat0, int, int) \
  X(SetNetworkFlagPair,  Both, 0xdabd8c68, 0x7bcb5952, Forward, Seated, bool) \
  X(HandOverTurn,        Both, 0xed6e1cc8, 0x407d5fb2, Forward, Turn, int) \
  X(SetToggleByName,     Both, 0x1f8d19b0, 0x24862c86, Forward, Seated, Str, bool) \
  X(DestroyPlayerObject, Both, 0xb9b2326f, 0x53db7a59, Forward, Never, int) \
  X(PlacePiece,          Both, 0x17e9966f, 0x1846c7c1, Forward, Turn, int, int, int, int) \
  X(MarkWorker,          Both, 0xe49cc5a4, 0x133a30fa, Forward, Turn, int, int) \
  X(ShowCellEffectAtHeight, Both, 0x29588ef0, 0xce688e5a, Forward, Turn, int, int)
// clang-format on

enum class Direction { Both, ToAll, ToHost };
enum class HostCheck { Seated, PreMatch, Opening, Turn, Seat0, Local, Mover, Placer, Never };

// The messages by name, in slot order.
enum class MessageId {
#define TOWERS_RELAY_ENUM(N, ...) N,
  TOWERS_RELAY_MESSAGES(TOWERS_RELAY_ENUM)
#undef TOWERS_RELAY_ENUM
      Count
};
inline constexpr int kMessageCount = static_cast<int>(MessageId::Count);

// One row of the table as data, for the registration, the id table and the
// tests.
struct MessageInfo {
  const char* name;
  Direction direction;
  int commandId;     // 0: no command
  int clientCallId;  // 0: no client call
  HostCheck check;
  int argumentCount;
};

}  // namespace game::relay
