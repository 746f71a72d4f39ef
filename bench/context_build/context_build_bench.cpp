// Times manifest::build_app_context() and, as its baseline in the same run,
// the work its permission set once did for its remote patterns alone: each of
// the 336 grants compiling its pattern with an ICU regular expression for
// every component (see former_compile). Rounds alternate between the two so
// that drift hits both alike; medians and their ratio are printed, and the
// process's first context build and first regular expression on their own,
// which carry ICU's first-use data loading.
//
//   bench_context_build [ROUNDS]     (default 41 rounds)
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "base/url.h"
#include "base/url_pattern.h"
#include "base/url_pattern_canonicalize.h"
#include "base/url_pattern_constructor_string.h"
#include "base/url_pattern_init.h"
#include "base/url_pattern_parser.h"
#include "manifest/app_context.h"
#include "manifest/capability.h"
#include "manifest/grant_table.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace up = base::url_pattern;

double elapsed_ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::unique_ptr<icu::RegexPattern> compile_icu(const std::string& regexp) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parse_error{};
  std::unique_ptr<icu::RegexPattern> compiled(
      icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(regexp), 0, parse_error, status));
  if (U_FAILURE(status)) base::fatal("bench: ICU refuses " + regexp);
  return compiled;
}

template <class T>
T checked(base::Result<T> result) {
  if (!result.ok()) base::fatal("bench: " + result.error());
  return std::move(result).value();
}

// The baseline: how a remote pattern was compiled when every component was
// an ICU regular expression, rebuilt from the matcher's own stages. The
// constructor string's parser compiled the protocol once for itself, each
// of the eight components compiled its expression, the protocol was tried
// against the six special schemes twice, a matcher per try, and the
// protocol and hostname text were canonicalised by parsing URLs. (The
// constructor string's own parse is today's, a small share.)
struct FormerComponent {
  std::string pattern_string;
  std::unique_ptr<icu::RegexPattern> regexp;
  std::vector<std::string> names;
};

// The two encodings that parsed a URL for every piece of text: the scheme
// behind a dummy URL of its own, and the hostname into a dummy URL parsed
// afresh.
base::Result<std::string> former_canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  const auto url = base::parse_url(std::string(value) + "://dummy.invalid");
  if (!url) return base::err("invalid protocol");
  return url->scheme;
}

base::Result<std::string> former_canonicalize_hostname(std::string_view value) {
  if (value.empty()) return std::string();
  auto url = base::parse_url("https://dummy.invalid/");
  if (!url || !base::parse_url_with_override(value, *url, base::UrlState::Hostname)) {
    return base::err("invalid hostname");
  }
  return url->host.value_or("");
}

FormerComponent former_component(std::string_view input, const up::EncodingCallback& encode,
                                 const up::PatternOptions& options) {
  const std::vector<up::Part> parts = checked(up::parse_pattern_string(input, options, encode));
  up::GeneratedRegexp generated = up::generate_regexp(parts, options);
  return FormerComponent{up::generate_pattern_string(parts, options),
                         compile_icu(generated.regexp), std::move(generated.names)};
}

bool former_matches_special_scheme(const icu::RegexPattern& protocol) {
  for (const char* scheme : {"ftp", "file", "http", "https", "ws", "wss"}) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text(scheme);
    std::unique_ptr<icu::RegexMatcher> matcher(protocol.matcher(text, status));
    if (matcher->matches(status)) return true;
  }
  return false;
}

std::vector<FormerComponent> former_compile(std::string_view source) {
  base::UrlPatternInit init = checked(up::parse_constructor_string(source));
  former_matches_special_scheme(
      *former_component(*init.protocol, former_canonicalize_protocol, up::default_options())
           .regexp);
  // The same defaults as compile_remote_pattern.
  if (!init.search || init.search->empty()) init.search = std::string(1, '*');
  if (!init.hash || init.hash->empty()) init.hash = std::string(1, '*');
  if (!init.pathname || init.pathname->empty() || *init.pathname == "/")
    init.pathname = std::string(1, '*');
  init = checked(up::process_init(init, up::InitType::Pattern));
  for (auto field : up::kComponentFields) {
    if (!(init.*field)) init.*field = "*";
  }
  if (up::special_scheme_default_port(*init.protocol) == *init.port) init.port = "";

  const std::array<up::EncodingCallback, 8> encodings = {
      former_canonicalize_protocol,
      up::canonicalize_username,
      up::canonicalize_password,
      former_canonicalize_hostname,
      [](std::string_view value) { return up::canonicalize_port(value); },
      up::canonicalize_pathname,
      up::canonicalize_search,
      up::canonicalize_hash};
  std::vector<FormerComponent> components;
  for (size_t i = 0; i < up::kComponentFields.size(); ++i) {
    up::PatternOptions options = up::default_options();
    up::EncodingCallback encode = encodings[i];
    if (i == 3) options = up::hostname_options();
    if (i == 5) {
      if (former_matches_special_scheme(*components.front().regexp)) {
        options = up::pathname_options();
      } else {
        encode = up::canonicalize_opaque_pathname;
      }
    }
    components.push_back(former_component(*(init.*up::kComponentFields[i]), encode, options));
  }
  return components;
}

// The baseline has to do the same work as the matcher it stands for.
void check_former_compile(const std::string& source) {
  const base::UrlPattern pattern = checked(base::compile_remote_pattern(source));
  const std::array<std::string, 8> expected = {
      pattern.protocol(), pattern.username(), pattern.password(), pattern.hostname(),
      pattern.port(),     pattern.pathname(), pattern.search(),   pattern.hash()};
  const std::vector<FormerComponent> former = former_compile(source);
  for (size_t i = 0; i < expected.size(); ++i) {
    if (former[i].pattern_string != expected[i]) {
      base::fatal("bench: the baseline compiles \"" + source + "\" differently");
    }
  }
}

double time_baseline(const std::vector<std::string>& sources, size_t commands) {
  std::vector<std::vector<FormerComponent>> patterns;
  patterns.reserve(commands * sources.size());
  const auto started = Clock::now();
  for (size_t command = 0; command < commands; ++command) {
    for (const std::string& source : sources) patterns.push_back(former_compile(source));
  }
  return elapsed_ms(started);
}

double time_context_build() {
  const auto started = Clock::now();
  framework::AppContext context = manifest::build_app_context();
  const double ms = elapsed_ms(started);
  if (!context.admit) base::fatal("bench: the context has no admission function");
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;

  // The first context build of the process pays for ICU's first use of
  // whatever it needs (IDNA, regular expressions); the first expression
  // compiled after it shows what is left of that for regular expressions.
  const double first_context_ms = time_context_build();
  const auto first_regexp_started = Clock::now();
  compile_icu("(.*)");
  const double first_regexp_ms = elapsed_ms(first_regexp_started);

  const std::vector<std::string> sources = manifest::build_capability().remote_origins;
  for (const std::string& source : sources) check_former_compile(source);
  const size_t commands = manifest::build_permission_data().GRANT_TABLE.size();

  std::vector<double> context_ms, baseline_ms;
  for (int round = 0; round < rounds; ++round) {
    baseline_ms.push_back(time_baseline(sources, commands));
    context_ms.push_back(time_context_build());
  }

  const double context = median(context_ms), baseline = median(baseline_ms);
  std::printf("application context build, median of %d rounds\n", rounds);
  std::printf("  build_app_context()              %8.2f ms\n", context);
  std::printf("  baseline: %3zu patterns via ICU   %8.2f ms\n", commands * sources.size(),
              baseline);
  std::printf("  ratio                            %8.3f\n", context / baseline);
  std::printf("first use in the process\n");
  std::printf("  build_app_context()              %8.2f ms\n", first_context_ms);
  std::printf("  an ICU regexp after it           %8.3f ms\n", first_regexp_ms);
  return 0;
}
