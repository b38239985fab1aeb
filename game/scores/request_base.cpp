#include "game/scores/request_base.h"

#include "game/scores/json/client_json_node.h"
#include "game/scores/protocol.h"
#include "game/scores/request_signer.h"
#include "game/scores/service_api.h"
#include "platform/crypto/guid.h"

namespace game::scores {

namespace {

bool Present(const std::optional<std::string>& t) { return t && !t->empty(); }

// Names that a kept request leaves out: they are made again on a resend.
bool Transient(const std::string& name) {
  return name == protocol::kSessionTokenParam || name == protocol::kAltTokenParam ||
         name == protocol::kTimestampParam || name == protocol::kSignatureHeader;
}

TextMap WithoutTransient(const TextMap& map) {
  TextMap kept;
  for (const auto& [name, value] : map) {
    if (!Transient(name)) kept.Add(name, value);
  }
  return kept;
}

json::ClientJsonNodePtr MapNode(const TextMap& map) {
  auto object = json::ClientJsonNodeObject::Make();
  for (const auto& [name, value] : map) {
    object->Set(name, value ? json::ClientJsonNodePtr(json::ClientJsonNode::FromText(*value))
                            : json::ClientJsonNodePtr(json::ClientJsonNodeObject::Make()));
  }
  return object;
}

std::optional<TextMap> NodeMap(const json::ClientJsonNodePtr& node) {
  const auto* object = node ? node->AsObject() : nullptr;
  if (!object) return std::nullopt;
  TextMap map;
  for (const auto& member : *object) {
    // An absent value is written as an empty object.
    if (member.node && member.node->IsObject()) {
      map.Add(member.name, std::nullopt);
    } else {
      map.Add(member.name, json::ClientJsonNode::AsString(member.node).value_or(""));
    }
  }
  return map;
}

const std::string* BaseAddress(const std::string& base) {
  auto& settings = ClientSettings::Instance();
  if (base == QueuedRequest::kPrimaryBase) return &settings.GetPrimaryBaseAddress();
  if (base == QueuedRequest::kSecondaryBase) return &settings.GetSecondaryBaseAddress();
  if (base == QueuedRequest::kThirdBase) return &settings.GetThirdBaseAddress();
  return nullptr;
}

}  // namespace

TextMap ServiceRequestBase::BuildSignedParameters() const {
  TextMap p;
  p.Add(protocol::kAppKeyParam, applicationKey_);
  p.Add(protocol::kVersionParam, version_);
  if (Present(ServiceApi::GetSessionTokenAlt())) {
    p.Add(protocol::kAltTokenParam, ServiceApi::GetSessionTokenAlt());
  } else if (Present(ServiceApi::GetSessionToken())) {
    p.Add(protocol::kSessionTokenParam, ServiceApi::GetSessionToken());
  }
  p.Add(protocol::kTimestampParam, RequestSigner::UtcTimestamp());
  return p;
}

TextMap ServiceRequestBase::BuildHeaderParameters() const {
  TextMap p;
  p.Add(protocol::kClientParam, std::string(protocol::kClientValue));
  if (Present(ServiceApi::GetDeviceId())) p.Add(protocol::kDeviceIdParam, ServiceApi::GetDeviceId());
  if (Present(ServiceApi::GetSessionUser())) p.Add(protocol::kSessionUserParam, ServiceApi::GetSessionUser());
  p.Add(protocol::kRequestIdParam, platform::Guid::NewGuid().ToString());
  p.Add(protocol::kKindHeader, operationPath_);
  return p;
}

TextMap ServiceRequestBase::MergeMaps(const TextMap& first, const TextMap& second) {
  TextMap merged = first;
  for (const auto& [name, value] : second) merged.Add(name, value);
  return merged;
}

ServiceRequestBase::Assembled ServiceRequestBase::Assemble(const std::vector<std::string>& pathParts,
                                                           const std::optional<std::string>& body,
                                                           const std::string& bodyLogLiteral) const {
  for (const std::string& part : pathParts) {
    // A path part is one segment: it may not add segments of its own.
    if (part.find(protocol::kPathSeparator) != std::string::npos) {
      throw ServiceException("A name in a request path may not contain '" + std::string(protocol::kPathSeparator) +
                             "': " + part);
    }
  }
  Assembled a;
  a.signedParameters = BuildSignedParameters();
  a.headers = MergeMaps(a.signedParameters, BuildHeaderParameters());
  if (body) {
    a.body = body;
    ServiceLog::Log(bodyLogLiteral + *body);
    a.signedParameters.Add(protocol::kBodyParam, body);
  }
  a.path = version_ + protocol::kPathSeparator + operationPath_;
  for (const std::string& part : pathParts) a.path += protocol::kPathSeparator + part;
  return a;
}

// --- QueuedRequest -----------------------------------------------------------

QueuedRequest::QueuedRequest(std::string method_, const std::string& address, const TextMap& signedParameters,
                             const TextMap& headers_, std::string bodyText_)
    : method(std::move(method_)),
      headers(WithoutTransient(headers_)),
      parameters(WithoutTransient(signedParameters)),
      bodyText(std::move(bodyText_)) {
  for (const char* name : {kPrimaryBase, kSecondaryBase, kThirdBase}) {
    const std::string& prefix = *BaseAddress(name);
    if (!prefix.empty() && address.compare(0, prefix.size(), prefix) == 0) {
      base = name;
      path = address.substr(prefix.size());
      return;
    }
  }
  throw classlib::ArgumentError("The request address lies below no configured base address.");
}

std::string QueuedRequest::Address() const {
  const std::string* prefix = BaseAddress(base);
  return prefix ? *prefix + path : std::string();
}

std::string QueuedRequest::RequestId() const { return headers.Text(protocol::kRequestIdParam); }

std::string QueuedRequest::MapToJson(const TextMap& map) { return MapNode(map)->ToString(); }

std::string QueuedRequest::ToJson() const {
  try {
    auto entry = json::ClientJsonNodeObject::Make();
    entry->Set(kBaseMember, json::ClientJsonNode::FromText(base));
    entry->Set(kPathMember, json::ClientJsonNode::FromText(path));
    if (!bodyText.empty()) entry->Set(kBodyMember, json::ClientJsonNode::FromText(bodyText));
    entry->Set(kHeadersMember, MapNode(headers));
    entry->Set(kMethodMember, json::ClientJsonNode::FromText(method));
    entry->Set(kParametersMember, MapNode(parameters));
    entry->Set(kWrittenMember, json::ClientJsonNode::FromText(RequestSigner::UtcTimestamp()));
    return entry->ToString();
  } catch (const std::exception& e) {
    ServiceLog::Log(std::string("queued request not written: ") + e.what());
    return {};
  }
}

std::optional<QueuedRequest> QueuedRequest::FromJson(const std::string& text) {
  try {
    const auto root = json::ClientJsonNode::Parse(text);
    const auto* object = root ? root->AsObject() : nullptr;
    if (!object) return std::nullopt;
    const auto text_of = [&](const char* member) { return json::ClientJsonNode::AsString(object->Find(member)); };
    const auto b = text_of(kBaseMember), p = text_of(kPathMember), m = text_of(kMethodMember);
    auto h = NodeMap(object->Find(kHeadersMember));
    auto params = NodeMap(object->Find(kParametersMember));
    if (!b || !p || !m || m->empty() || !h || !params || !BaseAddress(*b)) return std::nullopt;
    QueuedRequest r;
    r.method = *m;
    r.base = *b;
    r.path = *p;
    r.headers = std::move(*h);
    r.parameters = std::move(*params);
    r.bodyText = text_of(kBodyMember).value_or("");
    return r;
  } catch (const std::exception& e) {
    ServiceLog::Log(std::string("queued request unreadable: ") + e.what());
    return std::nullopt;
  }
}

}  // namespace game::scores
