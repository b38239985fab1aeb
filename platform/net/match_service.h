#pragma once
// The match service: a directory where a host advertises a match and other
// devices list and join it. NetworkMatch is the component a device talks to
// it through (made by NetworkManager::StartMatchMaker); every answer arrives
// through its callback at a later frame, never inside the call.
//
// Directories:
//   - MatchDirectory: the matches and the rules (list 20 a page, the newest
//     first, create for 2 or 3 players, join while not full, destroy by the host); a match
//     goes when its host's service goes.
//   - LocalMatchService: a device's way into a MatchDirectory in the same
//     process (tests with several devices).
//   - RemoteMatchService / MatchDirectoryServer: the same requests over TCP,
//     so that processes (on one machine or two) find each other. The tool
//     `towers_match_directory` runs a server.
// Each device picks its way in with NetworkMatch::UseDirectory /
// UseDirectoryServer; by default it asks a directory server at
// 127.0.0.1:kDefaultDirectoryPort (or TOWERS_MATCH_DIRECTORY="host:port").
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classlib/log_budget.h"
#include "platform/core/object.h"
#include "platform/net/transport.h"

namespace platform {

namespace net {
class TcpTransport;
}

using NetworkID = uint64_t;
using NodeID = uint16_t;
inline constexpr NetworkID kInvalidNetworkID = ~0ull;
inline constexpr uint16_t kDefaultDirectoryPort = 7776;

struct MatchInfo {
  std::string address;
  int port = 0;
  int domain = 0;
  NetworkID networkId = kInvalidNetworkID;
  NodeID nodeId = 0;
  bool usingRelay = false;
};

struct MatchInfoSnapshot {
  NetworkID networkId = kInvalidNetworkID;
  NodeID hostNodeId = 0;
  std::string name;
  int averageEloScore = 0;
  int maxSize = 0;
  int currentSize = 0;
  bool isPrivate = false;
};

// The answers of one request.
struct MatchAnswer {
  bool success = false;
  std::string extendedInfo;  // why it failed, in words
  MatchInfo info;
  std::vector<MatchInfoSnapshot> list;
};

// The matches and their rules. Not tied to a frame: the services deliver.
//
// Each asker is a client (one per connection). A client may have at most
// maxMatchesPerClient matches, and they go when it does. A join holds one of
// the match's places for the client that joined (one place per client: a
// new join gives the last one back); the place comes back when that client
// goes, or once the hold time has passed (a joiner that never reached the
// host keeps no match out of the list); an address whose hold on a match
// ended may not hold a place in that match again. Only the first
// kMaxFillingHolds holds a match is given count as taken places: later ones
// (joiners from ever new addresses) neither hide nor fill it, so a real
// guest still sees and joins it, and the host itself refuses a guest for
// whom it has no seat. A match's address must
// be a well-formed numeric address or host name. With host checks on, a new
// match is listed only once its host is known to answer on its game port as
// a game host, and each time it answers again its answer time is kept
// (HostAnsweredAt), for the server's checks of listed matches.
class MatchDirectory {
 public:
  static constexpr int kMaxPageSize = 20;
  static constexpr size_t kMaxNameBytes = 256;
  static constexpr size_t kMaxAddressBytes = 253;
  static constexpr size_t kMaxMatches = 1000;
  static constexpr size_t kMaxMatchesPerClient = 4;
  static constexpr int64_t kJoinHoldMs = 5000;
  static constexpr size_t kMaxLapsedPerMatch = 64;
  static constexpr int kMaxFillingHolds = 3;

  // The milliseconds the join holds are measured in (tests set their own).
  using Clock = std::function<int64_t()>;
  void set_clock(Clock clock) { clock_ = std::move(clock); }
  void set_maxMatchesPerClient(size_t n) { maxMatchesPerClient_ = n; }
  void set_joinHoldMs(int64_t ms) { joinHoldMs_ = ms; }
  // New matches wait unlisted for HostAnswered (or go with HostDidNotAnswer).
  void set_checkHosts(bool on) { checkHosts_ = on; }
  int64_t nowMs() const { return Now(); }

  // The newest matches come first: a host that has just made its match is
  // on the first page however many long-standing entries are listed.
  MatchAnswer List(int startPage, int pageSize, const std::string& nameFilter, bool filterOutPrivate, int domain);
  // `client` names the asker, so that its matches go when it does.
  MatchAnswer Create(int client, const std::string& name, uint32_t size, bool advertise, const std::string& password,
                     const std::string& address, int port, int elo, int domain);
  MatchAnswer Join(int client, NetworkID id, const std::string& password, int domain);
  MatchAnswer Destroy(int client, NetworkID id, int domain);
  // Every match created by `client` goes, and every place it holds.
  void DropClient(int client);
  int NewClient() { return ++lastClient_; }
  // The address `client` asks from, for the holds (empty: none known).
  void SetClientAddress(int client, std::string address);
  size_t matchCount() const { return matches_.size(); }
  size_t MatchesOf(int client) const;
  bool IsListed(NetworkID id) const;
  // The outcome of a host check: the match is listed (its host answered
  // now), or it goes.
  void HostAnswered(NetworkID id);
  void HostDidNotAnswer(NetworkID id);
  // When the match's host last answered a check (nullopt: no such match).
  std::optional<int64_t> HostAnsweredAt(NetworkID id) const;
  // The listed matches whose host has not answered for `ms` or more.
  std::vector<NetworkID> UnansweredFor(int64_t ms) const;
  // The client that created the match (0: no such match).
  int OwnerOf(NetworkID id) const;
  // The address and game port the match advertises (nullopt: no such match).
  std::optional<std::pair<std::string, int>> GamePortOf(NetworkID id) const;
  // A numeric address or a host name, as a match may advertise.
  static bool WellFormedAddress(const std::string& address);

 private:
  struct Hold {
    int client = 0;
    int64_t untilMs = 0;
    std::string address;
    bool fills = true;  // counts as a taken place
  };
  struct Entry {
    MatchInfoSnapshot snapshot;
    std::string password;
    std::string address;
    int port = 0;
    int domain = 0;
    int owner = 0;
    bool advertise = true;
    bool checked = true;  // false: its host is not known to answer yet
    int64_t answeredMs = 0;  // when its host last answered a check
    std::vector<Hold> holds;
    std::vector<std::string> lapsed;  // addresses whose hold ran out
    int fillingHolds = 0;             // holds given that counted as places
  };
  static void CountPlaces(Entry& e);
  int64_t Now() const;
  // Gives back the places whose hold time has passed.
  void ExpireHolds();
  void EndHolds(Entry& e, const std::function<bool(const Hold&)>& ends);
  std::vector<Entry> matches_;  // in creation order
  NetworkID nextId_ = 1;
  int lastClient_ = 0;
  Clock clock_;
  size_t maxMatchesPerClient_ = kMaxMatchesPerClient;
  int64_t joinHoldMs_ = kJoinHoldMs;
  bool checkHosts_ = false;
  std::map<int, std::string> clientAddress_;
};

// One device's way into a directory.
class MatchService {
 public:
  enum class Kind : int16_t { List = 1, Create = 2, Join = 3, Destroy = 4 };
  struct Request {
    Kind kind = Kind::List;
    int page = 0, pageSize = 20;
    std::string name;  // list filter or match name
    bool filterOutPrivate = true;
    uint32_t size = 2;
    bool advertise = true;
    std::string password;
    std::string address;
    int port = 0;
    int elo = 0;
    int domain = 0;
    NetworkID networkId = kInvalidNetworkID;
  };
  virtual ~MatchService() = default;
  // Sends a request; returns its id.
  virtual uint32_t Send(const Request& request) = 0;
  // Answers that are due now (at a later frame than their request).
  virtual void Poll(std::vector<std::pair<uint32_t, MatchAnswer>>& answers) = 0;
};

class LocalMatchService final : public MatchService {
 public:
  explicit LocalMatchService(std::shared_ptr<MatchDirectory> directory);
  ~LocalMatchService() override;
  uint32_t Send(const Request& request) override;
  void Poll(std::vector<std::pair<uint32_t, MatchAnswer>>& answers) override;

 private:
  std::shared_ptr<MatchDirectory> directory_;
  int client_;
  uint32_t nextId_ = 1;
  struct Pending {
    uint32_t id;
    int frame;
    MatchAnswer answer;
  };
  std::deque<Pending> pending_;
};

class RemoteMatchService final : public MatchService {
 public:
  static constexpr int kTimeoutMs = 5000;
  RemoteMatchService(std::string address, uint16_t port);
  ~RemoteMatchService() override;
  uint32_t Send(const Request& request) override;
  void Poll(std::vector<std::pair<uint32_t, MatchAnswer>>& answers) override;

 private:
  void FailAll(const std::string& why, std::vector<std::pair<uint32_t, MatchAnswer>>& answers);
  std::string address_;
  uint16_t port_;
  std::unique_ptr<net::Transport> transport_;
  int connection_ = 0;
  bool connected_ = false;
  uint32_t nextId_ = 1;
  std::vector<std::vector<uint8_t>> queued_;  // requests sent before the connection is up
  struct Pending {
    uint32_t id;
    int64_t deadlineMs;
  };
  std::vector<Pending> pending_;
};

// Serves a MatchDirectory over TCP. Poll it in a loop (the tool does),
// with a wait so that it sleeps only while nothing comes.
//
// A match a client creates advertises the address that client connects
// from (the port it names), and is listed, and its creator answered, once
// a game host answers there: the server connects to that address and port
// and waits for the first frame a game host sends every new connection (a
// keep-alive frame, or the host's refusal when its seats are taken), then
// closes the connection without a word, so the check never asks for a
// seat. A match whose port cannot be reached, closes, sends anything else,
// or says nothing within hostCheckMs goes, and its creator is told why. At
// most maxHostChecks checks run at once, from all addresses together: a new
// match beyond them is refused, its creator told in words to try again
// shortly (each check ends within hostCheckMs).
//
// A listed match's host is checked again in the same way once it has not
// answered for hostRecheckMs, and before a join is answered when it has not
// answered for joinCheckAfterMs (a real host greets every new connection at
// once, waiting or playing). A host that no longer answers loses its match
// and the connection it created it on (with any other matches of that
// connection), and a guest whose join waited on the check is told in words
// that the host is gone, so that it goes on with another match. The server keeps to its limits: at most maxClients
// connections (with all taken, a new one takes the place of the longest-idle
// connection that lists no match and has asked nothing for giveWayAfterMs,
// and is closed at once only if there is none), and maxClientsPerAddress from one address (more are closed
// at once); at most maxMatchesPerAddress matches listed from one address;
// a connection with no match of its own that sends no request for idleMs
// is closed; at most maxRequestsPerPoll requests of one client answered per
// poll, taken in turn from every client (the rest wait for the next poll),
// and a client that has more than maxWaitingRequests requests waiting, or
// more than maxQueuedBytes of answers it does not read, is closed. A join
// holds its place for joinHoldMs.
class MatchDirectoryServer {
 public:
  struct Limits {
    size_t maxClients = 128;
    int maxRequestsPerPoll = 16;
    size_t maxWaitingRequests = 256;
    size_t maxQueuedBytes = 256u << 10;
    size_t maxClientsPerAddress = 16;
    size_t maxMatchesPerAddress = 8;
    int64_t idleMs = 60000;
    int64_t giveWayAfterMs = 5000;
    int64_t joinHoldMs = MatchDirectory::kJoinHoldMs;
    bool checkHosts = true;
    int hostCheckMs = 3000;
    size_t maxHostChecks = 64;
    int64_t hostRecheckMs = 10000;
    int64_t joinCheckAfterMs = 1000;
  };
  MatchDirectoryServer() : MatchDirectoryServer(Limits{}) {}
  explicit MatchDirectoryServer(Limits limits);
  ~MatchDirectoryServer();
  NetworkError Listen(const std::string& address, uint16_t port);
  uint16_t listenPort() const;
  // Serves what has come; first waits up to `waitMs` for something to come.
  void Poll(int waitMs = 0);
  size_t clientCount() const { return clients_.size(); }
  size_t hostChecksRunning() const { return checking_.size(); }
  MatchDirectory& directory() { return directory_; }

 private:
  struct Client {
    int directoryClient = 0;
    std::string host;   // the address it connects from, without the port
    std::string local;  // the directory's address it reached, without the port
    std::deque<std::vector<uint8_t>> waiting;
    int64_t lastRequestMs = 0;
    bool asked = false;  // it has sent a request
  };
  // Closes the longest-idle connection that lists nothing; false if none.
  bool MakeRoom();
  void Drop(int connection, const std::string& why);
  void Accept(int connection);
  size_t MatchesFrom(const std::string& host) const;
  // A request whose answer waits for a host check.
  struct Waiter {
    int connection = 0;
    uint32_t request = 0;
    MatchService::Kind kind = MatchService::Kind::Create;
    MatchAnswer answer;  // sent once the host has answered
  };
  struct Check {
    NetworkID match = kInvalidNetworkID;
    bool listed = false;  // a listed match checked again, not a new one
    std::vector<Waiter> waiters;
    bool reached = false;  // the game port took the connection
    int64_t deadlineMs = 0;  // steady clock: a check ends by then
  };
  // Starts a check of the match's host at `address`:`port` (or adds the
  // waiter to the one running for that match); false when the cap of
  // checks is reached.
  bool CheckHost(NetworkID match, const std::string& address, int port, bool listed, std::optional<Waiter> waiter);
  // `why` is empty when the host answered as a game host.
  void EndCheck(const Check& check, const std::string& why);
  void PollHostChecks();
  // Checks again the hosts of listed matches that have not answered for a while.
  void RecheckHosts();
  void SendAnswer(const Waiter& waiter, MatchAnswer answer);
  void CloseIdle();
  Limits limits_;
  std::unique_ptr<net::TcpTransport> transport_;
  MatchDirectory directory_;
  std::map<int, Client> clients_;  // connection -> client
  std::unique_ptr<net::TcpTransport> checks_;  // connections that check hosts
  std::map<int, Check> checking_;              // check connection -> its match
  classlib::LogBudget log_{"Match directory"};
};

// Encoding of the directory's requests and answers (shared by the remote
// service, the server and the fuzz entry point).
namespace net {
std::vector<uint8_t> EncodeMatchRequest(uint32_t id, const MatchService::Request& request);
// Throws NetworkReaderError on a malformed request.
MatchService::Request DecodeMatchRequest(std::span<const uint8_t> message, uint32_t& id);
std::vector<uint8_t> EncodeMatchAnswer(uint32_t id, MatchService::Kind kind, const MatchAnswer& answer);
MatchAnswer DecodeMatchAnswer(std::span<const uint8_t> message, uint32_t& id);
}  // namespace net

// The component a device asks the match service through.
class NetworkMatch final : public MonoBehaviour {
 public:
  template <class T>
  using DataResponseDelegate = std::function<void(bool success, const std::string& extendedInfo, const T& data)>;
  using BasicResponseDelegate = std::function<void(bool success, const std::string& extendedInfo)>;

  NetworkMatch() = default;

  void ListMatches(int startPageNumber, int resultPageSize, const std::string& matchNameFilter,
                   bool filterOutPrivateMatchesFromResults, int eloScoreTarget, int requestDomain,
                   DataResponseDelegate<std::vector<MatchInfoSnapshot>> callback);
  void CreateMatch(const std::string& matchName, uint32_t matchSize, bool matchAdvertise,
                   const std::string& matchPassword, const std::string& publicClientAddress,
                   const std::string& privateClientAddress, int eloScoreForMatch, int requestDomain,
                   DataResponseDelegate<MatchInfo> callback);
  void JoinMatch(NetworkID netId, const std::string& matchPassword, const std::string& publicClientAddress,
                 const std::string& privateClientAddress, int eloScoreForClient, int requestDomain,
                 DataResponseDelegate<MatchInfo> callback);
  void DestroyMatch(NetworkID netId, int requestDomain, BasicResponseDelegate callback);

  // The port a created match advertises (the host's listening port).
  int hostPort = 7777;

  // This device's directory: one in the same process, a server over TCP, or
  // (null) the default server.
  static void UseDirectory(std::shared_ptr<MatchDirectory> directory);
  static void UseDirectoryServer(const std::string& address, uint16_t port);

  void Update() override;

 private:
  MatchService& service();
  std::unique_ptr<MatchService> service_;
  std::map<uint32_t, std::function<void(const MatchAnswer&)>> callbacks_;
};

}  // namespace platform
