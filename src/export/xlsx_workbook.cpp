// Office Open XML workbooks through libxlsxwriter (in the workbook module),
// in its constant-memory mode: rows go to a temporary file as they come, so
// memory does not grow with the list.

#include "export/export_error.h"
#include "export/office_module_loader.h"
#include "export/workbook_writer.h"
#include "platform/path_codec.h"
#include "platform/save_file.h"

namespace {

class XlsxWorkbook : public WorkbookWriter {
public:
    explicit XlsxWorkbook(const QString& path) : path_(path), office_(officeModule(path))
    {
        if (!file_.open(path))
            throw ExportError(
                QStringLiteral("Cannot create file \"%1\". %2").arg(path, file_.errorText()));
        file_.closeForOtherWriter();
        const std::string target = platform::encodePath(file_.writerPath());
        book_ = office_.xlsxOpen(target.c_str());
        if (!book_)
            throw ExportError(
                QStringLiteral("Cannot create the workbook \"%1\": out of memory.").arg(path));
    }

    ~XlsxWorkbook() override
    {
        if (book_) {
            // Nothing of an abandoned workbook stays: it is closed into the
            // temporary file, which the save file then removes.
            office_.xlsxClose(book_);
        }
    }

    void addRow(const QStringList& fields) override
    {
        quint16 col = 0;
        for (const QString& field : fields) {
            checkCellText(field, qint64(row_));
            const QByteArray utf8 = platform::toValidUtf8(field);
            const int e = office_.xlsxWriteCell(book_, row_, col, utf8.constData());
            if (e != 0)
                fail(e);
            ++col;
        }
        ++row_;
    }

    void setColumnWidths(int columns, int width) override
    {
        if (columns > 0) {
            const int e = office_.xlsxSetColumnWidths(book_, quint16(columns - 1), width);
            if (e != 0)
                fail(e);
        }
    }

    void assemble() override
    {
        TindrelXlsxBook* book = book_;
        book_ = nullptr;
        const int e = office_.xlsxClose(book);
        if (e != 0) {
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
    [[noreturn]] void fail(int e)
    {
        throw ExportError(QStringLiteral("Cannot write the workbook \"%1\": %2")
                              .arg(path_, QString::fromUtf8(office_.xlsxErrorText(e))));
    }

    QString path_;
    const TindrelOfficeModule& office_;
    platform::SaveFile file_;
    TindrelXlsxBook* book_ = nullptr;
    quint32 row_ = 0;
};

} // namespace

std::unique_ptr<WorkbookWriter> newXlsxWorkbook(const QString& path)
{
    return std::make_unique<XlsxWorkbook>(path);
}
