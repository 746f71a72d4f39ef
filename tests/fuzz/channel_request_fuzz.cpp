// The command channel's request reader on any text, and what a command
// body does with the arguments it gets: read them as each supported type
// and answer with them.

#include <cstdint>
#include <optional>
#include <string>

#include "framework/channel_request.h"
#include "fuzz_input.h"

namespace {

void read_every_way(const framework::Args& args, std::string_view key) {
  (void)args.get<std::string>(key);
  (void)args.get<bool>(key);
  (void)args.get<double>(key);
  (void)args.get<int64_t>(key);
  (void)args.get<uint64_t>(key);
  (void)args.get<std::optional<std::string>>(key);
  (void)args.get<std::optional<int64_t>>(key);
  if (auto any = args.get<nlohmann::json>(key)) (void)framework::success_reply(*any);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto request = framework::parse_channel_request(fuzz::as_text(data, size));
  if (!request.ok()) {
    (void)framework::failure_reply(request.error());
    return 0;
  }
  const framework::Args& args = request->args;
  read_every_way(args, "");
  read_every_way(args, request->command);
  if (args.json().is_object()) {
    for (const auto& [key, value] : args.json().items()) read_every_way(args, key);
  }
  (void)framework::success_reply(args.json());
  return 0;
}
