// Stand-in for the attached-record twins (see the header).
#include "game/testing/score_board_result_stand_in.h"

#include "classlib/errors.h"

namespace game::scores {

namespace {

using json::ClientJsonNode;
using Node = json::ClientJsonNodePtr;
namespace m = board_members;

bool Present(const Node& n) { return ClientJsonNode::NodeDiffers(n, nullptr); }
std::string TextOf(const Node& n) { return ClientJsonNode::AsString(n).value_or(""); }

void ReadRecord(AttachedRecordFields& r, const Node& node, bool kindAndNoteAlways) {
  if (!node || !node->IsObject()) throw classlib::InvalidCastError("An attached record is not a JSON object.");
  const auto rest = [&] { r.restJson = node->ToString(); };
  const auto take = [&](const char* name, std::optional<std::string>& field, bool always) {
    if (!always && !Present(node->Item(name))) return;
    field = TextOf(node->Item(name));
    node->Remove(name);
    rest();
  };
  const auto nested = [&](const char* outer, const char* inner, std::optional<std::string>& field) {
    const Node o = node->Item(outer);
    if (!Present(o)) return;
    field = TextOf(o->Item(inner));
    node->Remove(outer);
    rest();
  };
  const Node a = node->Item(m::kA);
  if (a && a->IsArray() && a->Count() == 2) {
    r.pair = std::make_shared<NumberPair>();
    r.pair->SetFirst(a->Item(0)->AsDouble());
    r.pair->SetSecond(a->Item(1)->AsDouble());
    node->Remove(m::kA);
  }
  take(m::kG, r.textG, kindAndNoteAlways);
  take(m::kB, r.textB, true);
  take(m::kH, r.textH, kindAndNoteAlways);
  nested(m::kC, m::kD, r.textCD);
  if (const Node i = node->Item(m::kI); Present(i)) {
    r.tags.clear();
    const auto tag = [&](const Node& t) {
      auto pair = std::make_shared<NameValuePair>();
      pair->SetName(std::string(m::kTagKey));
      pair->SetValue(TextOf(t->Item(m::kTagKey)));
      r.tags.push_back(pair);
    };
    if (i->IsArray()) {
      for (const Node& t : *i->AsArray()) {
        if (t && t->IsObject()) tag(t);
      }
    } else {
      tag(i);
    }
  }
  nested(m::kE, m::kF, r.textEF);
  rest();
}

}  // namespace

std::string AttachedRecordFields::ToString() const {
  if (textCD && restJson) return *textCD + kRecordSeparator + *restJson;
  return TypeName();
}

std::shared_ptr<Kind2Entry> Kind2Entry::Make(std::vector<std::shared_ptr<Kind2Entry>>& ownerEntries) {
  ownerEntries.push_back(std::make_shared<Kind2Entry>());
  return ownerEntries.back();
}

std::shared_ptr<Kind1Record> Kind1Record::Make(std::vector<std::shared_ptr<Kind1Record>>& ownerRecords) {
  ownerRecords.push_back(std::make_shared<Kind1Record>());
  return ownerRecords.back();
}

void ReadKind2Entry(Kind2Entry& record, const Node& node) { ReadRecord(record, node, true); }
void ReadKind1Record(Kind1Record& record, const Node& node) { ReadRecord(record, node, false); }

}  // namespace game::scores
