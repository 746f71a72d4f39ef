#pragma once

// The URL Standard's IPv4 and IPv6 address parsers and serialisers.
// https://url.spec.whatwg.org/#hosts-(domains-and-ip-addresses)

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

using Ipv6Address = std::array<uint16_t, 8>;

// https://url.spec.whatwg.org/#ends-in-a-number-checker
// True when the last label of `input` (ASCII) looks numeric, so that the host
// parser must treat the whole host as an IPv4 address.
bool ends_in_a_number(std::string_view input);

// https://url.spec.whatwg.org/#concept-ipv4-parser
// Accepts every number form (decimal, octal "0..", hexadecimal "0x..", and
// fewer than four parts). Returns nullopt on failure.
std::optional<uint32_t> parse_ipv4(std::string_view input);

// https://url.spec.whatwg.org/#concept-ipv6-parser
// `input` is the text between the brackets. Returns nullopt on failure.
std::optional<Ipv6Address> parse_ipv6(std::u32string_view input);

// https://url.spec.whatwg.org/#concept-ipv4-serializer
std::string serialize_ipv4(uint32_t address);

// https://url.spec.whatwg.org/#concept-ipv6-serializer
// Without the brackets; the host serialiser adds them.
std::string serialize_ipv6(const Ipv6Address& address);

}  // namespace base
