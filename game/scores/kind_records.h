/*
 * Holds the parsed answers as plain data that a generic filler can write to: Fields() pairs each
 * member name with a pointer into the record, so text, numbers, flags and dates need no code per
 * type. Lists, details and plain string lists are not in these tables and must be built or set
 * separately. An override replaces the inherited table, so a type that adds fields to a base with
 * its own fields has to merge the two. An absent text stays nullopt, whereas an absent number or
 * flag can't be told from a received 0 or false.
 */
#pragma once
// The result records of the service's other answer kinds (every kind but the
// score board kinds 4 to 6): one record type per kind, with the item, entry
// and detail types they hold.
//
// Each type lists its own data fields once, in Fields(): the field name is
// the name of the service's member that fills it (ResponseParser::FillFields).
// List fields start empty; the parsers make each item as a new last element
// of its owner's list (AppendItem), and each detail in the owner's field.
// The parsers that make these records are in kind_parsers.h.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/scores/response_kinds.h"
#include "game/scores/response_parser.h"
#include "game/scores/service_errors.h"
// Kind1Record and Kind2Entry, the attached-record twins of the board results.
#include "game/scores/score_board_result.h"

namespace game::scores {

using OptText = std::optional<std::string>;

// A result record whose own data fields FillFields fills.
class FieldResult : public ServiceResult, public FieldRecord {
 public:
  // The empty table serves records that hold nothing but lists. A subclass that gains a data field
  // without overriding this still compiles, and the field simply keeps its default.
  FieldTable Fields() override { return {}; }
};

// An item, entry or detail record.
class FieldItem : public FieldRecord {
 public:
  FieldTable Fields() override { return {}; }
};

// A user-like record: a session user and a session token first.
class UserLikeResult : public FieldResult, public SessionRecord {
 public:
  const OptText& GetUser() const { return user; }
  const OptText& GetToken() const { return token; }
  // Gives code that knows just the SessionRecord interface a copy of the token, whatever the
  // concrete kind is; GetToken returns a reference that lives no longer than the record.
  OptText SessionTokenText() const override { return token; }
  OptText SessionUserText() const override { return user; }
  // The table points into this very object. Use it while the record is alive, and ask a copy of
  // the record for its own table.
  FieldTable Fields() override { return {{"user", &user}, {"token", &token}}; }

  OptText user;
  OptText token;
};

// --- kind 1 ------------------------------------------------------------------
class Kind1Detail : public FieldItem {
 public:
  FieldTable Fields() override { return {{"created", &created}, {"level", &level}, {"region", &region}}; }
  // The braces give an unfilled date a defined starting value in place of an indeterminate one.
  DateTime created{};
  std::int32_t level = 0;
  OptText region;
};
class Kind1Result : public UserLikeResult {
 public:
  void SetTexts(std::vector<std::string> v) { texts = std::move(v); }
  FieldTable Fields() override {
    // Starts from the inherited table, so the result is user, token, name. Returning name alone
    // would leave user and token unfilled.
    auto f = UserLikeResult::Fields();
    f.push_back({"name", &name});
    return f;
  }
  OptText name;
  // Null until a detail is made, so test it before reading; the same holds for the details of
  // kinds 14 and 20.
  std::shared_ptr<Kind1Detail> detail;
  std::vector<std::string> texts;
  std::vector<std::shared_ptr<Kind1Record>> records;
};

// --- kind 2 ------------------------------------------------------------------
// The sub-entries of a Kind2Entry.
class Kind2SubEntry : public FieldItem {
 public:
  FieldTable Fields() override { return {{"step", &step}, {"amount", &amount}}; }
  OptText step;
  std::int64_t amount = 0;
};
// Offers the number both directly and through ValueRecord, so code that handles several kinds can
// read it without naming this type.
class Kind2Result : public FieldResult, public ValueRecord {
 public:
  std::int64_t GetValue() const { return value; }
  std::int64_t ValueField() const override { return value; }
  // Replaces the whole list and doesn't add to it. The argument is taken by value and moved in, so
  // a caller that passes an rvalue avoids copying the pointers.
  void SetEntries(std::vector<std::shared_ptr<Kind2Entry>> v) { entries = std::move(v); }
  FieldTable Fields() override { return {{"value", &value}}; }
  std::int64_t value = 0;
  std::vector<std::shared_ptr<Kind2Entry>> entries;
};

// --- kinds with a plain item list --------------------------------------------
// Makes a new item at the end of a list.
template <class Item>
Item& AppendItem(std::vector<std::shared_ptr<Item>>& list) {
  // The list stores pointers, so the returned reference stays good when a later append makes the
  // vector grow; it ends when the last shared_ptr to the item goes.
  list.push_back(std::make_shared<Item>());
  return *list.back();
}

// A record with one list of items of type Item.
template <class Item>
class ItemListResult : public FieldResult {
 public:
  // Drops the items held so far, including those made by AppendItem.
  void SetItems(std::vector<std::shared_ptr<Item>> v) { items = std::move(v); }
  std::vector<std::shared_ptr<Item>> items;
};
class Kind3Item : public FieldItem {
 public:
  FieldTable Fields() override { return {{"id", &id}, {"quantity", &quantity}}; }
  OptText id;
  std::int32_t quantity = 0;
};
// Adds no field of its own and so keeps the empty table; all its data is in items.
class Kind3Result : public ItemListResult<Kind3Item> {};

class Kind7Result : public FieldResult {
 public:
  FieldTable Fields() override { return {{"name", &name}, {"level", &level}, {"joined", &joined}}; }
  OptText name;
  std::int32_t level = 0;
  DateTime joined{};
};

class Kind8Item : public FieldItem {
 public:
  FieldTable Fields() override { return {{"name", &name}, {"online", &online}}; }
  OptText name;
  bool online = false;
};
// Its table covers just the two texts about the whole answer. The items stay outside it and are
// filled through their own Fields().
class Kind8Result : public ItemListResult<Kind8Item> {
 public:
  FieldTable Fields() override { return {{"owner", &owner}, {"status", &status}}; }
  OptText owner;
  OptText status;
};

class Kind10Item : public FieldItem {
 public:
  FieldTable Fields() override {
    return {{"slot", &slot}, {"item", &item}, {"acquired", &acquired}, {"source", &source}};
  }
  std::string ToString() const;
  OptText slot;
  OptText item;
  DateTime acquired{};
  OptText source;
};
class Kind10Result : public ItemListResult<Kind10Item> {};

class Kind12Item : public FieldItem {
 public:
  FieldTable Fields() override { return {{"id", &id}, {"amount", &amount}}; }
  OptText id;
  std::int64_t amount = 0;
};
// Repeats the item list by hand because it needs the user and token of UserLikeResult. Inheriting
// ItemListResult as well would give the object two separate FieldResult bases.
class Kind12Result : public UserLikeResult {
 public:
  void SetItems(std::vector<std::shared_ptr<Kind12Item>> v) { items = std::move(v); }
  std::vector<std::shared_ptr<Kind12Item>> items;
};

class Kind13Result : public FieldResult {
 public:
  FieldTable Fields() override { return {{"title", &title}, {"body", &body}, {"posted", &posted}}; }
  OptText title;
  OptText body;
  DateTime posted{};
};

// --- kind 14 -----------------------------------------------------------------
class Kind14ItemA : public FieldItem {
 public:
  FieldTable Fields() override { return {{"provider", &provider}, {"handle", &handle}}; }
  OptText provider;
  OptText handle;
};
class Kind14ItemB : public FieldItem {
 public:
  FieldTable Fields() override { return {{"device", &device}, {"platform", &platform}}; }
  OptText device;
  OptText platform;
};
class Kind14Detail : public FieldItem {
 public:
  FieldTable Fields() override { return {{"linked", &linked}, {"level", &level}}; }
  DateTime linked{};
  std::int32_t level = 0;
};
// Uses the inherited user and token table unchanged. The two lists have different item types, so
// an item of one can't end up in the other, and either may be empty independently.
class Kind14Result : public UserLikeResult {
 public:
  std::vector<std::shared_ptr<Kind14ItemA>> itemsA;
  std::shared_ptr<Kind14Detail> detail;
  std::vector<std::shared_ptr<Kind14ItemB>> itemsB;
};

class Kind17Item : public FieldItem {
 public:
  FieldTable Fields() override { return {{"sender", &sender}, {"subject", &subject}, {"body", &body}}; }
  std::string ToString() const;
  OptText sender;
  OptText subject;
  OptText body;
};
class Kind17Result : public ItemListResult<Kind17Item> {
 public:
  FieldTable Fields() override { return {{"unread", &unread}}; }
  // A number of its own, not derived from items.size(); the two may differ.
  std::int32_t unread = 0;
};

class Kind19Item : public FieldItem {
 public:
  FieldTable Fields() override { return {{"code", &code}, {"title", &title}, {"price", &price}}; }
  std::string ToString() const;
  OptText code;
  OptText title;
  // Held as a double and so printed through the general number format, unlike the whole-number
  // price of Kind11Item.
  double price = 0;
};
class Kind19Result : public ItemListResult<Kind19Item> {
 public:
  FieldTable Fields() override { return {{"region", &region}}; }
  OptText region;
};

// --- kinds 20 and 21 ---------------------------------------------------------
class Kind20Entry : public FieldItem {
 public:
  FieldTable Fields() override { return {{"code", &code}, {"quantity", &quantity}, {"name", &name}, {"price", &price}}; }
  std::string ToString() const;
  OptText code;
  std::int64_t quantity = 0;
  OptText name;
  double price = 0;
};
class Kind20Detail : public FieldItem {
 public:
  FieldTable Fields() override { return {{"paid", &paid}, {"method", &method}}; }
  DateTime paid{};
  OptText method;
};
class Kind20Result : public FieldResult {
 public:
  FieldTable Fields() override { return {{"order", &order}, {"total", &total}}; }
  OptText order;
  // Filled from its own field. Nothing here adds up price times quantity over the entries, so
  // changing an entry leaves total as it was.
  double total = 0;
  std::vector<std::shared_ptr<Kind20Entry>> entries;
  std::shared_ptr<Kind20Detail> detail;
};

class Kind21SubEntry : public FieldItem {
 public:
  FieldTable Fields() override {
    return {{"goal", &goal}, {"step", &step}, {"state", &state}, {"note", &note}, {"value", &value}};
  }
  std::string ToString() const;
  OptText goal;
  OptText step;
  OptText state;
  OptText note;
  // Stays 0 when no value was filled in, which reads the same as a received 0.
  double value = 0;
};
class Kind21Entry : public FieldItem {
 public:
  FieldTable Fields() override { return {{"name", &name}, {"state", &state}}; }
  std::string ToString() const;
  OptText name;
  OptText state;
  // The middle level of a three-level tree: a result with 2 entries of 3 sub-entries each holds 8
  // objects below itself, each filled through its own table.
  std::vector<std::shared_ptr<Kind21SubEntry>> subEntries;
};
class Kind21Result : public FieldResult {
 public:
  FieldTable Fields() override { return {{"chapter", &chapter}}; }
  OptText chapter;
  std::vector<std::shared_ptr<Kind21Entry>> entries;
};

class Kind22Result : public FieldResult {
 public:
  FieldTable Fields() override { return {{"state", &state}, {"since", &since}}; }
  OptText state;
  DateTime since{};
};

class Kind23Entry : public FieldItem {
 public:
  FieldTable Fields() override { return {{"x", &x}, {"y", &y}, {"label", &label}}; }
  std::string ToString() const;
  // x and y start at 0, so an entry that got no coordinates looks like a point at the origin.
  double x = 0;
  double y = 0;
  OptText label;
};
class Kind23Result : public FieldResult {
 public:
  // Takes the place of all entries held before; period is not touched.
  void SetEntries(std::vector<std::shared_ptr<Kind23Entry>> v) { entries = std::move(v); }
  FieldTable Fields() override { return {{"period", &period}}; }
  OptText period;
  std::vector<std::shared_ptr<Kind23Entry>> entries;
};

class Kind26Result : public FieldResult {
 public:
  FieldTable Fields() override { return {{"file", &file}, {"size", &size}}; }
  OptText file;
  std::int64_t size = 0;
};

class Kind27Entry : public FieldItem {
 public:
  FieldTable Fields() override { return {{"label", &label}, {"value", &value}}; }
  OptText label;
  double value = 0;
};
class Kind27Result : public FieldResult {
 public:
  void SetEntries(std::vector<std::shared_ptr<Kind27Entry>> v) { entries = std::move(v); }
  FieldTable Fields() override { return {{"name", &name}}; }
  OptText name;
  std::vector<std::shared_ptr<Kind27Entry>> entries;
};

// --- kinds 9, 11, 16, 18, 24, 25, 28 -----------------------------------------
class Kind9Item : public FieldItem {
 public:
  FieldTable Fields() override { return {{"name", &name}, {"role", &role}}; }
  OptText name;
  OptText role;
};
class Kind9Result : public ItemListResult<Kind9Item> {
 public:
  // This name belongs to the answer as a whole, while each Kind9Item has a name too. The tables
  // are separate per object, so the equal keys don't collide.
  FieldTable Fields() override { return {{"name", &name}, {"size", &size}}; }
  OptText name;
  std::int32_t size = 0;
  // Never filled: the service sends no nested groups.
  std::vector<std::shared_ptr<Kind9Result>> children;
};

class Kind11Item : public FieldItem {
 public:
  FieldTable Fields() override { return {{"code", &code}, {"name", &name}, {"price", &price}, {"available", &available}}; }
  std::string ToString() const;
  OptText code;
  OptText name;
  // The member's type decides which pointer goes into the table and which Text overload prints it,
  // so changing it affects both filling and output.
  std::int64_t price = 0;
  bool available = false;
};
class Kind11Result : public ItemListResult<Kind11Item> {
 public:
  FieldTable Fields() override { return {{"title", &title}}; }
  OptText title;
};

class Kind16Result : public FieldResult {
 public:
  FieldTable Fields() override { return {{"name", &name}, {"amount", &amount}}; }
  OptText name;
  std::int64_t amount = 0;
};
class Kind18Result : public FieldResult {
 public:
  FieldTable Fields() override { return {{"name", &name}, {"value", &value}}; }
  OptText name;
  // Kept as text with no numeric conversion, although other kinds use the same field name for a
  // number.
  OptText value;
};

class Kind24Item : public FieldItem {
 public:
  FieldTable Fields() override {
    return {{"id", &id},           {"name", &name},       {"owner", &owner},
            {"color", &color},     {"created", &created}, {"updated", &updated}};
  }
  // The texts have no row in Fields(), so filling the fields leaves them alone; they come in
  // through this call or by direct access.
  void SetTexts(std::vector<std::string> v) { texts = std::move(v); }
  std::string ToString() const;
  // The two times are texts here, not DateTime, so they hold whatever form they were filled with,
  // and unset can be told from empty.
  OptText id, name, owner, color, created, updated;
  std::vector<std::string> texts;
};
class Kind24Result : public ItemListResult<Kind24Item> {
 public:
  FieldTable Fields() override { return {{"group", &group}}; }
  OptText group;
};

class Kind25Item : public FieldItem {
 public:
  FieldTable Fields() override { return {{"name", &name}, {"value", &value}}; }
  OptText name;
  OptText value;
};
class Kind25Result : public ItemListResult<Kind25Item> {
 public:
  FieldTable Fields() override { return {{"title", &title}}; }
  OptText title;
};

class Kind28Item : public FieldItem {
 public:
  FieldTable Fields() override { return {{"name", &name}, {"rank", &rank}}; }
  OptText name;
  // A received number, not the item's position; nothing here sorts items by it.
  std::int32_t rank = 0;
};
class Kind28Result : public ItemListResult<Kind28Item> {
 public:
  FieldTable Fields() override { return {{"board", &board}}; }
  OptText board;
};

}  // namespace game::scores
