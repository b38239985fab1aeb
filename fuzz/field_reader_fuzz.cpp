// The field reader (app/field_text_reader): field names from the input
// against a registered type. Properties: a known name gives its field's text,
// any other name the empty text.
#include <map>
#include <string>

#include "app/field_text_reader.h"
#include "fuzz/fuzz_support.h"

using app::FieldTextReader;

namespace {

struct Fields {
  int level = 3;
  std::string name = "towers";
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  FieldTextReader::RegisterType(FieldTextReader::kTypeName,
                                {{"level", [](const void* t) { return std::to_string(static_cast<const Fields*>(t)->level); }},
                                 {"name", [](const void* t) { return static_cast<const Fields*>(t)->name; }}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Fields fields;
  for (std::string_view line : fuzz::Lines(fuzz::Text(data, size))) {
    const std::string name(line);
    const std::string text = FieldTextReader::GetFieldText(&fields, name);
    if (name == "level") {
      fuzz::Check(text == "3", "a known field gives its text");
    } else if (name == "name") {
      fuzz::Check(text == "towers", "a known field gives its text");
    } else {
      fuzz::Check(text.empty(), "an unknown field gives the empty text", name);
    }
  }
  return 0;
}
