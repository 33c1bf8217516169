/* The reference for the XLSX export benchmark: libxlsxwriter's own
 * constant-memory mode writing the cells of a TAB-separated file (one row
 * per line, each field a text cell with the format "@", columns 40 wide).
 * The lines are read into memory first; only the writing is timed.
 *
 * usage: xlsx_reference CELLS.tsv OUT.xlsx   prints "<seconds> <cells>" */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xlsxwriter.h>

static double now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: xlsx_reference CELLS.tsv OUT.xlsx\n");
        return 2;
    }
    FILE* in = fopen(argv[1], "rb");
    if (!in) {
        perror(argv[1]);
        return 1;
    }
    fseek(in, 0, SEEK_END);
    long size = ftell(in);
    fseek(in, 0, SEEK_SET);
    char* text = malloc((size_t)size + 1);
    if (!text || fread(text, 1, (size_t)size, in) != (size_t)size) {
        fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    fclose(in);
    text[size] = 0;
    char* p = text;
    if (size >= 3 && memcmp(p, "\xEF\xBB\xBF", 3) == 0)
        p += 3;

    double start = now();
    lxw_workbook_options options = {.constant_memory = LXW_TRUE, .tmpdir = NULL};
    lxw_workbook* workbook = workbook_new_opt(argv[2], &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, NULL);
    lxw_format* format = workbook_add_format(workbook);
    format_set_num_format(format, "@");
    long cells = 0;
    lxw_row_t row = 0;
    lxw_col_t columns = 0;
    while (*p) {
        char* end = strstr(p, "\r\n");
        if (!end)
            end = p + strlen(p);
        char* next = *end ? end + 2 : end;
        *end = 0;
        lxw_col_t col = 0;
        char* field = p;
        for (;;) {
            char* tab = strchr(field, '\t');
            if (tab)
                *tab = 0;
            if (*field)
                worksheet_write_string(sheet, row, col, field, format);
            else
                worksheet_write_blank(sheet, row, col, format);
            ++cells;
            ++col;
            if (!tab)
                break;
            field = tab + 1;
        }
        columns = col;
        ++row;
        p = next;
    }
    if (columns > 0)
        worksheet_set_column(sheet, 0, columns - 1, 40, NULL);
    lxw_error error = workbook_close(workbook);
    double seconds = now() - start;
    if (error != LXW_NO_ERROR) {
        fprintf(stderr, "%s\n", lxw_strerror(error));
        return 1;
    }
    printf("%.3f %ld\n", seconds, cells);
    free(text);
    return 0;
}
