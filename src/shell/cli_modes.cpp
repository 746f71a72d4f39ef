#include "shell/cli_modes.h"

#include <algorithm>
#include <cstdio>

#include "signin/shared_store.h"
#include "signin/sign_out.h"
#include "signin/store_dir.h"

namespace shell {
namespace {

bool has_arg(const std::vector<std::string>& args, const char* flag) {
  return std::find(args.begin(), args.end(), flag) != args.end();
}

int run_signin_state() {
  bool signed_in = [] {
    signin::SharedStore store = signin::make_shared_store(signin::signin_dir());
    auto record = signin::load_shared_record(store.vault);
    return record.ok() && record.value().has_value();
  }();
  std::printf("shared sign-in: %s\n", signed_in ? "signed in" : "signed out");
  std::fflush(stdout);
  return 0;
}

int run_signout() {
  auto result = [] {
    signin::SharedStore store = signin::make_shared_store(signin::signin_dir());
    return signin::sign_out_everywhere(store);
  }();
  if (!result.ok()) {
    std::fprintf(stderr, "shared sign-in: sign-out failed (%s)\n",
                 std::string(signin::signin_error_word(result.error())).c_str());
    return 2;
  }
  std::printf("shared sign-in: signed out (%s)\n", result.value() ? "record removed" : "no record");
  std::fflush(stdout);
  return 0;
}

}  // namespace

std::optional<CliMode> find_cli_mode(const std::vector<std::string>& args) {
  if (has_arg(args, "--tovri-signin-state")) return CliMode::SigninState;
  if (has_arg(args, "--tovri-signout")) return CliMode::Signout;
  return std::nullopt;
}

int run_cli_mode(CliMode mode) {
  return mode == CliMode::SigninState ? run_signin_state() : run_signout();
}

}  // namespace shell
