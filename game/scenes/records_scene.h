#pragma once
// The records scene: the record list (four rows a page, page buttons, clear
// all, play, back) and the record entry form over it, on one overlay canvas
// laid out in canvas units around the screen's centre; the row and delete
// confirmation prefabs.
#include <string_view>

#include "game/records/setup_entry.h"
#include "platform/core/object.h"

namespace game::scenes {

// Objects that tests and other screens find by name.
inline constexpr std::string_view kRecordsCanvasName = "Canvas";
inline constexpr std::string_view kRecordsCameraName = "Main Camera";
inline constexpr std::string_view kPageLabelName = "PageLabel";
inline constexpr std::string_view kNextPageName = "NextPageButton";
inline constexpr std::string_view kPreviousPageName = "PreviousPageButton";
inline constexpr std::string_view kClearAllName = "ClearAllButton";
inline constexpr std::string_view kPlayRecordsName = "PlayRecordsButton";
inline constexpr std::string_view kListBackName = "ListBackButton";
inline constexpr std::string_view kEntryBackName = "EntryBackButton";
inline constexpr std::string_view kListNoticeName = "ListNotice";
// The headings over the list's columns, and the note the empty list shows.
inline constexpr std::string_view kRecordsHeadingsName = "RecordHeadings";
inline constexpr std::string_view kRecordsEmptyName = "EmptyRecords";
inline constexpr std::string_view kRecordsEmptyHeading = "No records yet";
inline constexpr std::string_view kRecordsEmptyText =
    "After a match, tap \"New record\" to rate the two cards it was played with. Each rating is kept here.";
inline constexpr std::string_view kSlotNamePrefix = "RecordSlot";
// Inside a row and an overlay.
inline constexpr std::string_view kRowDeleteName = "DeleteButton";
inline constexpr std::string_view kOverlayConfirmName = "ConfirmButton";
inline constexpr std::string_view kOverlayCancelName = "CancelButton";
// The card entries the screens show, when the scene has no entry list yet.
inline constexpr std::string_view kRecordsEntriesName = kSetupEntriesObjectName;

// Registers the two prefabs and the scene's builder (idempotent).
void RegisterRecordsScene();
// Creates the scene's objects in the active scene.
void BuildRecordsScene();

}  // namespace game::scenes
