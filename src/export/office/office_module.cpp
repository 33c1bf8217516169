// The workbook module: libxlsxwriter for XLSX workbooks, libgsf for the
// compound file of an XLS workbook. Only what needs those libraries is
// here; the cells, the records and the saving stay in the export layer.

#include "export/office/office_module.h"

#include <gsf/gsf-infile.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <mutex>
#include <new>
#include <xlsxwriter.h>

// The handle the module hands out: the workbook, its one worksheet and the text format every cell
// is written with.
struct TindrelXlsxBook {
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* text = nullptr;
};

namespace {

TindrelXlsxBook* xlsxOpen(const char* path)
{
    lxw_workbook_options options{};
    // The library writes rows out as they are added instead of holding the whole sheet in memory.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(path, &options);
    if (!workbook)
        return nullptr;
    auto* book = new (std::nothrow) TindrelXlsxBook{
        workbook, workbook_add_worksheet(workbook, nullptr), workbook_add_format(workbook)};
    // On any failure, allocation, worksheet or format, the workbook is closed and null returned,
    // so callers see one failure value.
    if (!book || !book->sheet || !book->text) {
        delete book;
        workbook_close(workbook);
        return nullptr;
    }
    // "@" is the text number format, so cell values stay text rather than being read as numbers or
    // dates.
    format_set_num_format(book->text, "@");
    return book;
}

int xlsxWriteCell(TindrelXlsxBook* book, uint32_t row, uint16_t column, const char* utf8)
{
    // A null or empty string becomes a blank cell that still carries the text format.
    if (!utf8 || !*utf8)
        return worksheet_write_blank(book->sheet, row, column, book->text);
    return worksheet_write_string(book->sheet, row, column, utf8, book->text);
}

int xlsxSetColumnWidths(TindrelXlsxBook* book, uint16_t lastColumn, double width)
{
    // Columns 0 through lastColumn, both included, get the width.
    return worksheet_set_column(book->sheet, 0, lastColumn, width, nullptr);
}

int xlsxClose(TindrelXlsxBook* book)
{
    // Closing writes the file; the handle is freed whatever the result, so it must not be used
    // again.
    const lxw_error e = workbook_close(book->workbook);
    delete book;
    return e;
}

const char* xlsxErrorText(int error)
{
    return lxw_strerror(lxw_error(error));
}

int xlsCompoundFile(const char* workbook, size_t size, TindrelByteSink sink, void* context)
{
    static std::once_flag once;
    // The library is initialised once, and call_once keeps that so when several threads export at
    // once.
    std::call_once(once, [] { gsf_init(); });
    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(memory);
    GsfOutput* child = gsf_outfile_new_child(ole, "Workbook", FALSE);
    bool ok = child && gsf_output_write(child, size, reinterpret_cast<const guint8*>(workbook));
    // Each close runs even after an earlier step failed; ok only gathers the results.
    ok = child && gsf_output_close(child) && ok;
    ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
    if (ok) {
        if (!gsf_output_is_closed(memory))
            gsf_output_close(memory);
        // The sink gets the whole compound file at once and reports success with a nonzero return.
        ok = sink(context,
                  reinterpret_cast<const char*>(
                      gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory))),
                  size_t(gsf_output_size(memory))) != 0;
    }
    if (child)
        g_object_unref(child);
    g_object_unref(ole);
    g_object_unref(memory);
    return ok ? 1 : 0;
}

// Aggregate initialisation: the entries must stay in the field order of TindrelOfficeModule.
constexpr TindrelOfficeModule kModule{
    TINDREL_OFFICE_MODULE_VERSION,
    xlsxOpen,
    xlsxWriteCell,
    xlsxSetColumnWidths,
    xlsxClose,
    xlsxErrorText,
    xlsCompoundFile,
};

} // namespace

// C linkage and default visibility keep the symbol exported under this plain name; the table it
// returns is static and lives as long as the module.
extern "C" __attribute__((visibility("default"))) const TindrelOfficeModule* tindrel_office_module()
{
    return &kModule;
}
