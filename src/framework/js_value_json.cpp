#include "framework/js_value_json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/gobject_ptr.h"
#include "framework/json_nesting.h"

namespace framework {

namespace {

// From 2^53 up, JSON.stringify writes a whole number as its shortest
// round-trip digits padded with zeros, which need not be the number's own
// digits (2^64 - 2048 is written 18446744073709550000); that text is what
// nlohmann::json reads, as an integer when it fits.
nlohmann::json large_whole_number(double number) {
  char buffer[40];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
  const std::size_t e = scientific.find('e');
  std::string text;
  for (char c : scientific.substr(0, e)) {
    if (c != '.') text += c;
  }
  std::string_view exponent_text = scientific.substr(e + 1);
  if (!exponent_text.empty() && exponent_text.front() == '+') exponent_text.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
  const std::size_t digits = text.size() - (number < 0 ? 1 : 0);
  const std::size_t places = static_cast<std::size_t>(exponent) + 1;
  if (places < digits) return number;  // not whole after all; never so from 2^53 up
  text.append(places - digits, '0');
  return nlohmann::json::parse(text);
}

// nlohmann::json reads plain digits as an integer when they fit its integer
// types, and everything else (JSON.stringify writes exponents from 1e21 up)
// as a double, which the shortest round-trip digits give back exactly.
nlohmann::json json_number(double number) {
  if (!std::isfinite(number)) return nullptr;  // JSON.stringify writes null
  if (std::trunc(number) != number || std::fabs(number) >= 1e21) return number;
  if (std::fabs(number) >= 0x1p53) return large_whole_number(number);
  if (number >= 0) return static_cast<uint64_t>(number);  // -0 is written 0
  return static_cast<int64_t>(number);
}

std::string string_of(JSCValue* value) {
  // As bytes, since a C string would end at an embedded "\u0000".
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string text(data ? data : "", size);
  g_bytes_unref(bytes);
  return text;
}

// One value still to convert and the place its JSON goes. Places are
// elements of maps (stable) or of arrays sized once before they are filled.
struct Pending {
  GObjectPtr<JSCValue> value;
  nlohmann::json* target;
  std::size_t depth;  // of the arrays and objects around the value
};

}  // namespace

base::Result<nlohmann::json> json_from_js_value(JSCValue* root) {
  nlohmann::json result;
  std::vector<Pending> work;
  work.push_back({GObjectPtr<JSCValue>(root, Adopt::Ref), &result, 0});
  while (!work.empty()) {
    Pending next = std::move(work.back());
    work.pop_back();
    JSCValue* value = next.value.get();
    nlohmann::json& target = *next.target;
    if (jsc_value_is_string(value)) {
      target = string_of(value);
    } else if (jsc_value_is_number(value)) {
      target = json_number(jsc_value_to_double(value));
    } else if (jsc_value_is_boolean(value)) {
      target = static_cast<bool>(jsc_value_to_boolean(value));
    } else if (jsc_value_is_null(value)) {
      target = nullptr;
    } else if (jsc_value_is_object(value) && next.depth >= kMaxJsonNesting) {
      return base::err(std::string("value is ") + kNestedTooDeeply);
    } else if (jsc_value_is_array(value)) {
      GObjectPtr<JSCValue> length_value(jsc_value_object_get_property(value, "length"),
                                        Adopt::Take);
      const double length = jsc_value_to_double(length_value.get());
      if (!(length >= 0 && length <= 4294967295.0)) return base::err("array without a length");
      target = nlohmann::json::array();
      auto& elements = target.get_ref<nlohmann::json::array_t&>();
      elements.resize(static_cast<std::size_t>(length));
      for (std::size_t i = 0; i < elements.size(); ++i) {
        work.push_back({GObjectPtr<JSCValue>(
                            jsc_value_object_get_property_at_index(value, static_cast<guint>(i)),
                            Adopt::Take),
                        &elements[i], next.depth + 1});
      }
    } else if (jsc_value_is_object(value) && !jsc_value_is_function(value)) {
      target = nlohmann::json::object();
      gchar** names = jsc_value_object_enumerate_properties(value);
      for (gchar** name = names; name && *name; ++name) {
        work.push_back({GObjectPtr<JSCValue>(jsc_value_object_get_property(value, *name),
                                             Adopt::Take),
                        &target[*name], next.depth + 1});
      }
      g_strfreev(names);
    } else {
      return base::err("value has no JSON form");
    }
  }
  return result;
}

}  // namespace framework
