// The response parsers of the other answer kinds.
#include "game/scores/kind_parsers.h"

#include <functional>
#include <initializer_list>
#include <string_view>

#include "classlib/errors.h"
#include "game/scores/protocol.h"
#include "game/scores/response_kinds.h"
#include "game/scores/service_api.h"

namespace game::scores {

namespace {

namespace km = kind_members;
using json::ClientJsonNode;
using Node = json::ClientJsonNodePtr;

// A lookup may give a placeholder node for a missing member, so testing the pointer alone would
// not tell the two apart.
bool Present(const Node& n) { return ClientJsonNode::NodeDiffers(n, nullptr); }
// The pointer is tested first, so the result of At can be passed in directly, even when it is
// null.
bool IsObject(const Node& n) { return n && n->IsObject(); }
bool IsArray(const Node& n) { return n && n->IsArray(); }
// The member of a node along a path (absent or a placeholder when missing).
Node At(Node n, std::initializer_list<std::string_view> path) {
  // A null node stays null through the remaining names, so callers can ask for a deep path without
  // testing the levels above it.
  for (std::string_view name : path) n = n ? n->Item(name) : nullptr;
  return n;
}
// A node without a string value becomes empty text, so a list built from it keeps one entry per
// element.
std::string TextOf(const Node& n) { return ClientJsonNode::AsString(n).value_or(""); }

// One-or-many: an object gives one element, an array one per element in
// order. Anything else is a type error, or adds nothing when `orNothing`.
void OneOrMany(const Node& n, const std::function<void(const Node&)>& each, bool orNothing = false) {
  if (IsObject(n)) {
    each(n);
  } else if (IsArray(n)) {
    // An empty array makes no call and is not an error.
    for (const Node& e : *n->AsArray()) each(e);
  } else if (!orNothing) {
    throw classlib::InvalidCastError("An answer member holds neither an object nor an array.");
  }
}
// An array gives one element per element, anything else one element.
void EachOrOne(const Node& n, const std::function<void(const Node&)>& each) {
  // Unlike OneOrMany this never refuses a node: a scalar or a missing member also goes to the
  // callback, which has to cope with it. An empty array makes no call.
  if (IsArray(n)) {
    for (const Node& e : *n->AsArray()) each(e);
  } else {
    each(n);
  }
}

// One answer: the text parsed once, its response member and the kind's own
// member name. Records get their base values from here.
class Answer : public KindBuilders {
 public:
  Answer(int kind, const std::string& text) : text_(text), k(KindText(kind)) {
    const Node root = ClientJsonNode::Parse(text);
    // A text that parses to nothing is refused here, so the lookups below start from a root that
    // exists.
    if (!root) throw classlib::FormatError("The answer holds no JSON object.");
    R = root->Item(protocol::kEnvelopeMember)->Item(protocol::kResponseMember);
  }

  // A missing success member is passed to ParseBoolean as empty text.
  bool Success() const { return ParseBoolean(ClientJsonNode::AsString(R->Item(protocol::kSuccessMember)).value_or("")); }
  std::int32_t Count() const {
    const Node count = R->Item(protocol::kCountMember);
    // -1 stands for an answer without a count, which keeps it apart from a count of zero.
    return ClientJsonNode::NodeEquals(count, nullptr) ? -1 : count->AsInt();
  }
  // Sets the response text and the success flag, and the count when asked.
  template <class T>
  std::shared_ptr<T> Stamp(std::shared_ptr<T> r, bool withCount = false) const {
    // The same pointer is returned, so a parser can wrap this call around the building of a
    // record.
    r->SetResponseText(text_);
    r->SetSuccess(Success());
    // Without withCount the record's count is not touched here.
    if (withCount) r->SetCount(Count());
    return r;
  }
  // A record with its base values and nothing else.
  template <class T>
  std::shared_ptr<T> Empty() const {
    return Stamp(std::make_shared<T>(), true);
  }
  // Creates a record and fills its fields from the node. The base values are not set, so the
  // caller still has to pass the record through Stamp.
  template <class T>
  std::shared_ptr<T> Filled(const Node& n) const {
    auto r = std::make_shared<T>();
    FillFields(*r, n);
    return r;
  }
  // Fills new items of a list from one-or-many.
  template <class Item>
  void Items(std::vector<std::shared_ptr<Item>>& list, const Node& n, bool orNothing = false) const {
    // The new item is appended first and then filled in place through the reference that
    // AppendItem returns. With orNothing set, a node that is neither object nor array leaves the
    // list unchanged.
    OneOrMany(n, [&](const Node& e) { FillFields(AppendItem(list), e); }, orNothing);
  }
  const std::string& text() const { return text_; }

 private:
  // A copy, so the answer does not depend on the caller's string staying alive.
  std::string text_;

 public:
  const std::string k;  // the kind's own member
  Node R;               // the response member
};

template <class T>
ResultList Listed(std::vector<std::shared_ptr<T>> records) {
  return ResultList(records.begin(), records.end());
}

// --- the parsers, by kind -------------------------------------------------------

using ObjectParse = std::function<std::shared_ptr<ServiceResult>(const Answer&)>;
using ListParse = std::function<ResultList(const Answer&)>;
// One row of the parser table. An empty parseList marks a kind that has no list form;
// ParseKindList and HasKindListParser test for it.
struct KindParser {
  int kind;
  ObjectParse parse;
  ListParse parseList;
};

// Fills one record and its items but does not stamp it; both forms of kind 9 do that themselves.
// The two presence tests matter because OneOrMany throws on a missing node, and an answer without
// members should simply give no items.
std::shared_ptr<Kind9Result> BuildKind9(const Answer& a, const Node& n) {
  auto r = a.Filled<Kind9Result>(n);
  if (Present(At(n, {"members"})) && Present(At(n, {"members", "member"}))) a.Items(r->items, At(n, {"members", "member"}));
  return r;
}

// Has the same shape as BuildKind9, with the items under list and friend. The result is unstamped.
std::shared_ptr<Kind8Result> BuildKind8(const Answer& a, const Node& n) {
  auto r = a.Filled<Kind8Result>(n);
  if (Present(At(n, {"list"})) && Present(At(n, {"list", "friend"}))) a.Items(r->items, At(n, {"list", "friend"}));
  return r;
}

// Unlike the neighbouring builders this one stamps the record itself, count included, so its
// callers return or collect the result directly.
std::shared_ptr<Kind23Result> BuildKind23(const Answer& a, const Node& t) {
  auto r = a.Stamp(a.Filled<Kind23Result>(t), true);
  if (Present(At(t, {"points"}))) a.FillKind23Entries(*r, t);
  return r;
}

// itemsOrNothing decides what a tag member that is neither object nor array means. The single form
// passes true and gets a record without items; the list form passes false and gets an
// InvalidCastError. The result is unstamped.
std::shared_ptr<Kind24Result> BuildKind24(const Answer& a, const Node& s, bool itemsOrNothing) {
  auto r = a.Filled<Kind24Result>(s);
  const Node list = At(s, {"list", "tag"});
  if (Present(At(s, {"list"})) && Present(list)) {
    OneOrMany(list, [&](const Node& e) {
      Kind24Item& item = AppendItem(r->items);
      a.FillFields(item, e);
      if (const Node aliases = e->Item("aliases"); Present(aliases)) {
        // A lone alias and an array of them both end as a list: "x" gives one text, ["x","y"]
        // gives two. Without the member SetTexts is not called at all.
        std::vector<std::string> texts;
        EachOrOne(aliases, [&](const Node& x) { texts.push_back(x->ToString()); });
        item.SetTexts(std::move(texts));
      }
    }, itemsOrNothing);
  }
  return r;
}

// The rows sit directly under the node, so a single presence test is enough here.
std::shared_ptr<Kind28Result> BuildKind28(const Answer& a, const Node& b) {
  auto r = a.Filled<Kind28Result>(b);
  if (Present(At(b, {"row"}))) a.Items(r->items, At(b, {"row"}));
  return r;
}

// The table is built on the first call and shared afterwards. It is const and never changes, so
// the row pointers that Find hands out stay valid. The lambdas capture nothing and take all their
// input from the Answer.
const std::vector<KindParser>& Parsers() {
  static const std::vector<KindParser> parsers = {
      {1,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         // A pattern many rows share: without the payload member the caller gets an empty record
         // that still carries text, success flag and count; with it, a filled record that is
         // stamped without the count.
         const Node p = At(a.R, {km::kData});
         if (!Present(p)) return a.Empty<Kind1Result>();
         return a.Stamp(a.BuildKind1Result(p->Item(a.k)));
       },
       [](const Answer& a) {
         ResultList list;
         // A single object and an array of objects both end as a list, one record per element and
         // in the same order.
         EachOrOne(At(a.R, {km::kData, a.k}), [&](const Node& e) {
           auto r = a.BuildKind1Result(e);
           a.FillFields(*r, e);
           list.push_back(a.Stamp(r));
         });
         return list;
       }},
      {2,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         // The success member is not read: the flag stays false.
         auto r = std::make_shared<Kind2Result>();
         r->SetResponseText(a.text());
         r->SetCount(a.Count());
         const Node k = a.R->Item(a.k);
         // An early return still hands back the record with what has been set so far, here the
         // text and the count.
         if (!Present(k)) return r;
         a.FillFields(*r, k);
         const Node entries = k->Item("entries");
         if (!Present(entries)) return r;
         OneOrMany(entries, [&](const Node& e) {
           Kind2Entry& entry = *Kind2Entry::Make(r->entries);
           // An element that is not an object has no moves; the null node then fails the presence
           // test below and the entry keeps no sub-entries.
           const Node moves = IsObject(e) ? e->Item("moves") : nullptr;
           ReadKind2Entry(entry, e);
           if (Present(moves)) {
             OneOrMany(moves, [&](const Node& m) {
               // The pointer is stored before the fill. Both copies refer to one object, so the
               // fields filled afterwards are seen through the entry too.
               auto sub = std::make_shared<Kind2SubEntry>();
               entry.subEntries.push_back(sub);
               a.FillFields(*sub, m);
             });
           }
         });
         return r;
       },
       nullptr},
      {3,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         // Starting from the stamped record means that an early return below already carries the
         // base values.
         auto r = a.Empty<Kind3Result>();
         const Node p = a.R->Item(a.k);
         if (!Present(p)) return r;
         // The list is not tested for presence, so a node that is neither object nor array raises
         // a type error here instead of giving an empty list.
         a.Items(r->items, At(p, {"list", "item"}));
         return r;
       },
       nullptr},
      {7,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         const Node p = At(a.R, {km::kData});
         if (!Present(p)) return a.Empty<Kind7Result>();
         return a.Stamp(a.BuildKind7Result(p->Item("profile")));
       },
       [](const Answer& a) {
         const Node b = At(a.R, {km::kData, "profile"});
         // One object gives a list of one record. Anything but an object or an array is refused
         // below, where the rows built on EachOrOne would take it as a single element.
         if (Present(b) && IsObject(b)) return ResultList{a.Stamp(a.Filled<Kind7Result>(b))};
         if (!IsArray(b)) throw classlib::InvalidCastError("The profiles are not a JSON array.");
         ResultList list;
         for (const Node& e : *b->AsArray()) list.push_back(a.Stamp(a.BuildKind7Result(e)));
         return list;
       }},
      {8,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         const Node p = a.R->Item(a.k);
         if (!Present(p)) return a.Empty<Kind8Result>();
         // The count is asked for here but not in the list form, whose records are stamped without
         // it.
         return a.Stamp(BuildKind8(a, p), true);
       },
       [](const Answer& a) {
         ResultList list;
         EachOrOne(a.R->Item(a.k), [&](const Node& e) {
           auto r = a.Filled<Kind8Result>(e);
           // Only the outer list is tested, where BuildKind8 also tests friend. A list without a
           // usable friend member therefore reaches the type error of OneOrMany.
           if (Present(At(e, {"list"}))) a.Items(r->items, At(e, {"list", "friend"}));
           list.push_back(a.Stamp(r));
         });
         return list;
       }},
      {9,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         const Node p = At(a.R, {km::kData});
         if (!Present(p)) return a.Empty<Kind9Result>();
         return a.Stamp(BuildKind9(a, p->Item(a.k)));
       },
       [](const Answer& a) {
         ResultList list;
         EachOrOne(At(a.R, {km::kData, a.k}), [&](const Node& e) { list.push_back(a.Stamp(BuildKind9(a, e))); });
         return list;
       }},
      {10,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         auto r = a.Empty<Kind10Result>();
         const Node p = At(a.R, {km::kData});
         if (!Present(p)) return r;
         // The items are the kind's own member itself, one object or an array of them, with no
         // list level in between.
         a.Items(r->items, p->Item(a.k));
         return r;
       },
       nullptr},
      {11,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         auto r = a.Empty<Kind11Result>();
         const Node p = a.R->Item(a.k);
         if (!Present(p)) return r;
         a.FillFields(*r, p);
         // Without entries the record goes back with its own fields filled and no items.
         if (!Present(At(p, {"list"})) || !Present(At(p, {"list", "entry"}))) return r;
         a.Items(r->items, At(p, {"list", "entry"}));
         return r;
       },
       nullptr},
      {12,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         // There is no empty-record branch: the kind's member goes to the fill whether it is
         // present or not, and the count is not stamped.
         auto r = a.Stamp(a.Filled<Kind12Result>(a.R->Item(a.k)));
         const Node k = a.R->Item(a.k);
         if (!Present(At(k, {"list"})) || !Present(At(k, {"list", "entry"}))) return r;
         a.Items(r->items, At(k, {"list", "entry"}));
         return r;
       },
       nullptr},
      {13,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         const Node p = At(a.R, {km::kData});
         if (!Present(p)) return a.Empty<Kind13Result>();
         return a.Stamp(a.Filled<Kind13Result>(p->Item(a.k)));
       },
       [](const Answer& a) {
         const Node k = At(a.R, {km::kData, a.k});
         if (Present(k) && IsObject(k)) return ResultList{a.Stamp(a.Filled<Kind13Result>(k))};
         if (!IsArray(k)) throw classlib::InvalidCastError("The notices are not a JSON array.");
         ResultList list;
         // Single object and array element are filled in the same way, so both forms give equal
         // records for equal nodes.
         for (const Node& e : *k->AsArray()) list.push_back(a.Stamp(a.Filled<Kind13Result>(e)));
         return list;
       }},
      {14,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         const Node p = a.R->Item(a.k);
         if (!Present(p)) return a.Empty<Kind14Result>();
         auto r = a.Stamp(a.Filled<Kind14Result>(p));
         // Links, details and devices are independent of each other; a missing one leaves its part
         // of the record alone and the rest is still read.
         if (const Node links = p->Item("links"); Present(links)) a.Items(r->itemsA, links);
         // A later detail member replaces the first.
         for (const char* name : {"detail", "detail_update"}) {
           // Filled makes a new detail each time, so the two members are not merged: when both are
           // present, no field of the first survives.
           if (const Node d = p->Item(name); Present(d)) r->detail = a.Filled<Kind14Detail>(d);
         }
         if (const Node devices = p->Item("devices"); Present(devices)) a.Items(r->itemsB, devices);
         return r;
       },
       nullptr},
      {16,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         const Node p = At(a.R, {km::kData});
         if (!Present(p)) return a.Empty<Kind16Result>();
         return a.Stamp(a.Filled<Kind16Result>(p->Item(a.k)));
       },
       [](const Answer& a) {
         ResultList list;
         EachOrOne(At(a.R, {km::kData, a.k}), [&](const Node& e) { list.push_back(a.Stamp(a.Filled<Kind16Result>(e))); });
         return list;
       }},
      {17,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         const Node s = At(a.R, {km::kData, a.k});
         auto r = a.Stamp(a.Filled<Kind17Result>(s));
         if (!Present(s->Item("inbox"))) return r;
         // An inbox may be present without messages. orNothing turns a missing or scalar message
         // member into an empty list instead of an error.
         a.Items(r->items, At(s, {"inbox", "message"}), /*orNothing=*/true);
         return r;
       },
       nullptr},
      {18,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         const Node p = At(a.R, {km::kData});
         if (!Present(p)) return a.Empty<Kind18Result>();
         return a.Stamp(a.Filled<Kind18Result>(p->Item(a.k)));
       },
       [](const Answer& a) {
         ResultList list;
         EachOrOne(At(a.R, {km::kData, a.k}), [&](const Node& e) { list.push_back(a.Stamp(a.Filled<Kind18Result>(e))); });
         return list;
       }},
      {19,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         auto r = std::make_shared<Kind19Result>();
         r->SetResponseText(a.text());
         // The base values are set by hand, not through Stamp, which puts the log line ahead of
         // reading the success flag and the count. An answer that fails on either is thus already
         // in the log.
         ServiceLog::Log("offers answer: " + a.text());
         r->SetSuccess(a.Success());
         r->SetCount(a.Count());
         const Node p = At(a.R, {km::kData});
         if (!Present(p)) return r;
         a.FillFields(*r, p);
         if (!Present(p->Item("list"))) return r;
         a.Items(r->items, p->Item("list"));
         return r;
       },
       nullptr},
      {20,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         const Node p = At(a.R, {km::kData});
         if (!Present(p)) return a.Empty<Kind20Result>();
         return a.Stamp(a.BuildKind20Result(p->Item(a.k)));
       },
       [](const Answer& a) {
         ResultList list;
         EachOrOne(At(a.R, {km::kData, a.k}), [&](const Node& e) { list.push_back(a.Stamp(a.BuildKind20Result(e))); });
         return list;
       }},
      {21,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         const Node p = At(a.R, {km::kData});
         if (!Present(p)) return a.Empty<Kind21Result>();
         return a.Stamp(a.BuildKind21Result(p->Item(a.k)));
       },
       [](const Answer& a) {
         const Node k = At(a.R, {km::kData, a.k});
         // One object is filled only; the elements of an array are built.
         if (Present(k) && IsObject(k)) return ResultList{a.Stamp(a.Filled<Kind21Result>(k))};
         if (!IsArray(k)) throw classlib::InvalidCastError("The progress records are not a JSON array.");
         ResultList list;
         // Only this branch reads the stages, because BuildKind21Result adds entries and Filled
         // does not.
         for (const Node& e : *k->AsArray()) list.push_back(a.Stamp(a.BuildKind21Result(e)));
         return list;
       }},
      {22,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         const Node p = a.R->Item(a.k);
         if (!Present(p)) return a.Empty<Kind22Result>();
         return a.Stamp(a.Filled<Kind22Result>(p));
       },
       nullptr},
      {23,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         // The window sits under the kind's own member directly in the response, not under the
         // shared payload member.
         const Node t = At(a.R, {a.k, "window"});
         if (!Present(t)) return a.Empty<Kind23Result>();
         ServiceLog::Log("history window: " + t->ToString());
         // No Stamp here, as BuildKind23 has already set the base values with the count. The list
         // form relies on the same.
         return BuildKind23(a, t);
       },
       [](const Answer& a) {
         const Node t = At(a.R, {a.k, "window"});
         if (Present(t) && IsObject(t)) return ResultList{BuildKind23(a, t)};
         if (!IsArray(t)) throw classlib::InvalidCastError("The history windows are not a JSON array.");
         ResultList list;
         for (const Node& e : *t->AsArray()) list.push_back(BuildKind23(a, e));
         return list;
       }},
      {24,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         const Node p = At(a.R, {km::kData});
         if (!Present(p)) return a.Empty<Kind24Result>();
         return a.Stamp(BuildKind24(a, p->Item("set"), /*itemsOrNothing=*/true));
       },
       [](const Answer& a) {
         ResultList list;
         // These records are stamped with the count, which the single form leaves out for a filled
         // record.
         EachOrOne(At(a.R, {km::kData, "set"}),
                   [&](const Node& e) { list.push_back(a.Stamp(BuildKind24(a, e, false), true)); });
         return list;
       }},
      {25,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         // The member is used without a presence test and there is no empty-record branch; the
         // base values are stamped last.
         const Node k = a.R->Item(a.k);
         auto r = a.Filled<Kind25Result>(k);
         // One item only: an array here is a fill error.
         if (const Node item = k->Item("item"); Present(item)) a.FillFields(AppendItem(r->items), item);
         return a.Stamp(r);
       },
       nullptr},
      {26,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         const Node p = a.R->Item(a.k);
         if (!Present(p)) return a.Empty<Kind26Result>();
         return a.Stamp(a.BuildKind26Result(p));
       },
       nullptr},
      {27,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         const Node p = At(a.R, {km::kData});
         if (!Present(p)) return a.Empty<Kind27Result>();
         return a.Stamp(a.BuildKind27Result(p->Item(a.k)));
       },
       [](const Answer& a) {
         ResultList list;
         EachOrOne(At(a.R, {km::kData, a.k}), [&](const Node& e) {
           auto r = a.BuildKind27Result(e);
           a.FillFields(*r, e);
           list.push_back(a.Stamp(r));
         });
         return list;
       }},
      {28,
       [](const Answer& a) -> std::shared_ptr<ServiceResult> {
         const Node p = At(a.R, {km::kData});
         if (!Present(p)) return a.Empty<Kind28Result>();
         // The table is looked up by a fixed name, so the kind's own member name plays no part in
         // this row.
         return a.Stamp(BuildKind28(a, p->Item("table")));
       },
       [](const Answer& a) {
         const Node b = At(a.R, {km::kData, "table"});
         // A lone table becomes a list of one. Both branches use the same builder, so rows are
         // read alike for an object and for an array element.
         if (Present(b) && IsObject(b)) return ResultList{a.Stamp(BuildKind28(a, b))};
         if (!IsArray(b)) throw classlib::InvalidCastError("The ranking tables are not a JSON array.");
         ResultList list;
         for (const Node& e : *b->AsArray()) list.push_back(a.Stamp(BuildKind28(a, e)));
         return list;
       }},
  };
  return parsers;
}

// Searches the rows in order and gives null for an unknown kind, which callers must test. The
// pointer refers to the static table and must not be freed.
const KindParser* Find(int kind) {
  for (const auto& p : Parsers()) {
    if (p.kind == kind) return &p;
  }
  return nullptr;
}

}  // namespace

// --- builders ---------------------------------------------------------------------

std::shared_ptr<Kind1Result> KindBuilders::BuildKind1Result(const Node& node) const {
  auto r = std::make_shared<Kind1Result>();
  FillFields(*r, node);
  if (const Node d = node->Item("detail"); Present(d)) {
    // Created only when the answer has the member, so code that reads the record must be ready for
    // a detail that is not set.
    r->detail = std::make_shared<Kind1Detail>();
    FillFields(*r->detail, d);
  }
  if (const Node texts = node->Item("texts"); Present(texts)) {
    // One text or an array of them. An empty array still calls SetTexts, with an empty list, while
    // a missing member makes no call.
    std::vector<std::string> list;
    EachOrOne(texts, [&](const Node& e) { list.push_back(TextOf(e)); });
    r->SetTexts(std::move(list));
  }
  const Node records = node->Item("records");
  if (!Present(records)) return r;
  // Make adds the new record to the list and returns it for reading. A records member that is
  // present but is neither object nor array is a type error.
  OneOrMany(records, [&](const Node& e) { ReadKind1Record(*Kind1Record::Make(r->records), e); });
  return r;
}

std::shared_ptr<Kind7Result> KindBuilders::BuildKind7Result(const Node& node) const {
  // Sets no base values; the parsers that call this stamp the result.
  auto r = std::make_shared<Kind7Result>();
  FillFields(*r, node);
  return r;
}

std::shared_ptr<Kind26Result> KindBuilders::BuildKind26Result(const Node& node) const {
  auto r = std::make_shared<Kind26Result>();
  FillFields(*r, node);
  return r;
}

std::shared_ptr<Kind20Result> KindBuilders::BuildKind20Result(const Node& node) const {
  auto r = std::make_shared<Kind20Result>();
  FillFields(*r, node);
  // Both levels are tested because either may be missing, and OneOrMany would throw on a missing
  // line member.
  if (Present(At(node, {"lines"})) && Present(At(node, {"lines", "line"}))) {
    OneOrMany(At(node, {"lines", "line"}), [&](const Node& e) { FillFields(AppendItem(r->entries), e); });
  }
  // The detail is nested one level down, in the receipt; a receipt without it leaves the record's
  // detail unset.
  if (Present(At(node, {"receipt"})) && Present(At(node, {"receipt", "detail"}))) {
    r->detail = std::make_shared<Kind20Detail>();
    FillFields(*r->detail, At(node, {"receipt", "detail"}));
  }
  return r;
}

std::shared_ptr<Kind21Result> KindBuilders::BuildKind21Result(const Node& node) const {
  auto r = std::make_shared<Kind21Result>();
  FillFields(*r, node);
  // A record without stages is complete as it stands and goes back with no entries.
  if (!Present(At(node, {"stages"})) || !Present(At(node, {"stages", "stage"}))) return r;
  OneOrMany(At(node, {"stages", "stage"}), [&](const Node& e) {
    // The reference is used only until this callback returns, before the next stage is appended.
    // Two stages with two and three lines give two entries with two and three sub-entries.
    Kind21Entry& entry = AppendItem(r->entries);
    FillFields(entry, e);
    if (Present(At(e, {"lines"})) && Present(At(e, {"lines", "line"}))) {
      OneOrMany(At(e, {"lines", "line"}), [&](const Node& s) { FillFields(AppendItem(entry.subEntries), s); });
    }
  });
  return r;
}

// Appends to the entries the result already holds, so a second call with the same node would
// double them. A missing point member changes nothing. The reference returned is the one passed
// in.
Kind23Result& KindBuilders::FillKind23Entries(Kind23Result& result, const Node& node) const {
  const Node points = At(node, {"points", "point"});
  if (!Present(points)) return result;
  OneOrMany(points, [&](const Node& e) { FillFields(AppendItem(result.entries), e); });
  return result;
}

std::shared_ptr<Kind27Result> KindBuilders::BuildKind27Result(const Node& node) const {
  auto r = std::make_shared<Kind27Result>();
  FillFields(*r, node);
  if (const Node values = node->Item("values"); Present(values)) {
    // The entries are collected aside and handed over in one call after the last has been filled.
    // A lone value counts as one entry, and a missing member leaves SetEntries uncalled.
    std::vector<std::shared_ptr<Kind27Entry>> entries;
    EachOrOne(values, [&](const Node& e) { FillFields(AppendItem(entries), e); });
    r->SetEntries(std::move(entries));
  }
  return r;
}


// --- entry points -------------------------------------------------------------------

std::shared_ptr<ServiceResult> ParseKind(int kind, const std::string& text) {
  const KindParser* p = Find(kind);
  // An unknown kind is refused before the text is parsed, so this error does not depend on the
  // answer.
  if (!p) throw classlib::ArgumentError("No record parser for kind " + std::to_string(kind) + ".");
  // The Answer is a temporary that is gone once the parser has returned, so a record must not keep
  // a reference into it.
  return p->parse(Answer(kind, text));
}

ResultList ParseKindList(int kind, const std::string& text) {
  const KindParser* p = Find(kind);
  // A kind that is in the table but has no list form raises the same error as an unknown kind.
  // HasKindListParser lets a caller find out beforehand.
  if (!p || !p->parseList) throw classlib::ArgumentError("No list parser for kind " + std::to_string(kind) + ".");
  return p->parseList(Answer(kind, text));
}

bool HasKindListParser(int kind) {
  const KindParser* p = Find(kind);
  // False for an unknown kind as well as for one without a list form.
  return p && p->parseList;
}

void RegisterKindParsers() {
  for (const auto& p : Parsers()) {
    // The number is copied so that the closures below hold a plain int and look the row up again
    // when they are called.
    const int kind = p.kind;
    // Stays empty for a kind without a list form, and is registered that way.
    ResponseParsers::ListParser list;
    if (p.parseList) list = [kind](const std::string& text, const std::string&) { return ParseKindList(kind, text); };
    // The registered signature has a second text, which neither closure uses.
    ResponseParsers::Register(
        kind, [kind](const std::string& text, const std::string&) { return ParseKind(kind, text); }, std::move(list));
  }
}

}  // namespace game::scores
