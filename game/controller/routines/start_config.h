#pragma once
// Texts, keys and names of the match start-up, the introduction, the panel
// switches, the banner, the end panel, the idle animation and the tutorial.
#include <array>
#include <string_view>

#include "app/pref_names.h"
#include "platform/core/math.h"
#include "game/names/shared_texts.h"
#include "game/names/online_config.h"

namespace game::routines::start {

// --- the start-up panel ---
inline constexpr std::string_view kStartupPanelPrefab = "Panels/StartupPanel";
inline constexpr std::string_view kStartupPanelMessage = "Welcome to Towers";
inline constexpr std::string_view kEmailFieldName = "EmailField";
inline constexpr std::string_view kReporterEmailKey = "report.email";
inline constexpr float kStartupPanelY = -130.0f;

// --- stored switches and values of the match start-up ---
// Every switch reads as on unless it holds its off text.
inline constexpr std::string_view kSwitchOffText = "off";
// The map-mode flag, which makes the controller's reportEligible.
inline constexpr std::string_view kReportEligibleKey = app::prefs::kMapModeFlagKey;
inline constexpr std::string_view kRandomSeatKey = app::prefs::kRandomSeatKey;
inline constexpr std::string_view kPlayerCountKey = "match.playerCount";
inline constexpr std::string_view kOnlinePlayerCountKey = "online.playerCount";
inline constexpr std::string_view kPlayerNameSuffix = ".name";
inline constexpr std::string_view kPlayerColourSuffix = ".colour";
// The friend-match setting the friend match panel writes and every online
// reader shares.
inline constexpr std::string_view kFriendMatchKey = config::kPrivateMatchKey;
inline constexpr std::string_view kFriendMatchOn = config::kPrivateMatchOn;
// The friend match panel's role and the variants of the private match's
// pre-match exchange.
inline constexpr std::string_view kFriendRoleKey = config::matchmaker::kPrivateRoleKey;
inline constexpr std::string_view kFriendCreator = config::matchmaker::kCreator;
inline constexpr std::string_view kFriendJoiner = config::matchmaker::kJoiner;
inline constexpr std::string_view kOwnVariantKey = config::online::kOwnVariantKey;
inline constexpr std::string_view kAssignedVariantKey = config::online::kAssignedVariantKey;
inline constexpr std::string_view kWaitingVariant = config::online::kWaitingVariant;
inline constexpr std::string_view kChoosingVariant = config::online::kChoosingVariant;
inline constexpr std::string_view kOnlineNameKey = "online.playerName";
// The seat colours of an online match (0..255 each).
inline constexpr std::array<int, 3> kSeatColourFirst = {104, 219, 250};
inline constexpr std::array<int, 3> kSeatColourOther = {255, 174, 136};

// --- scene objects the start-up waits for, in this order (with the board,
// the canvas, the controller and the HUD) ---
inline constexpr std::array<std::string_view, 4> kSoundEmitterNames = {"SoundEmitter1", "SoundEmitter2",
                                                                      "SoundEmitter3", "SoundEmitter4"};
// A scene that never completes does not hold the start-up for ever: after
// this many frames it goes on with what it found.
inline constexpr int kSceneWaitFrames = 600;
inline constexpr std::string_view kSceneIncomplete = "The match scene lacks an object, starting without it: ";
inline constexpr std::string_view kAmbienceEmitterParameter = "Ambience";
inline constexpr std::string_view kSeasonalObjectName = "SeasonalParticles";

// --- the start-up's debug and log texts ---
inline constexpr std::string_view kTurnLimitText = "turn time limit: ";
inline constexpr std::string_view kLocalSeatText = "local seat: ";
inline constexpr std::string_view kRatingText = "rating: ";
inline constexpr std::string_view kSignedInText = "signed in";
inline constexpr std::string_view kSignInDone = "sign-in succeeded";
inline constexpr std::string_view kSignInFailed = "sign-in failed";
inline constexpr std::string_view kSeasonText = "seasonal period";
inline constexpr std::string_view kSeasonDrawText = "seasonal draw: ";
inline constexpr std::string_view kOffSeasonText = "outside the seasonal period";
inline constexpr std::string_view kNoRelayText = "An online match without a local relay: the seat is not counted";
inline constexpr std::string_view kBadPlayerCount = "The stored player count is not a number of players: ";
inline constexpr std::string_view kBadRating = "The stored rating is not a number: ";
inline constexpr std::string_view kBadColour = "A stored player colour is not nine digits: ";
inline constexpr std::string_view kLogOpenFailed = "The match log could not be opened: ";
inline constexpr std::string_view kMatchStartEvent = "match_start";
inline constexpr std::string_view kEventModeField = "mode";
inline constexpr std::string_view kEventOnline = "online";
inline constexpr std::string_view kEventOffline = "offline";
inline constexpr std::string_view kStartHintA = "StartHintA";
inline constexpr std::string_view kStartHintB = "StartHintB";

// --- the start countdown ---
inline constexpr std::string_view kCountdownDefault = "3";
// A countdown longer than this is read as this many seconds.
inline constexpr int kCountdownMaxSeconds = 60;
inline constexpr std::string_view kBadCountdown = "The start countdown is not a number of seconds: ";

}  // namespace game::routines::start

namespace game::routines::start {

// --- the introduction ---
inline constexpr std::string_view kIntroHint = "IntroHint";
inline constexpr std::string_view kMatchPanelChild = "MatchPanel";
// The card choices of a match against the computer (those of a match
// between people are the card set-up's keys).
inline constexpr std::string_view kComputerCardKeyFirst = "match.computer.card1";
inline constexpr std::string_view kComputerCardKeySecond = "match.computer.card2";
inline constexpr std::string_view kPanelTextSeparator = " | ";
inline constexpr std::string_view kPanelTextEnd = "";
// The tags the introduction sweeps: three before the board object swap and
// the particle loops' stop, eight after.
inline constexpr std::array<std::string_view, 3> kIntroSweepTagsBeforeSwap = {"PathMarker", "StepTrail", "LandingMark"};
inline constexpr std::array<std::string_view, 8> kIntroSweepTagsAfterSwap = {
    "CardMark", "PairLink", "DomeMark", "ClaimMark", "TokenMark", "DirectionMark", "CounterMark", "WinMark"};
// A wait of the introduction for effects or popups ends after this many
// frames (logged), so that a stuck effect cannot keep a match from starting.
inline constexpr int kIntroWaitFrames = 1800;
inline constexpr std::string_view kIntroWaitEnded = "The match introduction stopped waiting for: ";
inline constexpr std::string_view kPanelDebugText = "intro: the player panel follows the match";
inline constexpr std::string_view kSwitchDebugText = "panel switch, turn change pending: ";

// --- the banner and the end panel ---
inline constexpr float kBannerWidthDivisor = 7.0f;
inline constexpr float kBannerXDivisor = 12.0f;
inline constexpr float kBannerYDivisor = 20.0f;
inline constexpr float kBannerHeightRatio = 1.7140266f;
inline constexpr float kBannerSeconds = 2.0f;
// The options panel's open button, kept over the end panel so that the
// options (and their way out) stay in reach.
inline constexpr std::string_view kMenuButtonName = "OptionsButton";

}  // namespace game::routines::start

namespace game::routines::tutorial {

// The first plies the fast-forward plays before the player takes over.
inline constexpr int kFastForwardPlies = 24;
// A fast-forward step waits at most this many frames for its animation;
// then the fast-forward stops (logged) and the guided play begins.
inline constexpr int kStepWaitFrames = 600;
// Sounds are muted on this bus during the fast-forward; the stored volume
// is never written.
inline constexpr std::string_view kMasterBus = "bus:/";
inline constexpr std::string_view kNoticePrefab = "UI/TutorialNotice";
inline constexpr std::string_view kNoticeObjectName = "TutorialNotice";
inline constexpr std::string_view kNoticePanelChild = "Panel";
inline constexpr std::string_view kNoticeButtonChild = "Button";
inline constexpr std::string_view kNoticeTextChild = "Text";
inline constexpr int kNoticeFormatType = 3;
inline constexpr int kNoticeTextMaxSize = 170;
// A guided notice's place, in the match canvas's units (a 1920 by 1080
// screen): its left edge, its size as drawn (narrower, down to the least
// width, where the board comes nearer than the gap) and how far its middle
// stands above the screen's middle; and the scale it is drawn at.
inline constexpr float kNoticeLeft = 24.0f;
inline constexpr float kNoticeWidth = 470.0f;
inline constexpr float kNoticeMinWidth = 280.0f;
inline constexpr float kNoticeGap = 16.0f;
inline constexpr float kNoticeHeight = 600.0f;
inline constexpr float kNoticeLift = 85.0f;
inline constexpr float kNoticeScale = 0.3f;
// Upright, across the screen under the match's news, above the board.
inline constexpr float kUprightNoticeWidth = 1000.0f;
inline constexpr float kUprightNoticeHeight = 160.0f;
inline constexpr float kUprightNoticeTop = -530.0f;
// The look of the guide's marker over the worker to pick.
inline constexpr float kGuideMarkerScale = 2.0f;
inline constexpr float kGuideMarkerDrop = 1.6f;
inline constexpr platform::Color kGuideMarkerColour{1.0f, 0.8f, 0.15f, 1.0f};
inline constexpr std::string_view kLoadingParentName = "LoadingPanel";
inline constexpr std::string_view kAppManagerObjectName = "AppManager";
// The six notices of the guided play, in the first and second language.
inline constexpr std::array<std::string_view, 6> kNoticesFirst = {
    "Your turn! Tap the marked worker to pick it up.",
    "Now tap the marked cell to move there.",
    "Every move ends with a build: tap the cell glowing red next to your worker.",
    "Climb one level at a time. Build where your rival cannot follow.",
    "Step onto the third level of a tower to win.",
    "Well played! You know how to move, build and win.",
};
inline constexpr std::array<std::string_view, 6> kNoticesSecond = {
    "Du bist dran! Tippe auf die markierte Figur.",
    "Tippe jetzt auf das markierte Feld, um dorthin zu ziehen.",
    "Nach jedem Zug wird gebaut: tippe auf das rot leuchtende Feld neben deiner Figur.",
    "Steige Stufe um Stufe. Baue dort, wohin dein Gegner nicht folgen kann.",
    "Betritt die dritte Stufe eines Turms, um zu gewinnen.",
    "Gut gespielt! Du weißt jetzt, wie man zieht, baut und gewinnt.",
};
inline constexpr std::string_view kLoadingFirst = "Setting up the board...";
inline constexpr std::string_view kLoadingSecond = "Das Brett wird aufgebaut...";
inline constexpr std::string_view kPlyFailed = "The tutorial's scripted text could not be played: ";
inline constexpr std::string_view kStepWaitEnded = "The tutorial stopped waiting for a scripted step: ";

}  // namespace game::routines::tutorial
