#include "manifest/app_context.h"

#include <memory>

#include "manifest/admit_command.h"
#include "manifest/configuration.h"
#include "manifest/global_scripts.h"
#include "manifest/grant_table.h"
#include "manifest/web_content.h"
#include "manifest/window_icon.h"

namespace manifest {

framework::AppContext build_app_context() {
  framework::AppContext context;
  context.config = build_config();
  context.package = build_package_info(context.config);
  context.default_window_icon = default_window_icon();

  // The admission function owns the permission data; nothing changes it once
  // built, so copies of the function may run on any thread.
  auto permissions = std::make_shared<const PermissionData>(build_permission_data());
  context.admit = [permissions](std::string_view command, std::string_view window_label,
                                std::string_view webview_label,
                                const framework::CallingPage& page) {
    return !admit_command(permissions->GRANT_TABLE, command, window_label, webview_label, page)
                .empty();
  };
  context.admit_page = [permissions](std::string_view window_label,
                                     std::string_view webview_label,
                                     const framework::CallingPage& page) {
    return admits_page(permissions->GRANT_TABLE, window_label, webview_label, page);
  };

  context.assets = web_content();
  context.global_scripts = global_scripts();
  return context;
}

framework::AppContext build_context_thread() { return build_app_context(); }

}  // namespace manifest
