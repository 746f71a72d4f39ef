/*
 * Closes a resource of any kind by its rid and answers null, or rejects an id that is not open.
 */
#include "framework/app_core.h"
#include "framework/builtins/builtins.h"
#include "framework/invoke.h"

namespace framework {

bool resources_command(Invoke& invoke, std::string_view name) {
  if (name != "close") return false;
  auto rid = invoke.arg<uint64_t>("rid");
  if (!rid) return invoke.reject(rid.error()), true;
  // The range test runs first, so the cast cannot turn a large id into another one.
  if (*rid > UINT32_MAX || !invoke.app().core()->resources.close(static_cast<ResourceId>(*rid)))
    return invoke.reject(ResourceTable::not_open(*rid)), true;
  return invoke.resolve(nullptr), true;
}

}  // namespace framework
