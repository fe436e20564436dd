/*
 * Builds workbook files as byte strings, so tests can feed readers exact content without fixture
 * files. Two containers do the packing: make_zip carries the XML of make_ods, and
 * make_compound_file carries the record stream that make_xls puts together from biff_record
 * pieces. Library results are not checked here, so a failed build shows up later in the test that
 * reads the bytes.
 */
#pragma once
// Tiny workbooks built in memory: a zip archive of given parts, and a compound
// file holding one stream, the containers of the workbook kinds.
#include <gsf/gsf.h>
#include <zip.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace corv {

inline std::string make_zip(const std::vector<std::pair<std::string, std::string>>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    // The archive takes over one reference to the buffer and zip_close gives it up. This extra one
    // keeps the buffer alive for reading the result back.
    zip_source_keep(buffer);
    for (const auto& [name, data] : parts) {
        // libzip does not copy the data but reads it in zip_close, so it must live until then. The
        // loop binds by reference into parts for that reason.
        zip_source_t* s = zip_source_buffer(archive, data.data(), data.size(), 0);
        zip_file_add(archive, name.c_str(), s, ZIP_FL_OVERWRITE);
    }
    zip_close(archive);
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    std::string out(static_cast<std::size_t>(size), '\0');
    zip_source_read(buffer, out.data(), static_cast<zip_uint64_t>(size));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

// An OpenDocument spreadsheet whose content holds these tables' XML.
inline std::string make_ods(const std::string& tables) {
    return make_zip({{"content.xml", "<office:document-content><office:body><office:spreadsheet>" + tables +
                                         "</office:spreadsheet></office:body></office:document-content>"}});
}

inline std::string make_compound_file(const std::string& stream_name, const std::string& data) {
    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* outfile = gsf_outfile_msole_new(memory);
    GsfOutput* stream = gsf_outfile_new_child(outfile, stream_name.c_str(), FALSE);
    gsf_output_write(stream, data.size(), reinterpret_cast<const guint8*>(data.data()));
    gsf_output_close(stream);
    g_object_unref(stream);
    gsf_output_close(GSF_OUTPUT(outfile));
    g_object_unref(outfile);
    // The bytes belong to the memory output, so they are copied before it is released, and read
    // after the outfile is closed and fully written.
    const std::string out(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory))),
                          static_cast<std::size_t>(gsf_output_size(memory)));
    g_object_unref(memory);
    return out;
}

// One BIFF record: its type, its length and its data.
inline std::string biff_record(std::uint16_t type, const std::string& data) {
    std::string out;
    // Both numbers are written as two bytes, low byte first, so data must stay below 65536 bytes.
    // Type 0x0809 with 16 bytes starts 09 08 10 00.
    for (const unsigned v : {unsigned{type}, static_cast<unsigned>(data.size())}) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    }
    return out + data;
}

// A legacy workbook with one sheet named S whose records follow its BOF.
inline std::string make_xls(const std::string& sheet_records) {
    const auto bof = [](std::uint16_t kind) {
        // The length is given because the text starts with a zero byte, which would otherwise end
        // it.
        std::string data("\x00\x06", 2);
        data += static_cast<char>(kind & 0xFF);
        data += static_cast<char>(kind >> 8);
        data.resize(16, '\0');
        return biff_record(0x0809, data);
    };
    const std::string eof = biff_record(0x000A, "");
    const auto globals = [&](std::uint32_t sheet_offset) {
        std::string sheet;
        for (int k = 0; k < 4; ++k) sheet += static_cast<char>((sheet_offset >> (8 * k)) & 0xFF);
        sheet += std::string("\x00\x00\x01\x00S", 5);  // visible worksheet, a one-letter name
        return bof(0x0005) + biff_record(0x0085, sheet) + eof;
    };
    // The globals hold the offset of the sheet's BOF, which is their own length. The offset takes
    // four bytes whatever its value, so a first pass with 0 measures them: 20 + 13 + 4 = 37 bytes.
    const std::string head = globals(0);
    const std::string stream =
        globals(static_cast<std::uint32_t>(head.size())) + bof(0x0010) + sheet_records + eof;
    return make_compound_file("Workbook", stream);
}

}  // namespace corv
