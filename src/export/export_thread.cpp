#include "export/export_thread.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "export/export_fonts.h"

namespace corv {

namespace {

thread_local bool is_export_thread = false;

// More helpers than this gain little: the picture's memory bandwidth takes
// over. Filling glyph outlines keeps up to this many busy.
constexpr std::size_t MAX_RENDER_THREADS = 16;

void use_export_fonts_on_this_thread() {
    is_export_thread = true;
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (map && PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), EXPORT_FONT_DB());
    if (map) {
        pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map));
        g_object_unref(map);
    }
}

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
        use_export_fonts_on_this_thread();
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

// Helpers that take parts of one render at a time; only the export thread
// hands out work, so one batch runs at a time.
class RenderHelpers {
public:
    explicit RenderHelpers(std::size_t helpers) {
        for (std::size_t i = 0; i < helpers; ++i) std::thread([this] { run(); }).detach();
    }

    void run_parts(std::size_t count, const std::function<void(std::size_t)>& part) {
        {
            std::lock_guard lock(mutex_);
            part_ = &part;
            count_ = count;
            next_.store(0);
            left_ = count;
            ++batch_;
        }
        wake_.notify_all();
        finish(take_parts(part, count));
        std::unique_lock lock(mutex_);
        // No helper may still hold this batch when the next one is set up.
        finished_.wait(lock, [&] { return left_ == 0 && active_ == 0; });
        part_ = nullptr;
    }

private:
    std::size_t take_parts(const std::function<void(std::size_t)>& part, std::size_t count) {
        std::size_t done = 0;
        for (std::size_t i; (i = next_.fetch_add(1)) < count;) {
            part(i);
            ++done;
        }
        return done;
    }

    void finish(std::size_t done) {
        std::lock_guard lock(mutex_);
        left_ -= done;
        if (left_ == 0) finished_.notify_all();
    }

    void run() {
        use_export_fonts_on_this_thread();
        std::size_t seen = 0;
        for (;;) {
            const std::function<void(std::size_t)>* part = nullptr;
            std::size_t count = 0;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return batch_ != seen; });
                seen = batch_;
                if (!part_) continue;
                part = part_;
                count = count_;
                ++active_;
            }
            const std::size_t done = take_parts(*part, count);
            std::lock_guard lock(mutex_);
            left_ -= done;
            --active_;
            if (left_ == 0 && active_ == 0) finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    const std::function<void(std::size_t)>* part_ = nullptr;
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_{0};
    std::size_t left_ = 0;
    std::size_t active_ = 0;
    std::size_t batch_ = 0;
};

}  // namespace

void run_on_export_thread(const std::function<void()>& job) {
    // Lives until the process ends; the thread is never joined.
    static ExportThread* thread = new ExportThread();
    thread->submit(job);
}

bool on_export_thread() { return is_export_thread; }

std::size_t render_thread_count() {
    static const std::size_t count =
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, MAX_RENDER_THREADS);
    return count;
}

void run_render_parts(std::size_t count, const std::function<void(std::size_t)>& part) {
    if (render_thread_count() <= 1 || count <= 1) {
        for (std::size_t i = 0; i < count; ++i) part(i);
        return;
    }
    // Started on first use and kept, so that each builds its font map once.
    static RenderHelpers* helpers = new RenderHelpers(render_thread_count() - 1);
    helpers->run_parts(count, part);
}

}  // namespace corv
