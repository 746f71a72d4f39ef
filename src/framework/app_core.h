/*
 * Gathers what the application's parts share. Access follows three regimes: the window map is
 * guarded by its mutex, the GTK pointer and menu belong to the GUI thread, and the loop and exit
 * fields are atomics.
 */
#pragma once

// The state behind Application handles. Internal to the framework.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "framework/app_context.h"
#include "framework/application.h"
#include "framework/events.h"
#include "framework/gui_queue.h"
#include "framework/resources.h"
#include "framework/runtime.h"
#include "framework/state.h"
#include "framework/window_core.h"

typedef struct _GtkApplication GtkApplication;

namespace framework {

class MenuItem;

struct AppCore : std::enable_shared_from_this<AppCore> {
  AppContext context;
  CommandHandler handler;
  SetupHook setup;
  std::shared_ptr<GuiQueue> gui;
  StateStore state;
  EventHub events;
  ResourceTable resources;
  WorkerPool runtime;
  WorkerPool blocking;

  // Mutable so that the const lookup can lock it.
  mutable std::mutex windows_mutex;
  std::map<std::string, std::shared_ptr<WindowCore>> windows;

  GtkApplication* gtk_app = nullptr;  // GUI thread
  std::shared_ptr<MenuItem> app_menu;  // GUI thread; see menu_bar.h
  std::atomic<bool> loop_running{false};
  std::atomic<bool> loop_ended{false};
  std::atomic<bool> exit_requested{false};
  std::atomic<int> exit_status{0};

  // Returns null for an unknown label. The shared_ptr is copied under the lock, so the window
  // outlives a concurrent removal from the map.
  std::shared_ptr<WindowCore> find_window(std::string_view label) const {
    std::lock_guard lock(windows_mutex);
    auto it = windows.find(std::string(label));
    return it == windows.end() ? nullptr : it->second;
  }
};

}  // namespace framework
