#include "shell/update_rules.h"

#include <algorithm>
#include <cmath>

#include "base/code_points.h"

namespace shell {

namespace {

bool is_kept_name_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

std::optional<InstallerKind> installer_kind(std::string_view name) {
  const std::string lower = ascii_lower(name);
  const std::string_view ending(lower);
  if (ending.ends_with(".exe")) return InstallerKind::Exe;
  if (ending.ends_with(".msi")) return InstallerKind::Msi;
  if (ending.ends_with(".appimage")) return InstallerKind::AppImage;
  if (ending.ends_with(".deb")) return InstallerKind::Deb;
  return std::nullopt;
}

base::Result<std::string> installer_file_name(std::string_view filename) {
  const std::size_t last_separator = filename.find_last_of("/\\");
  if (last_separator != std::string_view::npos) filename.remove_prefix(last_separator + 1);

  std::string name;
  std::copy_if(filename.begin(), filename.end(), std::back_inserter(name), is_kept_name_character);

  const std::size_t first = name.find_first_not_of('.');
  if (first == std::string::npos) {
    name.clear();
  } else {
    name = name.substr(first, name.find_last_not_of('.') - first + 1);
  }

  if (name.empty() || name.size() > kMaxInstallerNameBytes) return base::err("bad installer name");
  if (!installer_kind(name)) return base::err("unsupported installer kind");
  return name;
}

std::filesystem::path download_directory(const EnvReader& read_env) {
  const std::optional<std::string> tmpdir = read_env("TMPDIR");
  return std::filesystem::path(tmpdir.value_or("/tmp")) / "tovri-update";
}

std::string path_text(const std::filesystem::path& path) {
  return base::encode_utf8(base::decode_utf8(path.native()));
}

InstallerLaunch installer_launch(const std::filesystem::path& file) {
  switch (installer_kind(file.filename().string()).value_or(InstallerKind::Deb)) {
    case InstallerKind::Exe:
    case InstallerKind::Msi:
      return {file.string(), {"/S", "/UPDATE", "/R"}, false};
    case InstallerKind::AppImage:
      return {file.string(), {}, true};
    case InstallerKind::Deb:
      break;
  }
  return {"xdg-open", {file.string()}, false};
}

int32_t progress_percent(uint64_t received, uint64_t total) {
  if (total == 0) return -1;
  const double percent =
      std::round(static_cast<double>(received) / static_cast<double>(total) * 100.0);
  return static_cast<int32_t>(std::min(percent, 100.0));
}

nlohmann::ordered_json progress_payload(const UpdateProgress& progress) {
  nlohmann::ordered_json payload;
  payload["received"] = progress.received;
  payload["total"] = progress.total;
  payload["percent"] = progress.percent;
  return payload;
}

std::string progress_payload_text(const UpdateProgress& progress) {
  return progress_payload(progress).dump();
}

base::Result<void> check_download_complete(std::optional<uint64_t> file_size, uint64_t received,
                                           uint64_t total) {
  if (!file_size || *file_size == 0 || *file_size != received) {
    return base::err("incomplete download");
  }
  if (total != 0 && total != received) return base::err("size mismatch");
  return {};
}

UpdateSlot::Guard::Guard(UpdateSlot& slot, std::unique_lock<std::mutex> lock)
    : m_slot(&slot),
      m_state(&slot.m_state),
      m_lock(std::move(lock)),
      m_exceptions_at_entry(std::uncaught_exceptions()) {}

UpdateSlot::Guard::~Guard() {
  if (!m_lock.owns_lock()) return;
  // Unwinding past a held lock means the holder stopped half-way.
  if (std::uncaught_exceptions() > m_exceptions_at_entry) m_slot->m_poisoned = true;
}

void UpdateSlot::Guard::unlock() {
  if (m_lock.owns_lock()) m_lock.unlock();
}

base::Result<UpdateSlot::Guard> UpdateSlot::lock() {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_poisoned) return base::err(kStatePoisoned);
  return Guard(*this, std::move(lock));
}

}  // namespace shell
