#include "manifest/configuration.h"

#include "base/fatal.h"
#include "manifest/semantic_version.h"

namespace manifest {

framework::Config build_config() {
  framework::Config config;
  config.product_name = "Tovri-merovane";
  config.version = "1.0.0";
  config.identifier = "io.tovri.desktop.merovane";
  // The setup step creates the main window itself.
  config.windows = {};
  config.global_page_api = true;
  // Without an application id every start is an application of its own, so a
  // second instance is never handed over to the first.
  config.gtk_application_id = false;
  config.content_security_policy = std::nullopt;
  config.web_content_folder = "../dist-stub";
  config.bundle_icons = {"32x32.png", "128x128.png", "128x128@2x.png", "icon.png", "icon.ico"};
  return config;
}

framework::PackageInfo build_package_info(const framework::Config& config) {
  auto version = parse_semantic_version(config.version);
  if (!version) {
    base::fatal("built-in version \"" + config.version + "\" does not parse: " + version.error());
  }
  return framework::PackageInfo{
      .name = config.product_name,
      .version = std::move(version).value(),
      .authors = "Tovri",
      .description = "Tovri desktop standalone \u2014 merovane",
      .code_name = "tovri_merovane",
  };
}

}  // namespace manifest
