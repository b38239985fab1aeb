// The parameter sets every request carries, and the kept-request record.
#include "game/scores/request_base.h"

#include <gtest/gtest.h>

#include "game/scores/protocol.h"
#include "game/testing/score_service_doubles.h"
#include "platform/core/testing.h"

namespace game::scores {
namespace {

class RequestBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::testing::RestartScoreClient();
    ServiceApi::Initialize("app-key", "secret-1");
    ClientSettings::Instance().SetBaseAddresses("https://a.test/", "https://b.test/", "https://c.test/");
  }
  void TearDown() override { game::testing::RestartScoreClient(); }
  platform::testing::ScopedEngine engine;
};

std::vector<std::string> Names(const TextMap& m) {
  std::vector<std::string> names;
  for (const auto& e : m) names.push_back(e.first);
  return names;
}

TEST_F(RequestBaseTest, WithoutATokenARequestWithABodySignsFourParameters) {
  const auto a = ServiceApi::CreateRemoteService()->Assemble({"week"}, "{\"value\":1}", "body ");
  EXPECT_EQ(Names(a.signedParameters), (std::vector<std::string>{protocol::kAppKeyParam, protocol::kVersionParam,
                                                                  protocol::kTimestampParam, protocol::kBodyParam}));
  EXPECT_EQ(a.path, "v1/board/week");
  // The headers carry the common signed parameters and the header-only ones.
  EXPECT_EQ(Names(a.headers),
            (std::vector<std::string>{protocol::kAppKeyParam, protocol::kVersionParam, protocol::kTimestampParam,
                                      protocol::kClientParam, protocol::kDeviceIdParam, protocol::kRequestIdParam,
                                      protocol::kKindHeader}));
  EXPECT_EQ(a.headers.Text(protocol::kKindHeader), "board");
}

TEST_F(RequestBaseTest, OnlyOneTokenIsSentAndEmptyValuesAreLeftOut) {
  ServiceApi::SetSessionToken("t1");
  ServiceApi::SetSessionTokenAlt("t2");
  ServiceApi::SetSessionUser("");
  const RemoteService s(ServiceApi::GetApplicationKey(), ServiceApi::GetSigningSecret());
  const TextMap signedParameters = s.BuildSignedParameters();
  EXPECT_EQ(signedParameters.Text(protocol::kAltTokenParam), "t2");
  EXPECT_FALSE(signedParameters.Contains(protocol::kSessionTokenParam));
  ServiceApi::SetSessionTokenAlt("");
  EXPECT_EQ(s.BuildSignedParameters().Text(protocol::kSessionTokenParam), "t1");
  const TextMap headers = s.BuildHeaderParameters();
  EXPECT_FALSE(headers.Contains(protocol::kSessionUserParam));
  EXPECT_NE(headers.Text(protocol::kRequestIdParam), s.BuildHeaderParameters().Text(protocol::kRequestIdParam));
  EXPECT_THROW(ServiceRequestBase::MergeMaps({{"a", "1"}}, {{"a", "2"}}), classlib::ArgumentError);
}

TEST_F(RequestBaseTest, AKeptRecordHoldsNoSecretAndReadsBackUnchanged) {
  const TextMap signedParameters = {{protocol::kAppKeyParam, "app-key"},
                                    {protocol::kSessionTokenParam, "tok"},
                                    {protocol::kTimestampParam, "2001-01-01T00:00:00.000Z"},
                                    {protocol::kBodyParam, "{\"name\":\"a \\\"q\\\" \\\\ \\u0001\"}"}};
  const TextMap headers = {{protocol::kMethodHeader, "POST"},
                           {protocol::kSessionTokenParam, "tok"},
                           {protocol::kSignatureHeader, "sig"},
                           {protocol::kDeviceIdParam, "dev \"1\"\n"},
                           {protocol::kRequestIdParam, "id-1"}};
  const QueuedRequest record("POST", "https://b.test/v1/events?", signedParameters, headers,
                             "{\"name\":\"a \\\"q\\\"\"}");
  const std::string text = record.ToJson();
  for (const char* gone : {"tok", "sig", "2001-01-01", "https://"}) {
    EXPECT_EQ(text.find(gone), std::string::npos) << gone << " in " << text;
  }
  const auto back = QueuedRequest::FromJson(text);
  ASSERT_TRUE(back.has_value()) << text;
  EXPECT_EQ(back->base, QueuedRequest::kSecondaryBase);
  EXPECT_EQ(back->Address(), "https://b.test/v1/events?");
  EXPECT_EQ(back->bodyText, record.bodyText);
  EXPECT_EQ(back->headers, record.headers);
  EXPECT_EQ(back->parameters, record.parameters);
  EXPECT_EQ(back->RequestId(), "id-1");
  EXPECT_THROW(QueuedRequest("POST", "https://elsewhere.test/v1/x", {}, headers, ""), classlib::ArgumentError);
  // Without a body, no body member.
  EXPECT_EQ(QueuedRequest("PUT", "https://a.test/v1/x", {}, headers, "").ToJson().find("\"body\""),
            std::string::npos);
  EXPECT_FALSE(QueuedRequest::FromJson("{\"base\":\"primary\"}").has_value());
  EXPECT_EQ(QueuedRequest::MapToJson({{"a", "x\"y"}, {"b", std::nullopt}}), "{\"a\":\"x\\\"y\",\"b\":{}}");
}

}  // namespace
}  // namespace game::scores
