/*
 * Asks the user for files through GTK 3 and blocks until there is an answer. Opening and saving
 * share one path: the request becomes a native chooser with its filters, the chooser runs, and its
 * answer is copied into a path before the chooser is released. The replace question is a message
 * dialog of its own. Each of them first makes sure GTK is running and, without a display, answers
 * as if the user had declined.
 */
#include "platform/file_dialogs_gtk.h"

#include <gtk/gtk.h>

#include "model/ui_lang.h"
#include "model/utf8.h"
#include "platform/gtk_init.h"

namespace corv {

namespace {

// GTK finishes closing its windows only when its events run.
void settle_gtk() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void add_filters(GtkFileChooser* chooser, const FileDialogRequest& request) {
    for (const FileFilter& f : request.filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, f.name.c_str());
        // A filter without extensions gets no pattern, and GTK then matches no file with it.
        for (const std::string& extension : f.extensions)
            gtk_file_filter_add_pattern(filter, any_case_pattern(extension).c_str());
        gtk_file_chooser_add_filter(chooser, filter);  // the chooser takes the filter
    }
}

std::optional<std::filesystem::path> run_chooser(GtkFileChooserAction action, const FileDialogRequest& request) {
    if (!ensure_gtk()) return std::nullopt;
    // The native chooser is a plain GObject and not a widget, so the reference held here is
    // dropped with g_object_unref below, not with gtk_widget_destroy.
    GtkFileChooserNative* native = gtk_file_chooser_native_new(
        request.title.empty() ? nullptr : request.title.c_str(), nullptr, action, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
    add_filters(chooser, request);
    if (request.start_folder) gtk_file_chooser_set_current_folder(chooser, request.start_folder->c_str());
    if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
        // The chooser itself asks before an existing name is accepted, so confirm_replace is left
        // for paths it has not asked about.
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        gtk_file_chooser_set_current_name(chooser, request.proposed_name.c_str());
    }
    std::optional<std::filesystem::path> chosen;
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(native)) == GTK_RESPONSE_ACCEPT) {
        // The name is null when the choice has no local path; that counts as a cancel.
        if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
            chosen = std::filesystem::path(name);
            g_free(name);
        }
    }
    g_object_unref(native);
    settle_gtk();
    return chosen;
}

class GtkFileDialogs final : public FileDialogs {
public:
    std::optional<std::filesystem::path> open_file(const FileDialogRequest& request) override {
        return run_chooser(GTK_FILE_CHOOSER_ACTION_OPEN, request);
    }
    std::optional<std::filesystem::path> save_file(const FileDialogRequest& request) override {
        return run_chooser(GTK_FILE_CHOOSER_ACTION_SAVE, request);
    }
    bool confirm_replace(const std::filesystem::path& path) override {
        if (!ensure_gtk()) return false;
        // File names are arbitrary bytes, while GTK's labels need valid UTF-8.
        const std::string name = lossy_utf8(path.filename().native());
        GtkWidget* dialog = gtk_message_dialog_new(
            nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s",
            (tr("Die Datei \u201e", "The file \u201e") + name +
             tr("\u201c gibt es schon. Ersetzen?", "\u201c already exists. Replace it?"))
                .c_str());
        gtk_dialog_add_buttons(GTK_DIALOG(dialog), tr("Abbrechen", "Cancel"), GTK_RESPONSE_CANCEL,
                               tr("Ersetzen", "Replace"), GTK_RESPONSE_ACCEPT, nullptr);
        // Enter alone keeps the existing file. Closing the window gives a response other than
        // ACCEPT, so it also means no.
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        const bool replace = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
        gtk_widget_destroy(dialog);
        settle_gtk();
        return replace;
    }
};

}  // namespace

std::string any_case_pattern(std::string_view extension) {
    std::string pattern = "*.";
    for (const char c : extension) {
        // Only ASCII letters get a bracket pair; digits and the bytes of multi-byte characters
        // pass through. "7Z" gives "*.7[zZ]".
        const bool lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z';
        if (!lower && !upper) {
            pattern += c;
            continue;
        }
        const char l = lower ? c : static_cast<char>(c - 'A' + 'a');
        pattern += '[';
        pattern += l;
        pattern += static_cast<char>(l - 'a' + 'A');
        pattern += ']';
    }
    return pattern;
}

std::unique_ptr<FileDialogs> make_gtk_file_dialogs() { return std::make_unique<GtkFileDialogs>(); }

}  // namespace corv
