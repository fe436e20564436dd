/*
 * Extracts one named stream from a compound file held in memory, using libgsf. The input, the
 * container and the child stream are opened in that order, and each failure returns a message that
 * starts with the caller's prefix. Smart pointers release the library objects on every return
 * path.
 */
#include "import/workbook/compound_file.h"

#include <gsf/gsf.h>

#include <memory>
#include <mutex>

namespace corv {

namespace {

template <class T>
struct Unref {
    void operator()(T* object) const {
        if (object) g_object_unref(object);
    }
};

}  // namespace

Result<std::string> read_compound_stream(std::string_view bytes, std::string_view stream, const std::string& prefix) {
    static std::once_flag once;
    // The library setup and the log handlers are global to the process, so they run once, even
    // when several threads call in.
    std::call_once(once, [] {
        gsf_init();
        // A damaged file is reported by our own text; the library's complaints
        // about it would only clutter the terminal.
        const auto quiet = [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {};
        for (const char* domain : {"libgsf", "libgsf:msole"})
            g_log_set_handler(domain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING), quiet,
                              nullptr);
    });
    // FALSE leaves ownership of the bytes with the caller. They are not copied, so they must stay
    // valid until this function returns.
    std::unique_ptr<GsfInput, Unref<GsfInput>> input(
        gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.data()), static_cast<gsf_off_t>(bytes.size()), FALSE));
    if (!input) return Error{prefix + "the file cannot be read"};
    GError* error = nullptr;
    std::unique_ptr<GsfInfile, Unref<GsfInfile>> file(gsf_infile_msole_new(input.get(), &error));
    // The library's error is freed unused, since the null container below already decides the
    // failure.
    if (error) g_error_free(error);
    if (!file) return Error{prefix + "the file is not a compound document or it is damaged"};
    std::unique_ptr<GsfInput, Unref<GsfInput>> child(
        gsf_infile_child_by_name(file.get(), std::string(stream).c_str()));
    if (!child) return Error{prefix + "the file holds no " + std::string(stream) + " stream"};
    const gsf_off_t size = gsf_input_size(child.get());
    // The size comes from the file, so it is checked before memory is allocated for it. The limit
    // is 256 MiB.
    if (size < 0 || static_cast<std::uint64_t>(size) > MAX_STREAM_BYTES)
        return Error{prefix + "the " + std::string(stream) + " stream is too large"};
    std::string data(static_cast<std::size_t>(size), '\0');
    // An empty stream skips the read and returns an empty string, not an error.
    if (size > 0 &&
        !gsf_input_read(child.get(), static_cast<size_t>(size), reinterpret_cast<guint8*>(data.data())))
        return Error{prefix + "the " + std::string(stream) + " stream is damaged"};
    return data;
}

}  // namespace corv
