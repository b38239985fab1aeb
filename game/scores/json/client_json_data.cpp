#include "game/scores/json/client_json_data.h"

#include <atomic>
#include <cmath>

#include "classlib/formats.h"

namespace game::scores::json {

namespace {

// Counts the changes of every data node. A kept JSON text is handed out only
// while this count stands where it stood when the text was written, so a
// change anywhere below a node (or anywhere else) makes it stale.
std::atomic<uint64_t> g_changes{1};

[[noreturn]] void NotA(std::string_view what) {
  throw classlib::InvalidOperationError("Instance of JsonData is not " + std::string(what));
}

[[noreturn]] void DoesNotHold(std::string_view what) {
  throw classlib::InvalidOperationError("Instance of JsonData doesn't hold " + std::string(what));
}

void CheckIndex(int index, size_t size) {
  if (index < 0 || static_cast<size_t>(index) >= size) {
    throw classlib::ArgumentOutOfRangeError("Index was out of range (index " + std::to_string(index) + ", count " +
                                            std::to_string(size) + ")");
  }
}

}  // namespace

ClientJsonData::ClientJsonData(const char* value) : type_(ClientJsonType::String) {
  if (value == nullptr) throw classlib::ArgumentError("Unable to wrap an absent value with JsonData");
  string_ = value;
}

ClientJsonData::ClientJsonData(float) {
  throw classlib::ArgumentError("Unable to wrap the given object with JsonData");
}

ClientJsonDataPtr ClientJsonData::Wrap(const ClientJsonArg& value) {
  switch (value.kind_) {
    case ClientJsonArg::Kind::Absent: return nullptr;
    case ClientJsonArg::Kind::Node: return value.node_;
    case ClientJsonArg::Kind::Boolean: return std::make_shared<ClientJsonData>(value.boolean_);
    case ClientJsonArg::Kind::Float: throw classlib::ArgumentError("Unable to wrap the given object with JsonData");
    case ClientJsonArg::Kind::Double: return std::make_shared<ClientJsonData>(value.double_);
    case ClientJsonArg::Kind::Int: return std::make_shared<ClientJsonData>(value.int_);
    case ClientJsonArg::Kind::Long: return std::make_shared<ClientJsonData>(value.long_);
    case ClientJsonArg::Kind::Text: return std::make_shared<ClientJsonData>(value.text_);
  }
  return nullptr;
}

void ClientJsonData::NoteChange() { g_changes.fetch_add(1, std::memory_order_relaxed); }

void ClientJsonData::Changed() {
  g_changes.fetch_add(1, std::memory_order_relaxed);
  json_.reset();
}

// --- getters and setters -------------------------------------------------------

bool ClientJsonData::GetBoolean() const {
  if (type_ != ClientJsonType::Boolean) DoesNotHold("a boolean");
  return boolean_;
}

double ClientJsonData::GetDouble() const {
  if (type_ != ClientJsonType::Double) DoesNotHold("a double");
  return double_;
}

int32_t ClientJsonData::GetInt() const {
  if (type_ != ClientJsonType::Int) DoesNotHold("an int");
  return int_;
}

int64_t ClientJsonData::GetLong() const {
  if (type_ != ClientJsonType::Long) DoesNotHold("a long");
  return long_;
}

const std::optional<std::string>& ClientJsonData::GetString() const {
  if (type_ != ClientJsonType::String) DoesNotHold("a string");
  return string_;
}

void ClientJsonData::SetBoolean(bool value) {
  type_ = ClientJsonType::Boolean;
  boolean_ = value;
  Changed();
}

void ClientJsonData::SetDouble(double value) {
  type_ = ClientJsonType::Double;
  double_ = value;
  Changed();
}

void ClientJsonData::SetInt(int32_t value) {
  type_ = ClientJsonType::Int;
  int_ = value;
  Changed();
}

void ClientJsonData::SetLong(int64_t value) {
  type_ = ClientJsonType::Long;
  long_ = value;
  Changed();
}

void ClientJsonData::SetString(std::optional<std::string> value) {
  type_ = ClientJsonType::String;
  string_ = std::move(value);
  Changed();
}

void ClientJsonData::SetJsonType(ClientJsonType type) {
  if (type_ == type) return;
  switch (type) {
    case ClientJsonType::Object:
      ClearMembers();
      break;
    case ClientJsonType::Array:
      elements_.clear();
      break;
    case ClientJsonType::String:
      string_.reset();
      break;
    case ClientJsonType::Int:
      int_ = 0;
      break;
    case ClientJsonType::Long:
      long_ = 0;
      break;
    case ClientJsonType::Double:
      double_ = 0.0;
      break;
    case ClientJsonType::Boolean:
      boolean_ = false;
      break;
    case ClientJsonType::None:
      break;
  }
  type_ = type;
  Changed();
}

std::string ClientJsonData::CastToString(const ClientJsonDataPtr& node) {
  if (!node) throw classlib::NullReferenceError("The JSON member is null, not a string");
  if (node->type_ != ClientJsonType::String) throw classlib::InvalidCastError("Instance of JsonData doesn't hold a string");
  if (!node->string_) throw classlib::NullReferenceError("The JSON string is absent");
  return *node->string_;
}

// --- ensuring a kind -------------------------------------------------------------

std::vector<ClientJsonDataPtr>& ClientJsonData::EnsureCollectionList() {
  if (type_ == ClientJsonType::Array) return elements_;
  NotA("a collection");
}

void ClientJsonData::EnsureDictionary() {
  if (type_ == ClientJsonType::Object) return;
  if (type_ != ClientJsonType::None) NotA("a dictionary");
  type_ = ClientJsonType::Object;
  ClearMembers();
}

void ClientJsonData::ClearMembers() {
  ordered_.clear();
  index_.clear();
}

std::ptrdiff_t ClientJsonData::FindMember(std::string_view name) const {
  if (ordered_.size() >= kIndexedFrom) {
    auto found = index_.find(name);
    return found == index_.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
  }
  for (size_t i = 0; i < ordered_.size(); ++i) {
    if (ordered_[i].first == name) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

void ClientJsonData::AppendMember(std::string_view name, ClientJsonDataPtr node) {
  ordered_.emplace_back(std::string(name), std::move(node));
  if (ordered_.size() == kIndexedFrom) {
    RebuildIndex();
  } else if (ordered_.size() > kIndexedFrom) {
    index_.emplace(ordered_.back().first, ordered_.size() - 1);
  }
}

void ClientJsonData::RebuildIndex() {
  index_.clear();
  if (ordered_.size() < kIndexedFrom) return;
  index_.reserve(ordered_.size());
  for (size_t i = 0; i < ordered_.size(); ++i) index_.emplace(ordered_[i].first, i);
}

std::vector<ClientJsonDataPtr>& ClientJsonData::EnsureList() {
  if (type_ == ClientJsonType::Array) return elements_;
  if (type_ != ClientJsonType::None) NotA("a list");
  type_ = ClientJsonType::Array;
  elements_.clear();
  return elements_;
}

// --- members and elements ---------------------------------------------------------

int ClientJsonData::Count() const {
  if (type_ == ClientJsonType::Array) return static_cast<int>(elements_.size());
  if (type_ == ClientJsonType::Object) return static_cast<int>(ordered_.size());
  NotA("a collection");
}

ClientJsonDataPtr ClientJsonData::Item(std::string_view name) {
  EnsureDictionary();
  const std::ptrdiff_t at = FindMember(name);
  if (at < 0) {
    throw classlib::KeyNotFoundError("The given key '" + std::string(name) + "' was not present in the dictionary");
  }
  return ordered_[static_cast<size_t>(at)].second;
}

// A present name keeps its place and gets the node; a new one is appended.
void ClientJsonData::SetMember(std::string_view name, ClientJsonDataPtr node) {
  EnsureDictionary();
  const std::ptrdiff_t at = FindMember(name);
  if (at >= 0) {
    ordered_[static_cast<size_t>(at)].second = std::move(node);
  } else {
    AppendMember(name, std::move(node));
  }
}

void ClientJsonData::Item(std::string_view name, const ClientJsonArg& value) {
  ClientJsonDataPtr node = Wrap(value);
  SetMember(name, std::move(node));
  Changed();
}

void ClientJsonData::Item(int index, const ClientJsonArg& value) {
  if (type_ == ClientJsonType::Object) {
    CheckIndex(index, ordered_.size());
    ClientJsonDataPtr node = Wrap(value);
    ordered_[static_cast<size_t>(index)].second = std::move(node);
  } else {
    std::vector<ClientJsonDataPtr>& elements = EnsureCollectionList();
    CheckIndex(index, elements.size());
    elements[static_cast<size_t>(index)] = Wrap(value);
  }
  Changed();
}

int ClientJsonData::Add(const ClientJsonArg& value) {
  ClientJsonDataPtr node = Wrap(value);
  Changed();
  std::vector<ClientJsonDataPtr>& elements = EnsureList();
  elements.push_back(std::move(node));
  return static_cast<int>(elements.size() - 1);
}

ClientJsonDataPtr ClientJsonData::ListItem(int index) {
  std::vector<ClientJsonDataPtr>& elements = EnsureList();
  CheckIndex(index, elements.size());
  return elements[static_cast<size_t>(index)];
}

void ClientJsonData::ListItem(int index, const ClientJsonArg& value) {
  EnsureList();
  Item(index, value);
}

void ClientJsonData::Insert(int index, ClientJsonDataPtr node) {
  std::vector<ClientJsonDataPtr>& elements = EnsureList();
  if (index < 0 || static_cast<size_t>(index) > elements.size()) CheckIndex(index, elements.size());
  elements.insert(elements.begin() + index, std::move(node));
  Changed();
}

void ClientJsonData::ListClear() {
  EnsureList().clear();
  Changed();
}

int ClientJsonData::IndexOf(const ClientJsonArg& value) {
  std::vector<ClientJsonDataPtr>& elements = EnsureList();
  const ClientJsonDataPtr wanted = Wrap(value);
  for (size_t i = 0; i < elements.size(); ++i) {
    const bool same = wanted ? wanted->Equals(elements[i].get()) : elements[i] == nullptr;
    if (same) return static_cast<int>(i);
  }
  return -1;
}

bool ClientJsonData::ListContains(const ClientJsonArg& value) { return IndexOf(value) >= 0; }

void ClientJsonData::ListRemove(const ClientJsonArg& value) {
  const int at = IndexOf(value);
  if (at >= 0) elements_.erase(elements_.begin() + at);
  Changed();
}

void ClientJsonData::RemoveAt(int index) {
  std::vector<ClientJsonDataPtr>& elements = EnsureList();
  CheckIndex(index, elements.size());
  elements.erase(elements.begin() + index);
  Changed();
}

const std::vector<ClientJsonDataPtr>& ClientJsonData::Elements() { return EnsureList(); }

ClientJsonDataPtr ClientJsonData::DictionaryItem(std::string_view name) {
  EnsureDictionary();
  const std::ptrdiff_t at = FindMember(name);
  return at < 0 ? nullptr : ordered_[static_cast<size_t>(at)].second;
}

void ClientJsonData::Add(std::string_view name, const ClientJsonArg& value) {
  ClientJsonDataPtr node = Wrap(value);
  EnsureDictionary();
  if (FindMember(name) >= 0) {
    throw classlib::ArgumentError("An item with the same key has already been added: " + std::string(name));
  }
  AppendMember(name, std::move(node));
  Changed();
}

bool ClientJsonData::Contains(std::string_view name) {
  EnsureDictionary();
  return FindMember(name) >= 0;
}

void ClientJsonData::Remove(std::string_view name) {
  EnsureDictionary();
  const std::ptrdiff_t at = FindMember(name);
  if (at >= 0) {
    ordered_.erase(ordered_.begin() + at);
    RebuildIndex();
  }
  Changed();
}

void ClientJsonData::DictionaryClear() {
  EnsureDictionary();
  ClearMembers();
  Changed();
}

std::vector<std::string> ClientJsonData::Keys() {
  EnsureDictionary();
  std::vector<std::string> keys;
  keys.reserve(ordered_.size());
  for (const Member& member : ordered_) keys.push_back(member.first);
  return keys;
}

std::vector<ClientJsonDataPtr> ClientJsonData::Values() {
  EnsureDictionary();
  std::vector<ClientJsonDataPtr> values;
  values.reserve(ordered_.size());
  for (const Member& member : ordered_) values.push_back(member.second);
  return values;
}

const std::vector<ClientJsonData::Member>& ClientJsonData::Members() {
  EnsureDictionary();
  return ordered_;
}

// --- equality and text -------------------------------------------------------------

bool ClientJsonData::Equals(const ClientJsonData* other) const {
  if (other == nullptr || other->type_ != type_) return false;
  switch (type_) {
    case ClientJsonType::None: return true;
    case ClientJsonType::Object:
    case ClientJsonType::Array: return other == this;
    case ClientJsonType::String: return string_ == other->string_;
    case ClientJsonType::Int: return int_ == other->int_;
    case ClientJsonType::Long: return long_ == other->long_;
    case ClientJsonType::Double:
      return double_ == other->double_ || (std::isnan(double_) && std::isnan(other->double_));
    case ClientJsonType::Boolean: return boolean_ == other->boolean_;
  }
  return false;
}

std::string ClientJsonData::ToString() const {
  switch (type_) {
    case ClientJsonType::Object: return std::string(kObjectLabel);
    case ClientJsonType::Array: return std::string(kArrayLabel);
    case ClientJsonType::String: return string_.value_or(std::string());
    case ClientJsonType::Int: return std::to_string(int_);
    case ClientJsonType::Long: return std::to_string(long_);
    case ClientJsonType::Double: return classlib::FormatGeneral(double_);
    case ClientJsonType::Boolean: return boolean_ ? "True" : "False";
    case ClientJsonType::None: break;
  }
  return std::string(kUninitializedLabel);
}

const std::string& ClientJsonData::ToJson() {
  const uint64_t now = g_changes.load(std::memory_order_relaxed);
  if (json_ && json_generation_ == now) return *json_;
  std::string text;
  ClientJsonWriter writer(text);
  writer.Validate(false);
  WriteJson(this, writer);
  json_ = std::move(text);
  json_generation_ = now;
  return *json_;
}

void ClientJsonData::WriteChild(const ClientJsonDataPtr& child, ClientJsonWriter& writer) {
  if (!child || child->type_ == ClientJsonType::None) {
    writer.WriteString(std::nullopt);  // JSON null
  } else {
    WriteJson(child.get(), writer);
  }
}

void ClientJsonData::WriteJson(const ClientJsonData* node, ClientJsonWriter& writer) {
  if (node == nullptr) {
    writer.WriteString(std::nullopt);
    return;
  }
  switch (node->type_) {
    case ClientJsonType::String:
      if (node->string_) {
        writer.WriteString(std::string_view(*node->string_));
      } else {
        writer.WriteString(std::nullopt);
      }
      return;
    case ClientJsonType::Boolean: writer.WriteBool(node->boolean_); return;
    case ClientJsonType::Double: writer.WriteDouble(node->double_); return;
    case ClientJsonType::Int: writer.WriteInt(node->int_); return;
    case ClientJsonType::Long: writer.WriteLong(node->long_); return;
    case ClientJsonType::Array:
      writer.BeginArray();
      for (const ClientJsonDataPtr& element : node->elements_) WriteChild(element, writer);
      writer.EndArray();
      return;
    case ClientJsonType::Object:
      writer.BeginObject();
      for (const Member& member : node->ordered_) {
        writer.WriteName(member.first);
        WriteChild(member.second, writer);
      }
      writer.EndObject();
      return;
    case ClientJsonType::None: return;
  }
}

}  // namespace game::scores::json
