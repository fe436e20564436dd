#pragma once
// The system's open-file and save-file dialogs, behind an interface: the
// desktop's own dialogs in the program, a scripted stand-in in tests.
// Every call blocks until the user has answered.

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corv {

struct FileFilter {
    std::string name;                     // shown to the user, e.g. "PNG"
    std::vector<std::string> extensions;  // without the dot, e.g. "png"
};

struct FileDialogRequest {
    std::vector<FileFilter> filters;
    std::string proposed_name;                        // save dialogs only
    std::optional<std::filesystem::path> start_folder;  // none: the dialog's own choice
    std::string title;  // what the dialog is for, in the UI language
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen file, or none when the user cancelled.
    virtual std::optional<std::filesystem::path> open_file(const FileDialogRequest& request) = 0;
    // The chosen name (the dialog has asked before naming an existing file),
    // or none when the user cancelled.
    virtual std::optional<std::filesystem::path> save_file(const FileDialogRequest& request) = 0;
    // Whether an existing file the dialog did not ask about may be replaced.
    virtual bool confirm_replace(const std::filesystem::path& path) = 0;
};

// Answers from a script and remembers what was asked: the stand-in for
// tests, and the dialogs' place until the desktop's are built in. With the
// script empty every dialog is cancelled and no file is replaced.
class ScriptedFileDialogs final : public FileDialogs {
public:
    std::optional<std::filesystem::path> open_file(const FileDialogRequest& request) override;
    std::optional<std::filesystem::path> save_file(const FileDialogRequest& request) override;
    bool confirm_replace(const std::filesystem::path& path) override;

    // The next dialog's answer; none is a cancel.
    void answer_open(std::optional<std::filesystem::path> path) { open_answers_.push_back(std::move(path)); }
    void answer_save(std::optional<std::filesystem::path> path) { save_answers_.push_back(std::move(path)); }
    void answer_replace(bool replace) { replace_answers_.push_back(replace); }

    const std::vector<FileDialogRequest>& open_requests() const { return open_requests_; }
    const std::vector<FileDialogRequest>& save_requests() const { return save_requests_; }
    const std::vector<std::filesystem::path>& replace_questions() const { return replace_questions_; }

private:
    std::deque<std::optional<std::filesystem::path>> open_answers_, save_answers_;
    std::deque<bool> replace_answers_;
    std::vector<FileDialogRequest> open_requests_, save_requests_;
    std::vector<std::filesystem::path> replace_questions_;
};

// The dialogs the program uses: the installed ones, else a ScriptedFileDialogs
// with an empty script.
FileDialogs& file_dialogs();

// Makes `dialogs` the ones used (null: back to the default) and returns the
// ones it replaces.
std::unique_ptr<FileDialogs> install_file_dialogs(std::unique_ptr<FileDialogs> dialogs);

}  // namespace corv
