#pragma once
// The match service: a directory where a host advertises a match and other
// devices list and join it. NetworkMatch is the component a device talks to
// it through (made by NetworkManager::StartMatchMaker); every answer arrives
// through its callback at a later frame, never inside the call.
//
// Directories:
//   - MatchDirectory: the matches and the rules (list 20 a page, create for
//     2 or 3 players, join while not full, destroy by the host); a match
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

#include "platform/core/object.h"
#include "platform/net/transport.h"

namespace platform {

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
class MatchDirectory {
 public:
  static constexpr int kMaxPageSize = 20;
  static constexpr size_t kMaxNameBytes = 256;
  static constexpr size_t kMaxMatches = 1000;

  // `client` names the asker, so that its matches go when it does.
  MatchAnswer List(int startPage, int pageSize, const std::string& nameFilter, bool filterOutPrivate, int domain) const;
  MatchAnswer Create(int client, const std::string& name, uint32_t size, bool advertise, const std::string& password,
                     const std::string& address, int port, int elo, int domain);
  MatchAnswer Join(NetworkID id, const std::string& password, int domain);
  MatchAnswer Destroy(int client, NetworkID id, int domain);
  // Every match created by `client` goes.
  void DropClient(int client);
  int NewClient() { return ++lastClient_; }
  size_t matchCount() const { return matches_.size(); }

 private:
  struct Entry {
    MatchInfoSnapshot snapshot;
    std::string password;
    std::string address;
    int port = 0;
    int domain = 0;
    int owner = 0;
    bool advertise = true;
  };
  std::vector<Entry> matches_;  // in creation order
  NetworkID nextId_ = 1;
  int lastClient_ = 0;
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

// Serves a MatchDirectory over TCP. Poll it in a loop (the tool does).
class MatchDirectoryServer {
 public:
  MatchDirectoryServer();
  ~MatchDirectoryServer();
  NetworkError Listen(const std::string& address, uint16_t port);
  uint16_t listenPort() const;
  void Poll();
  size_t clientCount() const { return clients_.size(); }
  MatchDirectory& directory() { return directory_; }

 private:
  std::unique_ptr<net::Transport> transport_;
  MatchDirectory directory_;
  std::map<int, int> clients_;  // connection -> directory client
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
