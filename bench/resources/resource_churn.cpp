// Creates 10,000 images and 10,000 menus (a menu with a submenu of a plain,
// a check and an icon item) through the built-in commands, then closes every
// one, and repeats. The baseline is the resident memory after the first
// round, which carries the allocator's and the libraries' first-use growth;
// each later round prints its resident memory and the ratio to that
// baseline. Flat memory keeps the ratio near 1.00.
//
//   bench_resource_churn [ROUNDS]     (default 10 rounds after the first)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "framework/app_core.h"
#include "framework/command_channel.h"
#include "framework/invoke.h"

namespace {

using framework::AppCore;
using nlohmann::json;

constexpr int kPerRound = 10000;

long resident_kib() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class Channel {
 public:
  Channel() : m_core(std::make_shared<AppCore>()) {
    m_core->gui = framework::GuiQueue::create();
    m_window = std::make_shared<framework::WindowCore>("main", m_core->gui, m_core);
  }
  // Built-in commands answered inline; the value of the reply.
  json call(const std::string& command, json args) {
    std::string reply;
    auto sink = std::make_shared<framework::ReplySink>([&](std::string text) { reply = std::move(text); });
    framework::Invoke invoke(command, framework::Args::from_json(command, std::move(args)),
                             framework::Window(m_window), framework::Application(m_core), sink);
    framework::AdmitFn admit = [](auto, auto, auto, const auto&) { return true; };
    framework::dispatch_command(invoke, {}, admit, {});
    json parsed = json::parse(reply);
    if (!parsed.value("ok", false)) base::fatal(command + ": " + parsed.dump());
    return parsed["value"];
  }

 private:
  std::shared_ptr<AppCore> m_core;
  std::shared_ptr<framework::WindowCore> m_window;
};

void round(Channel& channel, const std::vector<uint8_t>& pixels) {
  std::vector<json> open;
  open.reserve(kPerRound * 6);
  for (int i = 0; i < kPerRound; ++i) {
    json image = channel.call("image.new", {{"rgba", pixels}, {"width", 16}, {"height", 16}});
    json plain = channel.call("menu.new", {{"kind", "MenuItem"},
                                           {"options", {{"text", "Item"}, {"accelerator", "Ctrl+K"}}}});
    json check = channel.call("menu.new", {{"kind", "Check"}, {"options", {{"text", "Check"}}}});
    json icon = channel.call("menu.new", {{"kind", "Icon"}, {"options", {{"icon", image}}}});
    json sub = channel.call(
        "menu.new", {{"kind", "Submenu"},
                     {"options", {{"text", "Sub"}, {"items", {plain["rid"], check["rid"], icon["rid"]}}}}});
    json menu = channel.call("menu.new", {{"kind", "Menu"}, {"options", {{"items", {sub["rid"]}}}}});
    open.insert(open.end(), {image, plain["rid"], check["rid"], icon["rid"], sub["rid"], menu["rid"]});
  }
  for (const json& rid : open) channel.call("resources.close", {{"rid", rid}});
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
  if (rounds < 1) base::fatal("ROUNDS must be at least 1");
  Channel channel;
  std::vector<uint8_t> pixels(16 * 16 * 4, 7);
  long before = resident_kib();
  round(channel, pixels);
  long baseline = resident_kib();
  std::printf("start %ld KiB; after round 1 (baseline) %ld KiB\n", before, baseline);
  long last = baseline;
  for (int i = 2; i <= rounds + 1; ++i) {
    round(channel, pixels);
    last = resident_kib();
    std::printf("after round %d: %ld KiB, ratio %.3f\n", i, last,
                static_cast<double>(last) / static_cast<double>(baseline));
  }
  std::printf("resident memory after %d more rounds of %d images and %d menus: ratio %.3f\n",
              rounds, kPerRound, kPerRound, static_cast<double>(last) / static_cast<double>(baseline));
  return 0;
}
