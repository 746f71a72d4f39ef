/*
 * Compiles a URL pattern into eight components and matches URLs against them. Both compile
 * overloads pass through compile_init, which canonicalises the init, and compile_processed, which
 * fills the gaps and compiles one component after another. matches stops at the first component
 * that fails and gives a plain bool, while the exec overloads reduce their input to eight strings
 * for exec_values, which also collects the groups. The order of kComponentFields ties everything
 * together: the position constants, component_values and the targets table in exec_values must
 * follow it.
 */
#include "base/url_pattern.h"

#include "base/url_pattern_canonicalize.h"
#include "base/url_pattern_component.h"
#include "base/url_pattern_constructor_string.h"

namespace base {

using url_pattern::CompiledProtocol;
using url_pattern::Component;
using url_pattern::kComponentFields;

// Holds eight entries once compile_processed succeeds. The matchers and getters index it without a
// bounds check, so a partly filled Impl must not end up in a UrlPattern.
struct UrlPattern::Impl {
  // In the order of kComponentFields.
  std::vector<Component> components;
};

namespace {

// Positions in kComponentFields and Impl::components.
constexpr size_t kProtocol = 0;
constexpr size_t kUsername = 1;
constexpr size_t kPassword = 2;
constexpr size_t kHostname = 3;
constexpr size_t kPort = 4;
constexpr size_t kPathname = 5;
constexpr size_t kSearch = 6;
constexpr size_t kHash = 7;

// https://urlpattern.spec.whatwg.org/#hostname-pattern-is-an-ipv6-address
bool hostname_pattern_is_ipv6_address(std::string_view input) {
  // The size check also guards input[1] below. An opening bracket can sit behind a group brace or
  // an escape, so "{[" and "\[" count as well as "[".
  if (input.size() < 2) return false;
  if (input[0] == '[') return true;
  return (input[0] == '{' || input[0] == '\\') && input[1] == '[';
}

// The pathname's callback depends on the protocol and is chosen by the caller.
url_pattern::EncodingCallback encoding_for(size_t component, std::string_view pattern) {
  switch (component) {
    case kProtocol:
      return url_pattern::canonicalize_protocol;
    case kUsername:
      return url_pattern::canonicalize_username;
    case kPassword:
      return url_pattern::canonicalize_password;
    case kHostname:
      // Pattern text can split an address into fragments that no host parser would accept, so
      // bracketed hostnames get a callback that checks characters only.
      if (hostname_pattern_is_ipv6_address(pattern)) return url_pattern::canonicalize_ipv6_hostname;
      return url_pattern::canonicalize_hostname;
    case kPort:
      // A function pointer does not carry default arguments, so the lambda supplies the
      // one-argument form of canonicalize_port.
      return [](std::string_view value) { return url_pattern::canonicalize_port(value); };
    case kSearch:
      return url_pattern::canonicalize_search;
    case kHash:
      return url_pattern::canonicalize_hash;
  }
  return nullptr;
}

// An absent host, query or fragment becomes "", so a pattern cannot tell a missing query from an
// empty one.
std::array<std::string, 8> component_values(const Url& url) {
  return {url.scheme,      url.username,   url.password,           url.host.value_or(""),
          url.port_text(), url.pathname(), url.query.value_or(""), url.fragment.value_or("")};
}

UrlPatternComponentResult to_result(url_pattern::ComponentMatch match) {
  return UrlPatternComponentResult{std::move(match.input), std::move(match.groups)};
}

}  // namespace

Result<UrlPattern> UrlPattern::compile(std::string_view constructor_string,
                                       std::optional<std::string_view> base_url,
                                       UrlPatternOptions options) {
  auto split = url_pattern::split_constructor_string(constructor_string);
  if (!split.ok()) return err(split.error());
  UrlPatternInit& init = split->init;
  // Checked before the base URL is stored: without a base, a string that yields no protocol has
  // nothing to take one from.
  if (!base_url && !init.protocol) {
    return err("pattern \"" + std::string(constructor_string) +
               "\" is relative and no base URL is given");
  }
  if (base_url) init.base_url = std::string(*base_url);
  // The pointer refers into `split`, which outlives this call. compile_processed copies the
  // component out and keeps no pointer to it.
  return compile_init(init, options, split->protocol ? &*split->protocol : nullptr);
}

Result<UrlPattern> UrlPattern::compile(const UrlPatternInit& init, UrlPatternOptions options) {
  return compile_init(init, options, nullptr);
}

Result<UrlPattern> UrlPattern::compile_init(const UrlPatternInit& init, UrlPatternOptions options,
                                            const CompiledProtocol* protocol) {
  auto processed = url_pattern::process_init(init, url_pattern::InitType::Pattern);
  if (!processed.ok()) return err(processed.error());
  // The component was compiled from the text before processing. If that text changed, the
  // component no longer stands for it, and a null pointer makes compile_processed compile the new
  // text.
  if (processed->protocol != init.protocol) protocol = nullptr;
  return compile_processed(std::move(processed.value()), options, protocol);
}

// https://urlpattern.spec.whatwg.org/#url-pattern-create, from step 5 on.
Result<UrlPattern> UrlPattern::compile_processed(UrlPatternInit init, UrlPatternOptions options,
                                                 const CompiledProtocol* protocol) {
  // After this loop all eight fields hold a value, which the unchecked dereferences below rely on.
  for (auto field : kComponentFields) {
    if (!(init.*field)) init.*field = "*";
  }
  // The default port of the scheme is no port at all in a parsed URL.
  if (url_pattern::special_scheme_default_port(*init.protocol) == *init.port) init.port = "";

  auto impl = std::make_shared<Impl>();
  // Decides how the pathname is compiled. It comes from the reused component or is set once the
  // protocol has been compiled below; protocol is at index 0 and pathname at 5, so it is settled
  // in time.
  bool special_scheme = protocol && protocol->matches_special_scheme;
  for (size_t i = 0; i < kComponentFields.size(); ++i) {
    if (i == kProtocol && protocol) {
      impl->components.push_back(protocol->component);
      continue;
    }
    const std::string& input = *(init.*kComponentFields[i]);
    url_pattern::PatternOptions pattern_options = url_pattern::default_options();
    url_pattern::EncodingCallback encode;
    if (i == kHostname) pattern_options = url_pattern::hostname_options();
    if (i == kPathname) {
      // One special scheme that the protocol can match is enough: "*" matches "ftp", so a pattern
      // without a protocol gets the hierarchical path rules. Otherwise the path is opaque text
      // under the default options.
      if (special_scheme) {
        pattern_options = url_pattern::pathname_options();
        encode = url_pattern::canonicalize_pathname;
      } else {
        encode = url_pattern::canonicalize_opaque_pathname;
      }
    } else {
      encode = encoding_for(i, input);
    }
    // Relies on pathname, search and hash being the last three positions; the five before them
    // keep their case rules whatever the option says.
    if (i >= kPathname && options.ignore_case)
      pattern_options.ignore_case = url_pattern::IgnoreCase::Yes;
    auto component = Component::compile(input, encode, pattern_options);
    if (!component.ok()) return err(component.error());
    if (i == kProtocol) special_scheme = url_pattern::protocol_matches_special_scheme(*component);
    impl->components.push_back(std::move(component.value()));
  }
  return UrlPattern(std::move(impl));
}

// A permission check on every page command lands here: it collects no groups.
bool UrlPattern::matches(const Url& url) const {
  const ComponentValues values = component_values(url);
  for (size_t i = 0; i < values.size(); ++i) {
    if (!m_impl->components[i].test(values[i])) return false;
  }
  return true;
}

std::optional<UrlPatternResult> UrlPattern::exec(const Url& url) const {
  return exec_values(component_values(url));
}

std::optional<UrlPatternResult> UrlPattern::exec(std::string_view input,
                                                 std::optional<std::string_view> base_url) const {
  std::optional<Url> base;
  if (base_url) {
    base = parse_url(*base_url);
    // A base URL that was given but does not parse means no match, even if `input` is absolute and
    // could stand alone.
    if (!base) return std::nullopt;
  }
  const auto url = parse_url(input, base ? &*base : nullptr);
  if (!url) return std::nullopt;
  return exec(*url);
}

std::optional<UrlPatternResult> UrlPattern::exec(const UrlPatternInit& input) const {
  // Components that `input` leaves out are matched as "" and not as wildcards. Giving process_init
  // a value for each field is also what the dereferences below depend on.
  UrlPatternInit empty;
  for (auto field : kComponentFields) empty.*field = "";
  auto processed = url_pattern::process_init(input, url_pattern::InitType::Url, empty);
  if (!processed.ok()) return std::nullopt;
  ComponentValues values;
  for (size_t i = 0; i < kComponentFields.size(); ++i)
    values[i] = *(processed.value().*kComponentFields[i]);
  return exec_values(values);
}

std::optional<UrlPatternResult> UrlPattern::exec_values(const ComponentValues& values) const {
  // Lets the loop store by index. Swapping two entries would still compile but file the groups
  // under the wrong component.
  std::array<UrlPatternComponentResult UrlPatternResult::*, 8> targets = {
      &UrlPatternResult::protocol, &UrlPatternResult::username, &UrlPatternResult::password,
      &UrlPatternResult::hostname, &UrlPatternResult::port,     &UrlPatternResult::pathname,
      &UrlPatternResult::search,   &UrlPatternResult::hash,
  };
  UrlPatternResult result;
  for (size_t i = 0; i < values.size(); ++i) {
    auto match = m_impl->components[i].exec(values[i]);
    // One failing component discards whatever was already stored, so callers get a complete result
    // or none.
    if (!match) return std::nullopt;
    result.*targets[i] = to_result(std::move(*match));
  }
  return result;
}

// Like the other getters, returns a reference into the shared Impl, valid as long as some pattern
// sharing that Impl lives.
const std::string& UrlPattern::protocol() const {
  return m_impl->components[kProtocol].pattern_string();
}
const std::string& UrlPattern::username() const {
  return m_impl->components[kUsername].pattern_string();
}
const std::string& UrlPattern::password() const {
  return m_impl->components[kPassword].pattern_string();
}
const std::string& UrlPattern::hostname() const {
  return m_impl->components[kHostname].pattern_string();
}
const std::string& UrlPattern::port() const { return m_impl->components[kPort].pattern_string(); }
const std::string& UrlPattern::pathname() const {
  return m_impl->components[kPathname].pattern_string();
}
const std::string& UrlPattern::search() const {
  return m_impl->components[kSearch].pattern_string();
}
const std::string& UrlPattern::hash() const { return m_impl->components[kHash].pattern_string(); }

}  // namespace base
