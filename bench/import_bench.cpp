// Table import speed: large workbooks of each kind and a large csv read,
// guessed and previewed, the preview rebuilt after a mapping change, and
// the import dialog's frames over a table of 100,000 rows (the first one
// after the file was chosen, then frames with the pointer moving).
// The workbooks are put together here in memory with the same columns:
// shared-string names, parents and types, numbers, dates and notes.
#include <benchmark/benchmark.h>
#include <imgui_internal.h>
#include <zip.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "bench/headless_pictures.h"
#include "bench/headless_window.h"
#include "app/ui/dialogs/import_dialog.h"
#include "import/diagram_from_rows.h"
#include "import/mapping_guess.h"
#include "import/table_import.h"
#include "import/text_table.h"
#include "import/workbook/spreadsheet_reader.h"

namespace corv {
namespace {

// Sets the data rows of the three workbooks and of the files from table_file. It also fixes where
// the notes start in the shared-string table, so a change here shifts note_index along with it.
constexpr int ROWS = 100'000;

// Builds a zip archive wholly in memory with libzip: the archive is written into a growable buffer
// source, which is then read back as one string.
std::string zip_of(const std::vector<std::pair<std::string, std::string>>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    // Closing the archive gives up its reference to the buffer. This extra one keeps the buffer
    // alive for reading back and is released by zip_source_free at the end.
    zip_source_keep(buffer);
    // The last argument 0 of zip_source_buffer means that libzip borrows the bytes. They are read
    // when the archive is closed, so the strings in parts have to outlive zip_close.
    for (const auto& [name, data] : parts)
        zip_file_add(archive, name.c_str(), zip_source_buffer(archive, data.data(), data.size(), 0), 0);
    zip_close(archive);
    zip_source_open(buffer);
    // Going to the end and asking for the position gives the archive's size. The second seek is
    // needed so that the read starts at the first byte.
    zip_source_seek(buffer, 0, SEEK_END);
    std::string out(static_cast<std::size_t>(zip_source_tell(buffer)), '\0');
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    return out;
}

// The order counts: the books refer to entry k by the shared-string index 6 + k, while the text
// formats use TYPES[k] directly.
const char* TYPES[] = {"Start", "Prozess", "Entscheidung", "Dokument", "Ende"};

// The strings of one row: name, parent, type, note; indexes into one table.
std::vector<std::string> shared_strings() {
    // The order fixes the indexes that the cells use: 0 to 5 are the headings, 6 to 10 the types,
    // then ROWS names, then ROWS notes. With 100,000 rows that makes 200,011 strings, the last at
    // index 200,010.
    std::vector<std::string> s = {"Name", "Parent", "Type", "Amount", "Date", "Note"};
    for (const char* t : TYPES) s.emplace_back(t);
    for (int i = 0; i < ROWS; ++i) s.push_back("Step " + std::to_string(i));
    for (int i = 0; i < ROWS; ++i) s.push_back("Note about step " + std::to_string(i));
    return s;
}
// 11 is the six headings plus the five types, so row 0 finds "Step 0" at index 11.
int name_index(int i) { return 11 + i; }
// The notes follow the names: row 0 finds its note at index 100,011.
int note_index(int i) { return 11 + ROWS + i; }

// Writes the sheet and the string table as XML text and packs them with the parts that lead to
// them. The size handed back through sheet_bytes is that of these two parts before compression,
// without the small ones.
std::string xlsx_book(std::size_t* sheet_bytes) {
    const std::vector<std::string> strings = shared_strings();
    std::string sst = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (const std::string& s : strings) sst += "<si><t>" + s + "</t></si>";
    sst += "</sst>";
    std::string sheet = "<worksheet><sheetData><row r=\"1\">";
    const char* cols = "ABCDEF";
    // The headings are the first six shared strings, so the column number c is also the string
    // index.
    for (int c = 0; c < 6; ++c) sheet += std::string("<c r=\"") + cols[c] + "1\" t=\"s\"><v>" + std::to_string(c) + "</v></c>";
    sheet += "</row>";
    for (int i = 0; i < ROWS; ++i) {
        // Sheet rows count from 1 and row 1 holds the headings, so data row 0 becomes sheet row 2.
        const std::string r = std::to_string(i + 2);
        sheet += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"s\"><v>" + std::to_string(name_index(i)) + "</v></c>";
        // Halving the row number gives a binary tree: row 7 names "Step 3" as its parent. Row 0
        // names itself.
        sheet += "<c r=\"B" + r + "\" t=\"s\"><v>" + std::to_string(name_index(i / 2)) + "</v></c>";
        // Row 7 gets index 6 + 2 = 8, which is "Entscheidung".
        sheet += "<c r=\"C" + r + "\" t=\"s\"><v>" + std::to_string(6 + i % 5) + "</v></c>";
        sheet += "<c r=\"D" + r + "\"><v>" + std::to_string(i * 1.5) + "</v></c>";
        // A date is stored as a plain day number. What marks it as a date is s="1", which picks
        // the second xf of styles.xml with the built-in date format 14, so the order of the xf
        // entries matters.
        sheet += "<c r=\"E" + r + "\" s=\"1\"><v>" + std::to_string(45000 + i % 3000) + "</v></c>";
        sheet += "<c r=\"F" + r + "\" t=\"s\"><v>" + std::to_string(note_index(i)) + "</v></c></row>";
    }
    sheet += "</sheetData></worksheet>";
    *sheet_bytes = sheet.size() + sst.size();
    // The sheet is found through its relationship: the workbook names rId1, and the rels part maps
    // that to the sheet's path. Ids and targets must agree with the part names given here.
    return zip_of({
        {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>"
         "<Relationship Id=\"rId3\" Type=\"x/styles\" Target=\"styles.xml\"/></Relationships>"},
        {"xl/styles.xml", "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>"},
        {"xl/sharedStrings.xml", sst},
        {"xl/worksheets/sheet1.xml", sheet},
    });
}

// Writes seven bits per byte, lowest first, with the top bit set while more follow: 156 becomes 9C
// 01. Testing at the end of the loop makes zero come out as one byte, which the row records of
// type 0 need.
void varint(std::string& out, std::uint32_t v) {
    do {
        unsigned char b = v & 0x7F;
        v >>= 7;
        if (v) b |= 0x80;
        out += static_cast<char>(b);
    } while (v);
}
// Copies the number as it lies in memory, which gives the low byte first that the format wants on
// a little-endian machine.
void u32(std::string& out, std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
// Writes the character count and then two bytes per character, so "Data" takes 4 + 8 bytes. Adding
// a zero byte yields UTF-16 for ASCII text alone, which the strings passed here are.
void wide(std::string& out, std::string_view s) {
    u32(out, static_cast<std::uint32_t>(s.size()));
    for (const char c : s) {
        out += c;
        out += '\0';
    }
}
// The byte length stands before the body, so a body has to be complete before it is passed in.
void record(std::string& out, std::uint32_t type, const std::string& body) {
    varint(out, type);
    varint(out, static_cast<std::uint32_t>(body.size()));
    out += body;
}

// Holds the same rows as xlsx_book, but as binary records, so the timings of the two formats
// compare like with like.
std::string xlsb_book(std::size_t* sheet_bytes) {
    const std::vector<std::string> strings = shared_strings();
    std::string sst;
    for (const std::string& s : strings) {
        // An item starts with one zero byte before its text, so "Name" makes a body of 1 + 4 + 8 =
        // 13 bytes.
        std::string body(1, '\0');
        wide(body, s);
        record(sst, 19, body);
    }
    std::string wb;
    {
        // Two numbers come first, then the relationship id and the sheet name. The id must match
        // the one in the rels part below.
        std::string body;
        u32(body, 0);
        u32(body, 1);
        wide(body, "rId1");
        wide(body, "Data");
        record(wb, 156, body);
    }
    std::string styles;
    record(styles, 617, "");
    // The position in this list is the style number that the cells carry: 0 is the general format
    // and 1 the date format 14.
    for (const std::uint16_t fmt : {std::uint16_t{0}, std::uint16_t{14}}) {
        std::string body(16, '\0');
        // The format id occupies bytes 2 and 3 of the 16-byte body; the rest stays zero.
        std::memcpy(body.data() + 2, &fmt, 2);
        record(styles, 47, body);
    }
    record(styles, 618, "");
    std::string sheet;
    // A cell record names its column but no row. It belongs to the row header written last, so
    // row_hdr has to come before the cells of its row.
    const auto cell_isst = [&](std::uint32_t col, std::uint32_t index) {
        std::string body;
        u32(body, col);
        u32(body, 0);
        u32(body, index);
        record(sheet, 7, body);
    };
    // The number is stored as the eight raw bytes of the double, not as text as in the xlsx book,
    // so the body is 4 + 4 + 8 = 16 bytes.
    const auto cell_real = [&](std::uint32_t col, std::uint32_t style, double v) {
        std::string body;
        u32(body, col);
        u32(body, style);
        body.append(reinterpret_cast<const char*>(&v), 8);
        record(sheet, 5, body);
    };
    // The row number is followed by 13 zero bytes, 17 in all. Rows count from 0 here, unlike in
    // the xlsx book: the headings are row 0 and data row 0 is row 1.
    const auto row_hdr = [&](std::uint32_t r) {
        std::string body;
        u32(body, r);
        body.append(13, '\0');
        record(sheet, 0, body);
    };
    row_hdr(0);
    for (std::uint32_t c = 0; c < 6; ++c) cell_isst(c, c);
    for (int i = 0; i < ROWS; ++i) {
        row_hdr(static_cast<std::uint32_t>(i + 1));
        cell_isst(0, name_index(i));
        cell_isst(1, name_index(i / 2));
        cell_isst(2, 6 + i % 5);
        cell_real(3, 0, i * 1.5);
        cell_real(4, 1, 45000 + i % 3000);
        cell_isst(5, note_index(i));
    }
    *sheet_bytes = sheet.size() + sst.size();
    return zip_of({
        {"xl/workbook.bin", wb},
        {"xl/_rels/workbook.bin.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.bin\"/>"
         "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.bin\"/>"
         "<Relationship Id=\"rId3\" Type=\"x/styles\" Target=\"styles.bin\"/></Relationships>"},
        {"xl/styles.bin", styles},
        {"xl/sharedStrings.bin", sst},
        {"xl/worksheets/sheet1.bin", sheet},
    });
}

// Texts stand in the cells themselves, with no shared table, so the whole content is one part and
// its size alone is reported through sheet_bytes.
std::string ods_book(std::size_t* sheet_bytes) {
    const auto text_cell = [](const std::string& s) {
        return "<table:table-cell office:value-type=\"string\"><text:p>" + s + "</text:p></table:table-cell>";
    };
    std::string content = "<office:document-content><office:body><office:spreadsheet><table:table table:name=\"Data\">";
    content += "<table:table-row>";
    for (const char* h : {"Name", "Parent", "Type", "Amount", "Date", "Note"}) content += text_cell(h);
    content += "</table:table-row>";
    for (int i = 0; i < ROWS; ++i) {
        // Number and date cells carry their value in an attribute and show just "x" as text, so a
        // reader that took the text would get "x" instead of the value.
        content += "<table:table-row>" + text_cell("Step " + std::to_string(i)) + text_cell("Step " + std::to_string(i / 2)) +
                   text_cell(TYPES[i % 5]) + "<table:table-cell office:value-type=\"float\" office:value=\"" +
                   std::to_string(i * 1.5) + "\"><text:p>x</text:p></table:table-cell>" +
                   "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-01-01\"><text:p>x</text:p>"
                   "</table:table-cell>" +
                   text_cell("Note about step " + std::to_string(i)) + "</table:table-row>";
    }
    content += "</table:table></office:spreadsheet></office:body></office:document-content>";
    *sheet_bytes = content.size();
    // The mimetype entry comes first because OpenDocument packages expect it there; zip_of adds
    // the parts in the order given.
    return zip_of({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}});
}

// The peak is a high-water mark of the whole process and does not fall when memory is freed. Linux
// reports it in kilobytes.
long peak_rss_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void read_guess_preview(benchmark::State& state, std::string (*make)(std::size_t*), WorkbookKind kind) {
    std::size_t sheet_bytes = 0;
    const std::string book = make(&sheet_bytes);
    // Taken after the book was built, so that making the book is not counted. Growth shows just
    // where the loop goes beyond what the process had already reached, which depends on the
    // benchmarks run before.
    const long rss_before = peak_rss_kb();
    std::size_t nodes = 0;
    for (auto _ : state) {
        // Table and preview live inside the loop body, so freeing them is part of the measured
        // time.
        Result<ImportTable> table = read_workbook(book, kind, 0);
        if (!table) {
            // After SkipWithError the function has to leave the loop itself. The return also keeps
            // the counters from being set for a failed read.
            state.SkipWithError(table.error().c_str());
            return;
        }
        const ImportMapping mapping = guess_import_mapping(table->rows);
        Doc preview = build_diagram_from_rows(table->rows, mapping, "Data");
        nodes = preview.nodes.size();
        benchmark::DoNotOptimize(preview);
    }
    state.counters["preview_nodes"] = static_cast<double>(nodes);
    state.counters["uncompressed_MB"] = static_cast<double>(sheet_bytes) / (1 << 20);
    state.counters["peak_rss_growth_MB"] = static_cast<double>(peak_rss_kb() - rss_before) / 1024;
}

void BM_XlsxReadGuessPreview(benchmark::State& s) { read_guess_preview(s, xlsx_book, WorkbookKind::Xlsx); }
void BM_XlsbReadGuessPreview(benchmark::State& s) { read_guess_preview(s, xlsb_book, WorkbookKind::Xlsb); }
void BM_OdsReadGuessPreview(benchmark::State& s) { read_guess_preview(s, ods_book, WorkbookKind::Ods); }
// The fixed count keeps the library from repeating these long runs until it has a stable time.
BENCHMARK(BM_XlsxReadGuessPreview)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XlsbReadGuessPreview)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OdsReadGuessPreview)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading alone, without the 100,000-node preview diagram.
void read_only(benchmark::State& state, std::string (*make)(std::size_t*), WorkbookKind kind) {
    std::size_t sheet_bytes = 0;
    const std::string book = make(&sheet_bytes);
    for (auto _ : state) {
        Result<ImportTable> table = read_workbook(book, kind, 0);
        benchmark::DoNotOptimize(table);
    }
}
void BM_XlsxRead(benchmark::State& s) { read_only(s, xlsx_book, WorkbookKind::Xlsx); }
void BM_XlsbRead(benchmark::State& s) { read_only(s, xlsb_book, WorkbookKind::Xlsb); }
void BM_OdsRead(benchmark::State& s) { read_only(s, ods_book, WorkbookKind::Ods); }
BENCHMARK(BM_XlsxRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XlsbRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OdsRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Csv50MbParse(benchmark::State& state) {
    // The size decides the number of rows: the loop stops after the line that reaches 50 MiB.
    // Fields are split by semicolons, and the quoted note holds a comma that belongs to the text.
    std::string csv = "Name;Parent;Type;Amount;Date;Note\n";
    for (int i = 0; csv.size() < (50u << 20); ++i)
        csv += "Step " + std::to_string(i) + ";Step " + std::to_string(i / 2) + ";" + TYPES[i % 5] + ";" +
               std::to_string(i * 1.5) + ";2024-01-01;\"Note, about " + std::to_string(i) + "\"\n";
    for (auto _ : state) {
        Result<ImportTable> table = parse_text_table(csv);
        benchmark::DoNotOptimize(table);
    }
    // Lets the library report the throughput in bytes per second besides the time.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * csv.size()));
}
BENCHMARK(BM_Csv50MbParse)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the dialog does in a frame whose mapping changed: the preview of 10,000 rows.
void BM_DialogPreviewRebuild10k(benchmark::State& state) {
    TableRows rows = {{"Name", "Parent", "Type", "Amount", "Date", "Note"}};
    for (int i = 0; i < 10'000; ++i)
        rows.push_back({"Step " + std::to_string(i), "Step " + std::to_string(i / 2), TYPES[i % 5],
                        std::to_string(i), "01.01.2024", "Note " + std::to_string(i)});
    // The columns are guessed once, outside the timed loop. Then the kind is replaced by the
    // benchmark's argument, so the four kinds build from the same column choice.
    ImportMapping mapping = guess_import_mapping(rows);
    mapping.kind = static_cast<DiagramKind>(state.range(0));
    for (auto _ : state) {
        Doc preview = build_diagram_from_rows(rows, mapping, "Data");
        benchmark::DoNotOptimize(preview);
    }
}
BENCHMARK(BM_DialogPreviewRebuild10k)
    ->Arg(static_cast<int>(DiagramKind::Flow))
    ->Arg(static_cast<int>(DiagramKind::Org))
    ->Arg(static_cast<int>(DiagramKind::Timeline))
    ->Arg(static_cast<int>(DiagramKind::Mind))
    ->Unit(benchmark::kMillisecond);

// A semicolon-separated file of ROWS steps whose columns suit the kind: a
// type and a next step (flowchart), a parent (org chart), a date (timeline).
// The files are removed when the program ends.
const std::filesystem::path& table_file(DiagramKind kind) {
    // Being static, the paths last until the program ends: a file is written on the first request
    // for its slot and reused by later benchmarks and repeated runs.
    static struct Files {
        std::optional<std::filesystem::path> paths[3];
        ~Files() {
            // The overload with an error code does not throw when a file cannot be removed; an
            // exception leaving a destructor would end the program.
            std::error_code ignored;
            for (const auto& p : paths)
                if (p) std::filesystem::remove(*p, ignored);
        }
    } written;
    auto& files = written.paths;
    // Kinds other than Org and Timeline share slot 0, the flowchart table. The slot also picks the
    // heading line and the row format below.
    const int slot = kind == DiagramKind::Org ? 1 : kind == DiagramKind::Timeline ? 2 : 0;
    if (files[slot]) return *files[slot];
    // The process id keeps two runs at the same time from writing to the same file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("corv_import_bench_" + std::to_string(getpid()) + "_" + std::to_string(slot) + ".csv");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const char* heads[] = {"Schritt;Typ;Nächster\n", "Name;Funktion;Vorgesetzter\n", "Datum;Titel;Beschreibung\n"};
    out << heads[slot];
    // In the org table, (i - 1) / 3 gives each parent up to three children: steps 1 to 3 hang
    // below Step 0, which alone has no parent. In the timeline table days stop at 28 so that they
    // exist in any month, and 28 × 12 = 336 rows fill a year: row 400 becomes 9.3.2001.
    for (int i = 0; i < ROWS; ++i) {
        const std::string name = "Step " + std::to_string(i);
        // The remainder makes the last step lead back to Step 0, so the flowchart is one closed
        // ring.
        if (slot == 0) out << name << ';' << TYPES[i % 5] << ";Step " << (i + 1) % ROWS << '\n';
        else if (slot == 1) out << name << ";Role;" << (i == 0 ? std::string() : "Step " + std::to_string((i - 1) / 3)) << '\n';
        else out << 1 + i % 28 << '.' << 1 + i / 28 % 12 << '.' << 2000 + i / 336 << ';' << name << ";Note\n";
    }
    // The stream closes on return, which flushes the file before the caller opens it. The returned
    // reference points into the static object and stays valid.
    files[slot] = path;
    return *files[slot];
}

DiagramKind kind_of(const benchmark::State& state) { return static_cast<DiagramKind>(state.range(0)); }

// Whether the last frame showed the dialog: a window that sizes itself is
// hidden in its first frame.
bool dialog_shown() {
    // The lookup gives null until a window of that name has been begun once, hence the check
    // before its fields are read.
    const ImGuiWindow* window = ImGui::FindWindowByName("##import_dialog");
    return window && window->Active && !window->Hidden;
}

// From choosing the file to the end of the first frame that shows the
// dialog: reading, guessing, building the preview and painting it.
void BM_ImportDialogOpen(benchmark::State& state) {
    // Asked for before the loop, so that writing the file is not timed. The pictures are declared
    // after the window and so are removed while the toolkit context still exists.
    const std::filesystem::path& file = table_file(kind_of(state));
    bench::HeadlessWindow window;
    bench::HeadlessPictures pictures;
    std::size_t nodes = 0;
    for (auto _ : state) {
        AppState app;
        start_table_import(app, TableFile{file});
        // Stops at the first frame that shows the dialog, and gives up after four. The test also
        // runs before the first frame, so a dialog still showing from the previous round would end
        // the loop at once.
        for (int frame = 0; frame < 4 && !dialog_shown(); ++frame) window.frame(app);
        if (!app.import_dialog || !dialog_shown()) {
            state.SkipWithError("no dialog");
            return;
        }
        nodes = app.import_dialog->preview.nodes.size();
        state.PauseTiming();
        // Cancelled, which lets go of the preview's scene and picture.
        ImGuiIO& io = ImGui::GetIO();
        // Maps Escape to slot 256 of the key array and holds it for one frame. The second frame
        // runs with the key released, so the next round starts with neither the dialog nor a held
        // key.
        io.KeyMap[ImGuiKey_Escape] = 256;
        io.KeysDown[256] = true;
        window.frame(app);
        io.KeysDown[256] = false;
        window.frame(app);
        if (app.import_dialog) state.SkipWithError("not cancelled");
        state.ResumeTiming();
    }
    state.counters["preview_nodes"] = static_cast<double>(nodes);
}

// The dialog open on the benchmark's table, past its first frames.
bool open_dialog(benchmark::State& state, bench::HeadlessWindow& window, AppState& app) {
    // On failure the benchmark is already marked as skipped, and the caller just has to return.
    start_table_import(app, TableFile{table_file(kind_of(state))});
    if (!app.import_dialog) {
        state.SkipWithError("no dialog");
        return false;
    }
    // Callers do this before their timed loops, so the hidden first frame of a self-sizing window
    // is not measured.
    for (int i = 0; i < 3; ++i) window.frame(app);
    return true;
}

// One frame of the open dialog with the pointer moving over it, as the
// window paints after every pointer event; with pictures (the window's
// path) or painting the preview directly (without GL).
void dialog_frames(benchmark::State& state, bool with_pictures) {
    bench::HeadlessWindow window;
    // An optional keeps the pictures installed until the function returns; an object declared
    // inside the if would remove them again at once.
    std::optional<bench::HeadlessPictures> pictures;
    if (with_pictures) pictures.emplace();
    AppState app;
    if (!open_dialog(state, window, app)) return;
    float x = 0.0f;
    double slowest = 0.0;
    for (auto _ : state) {
        ImGui::GetIO().MousePos = ImVec2(400.0f + x, 420.0f);
        // Moves 7 pixels per frame and starts again after passing 300, so the pointer runs from
        // 400 to 701 and takes 44 positions.
        x = x > 300.0f ? 0.0f : x + 7.0f;
        // The library reports an average, so the slowest single frame is timed separately.
        const auto start = std::chrono::steady_clock::now();
        window.frame(app);
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["slowest_ms"] = slowest;
    // The draw data of the last frame stays readable until the next NewFrame, and has to be read
    // before the window and its context go.
    state.counters["vertices"] = static_cast<double>(ImGui::GetDrawData()->TotalVtxCount);
    state.counters["preview_nodes"] = static_cast<double>(app.import_dialog->preview.nodes.size());
}
void BM_ImportDialogFrame(benchmark::State& state) { dialog_frames(state, true); }
void BM_ImportDialogFrameDirect(benchmark::State& state) { dialog_frames(state, false); }

// A frame whose mapping changed (the header row toggled): the preview of
// 100,000 rows rebuilt, then the dialog's frame paints it.
void BM_ImportDialogFrameAfterChange(benchmark::State& state) {
    bench::HeadlessWindow window;
    bench::HeadlessPictures pictures;
    AppState app;
    if (!open_dialog(state, window, app)) return;
    double rebuild_ms = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Takes the state out of the app and empties its slot before handing the state over. The
        // next round dereferences app.import_dialog again, so apply_import_answer must have put
        // the dialog back by then.
        ImportState open = std::move(*app.import_dialog);
        app.import_dialog.reset();
        const ImportMapping before = open.mapping;
        // Switches between 1 and 0, so the mapping differs from before in each round and the
        // preview cannot be kept as it was.
        open.mapping.header_rows = before.header_rows == 1 ? 0 : 1;
        apply_import_answer(app, std::move(open), before, ImportAnswer{0, false, false});
        // Counts the rebuild alone; the benchmark's own time also includes the frame that follows.
        rebuild_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        window.frame(app);
    }
    state.counters["rebuild_ms"] = rebuild_ms / static_cast<double>(state.iterations());
}

// The three tables' kinds.
void kinds(benchmark::internal::Benchmark* b) {
    // The arguments end up in state.range(0), where kind_of reads them back. Mind is left out
    // because table_file has no table of its own for it.
    for (const DiagramKind kind : {DiagramKind::Flow, DiagramKind::Org, DiagramKind::Timeline})
        b->Arg(static_cast<int>(kind));
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ImportDialogOpen)->Apply(kinds)->Iterations(3);
// With a minimum time the library picks the frame count and may call the function several times
// with growing counts. The dialog is then opened anew, while the table file is reused.
BENCHMARK(BM_ImportDialogFrame)->Apply(kinds)->MinTime(0.5);
BENCHMARK(BM_ImportDialogFrameDirect)->Apply(kinds)->MinTime(0.5);
BENCHMARK(BM_ImportDialogFrameAfterChange)->Apply(kinds)->Iterations(5);

}  // namespace
}  // namespace corv

// Defines main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();
