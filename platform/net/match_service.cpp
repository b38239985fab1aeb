/*
 * Keeps a directory of open matches and carries requests to it by two routes. NetworkMatch turns
 * each call into a request, stores the callback under the request's id and hands the request to a
 * service: one works on a MatchDirectory in the same process, the other sends encoded messages
 * over TCP to a MatchDirectoryServer. The server runs the same directory calls and, with host
 * checks on, holds back the answer to a create, and to some joins, until a probe of the game port
 * has ended. Answers, timeouts and checks move forward only while Update and the Poll methods keep
 * being called.
 */
#include "platform/net/match_service.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

#include "classlib/log.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/net/framing.h"
#include "platform/net/net_state.h"
#include "platform/net/network_writer.h"
#include "platform/net/tcp_transport.h"

namespace platform {

// --- the directory -----------------------------------------------------------

namespace {
MatchAnswer Failure(std::string why) {
  MatchAnswer a;
  a.success = false;
  a.extendedInfo = std::move(why);
  return a;
}
}  // namespace

// A clock_ that has been set replaces the steady clock for everything the directory times: holds,
// host answers and, through the server, idle clients.
int64_t MatchDirectory::Now() const {
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Holds have no timer of their own. List and Join call this first, so the counts they go by are
// current. A hold whose untilMs equals the present time has already ended.
void MatchDirectory::ExpireHolds() {
  const int64_t now = Now();
  for (Entry& e : matches_) {
    EndHolds(e, [&](const Hold& h) { return h.untilMs <= now; });
  }
}

// Takes away the holds that the predicate picks and counts the places again. The holds of a match
// shift down when an earlier one goes, so no iterator or index into them outlives this call.
void MatchDirectory::EndHolds(Entry& e, const std::function<bool(const Hold&)>& ends) {
  std::erase_if(e.holds, [&](const Hold& h) {
    if (!ends(h)) return false;
    // However a hold ends, its address holds no place in this match again: a
    // joiner that reached the host plays there already, and one that did not
    // would only hold the place from the next guest once more.
    if (!h.address.empty() && e.lapsed.size() < kMaxLapsedPerMatch &&
        std::find(e.lapsed.begin(), e.lapsed.end(), h.address) == e.lapsed.end())
      e.lapsed.push_back(h.address);
    return true;
  });
  CountPlaces(e);
}

// The host takes one place and each hold marked as filling takes another. A host with two holds,
// one of them not filling, gives 1 + 1 = 2.
void MatchDirectory::CountPlaces(Entry& e) {
  e.snapshot.currentSize = 1 + static_cast<int>(std::count_if(e.holds.begin(), e.holds.end(), [](const Hold& h) {
                             return h.fills;
                           }));
}

void MatchDirectory::SetClientAddress(int client, std::string address) { clientAddress_[client] = std::move(address); }

size_t MatchDirectory::MatchesOf(int client) const {
  return static_cast<size_t>(std::count_if(matches_.begin(), matches_.end(), [&](const Entry& e) { return e.owner == client; }));
}

bool MatchDirectory::IsListed(NetworkID id) const {
  return std::any_of(matches_.begin(), matches_.end(),
                     [&](const Entry& e) { return e.snapshot.networkId == id && e.checked; });
}

// Makes a new match visible to List and Join, and for a listed one starts the quiet time again
// from now. An id that has gone meanwhile changes nothing.
void MatchDirectory::HostAnswered(NetworkID id) {
  for (Entry& e : matches_)
    if (e.snapshot.networkId == id) {
      e.checked = true;
      e.answeredMs = Now();
    }
}

std::optional<int64_t> MatchDirectory::HostAnsweredAt(NetworkID id) const {
  for (const Entry& e : matches_)
    if (e.snapshot.networkId == id) return e.answeredMs;
  return std::nullopt;
}

std::vector<NetworkID> MatchDirectory::UnansweredFor(int64_t ms) const {
  const int64_t now = Now();
  std::vector<NetworkID> due;
  // Matches still waiting for their first check are left out, since that check has its own
  // deadline. With ms at 60000, a host that last answered at 10000 is due from 70000 on.
  for (const Entry& e : matches_)
    if (e.checked && now - e.answeredMs >= ms) due.push_back(e.snapshot.networkId);
  return due;
}

int MatchDirectory::OwnerOf(NetworkID id) const {
  for (const Entry& e : matches_)
    if (e.snapshot.networkId == id) return e.owner;
  return 0;
}

// Hands out copies of the address and port, so the caller can still use them after the match has
// been erased.
std::optional<std::pair<std::string, int>> MatchDirectory::GamePortOf(NetworkID id) const {
  for (const Entry& e : matches_)
    if (e.snapshot.networkId == id) return std::pair(e.address, e.port);
  return std::nullopt;
}

void MatchDirectory::HostDidNotAnswer(NetworkID id) {
  std::erase_if(matches_, [&](const Entry& e) { return e.snapshot.networkId == id; });
}

// Accepts an IPv4 or IPv6 literal, or else a name that passes the label rules below. It checks the
// form only and looks nothing up.
bool MatchDirectory::WellFormedAddress(const std::string& address) {
  if (address.empty() || address.size() > kMaxAddressBytes) return false;
  in_addr v4{};
  in6_addr v6{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1 || inet_pton(AF_INET6, address.c_str(), &v6) == 1) return true;
  // A host name: dot-separated labels of letters, digits and inner hyphens.
  size_t label = 0;
  // Starting as if after a dot makes the first label follow the same rules as later ones. "a-b.c"
  // passes, while "-a", "a-.b" and "a..b" do not.
  char previous = '.';
  for (char c : address) {
    if (c == '.') {
      if (label == 0 || previous == '-') return false;
      label = 0;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || (c == '-' && label > 0)) {
      if (++label > 63) return false;
    } else {
      return false;
    }
    previous = c;
  }
  // The last label has no dot after it to trigger the check in the loop, so it is checked here; a
  // name that ends in a dot fails because its label is empty.
  return label > 0 && previous != '-';
}

MatchAnswer MatchDirectory::List(int startPage, int pageSize, const std::string& nameFilter, bool filterOutPrivate,
                                 int domain) {
  if (startPage < 0 || pageSize <= 0) return Failure("the page number or page size is not valid");
  ExpireHolds();
  // The size is cut before the pages are counted, so a caller that asks for too large a page gets
  // pages of kMaxPageSize throughout. DecodeMatchAnswer refuses an answer with more matches than
  // that, so the two limits belong together.
  pageSize = std::min(pageSize, kMaxPageSize);
  MatchAnswer a;
  a.success = true;
  int skipped = 0;
  // Page 2 with 10 to a page skips 20 matches. The product is taken in long long because a large
  // page number times the page size can exceed an int.
  const long long skip = static_cast<long long>(startPage) * pageSize;
  // Create appends at the end, so walking backwards puts the newest match first. Only matches that
  // pass every filter count towards the skip; otherwise pages would come out short.
  for (auto it = matches_.rbegin(); it != matches_.rend(); ++it) {
    const Entry& e = *it;
    if (e.domain != domain || !e.advertise || !e.checked) continue;
    // A match for 2 with one filling hold has 1 + 1 places taken and drops out of the list until
    // that hold ends.
    if (e.snapshot.currentSize >= e.snapshot.maxSize) continue;
    if (filterOutPrivate && e.snapshot.isPrivate) continue;
    if (!nameFilter.empty() && e.snapshot.name.find(nameFilter) == std::string::npos) continue;
    if (skipped < skip) {
      ++skipped;
      continue;
    }
    if (static_cast<int>(a.list.size()) >= pageSize) break;
    a.list.push_back(e.snapshot);
  }
  return a;
}

// Every refusal comes before nextId_ moves on, so a refused request uses up no id and leaves the
// directory as it was. An empty password makes the match public, and an empty address stands for
// loopback.
MatchAnswer MatchDirectory::Create(int client, const std::string& name, uint32_t size, bool advertise,
                                   const std::string& password, const std::string& address, int port, int elo,
                                   int domain) {
  if (name.empty()) return Failure("a match needs a name");
  if (name.size() > kMaxNameBytes) return Failure("the match name is too long");
  if (size < 2 || size > 3) return Failure("a match is for 2 or 3 players");
  if (port <= 0 || port > 65535) return Failure("the host's port is not valid");
  if (!address.empty() && !WellFormedAddress(address)) return Failure("the host's address is not valid");
  if (password.size() > kMaxNameBytes) return Failure("the password is too long");
  if (MatchesOf(client) >= maxMatchesPerClient_)
    return Failure("this connection has as many matches as it may (" + std::to_string(maxMatchesPerClient_) + ")");
  if (matches_.size() >= kMaxMatches) return Failure("the directory is full");
  Entry e;
  e.snapshot.networkId = nextId_++;
  e.snapshot.name = name;
  e.snapshot.maxSize = static_cast<int>(size);
  e.snapshot.currentSize = 1;
  e.snapshot.averageEloScore = elo;
  e.snapshot.isPrivate = !password.empty();
  e.password = password;
  e.address = address.empty() ? "127.0.0.1" : address;
  e.port = port;
  e.domain = domain;
  e.owner = client;
  e.advertise = advertise;
  // With host checks on, the match starts out unchecked: List passes over it and Join says there
  // is no such match until HostAnswered is called for it.
  e.checked = !checkHosts_;
  // The creation time serves as the first answer, so a match that needs no check does not count as
  // long quiet from the start.
  e.answeredMs = Now();
  matches_.push_back(e);
  MatchAnswer a;
  a.success = true;
  a.info.address = e.address;
  a.info.port = e.port;
  a.info.domain = domain;
  a.info.networkId = e.snapshot.networkId;
  a.info.nodeId = 1;
  return a;
}

// Reserves a place for the client for joinHoldMs_ and returns where the host listens. A client
// that already has a hold here gets the same details again, even when the match is full, and its
// deadline stays as it was.
MatchAnswer MatchDirectory::Join(int client, NetworkID id, const std::string& password, int domain) {
  ExpireHolds();
  auto it = std::find_if(matches_.begin(), matches_.end(), [&](const Entry& e) { return e.snapshot.networkId == id; });
  // A wrong domain and an unchecked match give the same answer as an unknown id, so the caller
  // does not learn that the match exists.
  if (it == matches_.end() || it->domain != domain || !it->checked) return Failure("no such match");
  if (it->password != password) return Failure("the password is wrong");
  const auto address = clientAddress_.find(client);
  // Stays empty for a client whose address was never set. Such a client is not subject to the rule
  // on lapsed addresses below.
  const std::string from = address == clientAddress_.end() ? std::string() : address->second;
  auto held = std::find_if(it->holds.begin(), it->holds.end(), [&](const Hold& h) { return h.client == client; });
  if (held == it->holds.end()) {
    if (it->snapshot.currentSize >= it->snapshot.maxSize) return Failure("the match is full");
    if (!from.empty() && std::find(it->lapsed.begin(), it->lapsed.end(), from) != it->lapsed.end())
      return Failure("a place in this match was held from this address and its host was never reached");
    // One place per client: a place held in another match goes back.
    for (Entry& other : matches_) EndHolds(other, [&](const Hold& h) { return h.client == client; });
    // Joiners from ever new addresses would keep the match full for good.
    const bool fills = it->fillingHolds < kMaxFillingHolds;
    // fillingHolds counts the holds ever made that fill a place, not the present ones, and does
    // not go down when one ends. Past the limit joiners still get a hold, but it no longer makes
    // the match look full.
    if (fills) ++it->fillingHolds;
    it->holds.push_back({client, Now() + joinHoldMs_, from, fills});
    held = it->holds.end() - 1;
  }
  CountPlaces(*it);
  MatchAnswer a;
  a.success = true;
  a.info.address = it->address;
  a.info.port = it->port;
  a.info.domain = domain;
  a.info.networkId = id;
  // Node 1 is the host, as in Create, so the hold at index 0 gets node 2 and the one at index 1
  // gets node 3.
  a.info.nodeId = static_cast<NodeID>(1 + (held - it->holds.begin()) + 1);
  return a;
}

// Only the client that created the match may remove it, and the holds go with it. An unchecked
// match can be destroyed too.
MatchAnswer MatchDirectory::Destroy(int client, NetworkID id, int domain) {
  auto it = std::find_if(matches_.begin(), matches_.end(), [&](const Entry& e) { return e.snapshot.networkId == id; });
  if (it == matches_.end() || it->domain != domain) return Failure("no such match");
  if (it->owner != client) return Failure("only the match's host can destroy it");
  matches_.erase(it);
  MatchAnswer a;
  a.success = true;
  return a;
}

// Forgets all that a client left behind: its address, the matches it owns and its holds in the
// matches of others. The places it held there become free at once.
void MatchDirectory::DropClient(int client) {
  clientAddress_.erase(client);
  std::erase_if(matches_, [&](const Entry& e) { return e.owner == client; });
  for (Entry& e : matches_) EndHolds(e, [&](const Hold& h) { return h.client == client; });
}

namespace {
// The one route from a request to the directory, used by the local service and by the server
// alike. The return after the switch catches a kind outside the four.
MatchAnswer Answer(MatchDirectory& d, int client, const MatchService::Request& q) {
  switch (q.kind) {
    case MatchService::Kind::List: return d.List(q.page, q.pageSize, q.name, q.filterOutPrivate, q.domain);
    case MatchService::Kind::Create:
      return d.Create(client, q.name, q.size, q.advertise, q.password, q.address, q.port, q.elo, q.domain);
    case MatchService::Kind::Join: return d.Join(client, q.networkId, q.password, q.domain);
    case MatchService::Kind::Destroy: return d.Destroy(client, q.networkId, q.domain);
  }
  return Failure("unknown request");
}
}  // namespace

// --- the in-process way in ---------------------------------------------------

LocalMatchService::LocalMatchService(std::shared_ptr<MatchDirectory> directory)
    : directory_(std::move(directory)), client_(directory_->NewClient()) {}

LocalMatchService::~LocalMatchService() { directory_->DropClient(client_); }

// The request takes effect in the directory at once; only the answer waits. Poll hands it out in a
// later frame, so a caller never gets its answer inside the call that asked.
uint32_t LocalMatchService::Send(const Request& request) {
  const uint32_t id = nextId_++;
  pending_.push_back({id, Time::frameCount(), Answer(*directory_, client_, request)});
  return id;
}

void LocalMatchService::Poll(std::vector<std::pair<uint32_t, MatchAnswer>>& answers) {
  // Entries are queued in frame order, so the loop can stop at the first one that is too new. A
  // request sent in frame 10 is answered from frame 11 on.
  while (!pending_.empty() && pending_.front().frame < Time::frameCount()) {
    answers.emplace_back(pending_.front().id, std::move(pending_.front().answer));
    pending_.pop_front();
  }
}

// --- the wire form -------------------------------------------------------------

namespace net {
namespace {
// Request types run from 1 to 4 and leave this bit clear, so setting it marks an answer: request
// type 3 is answered with type 0x13. The server refuses that as a request, since it is above 4.
constexpr int16_t kAnswerBit = 0x10;
}

// The fields carry no tags, so their order and types must match DecodeMatchRequest exactly; change
// both together.
std::vector<uint8_t> EncodeMatchRequest(uint32_t id, const MatchService::Request& q) {
  NetworkWriter w;
  w.StartMessage(static_cast<int16_t>(q.kind));
  w.WritePackedUInt32(id);
  // Signed values travel as their 32-bit pattern. A domain of -1 goes out as 4294967295 and the
  // cast on the other side makes it -1 again.
  w.WritePackedUInt32(static_cast<uint32_t>(q.domain));
  switch (q.kind) {
    case MatchService::Kind::List:
      w.WritePackedUInt32(static_cast<uint32_t>(q.page));
      w.WritePackedUInt32(static_cast<uint32_t>(q.pageSize));
      w.Write(q.name);
      w.Write(q.filterOutPrivate);
      break;
    case MatchService::Kind::Create:
      w.Write(q.name);
      w.WritePackedUInt32(q.size);
      w.Write(q.advertise);
      w.Write(q.password);
      w.Write(q.address);
      w.WritePackedUInt32(static_cast<uint32_t>(q.port));
      w.WritePackedUInt32(static_cast<uint32_t>(q.elo));
      break;
    case MatchService::Kind::Join:
    case MatchService::Kind::Destroy:
      // The packed form holds 32 bits, so the 64-bit id goes as two halves, low one first.
      // 0x500000002 is sent as 2 and then 5.
      w.WritePackedUInt32(static_cast<uint32_t>(q.networkId));
      w.WritePackedUInt32(static_cast<uint32_t>(q.networkId >> 32));
      w.Write(q.password);
      break;
  }
  w.FinishMessage();
  return w.ToArray();
}

namespace {
// Splits off the 4-byte header and sets the type as a side effect. The length counts only the
// body, so a 10-byte message must say 6. The result is a view into m and owns no bytes.
std::span<const uint8_t> Body(std::span<const uint8_t> m, int16_t& type) {
  NetworkReader r(m);
  const uint16_t length = r.ReadUInt16();
  type = r.ReadInt16();
  if (length != m.size() - 4) throw NetworkReaderError("the body length does not match the message");
  return m.subspan(4);
}
}  // namespace

MatchService::Request DecodeMatchRequest(std::span<const uint8_t> message, uint32_t& id) {
  int16_t type = 0;
  NetworkReader r(Body(message, type));
  MatchService::Request q;
  // The range is checked before the cast, so the switch below meets only the four known kinds.
  if (type < 1 || type > 4) throw NetworkReaderError("unknown request type " + std::to_string(type));
  q.kind = static_cast<MatchService::Kind>(type);
  id = r.ReadPackedUInt32();
  q.domain = static_cast<int>(r.ReadPackedUInt32());
  switch (q.kind) {
    case MatchService::Kind::List:
      q.page = static_cast<int>(r.ReadPackedUInt32());
      q.pageSize = static_cast<int>(r.ReadPackedUInt32());
      q.name = r.ReadString();
      q.filterOutPrivate = r.ReadBoolean();
      break;
    case MatchService::Kind::Create:
      q.name = r.ReadString();
      q.size = r.ReadPackedUInt32();
      q.advertise = r.ReadBoolean();
      q.password = r.ReadString();
      q.address = r.ReadString();
      q.port = static_cast<int>(r.ReadPackedUInt32());
      q.elo = static_cast<int>(r.ReadPackedUInt32());
      break;
    case MatchService::Kind::Join:
    case MatchService::Kind::Destroy: {
      const uint64_t lo = r.ReadPackedUInt32();
      const uint64_t hi = r.ReadPackedUInt32();
      q.networkId = lo | (hi << 32);
      q.password = r.ReadString();
      break;
    }
  }
  // Bytes left over mean that the sender laid the request out differently, so the values read so
  // far cannot be relied on either.
  if (r.Remaining() != 0) throw NetworkReaderError("bytes after the end of the request");
  return q;
}

// The matches go last, behind their count. As with requests, the order here must stay in step with
// DecodeMatchAnswer.
std::vector<uint8_t> EncodeMatchAnswer(uint32_t id, MatchService::Kind kind, const MatchAnswer& a) {
  NetworkWriter w;
  w.StartMessage(static_cast<int16_t>(static_cast<int16_t>(kind) | kAnswerBit));
  w.WritePackedUInt32(id);
  w.Write(a.success);
  w.Write(a.extendedInfo);
  w.Write(a.info.address);
  w.WritePackedUInt32(static_cast<uint32_t>(a.info.port));
  w.WritePackedUInt32(static_cast<uint32_t>(a.info.networkId));
  w.WritePackedUInt32(static_cast<uint32_t>(a.info.networkId >> 32));
  w.WritePackedUInt32(a.info.nodeId);
  w.WritePackedUInt32(static_cast<uint32_t>(a.list.size()));
  for (const auto& m : a.list) {
    w.WritePackedUInt32(static_cast<uint32_t>(m.networkId));
    w.WritePackedUInt32(static_cast<uint32_t>(m.networkId >> 32));
    w.Write(m.name);
    w.WritePackedUInt32(static_cast<uint32_t>(m.averageEloScore));
    w.WritePackedUInt32(static_cast<uint32_t>(m.maxSize));
    w.WritePackedUInt32(static_cast<uint32_t>(m.currentSize));
    w.Write(m.isPrivate);
  }
  w.FinishMessage();
  return w.ToArray();
}

MatchAnswer DecodeMatchAnswer(std::span<const uint8_t> message, uint32_t& id) {
  int16_t type = 0;
  NetworkReader r(Body(message, type));
  // Only the answer bit is tested, not which kind of request is answered; the receiver pairs
  // answers with requests by id alone.
  if (!(type & kAnswerBit)) throw NetworkReaderError("not an answer");
  MatchAnswer a;
  id = r.ReadPackedUInt32();
  a.success = r.ReadBoolean();
  a.extendedInfo = r.ReadString();
  a.info.address = r.ReadString();
  a.info.port = static_cast<int>(r.ReadPackedUInt32());
  const uint64_t lo = r.ReadPackedUInt32();
  const uint64_t hi = r.ReadPackedUInt32();
  a.info.networkId = lo | (hi << 32);
  a.info.nodeId = static_cast<NodeID>(r.ReadPackedUInt32());
  const uint32_t count = r.ReadPackedUInt32();
  // The count is checked before the loop, so a bad message cannot ask for more than kMaxPageSize
  // entries to be read.
  if (count > static_cast<uint32_t>(MatchDirectory::kMaxPageSize))
    throw NetworkReaderError("an answer with more matches than a page holds");
  for (uint32_t i = 0; i < count; ++i) {
    MatchInfoSnapshot m;
    const uint64_t mlo = r.ReadPackedUInt32();
    const uint64_t mhi = r.ReadPackedUInt32();
    m.networkId = mlo | (mhi << 32);
    m.name = r.ReadString();
    m.averageEloScore = static_cast<int>(r.ReadPackedUInt32());
    m.maxSize = static_cast<int>(r.ReadPackedUInt32());
    m.currentSize = static_cast<int>(r.ReadPackedUInt32());
    m.isPrivate = r.ReadBoolean();
    a.list.push_back(std::move(m));
  }
  if (r.Remaining() != 0) throw NetworkReaderError("bytes after the end of the answer");
  return a;
}

}  // namespace net

// --- the TCP way in ----------------------------------------------------------

namespace {
// The real steady clock. Request deadlines and host checks go by it even when the directory has
// been given a clock of its own, so its values must not be mixed with the directory's times.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

RemoteMatchService::RemoteMatchService(std::string address, uint16_t port)
    : address_(std::move(address)), port_(port) {}

RemoteMatchService::~RemoteMatchService() {
  if (transport_) transport_->Close();
}

// Opens the connection on the first request, and again on the first one after FailAll has closed
// it. A failure to connect is not reported here but as a failed answer from Poll, so every request
// gets its id.
uint32_t RemoteMatchService::Send(const Request& request) {
  const uint32_t id = nextId_++;
  if (!transport_) {
    auto t = std::make_unique<net::TcpTransport>();
    t->set_connectTimeoutMs(kTimeoutMs);
    NetworkError error = NetworkError::Ok;
    connection_ = t->Connect(address_, port_, error);
    transport_ = std::move(t);
    connected_ = false;
  }
  auto bytes = net::EncodeMatchRequest(id, request);
  // Until the Connected event arrives, requests wait in queued_ and Poll sends them in order.
  if (connected_)
    transport_->Send(connection_, bytes);
  else
    queued_.push_back(std::move(bytes));
  // The deadline runs from this call, so the time spent on connecting counts towards it.
  pending_.push_back({id, NowMs() + kTimeoutMs});
  return id;
}

// Gives up the connection and with it every open request, not just one. nextId_ is left alone, so
// ids from before are not used again on the next connection.
void RemoteMatchService::FailAll(const std::string& why, std::vector<std::pair<uint32_t, MatchAnswer>>& answers) {
  for (auto& p : pending_) answers.emplace_back(p.id, Failure(why));
  pending_.clear();
  queued_.clear();
  if (transport_) transport_->Close();
  transport_.reset();
  connected_ = false;
}

void RemoteMatchService::Poll(std::vector<std::pair<uint32_t, MatchAnswer>>& answers) {
  if (!transport_) return;
  // Connect gave no connection, so no event will ever come for it; the open requests are failed
  // here instead of waiting for their deadline.
  if (connection_ == 0) {
    FailAll("the match directory at " + address_ + ":" + std::to_string(port_) + " cannot be reached", answers);
    return;
  }
  std::vector<net::TransportEvent> events;
  transport_->Poll(events);
  // Events are taken in order, so answers that came ahead of a disconnect are still delivered and
  // only the remaining requests fail.
  for (auto& ev : events) {
    switch (ev.kind) {
      case net::TransportEvent::Kind::Connected:
        connected_ = true;
        for (auto& q : queued_) transport_->Send(connection_, q);
        queued_.clear();
        break;
      case net::TransportEvent::Kind::Data:
        try {
          uint32_t id = 0;
          MatchAnswer a = net::DecodeMatchAnswer(ev.data, id);
          auto it = std::find_if(pending_.begin(), pending_.end(), [&](auto& p) { return p.id == id; });
          if (it == pending_.end()) {
            classlib::Log::Warning("Match service: an answer to no request (" + std::to_string(id) + ") is ignored");
            break;
          }
          pending_.erase(it);
          answers.emplace_back(id, std::move(a));
        } catch (const NetworkReaderError& e) {
          // The id of a malformed answer is not used, so its request stays open until another
          // answer, a disconnect or the deadline ends it.
          classlib::Log::Error(std::string("Match service: refused a malformed answer (") + e.what() + ")");
        }
        break;
      case net::TransportEvent::Kind::Disconnected:
        FailAll("the match directory at " + address_ + ":" + std::to_string(port_) + " cannot be reached", answers);
        // FailAll has destroyed the transport, so nothing after this point may touch it.
        return;
    }
  }
  // Checked after the events, so an answer received in this call counts even when it is late. One
  // overdue request fails all the others with it.
  const int64_t now = NowMs();
  if (std::any_of(pending_.begin(), pending_.end(), [&](auto& p) { return p.deadlineMs < now; }))
    FailAll("the match directory did not answer in time", answers);
}

// --- the directory server --------------------------------------------------------

MatchDirectoryServer::MatchDirectoryServer(Limits limits)
    : limits_(limits),
      transport_(std::make_unique<net::TcpTransport>()),
      checks_(std::make_unique<net::TcpTransport>()) {
  // Clients come in over transport_ and probes of game ports go out over checks_, so the
  // connection numbers of the two are separate and must not be looked up in each other's maps.
  transport_->set_maxQueuedBytes(limits_.maxQueuedBytes);
  checks_->set_connectTimeoutMs(limits_.hostCheckMs);
  directory_.set_joinHoldMs(limits_.joinHoldMs);
  directory_.set_checkHosts(limits_.checkHosts);
}
MatchDirectoryServer::~MatchDirectoryServer() {
  transport_->Close();
  checks_->Close();
}

NetworkError MatchDirectoryServer::Listen(const std::string& address, uint16_t port) {
  return transport_->Listen(address, port);
}

uint16_t MatchDirectoryServer::listenPort() const { return transport_->listenPort(); }

namespace {
// "1.2.3.4:5" -> "1.2.3.4", "[::1]:5" -> "::1".
std::string HostOfPeer(const std::string& peer) {
  // The last colon is the one before the port, as an IPv6 address has colons of its own.
  const size_t colon = peer.rfind(':');
  std::string host = colon == std::string::npos ? peer : peer.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return host;
}

bool IsLoopback(const std::string& host) { return host.rfind("127.", 0) == 0 || host == "::1" || host == "localhost"; }

// A host on the directory's own machine connects from the loopback address,
// which means nothing to a guest on another machine: that guest is given
// the address it reached the directory at, the host's machine.
void AddressForAsker(std::string& address, const std::string& askerHost, const std::string& askerLocal) {
  // An asker on the same machine keeps the loopback address, which works for it. Addresses other
  // than loopback are not touched.
  if (IsLoopback(address) && !askerHost.empty() && !IsLoopback(askerHost) && !askerLocal.empty())
    address = askerLocal;
}
}  // namespace

// Closes a client and removes its matches and holds. A number that is not in clients_ is ignored,
// so dropping twice does no harm. The entry is erased, so callers must not go on using an iterator
// or reference to that client.
void MatchDirectoryServer::Drop(int connection, const std::string& why) {
  auto it = clients_.find(connection);
  if (it == clients_.end()) return;
  log_.Write(classlib::LogLevel::Warning, "Match directory: closed the connection from " +
                                              transport_->PeerAddress(connection) + ": " + why);
  directory_.DropClient(it->second.directoryClient);
  clients_.erase(it);
  transport_->Disconnect(connection);
}

void MatchDirectoryServer::Accept(int connection) {
  const std::string peer = transport_->PeerAddress(connection);
  const std::string host = HostOfPeer(peer);
  std::string refusal;
  // The limit for one address is tested first and MakeRoom runs only if it is met. In the other
  // order, an address with too many connections could push out another client and then be refused
  // anyway.
  if (static_cast<size_t>(std::count_if(clients_.begin(), clients_.end(), [&](const auto& c) {
        return c.second.host == host;
      })) >= limits_.maxClientsPerAddress) {
    refusal = std::to_string(limits_.maxClientsPerAddress) + " clients from that address are connected";
  } else if (clients_.size() >= limits_.maxClients && !MakeRoom()) {
    refusal = std::to_string(limits_.maxClients) + " clients are connected";
  }
  if (!refusal.empty()) {
    log_.Write(classlib::LogLevel::Warning, "Match directory: refused a connection from " + peer + ": " + refusal);
    // A refused connection never gets into clients_, so Poll ignores any data or disconnect event
    // that still comes from it.
    transport_->Disconnect(connection);
    return;
  }
  Client c;
  c.directoryClient = directory_.NewClient();
  c.host = host;
  c.local = HostOfPeer(transport_->LocalAddress(connection));
  // Connecting counts as the first sign of life, so a new client has the full idle time to make a
  // request.
  c.lastRequestMs = directory_.nowMs();
  directory_.SetClientAddress(c.directoryClient, host);
  clients_[connection] = std::move(c);
}

// With every place taken, the connection that has waited longest without a
// match of its own or a request in hand gives its place to the new one
// (one that never asked anything before one that did): connections that
// only sit from many addresses cannot keep every new client out. One that
// asked within giveWayAfterMs keeps its place, so that a flood of new
// connections cannot close a guest between its requests at once.
bool MatchDirectoryServer::MakeRoom() {
  const int64_t now = directory_.nowMs();
  auto longest = clients_.end();
  for (auto it = clients_.begin(); it != clients_.end(); ++it) {
    const Client& c = it->second;
    // Clients with work waiting, with a match or with a recent request are passed over. If that
    // leaves nobody, the result is false and the newcomer is refused.
    if (!c.waiting.empty() || directory_.MatchesOf(c.directoryClient) != 0 ||
        now - c.lastRequestMs < limits_.giveWayAfterMs)
      continue;
    // The pairs compare asked first, and false sorts before true. A client that never asked and
    // connected at 9000 therefore goes before one that last asked at 2000.
    if (longest == clients_.end() || std::pair(c.asked, c.lastRequestMs) <
                                         std::pair(longest->second.asked, longest->second.lastRequestMs))
      longest = it;
  }
  if (longest == clients_.end()) return false;
  Drop(longest->first, std::to_string(limits_.maxClients) + " clients are connected and it was the longest idle");
  return true;
}

// Adds up the matches of every connection from one address. The directory's own limit is per
// client, so opening more connections would get round it without this sum.
size_t MatchDirectoryServer::MatchesFrom(const std::string& host) const {
  size_t n = 0;
  for (const auto& [connection, client] : clients_)
    if (client.host == host) n += directory_.MatchesOf(client.directoryClient);
  return n;
}

namespace {
// What a game host sends first on every new connection: a keep-alive frame
// (at once, or within a second from hosts that do not greet), or a network
// message whose header holds (the refusal of a host whose seats are taken).
bool IsGameHostsFirstFrame(std::span<const uint8_t> frame) {
  if (net::IsKeepAlive(frame)) return true;
  if (frame.size() < 4) return false;
  // The same header as in Body: a 6-byte frame must start with the length 2. The type in bytes 2
  // and 3 is not looked at.
  const size_t length = frame[0] | (static_cast<size_t>(frame[1]) << 8);
  return length == frame.size() - 4;
}
}  // namespace

// A connection to the host's game port that waits for the host's first
// frame and is closed as soon as that has come, before it asks for anything
// (so it takes no seat): the match is listed (or stays listed) if a game
// host answers within hostCheckMs, and goes if not. The answers of the
// requests that wait on the check are sent with its outcome: a host that is
// told its match is made knows that guests see it, and a guest that is told
// it joined has a host to reach.
bool MatchDirectoryServer::CheckHost(NetworkID match, const std::string& address, int port, bool listed,
                                     std::optional<Waiter> waiter) {
  // Only one probe runs per match. A later waiter joins it and shares its outcome and its
  // deadline. The result is true when the waiter has been taken over, and false when there was no
  // room and the caller must answer it.
  for (auto& [probe, running] : checking_)
    if (running.match == match) {
      if (waiter) running.waiters.push_back(std::move(*waiter));
      return true;
    }
  if (checking_.size() >= limits_.maxHostChecks) return false;
  Check check;
  check.match = match;
  check.listed = listed;
  if (waiter) check.waiters.push_back(std::move(*waiter));
  check.deadlineMs = NowMs() + limits_.hostCheckMs;
  NetworkError error = NetworkError::Ok;
  const int probe = checks_->Connect(address, static_cast<uint16_t>(port), error);
  // The outcome is settled inside this call, which may already have answered the waiter, removed
  // the match and dropped clients. Callers therefore have to look clients up again afterwards.
  if (probe == 0) {
    EndCheck(check, "unreachable");
    return true;
  }
  checking_[probe] = std::move(check);
  return true;
}

// A client may have left while its request waited, so it is looked up by connection number and a
// missing one is skipped. The answer is taken by value because its address is fitted to this one
// client.
void MatchDirectoryServer::SendAnswer(const Waiter& waiter, MatchAnswer answer) {
  auto client = clients_.find(waiter.connection);
  if (client == clients_.end()) return;
  AddressForAsker(answer.info.address, client->second.host, client->second.local);
  if (transport_->Send(waiter.connection, net::EncodeMatchAnswer(waiter.request, waiter.kind, answer)) ==
      NetworkError::NoResources)
    Drop(waiter.connection, "it does not read its answers");
}

// Settles a finished check: an empty reason means that the host answered, any other text says why
// it did not. What follows a failure depends on whether the match was already listed.
void MatchDirectoryServer::EndCheck(const Check& check, const std::string& why) {
  const auto where = directory_.GamePortOf(check.match);
  if (!where) {
    // Its creator went while the check ran, and the match with it.
    for (const Waiter& w : check.waiters)
      SendAnswer(w, Failure("the match is gone: its host has left the match directory"));
    return;
  }
  const std::string host = where->first + ":" + std::to_string(where->second);
  const std::string port = std::to_string(where->second);
  if (why.empty()) {
    // The match is listed before the answers go out, so a host that hears of its success can
    // already be found.
    directory_.HostAnswered(check.match);
    for (const Waiter& w : check.waiters) SendAnswer(w, w.answer);
    return;
  }
  // The first check failed, so guests never saw this match. Only the match is removed; its creator
  // stays connected and can try again.
  if (!check.listed) {
    log_.Write(classlib::LogLevel::Warning,
               "Match directory: dropped a match whose host " + host + " does not answer as a game host (" + why + ")");
    directory_.HostDidNotAnswer(check.match);
    for (const Waiter& w : check.waiters)
      SendAnswer(w, Failure(check.reached ? "the match directory reached this device's game port " + port +
                                                ", but no game host answers there; guests could not play there either"
                                          : "the match directory cannot reach this device's game port " + port +
                                                "; guests could not reach it either"));
    return;
  }
  // A listed match whose host has gone quiet: the match goes, and so does
  // the connection that made it (a host that is gone has no use for it).
  log_.Write(classlib::LogLevel::Warning, "Match directory: dropped a listed match whose host " + host +
                                              " no longer answers as a game host (" + why + ")");
  // The owner has to be read before the match is erased, since OwnerOf gives 0 for an id it no
  // longer finds.
  const int owner = directory_.OwnerOf(check.match);
  directory_.HostDidNotAnswer(check.match);
  for (const auto& [connection, client] : clients_)
    if (client.directoryClient == owner) {
      Drop(connection, "the game host of its match no longer answers");
      // Drop has just erased an entry of the map this loop walks through, so the loop must not
      // take another step.
      break;
    }
  for (const Waiter& w : check.waiters)
    SendAnswer(w, Failure("the host of this match is no longer there (it no longer answers on its game port " + port +
                          "); the match is taken off the list"));
}

// Moves the running probes on: connecting alone only marks the port as reached, and the first
// frame, a disconnect or the deadline ends the check.
void MatchDirectoryServer::PollHostChecks() {
  if (checking_.empty()) return;
  std::vector<net::TransportEvent> events;
  checks_->Poll(events);
  for (auto& ev : events) {
    auto it = checking_.find(ev.connectionId);
    // A check ends with its first frame, so further events of that probe in the same batch find no
    // entry and are passed over.
    if (it == checking_.end()) continue;
    if (ev.kind == net::TransportEvent::Kind::Connected) {
      it->second.reached = true;
      continue;
    }
    // The check is moved out and erased before EndCheck runs, so no new waiter can join a check
    // that is already settled.
    const Check check = std::move(it->second);
    checking_.erase(it);
    if (ev.kind == net::TransportEvent::Kind::Disconnected) {
      EndCheck(check, check.reached ? "it closed the connection without a word" : "unreachable");
      continue;
    }
    checks_->Disconnect(ev.connectionId);
    EndCheck(check, IsGameHostsFirstFrame(ev.data) ? std::string() : "its first frame is no game message");
  }
  // A port that takes the connection and says nothing answers no guest either.
  const int64_t now = NowMs();
  // The late ones are collected first, because erasing entries while walking through checking_
  // would break the iteration.
  std::vector<int> late;
  for (const auto& [probe, check] : checking_)
    if (now >= check.deadlineMs) late.push_back(probe);
  for (int probe : late) {
    const Check check = std::move(checking_[probe]);
    checking_.erase(probe);
    checks_->Disconnect(probe);
    EndCheck(check, check.reached ? "nothing came within " + std::to_string(limits_.hostCheckMs) + " ms"
                                  : "unreachable");
  }
}

// A host answers a check once; one that has been quiet since is asked
// again, so that a match whose host has gone (or only ever answered the
// first check) leaves the list even if its connection here stays open.
// These checks take at most half the checks that may run at once, so that
// new matches and joins still find room.
void MatchDirectoryServer::RecheckHosts() {
  if (!limits_.checkHosts) return;
  // The ids are a snapshot. A match whose check is still running shows up here again, but
  // CheckHost finds the probe and starts no second one.
  for (NetworkID match : directory_.UnansweredFor(limits_.hostRecheckMs)) {
    // With room for 8 checks, rechecks start only while fewer than 4 run. With room for 1, the max
    // still lets one through, as half of 1 rounds down to 0.
    if (checking_.size() >= std::max<size_t>(1, limits_.maxHostChecks / 2)) break;
    const auto where = directory_.GamePortOf(match);
    // A check earlier in this loop may have failed at once and dropped an owner along with all its
    // matches, so a match from the snapshot can be gone by now.
    if (!where) continue;
    if (!CheckHost(match, where->first, where->second, true, std::nullopt)) break;
  }
}

// A connection that lists nothing of its own and has asked nothing for
// idleMs only takes a place another client could use.
void MatchDirectoryServer::CloseIdle() {
  const int64_t now = directory_.nowMs();
  // Drop erases from clients_, so the idle ones are listed first and closed in a second pass.
  std::vector<int> idle;
  for (const auto& [connection, client] : clients_)
    if (now - client.lastRequestMs >= limits_.idleMs && client.waiting.empty() &&
        directory_.MatchesOf(client.directoryClient) == 0)
      idle.push_back(connection);
  for (int connection : idle)
    Drop(connection, "no request for " + std::to_string(limits_.idleMs / 1000) + " s");
}

// One turn of the server: wait, settle host checks, take in events, answer requests and close idle
// clients. All of the server's work happens here, so it has to be called steadily.
void MatchDirectoryServer::Poll(int waitMs) {
  // A host check's outcome comes on its own sockets: a match waiting for
  // one is not left unlisted for the whole wait.
  if (!checking_.empty()) waitMs = std::min(waitMs, 5);
  transport_->Wait(waitMs);
  PollHostChecks();
  RecheckHosts();
  std::vector<net::TransportEvent> events;
  transport_->Poll(events);
  for (auto& ev : events) {
    switch (ev.kind) {
      case net::TransportEvent::Kind::Connected:
        Accept(ev.connectionId);
        break;
      case net::TransportEvent::Kind::Disconnected:
        // The connection is already gone, so this clears up directly without Drop, which would log
        // a warning and disconnect it again.
        if (auto it = clients_.find(ev.connectionId); it != clients_.end()) {
          directory_.DropClient(it->second.directoryClient);
          clients_.erase(it);
        }
        break;
      case net::TransportEvent::Kind::Data: {
        auto it = clients_.find(ev.connectionId);
        if (it == clients_.end()) break;
        // Requests are queued here and answered further down. A client that sends faster than it
        // is served is closed when its queue is full, which bounds the memory it can take.
        if (it->second.waiting.size() >= limits_.maxWaitingRequests) {
          Drop(ev.connectionId, "more than " + std::to_string(limits_.maxWaitingRequests) + " requests wait");
          break;
        }
        it->second.waiting.push_back(std::move(ev.data));
        it->second.lastRequestMs = directory_.nowMs();
        it->second.asked = true;
        break;
      }
    }
  }
  // Answer in turn: one request of each client a round.
  std::vector<int> order;
  // maxRequestsPerPoll limits the rounds, so it is a limit per client and not for the whole call.
  // If A has five requests waiting and B one, B is served right after A's first. What is left
  // waits for the next Poll.
  for (int round = 0; round < limits_.maxRequestsPerPoll; ++round) {
    order.clear();
    for (auto& [connection, client] : clients_)
      if (!client.waiting.empty()) order.push_back(connection);
    if (order.empty()) break;
    for (int connection : order) {
      // Serving one client can drop another, for instance the owner of a match whose probe fails
      // at once, so each connection in the list is looked up afresh.
      auto it = clients_.find(connection);
      if (it == clients_.end() || it->second.waiting.empty()) continue;
      // The message is moved into a local before it is handled, so it stays valid if the client is
      // dropped on the way.
      const std::vector<uint8_t> message = std::move(it->second.waiting.front());
      it->second.waiting.pop_front();
      try {
        uint32_t id = 0;
        MatchService::Request q = net::DecodeMatchRequest(message, id);
        MatchAnswer a;
        // The address in the request is only checked for form. A create that passes has it
        // replaced below by the address of the connection.
        if (q.kind == MatchService::Kind::Create && !q.address.empty() &&
            !MatchDirectory::WellFormedAddress(q.address)) {
          a = Failure("the host's address is not valid");
        } else if (q.kind == MatchService::Kind::Create && MatchesFrom(it->second.host) >= limits_.maxMatchesPerAddress) {
          a = Failure("this address has as many matches as it may (" + std::to_string(limits_.maxMatchesPerAddress) +
                      ")");
        } else if (q.kind == MatchService::Kind::Create && limits_.checkHosts &&
                   checking_.size() >= limits_.maxHostChecks) {
          a = Failure("the match directory is checking as many new matches as it can at once (" +
                      std::to_string(limits_.maxHostChecks) + "); try again in a few seconds");
        } else {
          // A match advertises the address its host connects from.
          if (q.kind == MatchService::Kind::Create) q.address = it->second.host;
          a = Answer(directory_, it->second.directoryClient, q);
          if (q.kind == MatchService::Kind::Create && a.success && limits_.checkHosts) {
            // Answered once the host is reached.
            CheckHost(a.info.networkId, a.info.address, a.info.port, false, Waiter{connection, id, q.kind, a});
            // The answer now belongs to the check, so nothing is sent here. The client entry may
            // be gone as well, so the iterator must not be used again in this turn.
            continue;
          }
          // A join of a match whose host has been quiet for a while is
          // answered once the host has answered again (or the match has gone).
          if (q.kind == MatchService::Kind::Join && a.success && limits_.checkHosts) {
            const auto answered = directory_.HostAnsweredAt(q.networkId);
            // When no check can be started, CheckHost returns false and the join is answered
            // straight away with what the directory gave.
            if (answered && directory_.nowMs() - *answered >= limits_.joinCheckAfterMs &&
                CheckHost(q.networkId, a.info.address, a.info.port, true, Waiter{connection, id, q.kind, a}))
              continue;
          }
          AddressForAsker(a.info.address, it->second.host, it->second.local);
        }
        if (transport_->Send(connection, net::EncodeMatchAnswer(id, q.kind, a)) == NetworkError::NoResources)
          Drop(connection, "it does not read its answers");
      } catch (const NetworkReaderError& e) {
        // A request that cannot be decoded is logged and gets no answer. It has already left the
        // queue, and the client stays connected.
        log_.Write(classlib::LogLevel::Error, "Match directory: refused a malformed request from " +
                                                  transport_->PeerAddress(connection) + " (" + e.what() + ")");
      }
    }
  }
  // Runs last, so a request received in this call has already renewed its client's time.
  CloseIdle();
}

// --- NetworkMatch --------------------------------------------------------------

void NetworkMatch::UseDirectory(std::shared_ptr<MatchDirectory> directory) {
  // Selecting one source clears the other, so at most one is set. This affects a NetworkMatch only
  // until its first request, because service() keeps what it has made.
  auto& s = NetState::Current();
  s.directory = std::move(directory);
  s.directoryAddress.clear();
  s.directoryPort = 0;
}

void NetworkMatch::UseDirectoryServer(const std::string& address, uint16_t port) {
  auto& s = NetState::Current();
  s.directory.reset();
  s.directoryAddress = address;
  s.directoryPort = port;
}

// Makes the service on first use. An in-process directory comes first, then an address that was
// set, then the environment variable, and last the loopback address with the default port.
MatchService& NetworkMatch::service() {
  if (!service_) {
    auto& s = NetState::Current();
    if (s.directory) {
      service_ = std::make_unique<LocalMatchService>(s.directory);
    } else {
      std::string address = s.directoryAddress;
      uint16_t port = s.directoryPort;
      if (address.empty()) {
        address = "127.0.0.1";
        port = kDefaultDirectoryPort;
        if (const char* env = std::getenv("TOWERS_MATCH_DIRECTORY"); env && *env) {
          const std::string text = env;
          const size_t colon = text.rfind(':');
          if (colon != std::string::npos && colon > 0) {
            address = text.substr(0, colon);
            // "name:7000" gives port 7000. A port that is not a number from 1 to 65535 leaves the
            // default port in place but still takes the name.
            const long p = std::strtol(text.c_str() + colon + 1, nullptr, 10);
            if (p > 0 && p <= 65535) port = static_cast<uint16_t>(p);
          } else {
            address = text;
          }
        }
      }
      service_ = std::make_unique<RemoteMatchService>(address, port);
    }
  }
  return *service_;
}

void NetworkMatch::ListMatches(int startPageNumber, int resultPageSize, const std::string& matchNameFilter,
                               bool filterOutPrivateMatchesFromResults, int /*eloScoreTarget*/, int requestDomain,
                               DataResponseDelegate<std::vector<MatchInfoSnapshot>> callback) {
  MatchService::Request q;
  q.kind = MatchService::Kind::List;
  q.page = startPageNumber;
  q.pageSize = resultPageSize;
  q.name = matchNameFilter;
  q.filterOutPrivate = filterOutPrivateMatchesFromResults;
  q.domain = requestDomain;
  const uint32_t id = service().Send(q);
  // Storing the callback after Send is in time, since both services hand out answers only from
  // Poll, which Update calls. The caller's delegate may be empty and is tested before use.
  callbacks_[id] = [callback](const MatchAnswer& a) {
    if (callback) callback(a.success, a.extendedInfo, a.list);
  };
}

void NetworkMatch::CreateMatch(const std::string& matchName, uint32_t matchSize, bool matchAdvertise,
                               const std::string& matchPassword, const std::string& publicClientAddress,
                               const std::string& /*privateClientAddress*/, int eloScoreForMatch, int requestDomain,
                               DataResponseDelegate<MatchInfo> callback) {
  MatchService::Request q;
  q.kind = MatchService::Kind::Create;
  q.name = matchName;
  q.size = matchSize;
  q.advertise = matchAdvertise;
  q.password = matchPassword;
  q.address = publicClientAddress;
  // hostPort is read at this moment, so it must already hold the port that guests are to connect
  // to. With host checks on, that port must also be answering by now.
  q.port = hostPort;
  q.elo = eloScoreForMatch;
  q.domain = requestDomain;
  const uint32_t id = service().Send(q);
  callbacks_[id] = [callback](const MatchAnswer& a) {
    if (callback) callback(a.success, a.extendedInfo, a.info);
  };
}

// Success means that a place is held and the host's address is known; connecting to the host is
// left to the caller, and the hold runs out after a while.
void NetworkMatch::JoinMatch(NetworkID netId, const std::string& matchPassword,
                             const std::string& /*publicClientAddress*/, const std::string& /*privateClientAddress*/,
                             int /*eloScoreForClient*/, int requestDomain, DataResponseDelegate<MatchInfo> callback) {
  MatchService::Request q;
  q.kind = MatchService::Kind::Join;
  q.networkId = netId;
  q.password = matchPassword;
  q.domain = requestDomain;
  const uint32_t id = service().Send(q);
  callbacks_[id] = [callback](const MatchAnswer& a) {
    if (callback) callback(a.success, a.extendedInfo, a.info);
  };
}

void NetworkMatch::DestroyMatch(NetworkID netId, int requestDomain, BasicResponseDelegate callback) {
  MatchService::Request q;
  q.kind = MatchService::Kind::Destroy;
  q.networkId = netId;
  q.domain = requestDomain;
  const uint32_t id = service().Send(q);
  callbacks_[id] = [callback](const MatchAnswer& a) {
    if (callback) callback(a.success, a.extendedInfo);
  };
}

// Runs the callbacks of the answers that have come in, on the caller's thread. Until it is called,
// no request made through this object completes.
void NetworkMatch::Update() {
  if (!service_) return;
  std::vector<std::pair<uint32_t, MatchAnswer>> answers;
  service_->Poll(answers);
  for (auto& [id, answer] : answers) {
    auto it = callbacks_.find(id);
    if (it == callbacks_.end()) continue;
    // The callback is moved out and erased before it runs, because it may send a new request and
    // so change callbacks_ while this loop is under way.
    auto callback = std::move(it->second);
    callbacks_.erase(it);
    // An exception from one callback is logged here, so the answers behind it are still delivered.
    try {
      callback(answer);
    } catch (const std::exception& e) {
      Debug::LogException(e);
    }
  }
}

}  // namespace platform
