#include "platform/clipboard_gtk.h"

#include <unistd.h>

#include <charconv>
#include <string>
#include <utility>

#include <gtk/gtk.h>

#include "model/ui_lang.h"
#include "platform/gtk_events.h"
#include "platform/gtk_init.h"

namespace corv {

namespace {

constexpr const char* PRIVATE_TARGET = "application/x-corvanelle-generation";
constexpr const char* PNG_TARGET = "image/png";

enum TargetInfo : guint { TEXT_INFO = 1, PNG_INFO = 2, PRIVATE_INFO = 3 };

std::string number_text(unsigned long long value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

class GtkSystemClipboard;

// The content of one write, owned by GTK until it calls clear.
struct Content {
    GtkSystemClipboard* owner;  // null once the clipboard object is gone
    std::uint32_t generation;
    std::string token;  // what the private target carries
    ClipboardOffer offer;
};

class GtkSystemClipboard final : public SystemClipboard {
public:
    GtkSystemClipboard() : clipboard_(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)) {}

    // Hands the content to the clipboard manager, when there is one. GTK
    // keeps serving it and calls clear later, when this object is gone.
    ~GtkSystemClipboard() override {
        if (owned_) gtk_clipboard_store(clipboard_);
        if (live_) live_->owner = nullptr;
    }

    std::optional<std::string> read_text() override {
        pump();
        gchar* text = gtk_clipboard_wait_for_text(clipboard_);
        if (!text) return std::nullopt;
        std::string result(text);
        g_free(text);
        return result;
    }

    Result<void> write(const ClipboardOffer& offer) override {
        pump();
        GtkTargetList* list = gtk_target_list_new(nullptr, 0);
        if (offer.text) gtk_target_list_add_text_targets(list, TEXT_INFO);
        if (offer.png) gtk_target_list_add(list, gdk_atom_intern_static_string(PNG_TARGET), 0, PNG_INFO);
        gint storable_count = 0;
        GtkTargetEntry* storable = gtk_target_table_new_from_list(list, &storable_count);
        gtk_target_list_add(list, gdk_atom_intern_static_string(PRIVATE_TARGET), 0, PRIVATE_INFO);
        gint count = 0;
        GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
        gtk_target_list_unref(list);

        const std::uint32_t generation = next_generation_ + 1;
        auto* content = new Content{this, generation, token(generation), offer};
        replacing_ = true;  // the clear of our previous content is no loss
        const bool ok = gtk_clipboard_set_with_data(clipboard_, targets, static_cast<guint>(count), &get_content,
                                                    &clear_content, content);
        replacing_ = false;
        gtk_target_table_free(targets, count);
        if (!ok) {
            delete content;  // GTK ignores the callbacks of a failed set
            gtk_target_table_free(storable, storable_count);
            return Error{tr("Die Zwischenablage konnte nicht beschrieben werden.",
                            "The clipboard could not be written.")};
        }
        gtk_clipboard_set_can_store(clipboard_, storable, storable_count);
        gtk_target_table_free(storable, storable_count);
        next_generation_ = generation;
        sequence_ = generation;
        owned_ = true;
        live_ = content;
        return {};
    }

    std::uint32_t sequence() override {
        pump();
        if (owned_ && !still_ours()) lost();
        return sequence_;
    }

    void pump() override { pump_gtk_events(); }

private:
    static void get_content(GtkClipboard*, GtkSelectionData* data, guint info, gpointer user_data) {
        const Content& content = *static_cast<const Content*>(user_data);
        switch (info) {
        case TEXT_INFO:
            if (content.offer.text)
                gtk_selection_data_set_text(data, content.offer.text->data(),
                                            static_cast<gint>(content.offer.text->size()));
            break;
        case PNG_INFO:
            if (content.offer.png)
                gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8, content.offer.png->data(),
                                       static_cast<gint>(content.offer.png->size()));
            break;
        case PRIVATE_INFO:
            gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                                   reinterpret_cast<const guchar*>(content.token.data()),
                                   static_cast<gint>(content.token.size()));
            break;
        default: break;
        }
    }

    // Called when our content is replaced by our next write or by another
    // program's copy.
    static void clear_content(GtkClipboard*, gpointer user_data) {
        auto* content = static_cast<Content*>(user_data);
        if (GtkSystemClipboard* self = content->owner) {
            if (self->live_ == content) self->live_ = nullptr;
            if (!self->replacing_ && self->owned_ && content->generation == self->next_generation_) self->lost();
        }
        delete content;
    }

    std::string token(std::uint32_t generation) const {
        return number_text(static_cast<unsigned long long>(::getpid())) + ":" + number_text(generation);
    }

    // Asks the selection itself: our own request is answered by us only while
    // we own it, and the generation tells our last write from an earlier one.
    bool still_ours() {
        GtkSelectionData* data =
            gtk_clipboard_wait_for_contents(clipboard_, gdk_atom_intern_static_string(PRIVATE_TARGET));
        if (!data) return false;
        gint length = 0;
        const guchar* bytes = gtk_selection_data_get_data_with_length(data, &length);
        const bool ours = bytes && length > 0 &&
                          std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)) ==
                              token(next_generation_);
        gtk_selection_data_free(data);
        return ours;
    }

    void lost() {
        owned_ = false;
        sequence_ = ++next_generation_;
    }

    GtkClipboard* clipboard_;
    std::uint32_t next_generation_ = 1;  // the last number handed out
    std::uint32_t sequence_ = 1;
    bool owned_ = false;
    bool replacing_ = false;
    Content* live_ = nullptr;  // the content GTK holds for us, until its clear
};

}  // namespace

std::unique_ptr<SystemClipboard> make_gtk_clipboard() {
    if (!ensure_gtk()) return nullptr;
    return std::make_unique<GtkSystemClipboard>();
}

}  // namespace corv
