/*
 * Lets a test send a built-in command and get its reply envelope back as JSON. The send functions
 * build Args from JSON or bytes and meet in send_args, which dispatches the command with an
 * admission function that accepts everything, then blocks until the reply sink is called or the
 * time is up. The core and window live as long as the fixture, so resources made by one command
 * can be used by the next within the same test.
 */
#pragma once

// Sends built-in commands through admission and routing with every command
// admitted, and waits for the reply, which may come from a worker thread.
// No window system is involved.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "framework/app_core.h"
#include "framework/command_channel.h"
#include "framework/invoke.h"

namespace framework {

enum class Caller { Remote, Local };

class CommandFixture : public ::testing::Test {
 protected:
  CommandFixture() : m_core(std::make_shared<AppCore>()) {
    // The queue must exist before the window is made, since the window is handed it on
    // construction.
    m_core->gui = GuiQueue::create();
    m_window = std::make_shared<WindowCore>("main", m_core->gui, m_core);
  }

  // The reply envelope, or "<none>" when none came within five seconds.
  nlohmann::json send(const std::string& command, nlohmann::json args = nlohmann::json::object(),
                      Caller caller = Caller::Remote) {
    return send_args(command, Args::from_json(command, std::move(args)), caller);
  }
  nlohmann::json send_bytes(const std::string& command, std::vector<uint8_t> body,
                            Caller caller = Caller::Remote) {
    return send_args(command, Args::from_bytes(command, std::move(body)), caller);
  }

  nlohmann::json send_args(const std::string& command, Args args, Caller caller) {
    // Shared between the waiting test and the sink. A reply that comes after the wait has given up
    // still finds a live slot, because the sink's lambda holds its own reference.
    struct Slot {
      std::mutex mutex;
      std::condition_variable done;
      std::optional<std::string> reply;
    };
    auto slot = std::make_shared<Slot>();
    auto sink = std::make_shared<ReplySink>([slot](std::string text) {
      std::lock_guard lock(slot->mutex);
      slot->reply = std::move(text);
      slot->done.notify_all();
    });
    // The page's local flag is what separates the two callers, for commands such as
    // image.from_path that answer local pages alone.
    CallingPage page = caller == Caller::Local
                           ? CallingPage{true, "tovri://localhost/index.html"}
                           : CallingPage{false, "https://web.tovri.ir/app"};
    Invoke invoke(command, std::move(args), Window(m_window), Application(m_core), sink, page);
    AdmitFn admit = [](std::string_view, std::string_view, std::string_view, const CallingPage&) {
      return true;
    };
    // The handler is empty, so a name outside the built-in groups has nobody to take it.
    dispatch_command(invoke, page, admit, CommandHandler{});
    std::unique_lock lock(slot->mutex);
    // The predicate is tested before sleeping, so a reply that came during dispatch_command on
    // this same thread is not missed, and spurious wakeups do not end the wait.
    slot->done.wait_for(lock, std::chrono::seconds(5), [&] { return slot->reply.has_value(); });
    return slot->reply ? nlohmann::json::parse(*slot->reply) : nlohmann::json("<none>");
  }

  // The value of a successful reply; a failed one fails the test.
  nlohmann::json ok(const std::string& command, nlohmann::json args = nlohmann::json::object(),
                    Caller caller = Caller::Remote) {
    nlohmann::json reply = send(command, std::move(args), caller);
    // EXPECT is used because ASSERT cannot return from a function with a value; after a failed
    // reply the test goes on with a null value.
    EXPECT_EQ(reply.value("ok", false), true) << command << ": " << reply.dump();
    return reply.value("value", nlohmann::json());
  }

  static nlohmann::json error(std::string text) { return {{"ok", false}, {"error", text}}; }
  static nlohmann::json value(nlohmann::json v) { return {{"ok", true}, {"value", v}}; }

  std::shared_ptr<AppCore> m_core;
  std::shared_ptr<WindowCore> m_window;
};

}  // namespace framework
