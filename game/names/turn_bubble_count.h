#pragma once
// What every reset of a player's turn bubble (board/animated_popup.h) puts
// its count back to. The scripted sequence and the record replayer change it
// for their length, and the replayer gives the count back when its run ends.
//
// Main thread only.
namespace game {

inline int turnBubbleStartCount = 3;

}  // namespace game
