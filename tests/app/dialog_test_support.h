#pragma once
// Scaffolding for the file-command, dialog and keyboard tests: scripted file
// dialogs for one scope, and the frame's key events as the window delivers them.

#include <GLFW/glfw3.h>

#include <memory>
#include <vector>

#include "platform/file_dialogs.h"
#include "platform/raw_input.h"

namespace corv::dialog_test {

// Installs scripted file dialogs for the scope and restores the ones before.
class FileDialogsScope {
public:
    FileDialogsScope() {
        auto scripted = std::make_unique<ScriptedFileDialogs>();
        scripted_ = scripted.get();
        previous_ = install_file_dialogs(std::move(scripted));
    }
    ~FileDialogsScope() { install_file_dialogs(std::move(previous_)); }
    FileDialogsScope(const FileDialogsScope&) = delete;
    FileDialogsScope& operator=(const FileDialogsScope&) = delete;

    ScriptedFileDialogs& script() { return *scripted_; }

private:
    ScriptedFileDialogs* scripted_ = nullptr;
    std::unique_ptr<FileDialogs> previous_;
};

inline RawEvent press(int key, int mods = 0) { return raw::Key{key, key, 0, GLFW_PRESS, mods}; }
inline RawEvent repeat(int key, int mods = 0) { return raw::Key{key, key, 0, GLFW_REPEAT, mods}; }
inline RawEvent release(int key, int mods = 0) { return raw::Key{key, key, 0, GLFW_RELEASE, mods}; }
inline RawEvent typed(char32_t c) { return raw::Text{static_cast<unsigned>(c)}; }

// A press and its release.
inline std::vector<RawEvent> tap(int key, int mods = 0) { return {press(key, mods), release(key, mods)}; }

}  // namespace corv::dialog_test
