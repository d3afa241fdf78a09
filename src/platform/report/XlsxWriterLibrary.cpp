// The libxlsxwriter functions of the spreadsheet export, forwarded to the library opened on first use
// (see platform/lazy/LazyLibrary.h). Without the library a workbook cannot be made and every call
// reports an error, which the export shows.
#include "platform/lazy/LazyLibrary.h"

#include <xlsxwriter.h>

namespace {

// Library name given to every LazyFunction below, so all the forwarded functions come from this
// one shared library.
constexpr const char* kXlsxWriter = "libxlsxwriter.so.4";

}  // namespace

extern "C" {

// Defines the library's C symbols under their own names, so the export's calls link here and are
// forwarded to the library.
void format_set_bold(lxw_format* format) {
    // A function-local static: each LazyFunction is built once, on the first call, and reused by
    // later calls.
    static const auto f = zc::platform::LazyFunction<void (*)(lxw_format*)>(kXlsxWriter, "format_set_bold");
    // When the function is unavailable, the LazyFunction tests false and a void call does nothing.
    if (f) f(format);
}

void format_set_font_size(lxw_format* format, double size) {
    static const auto f = zc::platform::LazyFunction<void (*)(lxw_format*, double)>(kXlsxWriter, "format_set_font_size");
    if (f) f(format, size);
}

void format_set_num_format(lxw_format* format, const char* num_format) {
    static const auto f = zc::platform::LazyFunction<void (*)(lxw_format*, const char*)>(kXlsxWriter, "format_set_num_format");
    if (f) f(format, num_format);
}

char* lxw_strerror(lxw_error error_num) {
    static const auto f = zc::platform::LazyFunction<char* (*)(lxw_error)>(kXlsxWriter, "lxw_strerror");
    // Without the library, returns a fixed message instead. The cast only drops const to match the
    // C signature, so the text must not be written to.
    return f ? f(error_num) : const_cast<char*>("biblioteca libxlsxwriter indisponível");
}

lxw_format* workbook_add_format(lxw_workbook* workbook) {
    static const auto f = zc::platform::LazyFunction<lxw_format* (*)(lxw_workbook*)>(kXlsxWriter, "workbook_add_format");
    // Gives a null format when the function is unavailable.
    return f ? f(workbook) : nullptr;
}

lxw_worksheet* workbook_add_worksheet(lxw_workbook* workbook, const char* sheetname) {
    static const auto f = zc::platform::LazyFunction<lxw_worksheet* (*)(lxw_workbook*, const char*)>(kXlsxWriter, "workbook_add_worksheet");
    // Gives a null worksheet when the function is unavailable.
    return f ? f(workbook, sheetname) : nullptr;
}

lxw_error workbook_close(lxw_workbook* workbook) {
    static const auto f = zc::platform::LazyFunction<lxw_error (*)(lxw_workbook*)>(kXlsxWriter, "workbook_close");
    // Calls that return lxw_error give LXW_ERROR_CREATING_XLSX_FILE when the function is
    // unavailable, so callers that check the result see a failure.
    return f ? f(workbook) : LXW_ERROR_CREATING_XLSX_FILE;
}

lxw_workbook* workbook_new(const char* filename) {
    static const auto f = zc::platform::LazyFunction<lxw_workbook* (*)(const char*)>(kXlsxWriter, "workbook_new");
    // Gives a null workbook when the function is unavailable; this is the first call of an export
    // to show the library is missing.
    return f ? f(filename) : nullptr;
}

lxw_error workbook_define_name(lxw_workbook* workbook, const char* name, const char* formula) {
    static const auto f = zc::platform::LazyFunction<lxw_error (*)(lxw_workbook*, const char*, const char*)>(kXlsxWriter, "workbook_define_name");
    // Defining the area name fails like the other lxw_error calls when the library is missing.
    return f ? f(workbook, name, formula) : LXW_ERROR_CREATING_XLSX_FILE;
}

lxw_error worksheet_set_column(lxw_worksheet* worksheet, lxw_col_t first_col, lxw_col_t last_col, double width, lxw_format* format) {
    static const auto f = zc::platform::LazyFunction<lxw_error (*)(lxw_worksheet*, lxw_col_t, lxw_col_t, double, lxw_format*)>(kXlsxWriter, "worksheet_set_column");
    return f ? f(worksheet, first_col, last_col, width, format) : LXW_ERROR_CREATING_XLSX_FILE;
}

void worksheet_set_default_row(lxw_worksheet* worksheet, double height, uint8_t hide_unused_rows) {
    static const auto f = zc::platform::LazyFunction<void (*)(lxw_worksheet*, double, uint8_t)>(kXlsxWriter, "worksheet_set_default_row");
    // Row defaults are skipped without any error when the function is unavailable.
    if (f) f(worksheet, height, hide_unused_rows);
}

lxw_error worksheet_write_datetime(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, lxw_datetime* datetime, lxw_format* format) {
    static const auto f = zc::platform::LazyFunction<lxw_error (*)(lxw_worksheet*, lxw_row_t, lxw_col_t, lxw_datetime*, lxw_format*)>(kXlsxWriter, "worksheet_write_datetime");
    // Each write function returns the error code rather than nothing, so a missing library stops
    // every written cell with a failure.
    return f ? f(worksheet, row, col, datetime, format) : LXW_ERROR_CREATING_XLSX_FILE;
}

lxw_error worksheet_write_number(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, double number, lxw_format* format) {
    static const auto f = zc::platform::LazyFunction<lxw_error (*)(lxw_worksheet*, lxw_row_t, lxw_col_t, double, lxw_format*)>(kXlsxWriter, "worksheet_write_number");
    return f ? f(worksheet, row, col, number, format) : LXW_ERROR_CREATING_XLSX_FILE;
}

lxw_error worksheet_write_string(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, const char* string, lxw_format* format) {
    static const auto f = zc::platform::LazyFunction<lxw_error (*)(lxw_worksheet*, lxw_row_t, lxw_col_t, const char*, lxw_format*)>(kXlsxWriter, "worksheet_write_string");
    return f ? f(worksheet, row, col, string, format) : LXW_ERROR_CREATING_XLSX_FILE;
}

}  // extern "C"
