// Field quoting and splitting of delimited lines, HTML escaping, and the
// depth count and indentation of the tree layout.

#include "export/text_fields.h"
#include "export/tree_layout.h"

#include <QTest>

// Calls the text helpers directly, with no process or file involved.
class TestTextFields : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows expect quoting only when the value holds the given separator, a double quote, a line
    // feed or a carriage return; quotes inside are doubled, so a lone quote becomes four quote
    // characters: opening, doubled pair, closing.
    void csvField_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("field");
        const QChar semicolon(QLatin1Char(';')), comma(QLatin1Char(','));
        QTest::newRow("plain") << "abc" << semicolon << "abc";
        QTest::newRow("empty") << "" << semicolon << "";
        QTest::newRow("separator") << "a;b" << semicolon << "\"a;b\"";
        QTest::newRow("other separator stays bare") << "a;b" << comma << "a;b";
        QTest::newRow("quote") << "x\"y" << semicolon << "\"x\"\"y\"";
        QTest::newRow("quote alone") << "\"" << comma << "\"\"\"\"";
        QTest::newRow("line feed") << "a\nb" << comma << "\"a\nb\"";
        QTest::newRow("carriage return") << "a\rb" << comma << "\"a\rb\"";
        QTest::newRow("blanks and tab stay bare") << " a\tb " << comma << " a\tb ";
    }
    void csvField()
    {
        QFETCH(QString, value);
        QFETCH(QChar, separator);
        QFETCH(QString, field);
        QCOMPARE(CsvField(value, separator), field);
    }

    void splitDelimitedLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        // An empty line gives no fields, while ";" alone gives two empty ones.
        QTest::newRow("empty line") << "" << QStringList{};
        QTest::newRow("one field") << "abc" << QStringList{"abc"};
        QTest::newRow("leading separator") << ";b" << QStringList{"", "b"};
        QTest::newRow("trailing separator") << "a;" << QStringList{"a", ""};
        QTest::newRow("separator alone") << ";" << QStringList{"", ""};
        QTest::newRow("empty middle") << "a;;c" << QStringList{"a", "", "c"};
        QTest::newRow("quoted separator") << "\"a;b\";c" << QStringList{"a;b", "c"};
        QTest::newRow("doubled quotes") << "\"x\"\"y\"" << QStringList{"x\"y"};
        QTest::newRow("quoted empty") << "\"\";x" << QStringList{"", "x"};
        // An unclosed quote takes the rest of the line, separators included, as one field.
        QTest::newRow("missing closing quote") << "\"a;b" << QStringList{"a;b"};
        QTest::newRow("blanks stay") << " a ; b " << QStringList{" a ", " b "};
        QTest::newRow("quoted line break") << "\"a\r\nb\";c" << QStringList{"a\r\nb", "c"};
    }
    void splitDelimitedLine()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        // The separator is fixed to ';' for every row.
        QCOMPARE(SplitDelimitedLine(line, QLatin1Char(';')), fields);
    }

    // Joined CsvField values split back into the same values, whatever they
    // hold.
    void splitInvertsCsvField_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::newRow("awkward values")
            << QStringList{"", "a;b", "\"", "\"\"", "x\"y;z", " ", "a\nb", ";", "last"};
        QTest::newRow("empty first and last") << QStringList{"", "m", ""};
        QTest::newRow("two empty") << QStringList{"", ""};
        QTest::newRow("one quoted") << QStringList{"\"q\""};
    }
    void splitInvertsCsvField()
    {
        QFETCH(QStringList, values);
        QStringList fields;
        for (const QString& v : values)
            fields << CsvField(v, QLatin1Char(';'));
        // For example {"", ""} becomes two empty fields, is joined to ";" and splits back into two
        // empty strings.
        QCOMPARE(SplitDelimitedLine(fields.join(QLatin1Char(';')), QLatin1Char(';')), values);
    }

    void htmlEscapedCases()
    {
        // Only "&", "<", ">" and the double quote are replaced; the apostrophe in the second case
        // stays.
        QCOMPARE(htmlEscaped(u"<script>alert(\"&\")</script>"),
                 QStringLiteral("&lt;script&gt;alert(&quot;&amp;&quot;)&lt;/script&gt;"));
        QCOMPARE(htmlEscaped(u"it's plain"), QStringLiteral("it's plain"));
    }

    // Rows expect the count of forward slashes: "/a/b/" has three, the trailing one included, and
    // backslashes add none.
    void kacTaneSlashVar_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("folder with end delimiter") << "/a/b/" << 3;
        QTest::newRow("backslashes do not count") << "C:\\a\\b" << 0;
        QTest::newRow("bare name") << "a.txt" << 0;
    }
    void kacTaneSlashVar()
    {
        QFETCH(QString, name);
        QFETCH(int, count);
        QCOMPARE(KacTaneSlashVar(name), count);
    }

    void treeviewYap_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("indented");
        // The rows expect four units per level above base, the level being the slash count:
        // "/a/b/c" has 3, base 2, so one level gives four spaces; "/a/b" with base 0 gives 2
        // levels, eight "&nbsp;".
        QTest::newRow("below the base") << "/a"
                                        << " " << 2 << "/a";
        QTest::newRow("at the base") << "/a/b"
                                     << " " << 2 << "/a/b";
        QTest::newRow("one above") << "/a/b/c"
                                   << " " << 2 << "    /a/b/c";
        QTest::newRow("two above in HTML")
            << "/a/b"
            << "&nbsp;" << 0 << QString("&nbsp;").repeated(8) + "/a/b";
    }
    void treeviewYap()
    {
        QFETCH(QString, name);
        QFETCH(QString, unit);
        QFETCH(int, base);
        QFETCH(QString, indented);
        QCOMPARE(TreeviewYap(name, unit, base), indented);
    }
};

// Builds main without a GUI application; the moc include is needed because Q_OBJECT is declared in
// this .cpp file.
QTEST_GUILESS_MAIN(TestTextFields)
#include "tst_text_fields.moc"
