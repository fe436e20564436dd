#include "export/export_thread.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "export/export_fonts.h"

namespace corv {

namespace {

thread_local bool is_export_thread = false;

struct Job {
    const std::function<void()>* body;
    bool done = false;
};

class ExportThread {
public:
    ExportThread() {
        std::thread([this] { run(); }).detach();
    }

    void submit(const std::function<void()>& body) {
        Job job{&body};
        std::unique_lock lock(mutex_);
        queue_.push_back(&job);
        wake_.notify_all();
        finished_.wait(lock, [&] { return job.done; });
    }

private:
    void run() {
        is_export_thread = true;
        PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        if (map && PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), EXPORT_FONT_DB());
        if (map) {
            pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map));
            g_object_unref(map);
        }
        for (;;) {
            Job* job = nullptr;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return !queue_.empty(); });
                job = queue_.front();
                queue_.pop_front();
            }
            try {
                (*job->body)();
            } catch (...) {
                // A job reports its own failures; this only keeps the thread alive.
            }
            std::lock_guard lock(mutex_);
            job->done = true;
            finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<Job*> queue_;
};

}  // namespace

void run_on_export_thread(const std::function<void()>& job) {
    // Lives until the process ends; the thread is never joined.
    static ExportThread* thread = new ExportThread();
    thread->submit(job);
}

bool on_export_thread() { return is_export_thread; }

}  // namespace corv
