#include "shell/cli_modes.h"

#include <cstdio>
#include <string>

#include "signin/shared_store.h"
#include "signin/sign_out.h"
#include "signin/store_dir.h"

namespace shell {
namespace {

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

int run_cli_mode(CliMode mode) {
  return mode == CliMode::SigninState ? run_signin_state() : run_signout();
}

}  // namespace shell
