// An import that runs out of memory ends in a message, never in the end of
// the program: this test program makes every large allocation fail while a
// test arms it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>

#include "app/app_state.h"
#include "import/table_file.h"
#include "import/table_import.h"
#include "model/ui_lang.h"

namespace {

// Allocations of at least this many bytes fail; none while it is 0.
std::atomic<std::size_t> failing_from{0};

void* allocate(std::size_t size) {
    const std::size_t limit = failing_from.load(std::memory_order_relaxed);
    if (limit != 0 && size >= limit) return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

// Every form of new and delete, so that the sanitizers' own allocator is never
// paired with this one. Not inlined, so that the compiler does not pair
// malloc with delete either.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return ::operator new(size); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace corv {
namespace {

constexpr std::size_t LARGE = 1u << 20;

struct FailingLargeAllocations {
    FailingLargeAllocations() { failing_from = LARGE; }
    ~FailingLargeAllocations() { failing_from = 0; }
};

class TableMemory : public ::testing::Test {
protected:
    void SetUp() override {
        saved_lang = UI_LANG;
        UI_LANG = 1;
        // An open document and an import dialog that must both stay as they are.
        app.doc.nodes.push_back(Node{});
        app.doc.nodes.back().id = 7;
        app.doc.nodes.back().text = "kept";
        start_table_import(app, ClipboardTable{"open\ndialog"});
        ASSERT_TRUE(app.import_dialog);
        dialog_rows = app.import_dialog->table.rows;
    }
    void TearDown() override { UI_LANG = saved_lang; }
    void expect_untouched() {
        ASSERT_EQ(app.doc.nodes.size(), 1u);
        EXPECT_EQ(app.doc.nodes[0].text, "kept");
        ASSERT_TRUE(app.import_dialog);
        EXPECT_EQ(app.import_dialog->table.rows, dialog_rows);
        EXPECT_FALSE(app.modified);
    }
    std::uint8_t saved_lang = 0;
    AppState app;
    TableRows dialog_rows;
};

TEST_F(TableMemory, ClipboardTableTooLargeForMemory) {
    // One field larger than what may be allocated: its copy fails.
    const TableSource text = ClipboardTable{std::string(2 * LARGE, 'x')};
    for (const auto& [lang, error] :
         {std::pair<std::uint8_t, const char*>{1, "The table could not be read:\nThe table is too large."},
          std::pair<std::uint8_t, const char*>{0, "Die Tabelle konnte nicht gelesen werden:\nDie Tabelle ist zu groß."}}) {
        UI_LANG = lang;
        {
            const FailingLargeAllocations failing;
            start_table_import(app, text);
        }
        EXPECT_EQ(app.error, error);
        expect_untouched();
    }
}

TEST_F(TableMemory, TableFileTooLargeForMemory) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("corv_memory_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".csv");
    {
        std::ofstream out(path, std::ios::binary);
        for (std::size_t i = 0; i < 2 * LARGE / 8; ++i) out << "a;b;c;d\n";
    }
    Result<ImportTable> read = Error{""};
    {
        const FailingLargeAllocations failing;
        start_table_import(app, TableFile{path});
        // The import dialog reads other sheets through the same guard.
        read = read_table_file(path, 0);
    }
    EXPECT_EQ(app.error, "The table could not be read:\nThe table is too large.");
    expect_untouched();
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), "The table is too large.");
    // With memory to spare the same file reads.
    start_table_import(app, TableFile{path});
    std::filesystem::remove(path);
    ASSERT_TRUE(app.import_dialog);
    EXPECT_EQ(app.import_dialog->table.rows.size(), 2 * LARGE / 8);
}

}  // namespace
}  // namespace corv
