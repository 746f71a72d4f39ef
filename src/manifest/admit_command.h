#pragma once

#include <string_view>
#include <vector>

#include "framework/app_context.h"
#include "manifest/grant_table.h"

namespace manifest {

// Decides one command call. Returns the command's grants that match, in
// table order; an empty list means refused. A grant matches when its page
// context agrees (a local grant only a local page, a remote grant only a
// remote page whose current URL parses and matches its pattern) and the
// window label matches one of its window globs or the web-view label one of
// its web-view globs. The name is looked up exactly, case and "_" included;
// an unknown name is refused.
std::vector<const CommandGrant*> admit_command(const GrantTable& table, std::string_view command,
                                               std::string_view window_label,
                                               std::string_view webview_label,
                                               const framework::CallingPage& page);

// Whether any command's grant matches the page and labels, by the rules of
// admit_command: the pages the permission set admits at all.
bool admits_page(const GrantTable& table, std::string_view window_label,
                 std::string_view webview_label, const framework::CallingPage& page);

}  // namespace manifest
