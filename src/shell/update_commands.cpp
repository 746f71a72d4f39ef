/*
 * Receives an installer from the page in base64 chunks, starts it, and then ends this application.
 * A download passes through begin, any number of chunks and install, with the UpdateSlot carrying
 * its path, announced total and received count between the calls. Access to that state goes
 * through the slot's lock. The command functions check the calling page and read arguments, then
 * leave the work to the functions above them.
 */
#include "shell/update_commands.h"

#include <chrono>
#include <span>
#include <thread>

#include "base/base64.h"
#include "framework/invoke.h"
#include "shell/child_process.h"
#include "shell/download_file.h"
#include "shell/env_reader.h"
#include "shell/own_page.h"

namespace shell {

namespace {

// The wait runs on its own thread, which gives the install command time to return its answer
// before the process ends.
constexpr auto kExitDelay = std::chrono::milliseconds(900);

}  // namespace

base::Result<std::filesystem::path> begin_update(UpdateSlot& slot, std::string_view filename,
                                                 std::optional<uint64_t> total,
                                                 const std::filesystem::path& directory) {
  base::Result<std::string> name = installer_file_name(filename);
  if (!name) return base::err(name.error());
  if (auto prepared = prepare_download_directory(directory); !prepared.ok()) {
    return base::err(prepared.error());
  }
  const std::filesystem::path file = directory / *name;
  if (auto created = create_empty_download(file); !created.ok()) return base::err(created.error());

  // The slot is locked only once the empty file exists, so a failure in an earlier step leaves the
  // slot's previous state in place.
  base::Result<UpdateSlot::Guard> guard = slot.lock();
  if (!guard) return base::err(guard.error());
  // Replaces whatever download the slot held. An absent total is stored as 0, and counting starts
  // again from 0.
  guard->state() = UpdateState{file, total.value_or(0), 0};
  return file;
}

base::Result<UpdateProgress> append_update_chunk(UpdateSlot& slot, std::string_view data) {
  // Decoding comes before the lock, so a malformed chunk changes neither the file nor the count.
  std::optional<std::vector<uint8_t>> bytes = base::decode_base64(data);
  if (!bytes) return base::err("bad base64");

  // The guard is held until the function returns, so two chunks cannot interleave their append and
  // their count.
  base::Result<UpdateSlot::Guard> guard = slot.lock();
  if (!guard) return base::err(guard.error());
  UpdateState& state = guard->state();
  if (!state.path) return base::err("no download in progress");
  // Checked again for every chunk, because the directory may have changed since the download
  // began.
  if (auto safe = check_download_directory(state.path->parent_path()); !safe.ok()) {
    return base::err(safe.error());
  }
  if (auto appended = append_to_download(*state.path, *bytes); !appended.ok()) {
    return base::err(appended.error());
  }
  // Counts decoded bytes, and only after the append succeeded: the chunk "QUJD" has four
  // characters but adds 3.
  state.received += bytes->size();
  const UpdateProgress progress{state.received, state.total,
                                progress_percent(state.received, state.total)};
  return progress;
}

base::Result<std::filesystem::path> launch_update(UpdateSlot& slot) {
  // The state is copied under the lock, which is released before the disk checks and the process
  // start, so these do not hold up other users of the slot.
  UpdateState download;
  {
    base::Result<UpdateSlot::Guard> guard = slot.lock();
    if (!guard) return base::err(guard.error());
    if (!guard->state().path) return base::err("no download in progress");
    download = guard->state();
  }
  const std::filesystem::path& file = *download.path;
  // The file is started as a program, so the directory that holds it must
  // still be one that nobody else can change.
  if (auto safe = check_download_directory(file.parent_path()); !safe.ok()) {
    return base::err(safe.error());
  }
  // Compares the size on disk with the received count and the announced total, so that a partial
  // download is not started.
  if (auto complete = check_download_complete(download_size(file), download.received,
                                              download.total);
      !complete.ok()) {
    return base::err(complete.error());
  }

  const InstallerLaunch launch = installer_launch(file);
  // This has to happen before the start below, which runs the launch program directly.
  if (launch.make_executable) make_executable(file);
  std::vector<std::string> argv = {launch.program};
  argv.insert(argv.end(), launch.args.begin(), launch.args.end());
  // The slot keeps its state whether or not the start succeeds, so after a failure install can be
  // called again without a new download; the checks above then run again.
  if (auto started = start_detached(argv, ChildOutput::Discard); !started.ok()) {
    return base::err("Failed to start installer: " + started.error());
  }
  return file;
}

base::Result<void> emit_update_progress(framework::Application& app,
                                        const UpdateProgress& progress) {
  return app.emit(kUpdateProgressEvent, progress_payload(progress));
}

void exit_after_update(framework::Application app) {
  std::this_thread::sleep_for(kExitDelay);
  // When the exit request is not accepted, the process is ended directly. std::_Exit skips atexit
  // handlers and static destructors, so the framework's cleanup has to be called by hand first.
  if (app.exit(0).ok()) return;
  app.cleanup_before_exit();
  std::_Exit(0);
}

base::Result<nlohmann::json> tovri_update_begin(const framework::Invoke& invoke,
                                                UpdateSlot& slot) {
  if (!is_own_page(invoke.window())) return base::err(kUpdateNotOwnPage);
  auto filename = invoke.arg<std::string>("filename");
  if (!filename) return base::err(filename.error());
  auto total = invoke.arg<std::optional<uint64_t>>("total");
  if (!total) return base::err(total.error());

  auto file = begin_update(slot, *filename, *total, download_directory(process_env));
  if (!file) return base::err(file.error());
  return nlohmann::json(path_text(*file));
}

base::Result<nlohmann::json> tovri_update_chunk(const framework::Invoke& invoke,
                                                UpdateSlot& slot) {
  if (!is_own_page(invoke.window())) return base::err(kUpdateNotOwnPage);
  auto data = invoke.arg<std::string>("data");
  if (!data) return base::err(data.error());

  auto progress = append_update_chunk(slot, *data);
  if (!progress) return base::err(progress.error());
  // The event is only a notification: the chunk is already stored and counted, so a failed emit
  // does not turn the answer into an error.
  framework::Application app = invoke.app();
  (void)emit_update_progress(app, *progress);
  return nlohmann::json(progress->received);
}

base::Result<nlohmann::json> tovri_update_install(const framework::Invoke& invoke,
                                                  UpdateSlot& slot) {
  if (!is_own_page(invoke.window())) return base::err(kUpdateNotOwnPage);
  auto file = launch_update(slot);
  if (!file) return base::err(file.error());
  // Reached only after the installer has started; a failed launch returns above and leaves the
  // application running.
  std::thread(exit_after_update, invoke.app()).detach();
  return nlohmann::json(path_text(*file));
}

}  // namespace shell
