// The vault secret reader on any text: a record it returns keeps the
// record's rules and survives writing and reading back unchanged.

#include <string>

#include "fuzz_input.h"
#include "signin/shared_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto record = signin::parse_shared_record(fuzz::as_text(data, size));
  if (!record) return 0;
  fuzz::check(signin::SharedRecord::create(record->user_id, record->refresh_token).has_value(),
              "a record read breaks the record's rules", record->to_json());
  const std::string json = record->to_json();
  const auto again = signin::parse_shared_record(json);
  fuzz::check(again.has_value(), "a written record does not read back", json);
  fuzz::check(*again == *record, "a written record reads back as another record", json);
  return 0;
}
