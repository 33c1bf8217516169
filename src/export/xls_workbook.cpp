// Excel 97-2003 workbooks: BIFF8 records in the "Workbook" stream of a
// compound file. Only what a sheet of text cells needs is written: the
// globals (code page, fonts, cell formats with the text format "@", one
// sheet), the shared string table and the sheet's column widths and cells.
// The list is bounded by the format's 65,536 rows, so the stream is built in
// memory and written in one go.

#include "export/export_error.h"
#include "export/office_module_loader.h"
#include "export/workbook_writer.h"
#include "platform/path_codec.h"
#include "platform/save_file.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Record types.
constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kCodepage = 0x0042;
constexpr quint16 kWindow1 = 0x003D;
constexpr quint16 kFont = 0x0031;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kStyle = 0x0293;
constexpr quint16 kBoundsheet = 0x0085;
constexpr quint16 kSst = 0x00FC;
constexpr quint16 kExtsst = 0x00FF;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kDimensions = 0x0200;
constexpr quint16 kColinfo = 0x007D;
constexpr quint16 kLabelsst = 0x00FD;
constexpr quint16 kBlank = 0x0201;
constexpr quint16 kWindow2 = 0x023E;

constexpr size_t kMaxRecordData = 8224;
constexpr quint16 kTextXf = 16; // the cell format with number format 49, "@"

// Little-endian bytes of one record's data.
class Bytes {
public:
    void u8(unsigned v) { data.push_back(char(v & 0xFF)); }
    void u16(unsigned v)
    {
        u8(v);
        u8(v >> 8);
    }
    void u32(quint32 v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void raw(const char* p, size_t n) { data.insert(data.end(), p, p + n); }
    std::vector<char> data;
};

// A sheet or font name: length, option byte, 8-bit characters.
void shortLatin1(Bytes& b, const char* text)
{
    const size_t n = std::strlen(text);
    b.u8(unsigned(n));
    b.u8(0);
    b.raw(text, n);
}

class Stream {
public:
    void record(quint16 type, const Bytes& b) { record(type, b.data.data(), b.data.size()); }
    void record(quint16 type, const char* data = nullptr, size_t size = 0)
    {
        out_.u16(type);
        out_.u16(unsigned(size));
        if (size)
            out_.raw(data, size);
    }
    size_t size() const { return out_.data.size(); }
    std::vector<char>& data() { return out_.data; }

private:
    Bytes out_;
};

// True when every character fits one byte, so the text is stored with the
// 8-bit option.
bool isLatin1(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

// The text with each lone surrogate (an undecodable byte of a name) as
// U+FFFD, so the workbook holds valid Unicode.
QString validUnicode(const QString& text)
{
    QString out = text;
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = out.at(i);
        if (c.isHighSurrogate() && i + 1 < n && out.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            out[i] = QChar(0xFFFD);
    }
    return out;
}

// The shared string table, written as SST and CONTINUE records. A string
// never splits its 3-byte header nor a surrogate pair; its characters may
// continue in the next record, which then starts with the option byte again.
class SharedStrings {
public:
    quint32 add(const QString& text)
    {
        ++total_;
        const auto it = index_.constFind(text);
        if (it != index_.constEnd())
            return it.value();
        const quint32 i = quint32(strings_.size());
        index_.insert(text, i);
        strings_.push_back(text);
        return i;
    }

    // Appends SST (with its CONTINUE records) and EXTSST to the stream.
    void write(Stream& stream) const
    {
        const size_t perBucket = std::max<size_t>(8, (strings_.size() + 127) / 128);
        struct Bucket {
            quint32 streamPos;
            quint16 offset;
        };
        std::vector<Bucket> buckets;

        Bytes rec;
        rec.u32(total_);
        rec.u32(quint32(strings_.size()));
        quint16 recordType = kSst;
        size_t recordStart = stream.size();
        auto flush = [&] {
            stream.record(recordType, rec);
            rec.data.clear();
            recordType = kContinue;
            recordStart = stream.size();
        };
        for (size_t s = 0; s < strings_.size(); ++s) {
            const QString& text = strings_[s];
            const bool latin1 = isLatin1(text);
            const size_t charSize = latin1 ? 1 : 2;
            // A character and its low surrogate stay in one record: readers
            // decode each record's part of a string on its own.
            auto unitsAt = [&text](qsizetype i) -> size_t {
                return i + 1 < text.size() && text.at(i).isHighSurrogate() &&
                               text.at(i + 1).isLowSurrogate()
                           ? 2
                           : 1;
            };
            const size_t firstBytes = text.isEmpty() ? charSize : unitsAt(0) * charSize;
            if (rec.data.size() + 3 + firstBytes > kMaxRecordData)
                flush();
            if (s % perBucket == 0)
                buckets.push_back(Bucket{quint32(recordStart + 4 + rec.data.size()),
                                         quint16(4 + rec.data.size())});
            rec.u16(unsigned(text.size()));
            rec.u8(latin1 ? 0 : 1);
            for (qsizetype i = 0; i < text.size();) {
                const size_t units = unitsAt(i);
                if (rec.data.size() + units * charSize > kMaxRecordData) {
                    flush();
                    rec.u8(latin1 ? 0 : 1);
                }
                for (const qsizetype end = i + qsizetype(units); i < end; ++i) {
                    const unsigned c = text.at(i).unicode();
                    if (latin1)
                        rec.u8(c);
                    else
                        rec.u16(c);
                }
            }
        }
        flush();

        Bytes ext;
        ext.u16(unsigned(perBucket));
        for (const Bucket& b : buckets) {
            ext.u32(b.streamPos);
            ext.u16(b.offset);
            ext.u16(0);
        }
        stream.record(kExtsst, ext);
    }

private:
    std::vector<QString> strings_;
    QHash<QString, quint32> index_;
    quint32 total_ = 0;
};

struct Cell {
    quint16 row;
    quint16 col;
    qint64 sst; // -1: an empty cell
};

void writeGlobals(Stream& s, size_t& boundsheetPosPatch, const SharedStrings& strings)
{
    Bytes bof;
    bof.u16(0x0600);
    bof.u16(0x0005);
    bof.u16(0x0DBB);
    bof.u16(0x07CC);
    bof.u32(0);
    bof.u32(6);
    s.record(kBof, bof);

    Bytes codepage;
    codepage.u16(1200);
    s.record(kCodepage, codepage);

    Bytes window1;
    for (unsigned v : {0u, 0u, 0x4000u, 0x2000u, 0x0038u, 0u, 0u, 1u, 0x0258u})
        window1.u16(v);
    s.record(kWindow1, window1);

    for (int i = 0; i < 4; ++i) {
        Bytes font;
        font.u16(200);    // height in twentieths of a point
        font.u16(0);      // attributes
        font.u16(0x7FFF); // automatic colour
        font.u16(400);    // normal weight
        font.u16(0);
        font.u8(0);
        font.u8(0);
        font.u8(0);
        font.u8(0);
        shortLatin1(font, "Arial");
        s.record(kFont, font);
    }

    auto xf = [&s](unsigned format, unsigned typeAndParent, unsigned usedAttributes) {
        Bytes b;
        b.u16(0);      // font
        b.u16(format); // number format
        b.u16(typeAndParent);
        b.u8(0x20); // aligned at the bottom
        b.u8(0);
        b.u8(0);
        b.u8(usedAttributes);
        b.u32(0);
        b.u32(0);
        b.u16(0x20C0); // pattern colours
        s.record(kXf, b);
    };
    for (int i = 0; i < 15; ++i)
        xf(0, 0xFFF5, 0xF4); // style formats
    xf(0, 0x0001, 0);        // the default cell format
    xf(49, 0x0001, 0x04);    // text cells: number format "@"

    Bytes style;
    style.u16(0x8000); // built-in style, format 0
    style.u8(0);       // "Normal"
    style.u8(0xFF);
    s.record(kStyle, style);

    Bytes sheet;
    boundsheetPosPatch = s.size() + 4;
    sheet.u32(0); // stream position of the sheet's BOF, patched later
    sheet.u8(0);
    sheet.u8(0);
    shortLatin1(sheet, "Sheet1");
    s.record(kBoundsheet, sheet);

    strings.write(s);
    s.record(kEof);
}

void writeSheet(Stream& s, const std::vector<Cell>& cells, quint32 rows, int columns,
                int usedColumns, int width)
{
    Bytes bof;
    bof.u16(0x0600);
    bof.u16(0x0010);
    bof.u16(0x0DBB);
    bof.u16(0x07CC);
    bof.u32(0);
    bof.u32(6);
    s.record(kBof, bof);

    Bytes dim;
    dim.u32(0);
    dim.u32(rows);
    dim.u16(0);
    dim.u16(unsigned(usedColumns));
    dim.u16(0);
    s.record(kDimensions, dim);

    for (int c = 0; c < columns; ++c) {
        Bytes col;
        col.u16(unsigned(c));
        col.u16(unsigned(c));
        col.u16(unsigned(width * 256));
        col.u16(kTextXf);
        col.u16(0);
        col.u16(0);
        s.record(kColinfo, col);
    }

    for (const Cell& cell : cells) {
        Bytes b;
        b.u16(cell.row);
        b.u16(cell.col);
        b.u16(kTextXf);
        if (cell.sst >= 0) {
            b.u32(quint32(cell.sst));
            s.record(kLabelsst, b);
        } else {
            s.record(kBlank, b);
        }
    }

    Bytes window2;
    window2.u16(0x06B6);
    window2.u16(0);
    window2.u16(0);
    window2.u16(0x40);
    window2.u16(0);
    window2.u16(0);
    window2.u16(0);
    window2.u32(0);
    s.record(kWindow2, window2);
    s.record(kEof);
}

// The compound file that holds the stream, built in memory by the workbook
// module (libgsf); empty when it could not be made.
QByteArray compoundFile(const TindrelOfficeModule& office, const std::vector<char>& workbook)
{
    QByteArray bytes;
    const auto take = [](void* context, const char* data, size_t size) -> int {
        *static_cast<QByteArray*>(context) = QByteArray(data, qsizetype(size));
        return 1;
    };
    if (!office.xlsCompoundFile(workbook.data(), workbook.size(), take, &bytes))
        return QByteArray();
    return bytes;
}

class XlsWorkbook : public WorkbookWriter {
public:
    explicit XlsWorkbook(const QString& path) : path_(path), office_(officeModule(path))
    {
        if (!file_.open(path))
            throw ExportError(
                QStringLiteral("Cannot create file \"%1\". %2").arg(path, file_.errorText()));
    }

    void addRow(const QStringList& fields) override
    {
        if (rows_ >= quint32(kXlsMaxRows))
            throw ExportError(
                QStringLiteral("An XLS workbook holds at most %1 rows.").arg(kXlsMaxRows));
        if (fields.size() > 256)
            throw ExportError(QStringLiteral("An XLS workbook holds at most 256 columns."));
        quint16 col = 0;
        for (const QString& field : fields) {
            checkCellText(field, qint64(rows_));
            const qint64 sst = field.isEmpty() ? -1 : qint64(strings_.add(validUnicode(field)));
            cells_.push_back(Cell{quint16(rows_), col++, sst});
        }
        usedColumns_ = std::max(usedColumns_, int(fields.size()));
        ++rows_;
    }

    void setColumnWidths(int columns, int width) override
    {
        widthColumns_ = columns;
        width_ = width;
    }

    void assemble() override
    {
        Stream stream;
        size_t patch = 0;
        writeGlobals(stream, patch, strings_);
        const quint32 sheetPos = quint32(stream.size());
        for (int i = 0; i < 4; ++i)
            stream.data()[patch + size_t(i)] = char((sheetPos >> (8 * i)) & 0xFF);
        writeSheet(stream, cells_, rows_, widthColumns_, usedColumns_, width_);
        const QByteArray bytes = compoundFile(office_, stream.data());
        if (bytes.isEmpty())
            throw ExportError(
                QStringLiteral("Cannot write the workbook \"%1\": the container could not be made.")
                    .arg(path_));
        if (!file_.write(bytes.constData(), size_t(bytes.size())))
            writeFailed();
    }

    void commit() override
    {
        if (!file_.commit())
            writeFailed();
    }

private:
    [[noreturn]] void writeFailed()
    {
        const QString reason = file_.errorText();
        file_.discard();
        throw ExportError(QStringLiteral("Cannot write file \"%1\". %2").arg(path_, reason));
    }

    QString path_;
    const TindrelOfficeModule& office_;
    platform::SaveFile file_;
    SharedStrings strings_;
    std::vector<Cell> cells_;
    quint32 rows_ = 0;
    int usedColumns_ = 0;
    int widthColumns_ = 0;
    int width_ = 0;
};

} // namespace

std::unique_ptr<WorkbookWriter> newXlsWorkbook(const QString& path)
{
    return std::make_unique<XlsWorkbook>(path);
}
