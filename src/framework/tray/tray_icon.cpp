/*
 * Turns clicks and scrolls on a tray item into page events, and keeps the item's picture in step
 * with the icon file made for it. The item's handlers go through emit, which adds the icon's id
 * and rid to the event's own details and drops the event once the application is gone.
 */
#include "framework/tray/tray_icon.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "framework/app_core.h"
#include "framework/application.h"
#include "framework/tray/tray_icon_picture.h"

namespace framework {

TrayIcon::TrayIcon(std::weak_ptr<AppCore> app, std::string id, std::string title)
    : m_app(std::move(app)),
      m_id(id),
      m_item(std::move(id), std::move(title), handlers()) {}

TrayIcon::~TrayIcon() { forget_file(); }

StatusNotifierItem::Handlers TrayIcon::handlers() {
  // The handlers keep a raw `this`, so the icon must stay at one address for as long as m_item can
  // call them.
  auto click = [this](const char* button) {
    return [this, button](int32_t x, int32_t y) {
      emit("tray-click", {{"button", button}, {"position", {{"x", x}, {"y", y}}}});
    };
  };
  StatusNotifierItem::Handlers handlers;
  handlers.activate = click("left");
  handlers.secondary_activate = click("middle");
  handlers.context_menu = click("right");
  handlers.scroll = [this](int32_t delta, const std::string& orientation) {
    emit("tray-scroll", {{"delta", delta}, {"orientation", orientation}});
  };
  return handlers;
}

void TrayIcon::emit(const char* event, nlohmann::ordered_json details) const {
  auto core = m_app.lock();
  if (!core) return;
  EventPayload payload{{"id", m_id}, {"rid", m_rid}};
  for (auto& [key, value] : details.items()) payload[key] = value;
  (void)Application(core).emit(event, payload);
}

base::Result<void> TrayIcon::set_picture(uint32_t width, uint32_t height,
                                         std::span<const uint8_t> rgba,
                                         std::shared_ptr<TrayIconDirectory> directory) {
  // Converting and writing, the steps that can fail, come before any member of the icon changes,
  // so an error leaves the shown picture and its file in place.
  auto image = tray_icon_image(width, height, rgba);
  if (!image) return base::err(image.error());
  TrayIconPicture picture{std::move(image->pixmap), {}, {}};
  std::string stem = "tray-" + std::to_string(getpid()) + "-" + std::to_string(m_rid);
  auto file = directory->write_png(stem, image->png);
  if (!file) return base::err(file.error());
  picture.name = *file;
  picture.theme_path = directory->path();
  m_item.set_icon(std::move(picture));
  // The old file goes only once hosts were told of the new one.
  forget_file();
  // The parameter has kept the directory alive through forget_file, which may have dropped the
  // icon's own reference to the same one.
  m_directory = std::move(directory);
  m_file = *file;
  return {};
}

void TrayIcon::clear_picture() {
  m_item.set_icon({});
  forget_file();
}

void TrayIcon::forget_file() {
  if (m_directory && !m_file.empty()) m_directory->remove(m_file);
  m_directory.reset();
  m_file.clear();
}

}  // namespace framework
