#pragma once

#include <array>
#include <string_view>

#include "manifest/command_permission.h"

namespace manifest {

// The key under which the catalogue holds the application's own manifest.
inline constexpr std::string_view kAppManifestKey = "__app__";

// The application's page commands, in the order its manifest declares them.
// The first three are granted but answered by no handler.
inline constexpr std::array<std::string_view, 20> kAppCommands = {
    "zolv_devtools",
    "zolv_private_window",
    "zolv_set_options",
    "tovri_app_ready",
    "tovri_gate_open",
    "tovri_gate_show",
    "tovri_open_app_window",
    "tovri_open_window",
    "tovri_signin_forget",
    "tovri_signin_forget_here",
    "tovri_signin_mint",
    "tovri_signin_share",
    "tovri_signin_state",
    "tovri_update_begin",
    "tovri_update_chunk",
    "tovri_update_install",
    "tovri_window_ctl",
    "tts_available",
    "tts_speak",
    "tts_stop",
};

// The application's permission records in declaration order: the 20 allow
// permissions, then the 20 deny permissions, each naming one command.
std::vector<CommandPermission> app_permissions();

// The application's own manifest: those 40 records by identifier, with no
// default set, no further sets and no global scope schema.
PermissionManifest build_app_manifest();

}  // namespace manifest
