/*
 * Turns the JSON of an answer into score boards with their entries, details and attached records.
 * ScoreBoardParser finds the payload, fills the plain fields by name and hands each entry to
 * ReadEntry, which passes attached records on to ReadAttachedRecord. The record readers take known
 * members out of the node step by step and keep what is left as restJson, so they alter the node
 * they are given. The Make functions create an object and link it to its owner in one go.
 * EnsureScoreBoardParsers registers the parsers that the dispatchers look up for kinds 4, 5 and 6.
 */
#include "game/scores/score_board_result.h"

#include "classlib/errors.h"
#include "classlib/formats.h"
#include "game/scores/response_kinds.h"

namespace game::scores {

namespace {

using json::ClientJsonNode;
using json::ClientJsonNodePtr;
namespace m = board_members;

// Item answers with a placeholder for a missing member, so a plain pointer test would not do.
bool Present(const ClientJsonNodePtr& node) { return ClientJsonNode::NodeDiffers(node, nullptr); }
std::string TextOf(const ClientJsonNodePtr& node) { return ClientJsonNode::AsString(node).value_or(""); }

// Takes member `name` out of the node into `field` (the empty text when it
// is missing) and writes the rest back.
void TakeText(std::optional<std::string>& field, std::optional<std::string>& rest, const ClientJsonNodePtr& node,
              const char* name) {
  field = TextOf(node->Item(name));
  node->Remove(name);
  rest = node->ToString();
}

void TakePair(AttachedRecordFields& r, const ClientJsonNodePtr& node) {
  const ClientJsonNodePtr a = node->Item(m::kA);
  // Anything but an array of exactly two elements stays in the node and so turns up in restJson;
  // pair then keeps its value.
  if (Present(a) && a->IsArray() && a->Count() == 2) {
    auto pair = std::make_shared<NumberPair>();
    pair->SetFirst(a->Item(0)->AsDouble());
    pair->SetSecond(a->Item(1)->AsDouble());
    r.pair = pair;
    node->Remove(m::kA);
  }
}

void TakeNested(std::optional<std::string>& field, std::optional<std::string>& rest, const ClientJsonNodePtr& node,
                const char* outer, const char* inner) {
  const ClientJsonNodePtr o = node->Item(outer);
  // Without the outer member, field and rest stay as they were, whereas TakeText sets a missing
  // field to the empty text.
  if (!Present(o)) return;
  field = TextOf(o->Item(inner));
  // The whole outer member goes, so its members other than inner do not appear in rest.
  node->Remove(outer);
  rest = node->ToString();
}

// The name is the key itself, the same for each tag; the value is the text found under that key,
// empty when it is missing.
std::shared_ptr<NameValuePair> TagOf(const ClientJsonNodePtr& node) {
  auto tag = std::make_shared<NameValuePair>();
  tag->SetName(std::string(m::kTagKey));
  tag->SetValue(TextOf(node->Item(m::kTagKey)));
  return tag;
}

void TakeTags(AttachedRecordFields& r, const ClientJsonNodePtr& node) {
  const ClientJsonNodePtr i = node->Item(m::kI);
  if (!Present(i)) return;
  // Old tags are dropped only once the member is known to be there. The member is not removed from
  // the node, so it also remains in restJson.
  r.tags.clear();
  if (i->IsArray()) {
    for (int k = 0; k < i->Count(); ++k) {
      const ClientJsonNodePtr element = i->Item(k);
      // Elements that are not objects are passed over, whereas ReadEntry raises for such an
      // attached record.
      if (element && element->IsObject()) r.tags.push_back(TagOf(element));
    }
  } else {
    r.tags.push_back(TagOf(i));
  }
}

void RequireObject(const ClientJsonNodePtr& node) {
  if (!node || !node->IsObject()) throw classlib::InvalidCastError("An attached record is not a JSON object.");
}

void ReadEntry(const ScoreBoardParser& parser, ScoreBoardResult& result, const ClientJsonNodePtr& o) {
  auto entry = ScoreEntry::Make(result);
  parser.FillFields(*entry, o);
  const ClientJsonNodePtr detail = o->Item(m::kDetail);
  if (Present(detail)) parser.FillFields(*ScoreEntryDetail::Make(*entry), detail);
  const ClientJsonNodePtr records = o->Item(m::kRecords);
  if (!Present(records)) return;
  if (records->IsObject()) {
    ReadAttachedRecord(*AttachedRecord::Make(*entry), records);
  } else if (records->IsArray()) {
    for (int k = 0; k < records->Count(); ++k) {
      const ClientJsonNodePtr element = records->Item(k);
      RequireObject(element);
      ReadAttachedRecord(*AttachedRecord::Make(*entry), element);
    }
  } else {
    throw classlib::InvalidCastError("The records of a score entry are neither an object nor an array.");
  }
}

}  // namespace

std::string NumberPair::ToRequestText() const {
  return std::string(kFirstLead) + classlib::FormatGeneral(first) + "," + kSecondLead +
         classlib::FormatGeneral(second) + kPairEnd;
}

std::string AttachedRecordFields::ToString() const {
  // Both parts are needed: a record read without an origin member gives its type name instead.
  if (attachedOrigin && restJson) return *attachedOrigin + kRecordSeparator + *restJson;
  return TypeName();
}

std::shared_ptr<AttachedRecord> AttachedRecord::Make(RecordHolder& owner) {
  auto r = std::make_shared<AttachedRecord>();
  owner.records.push_back(r);
  return r;
}

std::shared_ptr<Kind2Entry> Kind2Entry::Make(std::vector<std::shared_ptr<Kind2Entry>>& ownerEntries) {
  auto r = std::make_shared<Kind2Entry>();
  ownerEntries.push_back(r);
  return r;
}

std::shared_ptr<Kind1Record> Kind1Record::Make(std::vector<std::shared_ptr<Kind1Record>>& ownerRecords) {
  auto r = std::make_shared<Kind1Record>();
  ownerRecords.push_back(r);
  return r;
}

std::shared_ptr<ScoreEntryDetail> ScoreEntryDetail::Make(ScoreEntry& owner) {
  // An entry has room for one detail, so a second call replaces the first; the other Make
  // functions append.
  owner.detail = std::make_shared<ScoreEntryDetail>();
  return owner.detail;
}

std::shared_ptr<ScoreEntry> ScoreEntry::Make(ScoreBoardResult& owner) {
  auto e = std::make_shared<ScoreEntry>();
  owner.entries.push_back(e);
  return e;
}

// Each take shortens the node, and restJson ends as the part that was not taken: a node with a
// label and one unknown member ends with the unknown member alone. RequireObject comes first, so a
// wrong node leaves the record untouched.
void ReadAttachedRecord(AttachedRecord& r, const ClientJsonNodePtr& node) {
  RequireObject(node);
  TakePair(r, node);
  TakeText(r.attachedLabel, r.restJson, node, m::kB);
  TakeText(r.attachedKind, r.restJson, node, m::kG);
  TakeText(r.attachedNote, r.restJson, node, m::kH);
  TakeNested(r.attachedOrigin, r.restJson, node, m::kC, m::kD);
  TakeTags(r, node);
  TakeNested(r.attachedSource, r.restJson, node, m::kE, m::kF);
  r.restJson = node->ToString();
}

void ReadKind2Entry(Kind2Entry& r, const ClientJsonNodePtr& node) {
  RequireObject(node);
  TakePair(r, node);
  TakeText(r.attachedKind, r.restJson, node, m::kG);
  TakeText(r.attachedLabel, r.restJson, node, m::kB);
  TakeText(r.attachedNote, r.restJson, node, m::kH);
  TakeNested(r.attachedOrigin, r.restJson, node, m::kC, m::kD);
  TakeTags(r, node);
  TakeNested(r.attachedSource, r.restJson, node, m::kE, m::kF);
  r.restJson = node->ToString();
}

void ReadKind1Record(Kind1Record& r, const ClientJsonNodePtr& node) {
  RequireObject(node);
  TakePair(r, node);
  // Kind and note are taken only when present, so a missing one leaves its field as it was; a
  // missing label still becomes the empty text.
  if (Present(node->Item(m::kG))) TakeText(r.attachedKind, r.restJson, node, m::kG);
  TakeText(r.attachedLabel, r.restJson, node, m::kB);
  if (Present(node->Item(m::kH))) TakeText(r.attachedNote, r.restJson, node, m::kH);
  TakeNested(r.attachedOrigin, r.restJson, node, m::kC, m::kD);
  TakeTags(r, node);
  TakeNested(r.attachedSource, r.restJson, node, m::kE, m::kF);
  r.restJson = node->ToString();
}

std::shared_ptr<ScoreBoardResult> ScoreBoardParser::BuildScoreBoard(const ClientJsonNodePtr& node) const {
  auto result = std::make_shared<ScoreBoardResult>();
  // Raises InvalidCastError when the node is missing or not an object, so the code below can rely
  // on an object.
  FillFields(*result, node);
  const ClientJsonNodePtr entries = node->Item(m::kEntries);
  if (!Present(entries)) return result;
  const ClientJsonNodePtr e = entries->Item(m::kEntry);
  if (!Present(e)) return result;
  // A single entry may come as a bare object instead of an array of one; both forms go through
  // ReadEntry.
  if (e->IsObject()) {
    ReadEntry(*this, *result, e);
  } else if (e->IsArray()) {
    for (int k = 0; k < e->Count(); ++k) {
      const ClientJsonNodePtr element = e->Item(k);
      if (!element || !element->IsObject()) throw classlib::InvalidCastError("A score entry is not a JSON object.");
      ReadEntry(*this, *result, element);
    }
  } else {
    throw classlib::InvalidCastError("The entries of a score board are neither an object nor an array.");
  }
  return result;
}

std::shared_ptr<ServiceResult> ScoreBoardParser::Parse(const std::string& text) const {
  const ClientJsonNodePtr payload = GetPayload(KindText(4), text);
  // A payload that is not a board object raises (the answer is then reported
  // as a failure, not as an empty board).
  std::shared_ptr<ScoreBoardResult> result = BuildScoreBoard(payload);
  result->SetSuccess(IsSuccess(text));
  result->SetCount(GetCount(text));
  result->SetResponseText(text);
  return result;
}

std::vector<std::shared_ptr<ServiceResult>> ScoreBoardParser::ParseList(const std::string& text) const {
  const ClientJsonNodePtr payload = GetPayload(KindText(4), text);
  std::vector<std::shared_ptr<ServiceResult>> list;
  // Read once, ahead of the boards, since it applies to the whole answer. The list form sets no
  // count on its boards.
  const bool success = IsSuccess(text);
  const auto add = [&](const ClientJsonNodePtr& node) {
    auto r = BuildScoreBoard(node);
    r->SetSuccess(success);
    r->SetResponseText(text);
    list.push_back(r);
  };
  if (Present(payload) && payload->IsObject()) {
    add(payload);
  } else if (Present(payload) && payload->IsArray()) {
    // One element that is not an object raises in FillFields, and the boards built so far are
    // dropped with the list.
    for (int k = 0; k < payload->Count(); ++k) add(payload->Item(k));
  } else {
    throw classlib::InvalidCastError("The score boards of the answer are neither an object nor an array.");
  }
  return list;
}

void EnsureScoreBoardParsers() {
  for (int kind : {4, 5, 6}) {
    // A kind that already has an object parser is skipped, so repeated calls change nothing and a
    // parser registered earlier stays in place.
    if (ResponseParsers::ObjectParserOf(kind)) continue;
    ResponseParsers::Register(
        kind, [](const std::string& text, const std::string&) { return ScoreBoardParser().Parse(text); },
        [](const std::string& text, const std::string&) { return ScoreBoardParser().ParseList(text); });
  }
}

}  // namespace game::scores
