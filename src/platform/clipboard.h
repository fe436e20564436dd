#pragma once
// The system clipboard as the commands see it: text in, text and image out,
// and a sequence number that moves whenever anything is put on it (by this
// program or another), so that the program's private copy of elements can
// tell whether it is still the clipboard's content.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/result.h"

namespace corv {

// What one write puts on the clipboard; either part may be missing.
struct ClipboardOffer {
    std::optional<std::string> text;
    std::optional<std::vector<std::uint8_t>> png;  // image/png bytes
};

class SystemClipboard {
public:
    virtual ~SystemClipboard() = default;

    // The clipboard's text; none when it holds none or cannot be read.
    virtual std::optional<std::string> read_text() = 0;
    // Replaces the clipboard's content; a successful write moves the sequence number.
    virtual Result<void> write(const ClipboardOffer& offer) = 0;
    // Equal numbers mean nothing was put on the clipboard in between.
    virtual std::uint32_t sequence() = 0;
    // Serves other programs' requests; the frame calls it every time.
    virtual void pump() {}
};

// A clipboard inside the process: the stand-in for tests, which script what
// other programs do, and the fallback without a display.
class MemoryClipboard final : public SystemClipboard {
public:
    std::optional<std::string> read_text() override;
    Result<void> write(const ClipboardOffer& offer) override;
    std::uint32_t sequence() override { return sequence_; }

    // Another program puts text on the clipboard.
    void copy_from_other_program(std::string text);
    // The next write fails with this error text.
    void fail_next_write(std::string error) { fail_next_ = std::move(error); }

    const ClipboardOffer& content() const { return content_; }
    int writes() const { return writes_; }

private:
    ClipboardOffer content_;
    std::uint32_t sequence_ = 1;
    int writes_ = 0;
    std::optional<std::string> fail_next_;
};

// The clipboard the commands use: the one installed, else on first use the
// desktop's clipboard when a display is there, else a MemoryClipboard.
SystemClipboard& system_clipboard();

// Makes `clipboard` the one the commands use (null: choose again on next
// use) and returns the one it replaces.
std::unique_ptr<SystemClipboard> install_system_clipboard(std::unique_ptr<SystemClipboard> clipboard);

// Pumps the clipboard when one is in use; does nothing before the first use.
void pump_system_clipboard();

}  // namespace corv
