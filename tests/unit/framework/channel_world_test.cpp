// The channel script in a plain JavaScript context, with a stand-in for the
// page's document and the message handler: which requests reach the host as
// values and which as their text.
#include <gtest/gtest.h>

#include <string>

#include "framework/channel_request.h"
#include "framework/gobject_ptr.h"
#include "framework/js_value_json.h"
#include "framework/page_api.h"

namespace framework {
namespace {

// Records what the script posts instead of sending it. The promise returned by postMessage never
// settles, so no reply handling runs. send() empties the record, calls the listener that the
// script registered for __tovri_shell_request with "7:" before the text, and returns the first
// message posted. The text in long has 20000 characters, which makes a request large.
constexpr char kStandIn[] = R"js(
  var posted = [];
  var listeners = {};
  var document = {
    addEventListener: function (type, listener) { listeners[type] = listener; },
    dispatchEvent: function () {}
  };
  function CustomEvent(type) { this.type = type; }
  CustomEvent.prototype.initCustomEvent = function () {};
  var window = {webkit: {messageHandlers: {tovri_shell: {
    postMessage: function (message) { posted.push(message); return new Promise(function () {}); }
  }}}};
  function send(text) {
    posted.length = 0;
    listeners.__tovri_shell_request({detail: '7:' + text});
    return posted[0];
  }
  var long = 'QUJD'.repeat(5000);
)js";

enum class Form { Value, Text };

TEST(ChannelWorld, OnlyLargeTextsThatStringifyWritesGoAsValues) {
  GObjectPtr<JSCContext> context(jsc_context_new(), Adopt::Take);
  const std::string setup = std::string(kStandIn) + std::string(channel::world_script());
  GObjectPtr<JSCValue> ignored(jsc_context_evaluate(context.get(), setup.c_str(), -1), Adopt::Take);
  ASSERT_EQ(jsc_context_get_exception(context.get()), nullptr);

  const struct {
    const char* name;
    const char* text;  // a JavaScript expression
    Form form;
  } cases[] = {
      {"an update chunk", R"('{"cmd":"tovri_update_chunk","args":{"data":"' + long + '"}}')",
       Form::Value},
      {"a byte body", R"('{"cmd":"x","bytes":"' + long + '"}')", Form::Value},
      {"numbers and nesting",
       R"('{"cmd":"x","args":{"n":[0,-1,1.5,18446744073709550000,{"a":[]}],"d":"' + long + '"}}')",
       Form::Value},
      {"a small request", R"('{"cmd":"x","args":{}}')", Form::Text},
      {"white space", R"('{"cmd": "x","args":{"d":"' + long + '"}}')", Form::Text},
      {"a number stringify writes otherwise", R"('{"cmd":"x","args":{"n":1.0,"d":"' + long + '"}}')",
       Form::Text},
      {"an escaped lone surrogate", R"('{"cmd":"x","args":{"d":"\\ud800' + long + '"}}')",
       Form::Text},
      {"a lone surrogate", R"('{"cmd":"x","args":{"d":"\ud800' + long + '"}}')", Form::Text},
      {"an escape stringify does not write", R"('{"cmd":"x","args":{"d":"\\u0041' + long + '"}}')",
       Form::Text},
      {"a __proto__ key", R"('{"cmd":"x","args":{"__proto__":{"a":1},"d":"' + long + '"}}')",
       Form::Text},
      {"a key holding NUL", R"('{"cmd":"x","args":{"a\\u0000":1,"d":"' + long + '"}}')",
       Form::Text},
      {"many parts", R"('{"cmd":"x","args":[' + '0,'.repeat(300) + '"' + long + '"]}')",
       Form::Text},
      {"a duplicate key", R"('{"cmd":"x","cmd":"y","args":{"d":"' + long + '"}}')", Form::Text},
      {"an array", R"('["' + long + '"]')", Form::Text},
      {"a string", R"('"' + long + '"')", Form::Text},
      {"not JSON", R"('{"cmd":"x","args":{"d":"' + long + '"}')", Form::Text},
  };
  for (const auto& c : cases) {
    const std::string code = std::string("send(") + c.text + ")";
    GObjectPtr<JSCValue> posted(jsc_context_evaluate(context.get(), code.c_str(), -1),
                                Adopt::Take);
    ASSERT_EQ(jsc_context_get_exception(context.get()), nullptr) << c.name;
    // A text that the script does not pass on as a value must still be posted, as a string;
    // malformed JSON is no exception, so the refusal is left to the host.
    if (c.form == Form::Text) {
      EXPECT_TRUE(jsc_value_is_string(posted.get())) << c.name;
      continue;
    }
    ASSERT_TRUE(jsc_value_is_object(posted.get())) << c.name;
    // Evaluating the bare expression gives the text that send() was handed, from which the
    // expected value is parsed independently of the script.
    GObjectPtr<JSCValue> text_value(jsc_context_evaluate(context.get(), c.text, -1), Adopt::Take);
    char* text = jsc_value_to_string(text_value.get());
    const nlohmann::json expected = nlohmann::json::parse(text);
    // jsc_value_to_string returns a newly allocated string that the caller must free.
    g_free(text);
    auto read = json_from_js_value(posted.get());
    ASSERT_TRUE(read.ok()) << c.name << ": " << read.error();
    // Dumps are compared because nlohmann's == treats 1 and 1.0 as equal, while their dumps
    // differ. Its objects sort their keys, so the order of keys in the posted object does not
    // matter.
    EXPECT_EQ(read->dump(), expected.dump()) << c.name;
    EXPECT_TRUE(channel_request_from_json(std::move(*read)).ok()) << c.name;
  }
}

}  // namespace
}  // namespace framework
