#include "manifest/global_scripts.h"

#include "framework/page_api.h"

namespace manifest {

std::vector<std::string_view> global_scripts() { return {framework::global_page_api_script()}; }

}  // namespace manifest
