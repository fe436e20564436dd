/*
 * One static pointer owns the clipboard in use: lookup fills it when empty, installing swaps it,
 * and pumping only looks at it. The in-memory clipboard moves its sequence number with each change
 * of content.
 */
#include "platform/clipboard.h"

#include <utility>

#include "platform/clipboard_gtk.h"

namespace corv {

std::optional<std::string> MemoryClipboard::read_text() { return content_.text; }

Result<void> MemoryClipboard::write(const ClipboardOffer& offer) {
    // Taking the error out disarms it, so just one write fails, leaving content and sequence
    // number as they were.
    if (fail_next_) return Error{*std::exchange(fail_next_, std::nullopt)};
    content_ = offer;
    ++sequence_;
    ++writes_;
    return {};
}

void MemoryClipboard::copy_from_other_program(std::string text) {
    // Drops an earlier image too; writes_ stays, as this is no write of ours.
    content_ = ClipboardOffer{std::move(text), std::nullopt};
    ++sequence_;
}

namespace {

std::unique_ptr<SystemClipboard>& installed() {
    static std::unique_ptr<SystemClipboard> clipboard;
    return clipboard;
}

}  // namespace

SystemClipboard& system_clipboard() {
    std::unique_ptr<SystemClipboard>& clipboard = installed();
    if (!clipboard) clipboard = make_gtk_clipboard();
    if (!clipboard) clipboard = std::make_unique<MemoryClipboard>();
    return *clipboard;
}

std::unique_ptr<SystemClipboard> install_system_clipboard(std::unique_ptr<SystemClipboard> clipboard) {
    return std::exchange(installed(), std::move(clipboard));
}

void pump_system_clipboard() {
    if (const std::unique_ptr<SystemClipboard>& clipboard = installed()) clipboard->pump();
}

}  // namespace corv
