#include "framework/gui_queue.h"

#include <glib.h>

namespace framework {

std::shared_ptr<GuiQueue> GuiQueue::create() {
  std::shared_ptr<GuiQueue> queue(new GuiQueue());
  queue->adopt_current_thread();
  return queue;
}

bool GuiQueue::post(Task task) {
  std::unique_lock lock(m_mutex);
  if (m_closed) {
    lock.unlock();
    task(Live::No);
    return false;
  }
  m_tasks.push_back(std::move(task));
  if (!m_scheduled) {
    m_scheduled = true;
    // The source keeps the queue alive until it has run.
    auto* keep = new std::shared_ptr<GuiQueue>(shared_from_this());
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<std::shared_ptr<GuiQueue>*>(data))->drain();
          return G_SOURCE_REMOVE;
        },
        keep, [](gpointer data) { delete static_cast<std::shared_ptr<GuiQueue>*>(data); });
  }
  return true;
}

void GuiQueue::drain() {
  std::deque<Task> tasks;
  Live live = Live::Yes;
  {
    std::lock_guard lock(m_mutex);
    tasks.swap(m_tasks);
    m_scheduled = false;
    if (m_closed) live = Live::No;
  }
  for (auto& task : tasks) task(live);
}

void GuiQueue::close() {
  std::deque<Task> tasks;
  {
    std::lock_guard lock(m_mutex);
    m_closed = true;
    tasks.swap(m_tasks);
  }
  for (auto& task : tasks) task(Live::No);
}

}  // namespace framework
