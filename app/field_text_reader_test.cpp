/*
 * Checks that field reading fails before registration, works after it and gives empty text for an
 * unknown field, and that the Android bridge stays inert.
 */
#include "app/field_text_reader.h"

#include <gtest/gtest.h>

#include "app/android_bridge.h"
#include "classlib/errors.h"

namespace app {
namespace {

struct Sample {
  int turnCount = 7;
};

TEST(FieldTextReaderTest, RegisteredFieldsReadAsText) {
  const Sample sample;
  // The registry outlives a single test, so the type is removed first to make the expected error
  // independent of earlier tests.
  FieldTextReader::UnregisterType(FieldTextReader::kTypeName);
  EXPECT_THROW(FieldTextReader::GetFieldText(&sample, "turnCount"), classlib::NullReferenceError);
  FieldTextReader::RegisterType(FieldTextReader::kTypeName,
                                {{"turnCount", [](const void* t) {
                                    // The cast must name the same type as the object passed to
                                    // GetFieldText, since void* carries no type to check.
                                    return std::to_string(static_cast<const Sample*>(t)->turnCount);
                                  }}});
  EXPECT_EQ(FieldTextReader::GetFieldText(&sample, "turnCount"), "7");
  EXPECT_EQ(FieldTextReader::GetFieldText(&sample, "noSuchField"), "");
  FieldTextReader::UnregisterType(FieldTextReader::kTypeName);
}

TEST(AndroidBridgeTest, InertOnThisPlatform) {
  EXPECT_FALSE(AndroidBridge::IsRunningOnAndroid());
  EXPECT_FALSE(AndroidBridge::GetExpansionFolder().has_value());
  EXPECT_FALSE(AndroidBridge::GetMainDataFile(std::string("/x")).has_value());
  EXPECT_FALSE(AndroidBridge::GetPatchDataFile(std::nullopt).has_value());
  AndroidBridge::FetchDataFiles();
}

}  // namespace
}  // namespace app
