#pragma once

// Reading a resource id argument and looking it up as the kind a command
// wants, for the groups that work on resources.

#include <memory>
#include <string_view>

#include "base/result.h"
#include "framework/app_core.h"
#include "framework/invoke.h"
#include "framework/resources.h"

namespace framework {

// The resource whose id is the argument `key`: the argument reader's error,
// "resource id ID is not open" or "resource id ID is KIND, not KIND".
template <Resource T>
base::Result<std::shared_ptr<T>> resource_arg(const Invoke& invoke, std::string_view key) {
  auto id = invoke.arg<uint64_t>(key);
  if (!id) return base::err(id.error());
  if (*id > UINT32_MAX)
    return base::err(ResourceTable::not_open(*id));
  return invoke.app().core()->resources.get<T>(static_cast<ResourceId>(*id));
}

template <Resource T>
ResourceId add_resource(const Invoke& invoke, std::shared_ptr<T> resource) {
  return invoke.app().core()->resources.add(std::move(resource));
}

}  // namespace framework
