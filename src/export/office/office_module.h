#pragma once

// The functions of the workbook module (tindrel-office.so), which holds the
// parts of the XLS and XLSX writers that need libxlsxwriter and libgsf. The
// programs load it when they write a workbook (export/office_module_loader.h),
// so a run that writes none maps neither library nor what they pull in. The
// table is plain C: the module links no Qt and none of the program's code,
// and nothing thrown crosses between the two.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Raised whenever the table below changes; a module of another value is
// refused.
#define TINDREL_OFFICE_MODULE_VERSION 1

// The module's one exported function, by this name.
#define TINDREL_OFFICE_MODULE_ENTRY "tindrel_office_module"

struct TindrelXlsxBook;

// Receives the bytes of a compound file; returns 0 when it could not take
// them.
typedef int (*TindrelByteSink)(void* context, const char* data, size_t size);

struct TindrelOfficeModule {
    int version; // TINDREL_OFFICE_MODULE_VERSION

    // An Office Open XML workbook of one sheet written to `path` (bytes as
    // the system takes them) in constant-memory mode, with one cell format
    // of number format "@"; null when it cannot be made.
    struct TindrelXlsxBook* (*xlsxOpen)(const char* path);
    // A text cell; an empty text makes a blank cell of the text format.
    // Returns 0 or an error code for xlsxErrorText.
    int (*xlsxWriteCell)(struct TindrelXlsxBook* book, uint32_t row, uint16_t column,
                         const char* utf8);
    // Widens columns 0..lastColumn to `width` characters.
    int (*xlsxSetColumnWidths)(struct TindrelXlsxBook* book, uint16_t lastColumn, double width);
    // Writes the workbook to its path and frees it (also after a failure).
    int (*xlsxClose)(struct TindrelXlsxBook* book);
    const char* (*xlsxErrorText)(int error);

    // The compound file that holds `size` bytes as its "Workbook" stream,
    // handed to `sink` in one piece. Returns 1, or 0 when the container
    // could not be made or the sink refused it.
    int (*xlsCompoundFile)(const char* workbook, size_t size, TindrelByteSink sink, void* context);
};

typedef const struct TindrelOfficeModule* (*TindrelOfficeModuleEntry)(void);

#ifdef __cplusplus
}
#endif
