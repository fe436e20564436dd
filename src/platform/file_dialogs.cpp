/*
 * Plays back queued answers and logs each request before answering it. One function-local static
 * owns the dialogs object that lookup and replacement share.
 */
#include "platform/file_dialogs.h"

#include <utility>

namespace corv {

namespace {

template <class T>
T take_front(std::deque<T>& queue, T otherwise) {
    // An empty queue is a normal case: the caller's fallback stands for a cancel or a refusal.
    if (queue.empty()) return otherwise;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

std::unique_ptr<FileDialogs>& installed() {
    static std::unique_ptr<FileDialogs> dialogs;
    return dialogs;
}

}  // namespace

std::optional<std::filesystem::path> ScriptedFileDialogs::open_file(const FileDialogRequest& request) {
    open_requests_.push_back(request);
    return take_front(open_answers_, std::optional<std::filesystem::path>());
}

std::optional<std::filesystem::path> ScriptedFileDialogs::save_file(const FileDialogRequest& request) {
    save_requests_.push_back(request);
    return take_front(save_answers_, std::optional<std::filesystem::path>());
}

bool ScriptedFileDialogs::confirm_replace(const std::filesystem::path& path) {
    replace_questions_.push_back(path);
    return take_front(replace_answers_, false);
}

// The default is created on first use. The reference dies once the object returned by
// install_file_dialogs is destroyed, so fetch it afresh instead of keeping it.
FileDialogs& file_dialogs() {
    std::unique_ptr<FileDialogs>& d = installed();
    if (!d) d = std::make_unique<ScriptedFileDialogs>();
    return *d;
}

std::unique_ptr<FileDialogs> install_file_dialogs(std::unique_ptr<FileDialogs> dialogs) {
    return std::exchange(installed(), std::move(dialogs));
}

}  // namespace corv
