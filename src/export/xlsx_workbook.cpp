// Office Open XML workbooks through libxlsxwriter, in its constant-memory
// mode: rows go to a temporary file as they come, so memory does not grow
// with the list.

#include "export/export_error.h"
#include "export/workbook_writer.h"
#include "platform/path_codec.h"
#include "platform/save_file.h"

#include <xlsxwriter.h>

namespace {

class XlsxWorkbook : public WorkbookWriter {
public:
    explicit XlsxWorkbook(const QString& path) : path_(path)
    {
        if (!file_.open(path))
            throw ExportError(
                QStringLiteral("Cannot create file \"%1\". %2").arg(path, file_.errorText()));
        file_.closeForOtherWriter();
        const std::string target = platform::encodePath(file_.writerPath());
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        workbook_ = workbook_new_opt(target.c_str(), &options);
        if (!workbook_)
            throw ExportError(
                QStringLiteral("Cannot create the workbook \"%1\": out of memory.").arg(path));
        sheet_ = workbook_add_worksheet(workbook_, nullptr);
        text_ = workbook_add_format(workbook_);
        if (!sheet_ || !text_)
            throw ExportError(
                QStringLiteral("Cannot create the workbook \"%1\": out of memory.").arg(path));
        format_set_num_format(text_, "@");
    }

    ~XlsxWorkbook() override
    {
        if (workbook_) {
            // Nothing of an abandoned workbook stays: it is closed into the
            // temporary file, which the save file then removes.
            workbook_close(workbook_);
        }
    }

    void addRow(const QStringList& fields) override
    {
        lxw_col_t col = 0;
        for (const QString& field : fields) {
            checkCellText(field, qint64(row_));
            const QByteArray utf8 = platform::toValidUtf8(field);
            const lxw_error e = field.isEmpty() ? worksheet_write_blank(sheet_, row_, col, text_)
                                                : worksheet_write_string(sheet_, row_, col,
                                                                         utf8.constData(), text_);
            if (e != LXW_NO_ERROR)
                fail(e);
            ++col;
        }
        ++row_;
    }

    void setColumnWidths(int columns, int width) override
    {
        if (columns > 0) {
            const lxw_error e =
                worksheet_set_column(sheet_, 0, lxw_col_t(columns - 1), width, nullptr);
            if (e != LXW_NO_ERROR)
                fail(e);
        }
    }

    void assemble() override
    {
        lxw_workbook* workbook = workbook_;
        workbook_ = nullptr;
        const lxw_error e = workbook_close(workbook);
        if (e != LXW_NO_ERROR) {
            file_.discard();
            fail(e);
        }
    }

    void commit() override
    {
        if (!file_.commit())
            throw ExportError(
                QStringLiteral("Cannot write file \"%1\". %2").arg(path_, file_.errorText()));
    }

private:
    [[noreturn]] void fail(lxw_error e)
    {
        throw ExportError(QStringLiteral("Cannot write the workbook \"%1\": %2")
                              .arg(path_, QString::fromUtf8(lxw_strerror(e))));
    }

    QString path_;
    platform::SaveFile file_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* text_ = nullptr;
    lxw_row_t row_ = 0;
};

} // namespace

std::unique_ptr<WorkbookWriter> newXlsxWorkbook(const QString& path)
{
    return std::make_unique<XlsxWorkbook>(path);
}
