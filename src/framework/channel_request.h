#pragma once

// The wire form of the command channel between the channel script and the
// host. A request is the JSON text {"cmd": NAME, "args": VALUE} or, for a
// raw byte body, {"cmd": NAME, "bytes": BASE64}. A reply is the JSON text
// {"ok": true, "value": VALUE} or {"ok": false, "error": TEXT}.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "framework/args.h"

namespace framework {

struct ChannelRequest {
  std::string command;
  Args args;
};

// Parses one request strictly: an object with a string "cmd" and exactly one
// of "args" (any JSON) or "bytes" (base64), nested at most kMaxJsonNesting
// deep ("command request is nested too deeply" otherwise). Anything else
// fails with a text naming the fault.
base::Result<ChannelRequest> parse_channel_request(std::string_view text);

// The same rules for a request that arrives already as JSON (the channel
// script sends large requests as objects); fails with the same texts. The
// nesting is for the reader of that value to bound (json_from_js_value).
base::Result<ChannelRequest> channel_request_from_json(nlohmann::json request);

std::string success_reply(const nlohmann::json& value);
std::string failure_reply(std::string_view message);

}  // namespace framework
