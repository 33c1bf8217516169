/*
 * Tests the filter pieces of the search: how filter text is split into items, how masks match
 * names, how invalid masks are reported, and how a whole filter accepts or rejects names. Each
 * slot ending in `_data` fills a table of rows that the slot of the same name reads back with
 * QFETCH, so one test body runs once per row. Matching is checked in three ways: against worked
 * examples, against a pathological mask that would stall an exponential matcher, and against a
 * small reference matcher on random masks and names. The later tests drive `NameFilter`,
 * `MatchesFilter`, `searchFilterText` and `searchFilterError` over the same filter text to show
 * they agree on errors, case sensitivity and filters that accept every name.
 */
#include "search/name_filter.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Builds a QString from UTF-16 code units, so tests can hold lone surrogates.
QString units(std::initializer_list<char16_t> codes)
{
    // Each `char16_t` is appended as one `QChar` with no pairing check, so a high surrogate
    // without its low half, or a lone low surrogate, reaches the matcher unchanged.
    QString text;
    for (char16_t c : codes)
        text.append(QChar(c));
    return text;
}

// A high surrogate followed by a low surrogate; the rows below expect `?` to consume both units at
// once and a set never to contain them.
const QString kEmoji = units({0xD83D, 0xDE00}); // one character, two code units
// A lone low surrogate; rows expect `?` and a negated set to take it as a single character.
const QString kEscapedByte = units({0xDCE9});   // an undecodable byte of a file name

// Straightforward recursive matcher for masks made of the pieces used in
// agreesWithReferenceMatcher; slow but obviously right.
bool referenceMatch(QStringView mask, QStringView name, bool afterStar = false)
{
    // An empty mask accepts only an empty name, so "" matches "" but not "a".
    if (mask.isEmpty())
        return name.isEmpty();
    // A star either matches nothing, in which case the rest of the mask is marked as following a
    // star, or it eats one name character and tries again. For example, "*b" against "ab" first
    // tries "b" against "ab" and fails, then eats "a" and matches "b" against "b".
    if (mask.startsWith(u'*'))
        return referenceMatch(mask.mid(1), name, true) ||
               (!name.isEmpty() && referenceMatch(mask, name.mid(1), afterStar));
    if (mask.startsWith(u'?') && afterStar)
        return referenceMatch(mask.mid(1), name);
    // Every remaining piece consumes exactly one character, so an empty name fails here.
    if (name.isEmpty())
        return false;
    // Only the two set forms that the random masks can produce are understood, each four
    // characters long. The name character is lowered so that "[!a]" rejects "A", just as the
    // case-insensitive matcher does.
    if (mask.startsWith(u"[ab]") || mask.startsWith(u"[!a]")) {
        const QChar c = name.front().toLower();
        const bool member = mask.startsWith(u"[ab]") ? (c == u'a' || c == u'b') : c != u'a';
        return member && referenceMatch(mask.mid(4), name.mid(1));
    }
    if (mask.startsWith(u'?'))
        return referenceMatch(mask.mid(1), name.mid(1));
    // Plain characters compare after lowering, which lets the mask piece "B" match the name pieces
    // "b" and "B".
    return mask.front().toLower() == name.front().toLower() &&
           referenceMatch(mask.mid(1), name.mid(1));
}

} // namespace

// Each private slot is run by QTest; a slot ending in `_data` supplies rows to its partner.
class TestNameFilter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void splitsItems_data();
    void splitsItems();
    void lowersOnlyAsciiLetters();
    void matchesMasks_data();
    void matchesMasks();
    void matchesWithoutExponentialBacktracking();
    void agreesWithReferenceMatcher();
    void rejectsInvalidMasks_data();
    void rejectsInvalidMasks();
    void invalidMaskMessageQuotesItemVerbatim();
    void filtersNames_data();
    void filtersNames();
    void validatesMasksOnlyWhenTested();
    void reusesOneFilterForManyNames();
    void tellsWhenEverythingPasses_data();
    void tellsWhenEverythingPasses();
    void checksEveryItemBeforeASearch_data();
    void checksEveryItemBeforeASearch();
};

void TestNameFilter::splitsItems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");

    // Semicolons, blanks, tabs and other control characters all separate items, and a run of mixed
    // separators yields no empty items between them.
    QTest::newRow("semicolon") << "*.txt;*.doc" << QStringList{"*.txt", "*.doc"};
    QTest::newRow("blank") << "*.txt *.doc" << QStringList{"*.txt", "*.doc"};
    QTest::newRow("blanks around semicolon") << "*.txt ; *.doc" << QStringList{"*.txt", "*.doc"};
    QTest::newRow("tab and control chars") << "\t*.txt\x01\x1f*.doc\r\n"
                                           << QStringList{"*.txt", "*.doc"};
    // A semicolon that is the last character yields an empty item after it.
    QTest::newRow("trailing semicolon") << "*.txt;" << QStringList{"*.txt", ""};
    // Blanks before a final ";" are skipped, and the ";" is still the last character, so the empty
    // item appears.
    QTest::newRow("blank before trailing semicolon") << "a ;" << QStringList{"a", ""};
    // The ";" is not the last character, so no empty item follows it.
    QTest::newRow("blank after trailing semicolon") << "a; " << QStringList{"a"};
    // Each extra semicolon adds one empty item: "a;;b" has three items.
    QTest::newRow("two semicolons") << "a;;b" << QStringList{"a", "", "b"};
    QTest::newRow("two semicolons at end") << "a;;" << QStringList{"a", "", ""};
    QTest::newRow("semicolon only") << ";" << QStringList{"", ""};
    QTest::newRow("two semicolons only") << ";;" << QStringList{"", "", ""};
    QTest::newRow("leading semicolon") << ";a" << QStringList{"", "a"};
    QTest::newRow("empty") << "" << QStringList{};
    // Text made only of blanks splits to no items at all, unlike ";", which splits to two empty
    // ones.
    QTest::newRow("blank") << "  \t " << QStringList{};
    QTest::newRow("two words") << "my file" << QStringList{"my", "file"};
    // Quotes group blanks and semicolons into one item and are removed.
    QTest::newRow("quoted") << "\"my file\"" << QStringList{"my file"};
    QTest::newRow("quoted with semicolon") << "\"a;b\";c" << QStringList{"a;b", "c"};
    // Inside quotes a doubled quote stands for one literal quote: `"say ""hi"""` becomes `say
    // "hi"`.
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\"" << QStringList{"say \"hi\""};
    // A pair of quotes with nothing between them still makes an item, an empty one.
    QTest::newRow("empty quoted") << "\"\" a" << QStringList{"", "a"};
    // A quote that is never closed runs to the end of the text.
    QTest::newRow("unclosed quote") << "\"my file" << QStringList{"my file"};
    // Text right after a closing quote starts a new item.
    QTest::newRow("text after closing quote") << "\"ab\"cd" << QStringList{"ab", "cd"};
    // A quote that does not start an item is an ordinary character, so the blank after it still
    // separates.
    QTest::newRow("quote inside item") << "a\"b c" << QStringList{"a\"b", "c"};
    // NUL counts as a control character and separates items.
    QTest::newRow("nul separates") << QString("a") + QChar(0) + "b" << QStringList{"a", "b"};
}

void TestNameFilter::splitsItems()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    // The whole list is compared, so the order of items and any empty items must match exactly.
    QCOMPARE(splitFilterItems(text), items);
}

void TestNameFilter::lowersOnlyAsciiLetters()
{
    // Only A–Z are lowered. Accented capitals keep their case, and other characters such as
    // brackets stay as they are.
    QCOMPARE(lowerAsciiLetters(QString::fromUtf8("Report ÄÉ.TXT [A-Z]")),
             QString::fromUtf8("report ÄÉ.txt [a-z]"));
    const QString unchanged = "already lower 123";
    QCOMPARE(lowerAsciiLetters(unchanged), unchanged);
}

void TestNameFilter::matchesMasks_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");

    // Literals: whole name, ASCII letters without case, everything else exactly.
    QTest::newRow("literal") << "a.txt"
                             << "a.txt" << true;
    QTest::newRow("literal other case") << "a.txt"
                                        << "A.TXT" << true;
    QTest::newRow("literal is whole name") << "a.txt"
                                           << "a.txt.bak" << false;
    QTest::newRow("literal prefix only") << "a.txt"
                                         << "a.tx" << false;
    // Non-ASCII characters compare exactly, so é matches é but not É.
    QTest::newRow("accented exact") << QString::fromUtf8("é") << QString::fromUtf8("é") << true;
    QTest::newRow("accented case differs")
        << QString::fromUtf8("é") << QString::fromUtf8("É") << false;
    QTest::newRow("empty mask empty name") << ""
                                           << "" << true;
    QTest::newRow("empty mask") << ""
                                << "a" << false;

    // Star.
    QTest::newRow("star alone") << "*"
                                << "anything.at all" << true;
    QTest::newRow("star empty name") << "*"
                                     << "" << true;
    QTest::newRow("star suffix") << "*.txt"
                                 << "report.txt" << true;
    QTest::newRow("star suffix rejects") << "*.txt"
                                         << "report.txt.doc" << false;
    // The star may match an empty run, so ".txt" is accepted.
    QTest::newRow("star suffix exact") << "*.txt"
                                       << ".txt" << true;
    QTest::newRow("star suffix too short") << "*.txt"
                                           << "txt" << false;
    // The mask is lowercase and the name uppercase; ASCII letters match without regard to case.
    QTest::newRow("lowered filter") << "*.txt"
                                    << "REPORT.TXT" << true;
    QTest::newRow("star middle") << "a*z"
                                 << "abcz" << true;
    QTest::newRow("star middle empty run") << "a*z"
                                           << "az" << true;
    QTest::newRow("star middle rejects") << "a*z"
                                         << "abcza" << false;
    QTest::newRow("stars in a row") << "a***b"
                                    << "ab" << true;
    // The second star must give back a guess. After "aab", the text "ca" is not "cd", so the star
    // grows until the final "cd" lines up: "*" takes "a", then "ab", then "*" takes "cab", then
    // "cd".
    QTest::newRow("needs backtrack") << "*ab*cd"
                                     << "aabcabcd" << true;
    // No "cd" appears anywhere in the name, so every split fails.
    QTest::newRow("backtrack fails") << "*ab*cd"
                                     << "aabcabc" << false;
    QTest::newRow("last star takes rest") << "a*b*"
                                          << "axbyy" << true;

    // Question mark.
    QTest::newRow("one char") << "?.txt"
                              << "a.txt" << true;
    QTest::newRow("one char only") << "?.txt"
                                   << "ab.txt" << false;
    QTest::newRow("one char not none") << "?.txt"
                                       << ".txt" << false;
    // A `?` right after a star may match nothing, so "a*?" accepts "a".
    QTest::newRow("void after star") << "a*?"
                                     << "a" << true;
    QTest::newRow("void after stars") << "a**?"
                                      << "a" << true;
    // Only the first `?` after a star may be void; the second one needs a character.
    QTest::newRow("second counts") << "a*??"
                                   << "a" << false;
    QTest::newRow("second counts one") << "a*??"
                                       << "ab" << true;
    // A `?` before the star always needs a character.
    QTest::newRow("before star counts") << "a?*"
                                        << "a" << false;
    // The surrogate pair is one character, so a single `?` consumes it.
    QTest::newRow("pair is one char") << "?.txt" << kEmoji + ".txt" << true;
    QTest::newRow("escaped byte is one char") << "?.txt" << kEscapedByte + ".txt" << true;
    QTest::newRow("pair is not two chars") << "??" << kEmoji << false;
    QTest::newRow("star then pair") << "a*?"
                                    << "a" + kEmoji << true;

    // Sets.
    QTest::newRow("range") << "[a-c]*"
                           << "beta.doc" << true;
    // ASCII letters in sets match without regard to case, so [a-c] accepts "B" and [!a-c] rejects
    // it.
    QTest::newRow("range without case") << "[a-c]*"
                                        << "Beta.doc" << true;
    QTest::newRow("negated range") << "[!a-c]*"
                                   << "Beta.doc" << false;
    QTest::newRow("negated range accepts") << "[!a-c]*"
                                           << "delta" << true;
    QTest::newRow("upper range lower name") << "[A-C]x"
                                            << "bx" << true;
    QTest::newRow("singles") << "[xyz]"
                             << "y" << true;
    QTest::newRow("singles reject") << "[xyz]"
                                    << "w" << false;
    QTest::newRow("set takes one char") << "[xyz]"
                                        << "xy" << false;
    // A range whose ends are reversed adds no members, but the other members of the set still
    // count.
    QTest::newRow("reversed range adds nothing") << "[z-a]"
                                                 << "m" << false;
    QTest::newRow("reversed range other members") << "[z-am]"
                                                  << "m" << true;
    // A dash at the end of a set is a literal member, and the letter before it stays a member.
    QTest::newRow("trailing dash literal") << "[a-]"
                                           << "-" << true;
    QTest::newRow("trailing dash keeps a") << "[a-]"
                                           << "a" << true;
    QTest::newRow("dash after range") << "[a-c-]"
                                      << "-" << true;
    // "!" negates only in first position; anywhere else it is a member.
    QTest::newRow("bang not first is member") << "[a!]"
                                              << "!" << true;
    // Inside a set, `*` and `?` are literal members, not wildcards.
    QTest::newRow("star in set is literal") << "[*]"
                                            << "x" << false;
    QTest::newRow("star in set matches star") << "[*]"
                                              << "*" << true;
    QTest::newRow("question in set is literal") << "[?]"
                                                << "x" << false;
    // The range runs from "Z" to "a", so it holds the punctuation between them. "z" matches
    // because "Z" is in the set and letters compare without regard to case.
    QTest::newRow("range covers punctuation and case") << "[Z-a]"
                                                       << "z" << true;
    QTest::newRow("range covers punctuation") << "[Z-a]"
                                              << "_" << true;
    // Non-ASCII members up to code point 255 compare exactly, with no case folding.
    QTest::newRow("latin1 member") << QString::fromUtf8("[é]") << QString::fromUtf8("é") << true;
    QTest::newRow("latin1 member exact case")
        << QString::fromUtf8("[é]") << QString::fromUtf8("É") << false;
    // Characters above code point 255 are never members, whether listed alone or as the end of a
    // range.
    QTest::newRow("member above 255 never")
        << QString::fromUtf8("[€]") << QString::fromUtf8("€") << false;
    QTest::newRow("range capped at 255")
        << QString::fromUtf8("[a-€]") << QString::fromUtf8("€") << false;
    // A range whose end is above 255 is capped, so ÿ at 255 is still a member.
    QTest::newRow("range capped keeps low part")
        << QString::fromUtf8("[a-€]") << QString::fromUtf8("ÿ") << true;
    // A negated set accepts anything above 255, including a surrogate pair and a lone escaped
    // unit.
    QTest::newRow("negated above 255 always") << "[!a]" << QString::fromUtf8("€") << true;
    QTest::newRow("negated pair") << "[!a]" << kEmoji << true;
    QTest::newRow("set never pair") << "[a-z]" << kEmoji << false;
    QTest::newRow("negated escaped byte") << "[!a]" << kEscapedByte << true;
    // A "]" outside a set is an ordinary character.
    QTest::newRow("closing bracket outside set") << "a]"
                                                 << "a]" << true;
}

void TestNameFilter::matchesMasks()
{
    QFETCH(QString, mask);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    // A fresh `Mask` is built for each row, so compiling and matching are tested together.
    QCOMPARE(Mask(mask).matches(name), matches);
}

void TestNameFilter::matchesWithoutExponentialBacktracking()
{
    // A matcher that tries every split of the name between the stars would
    // not finish these in the lifetime of the test.
    const QString mask = QString("*a").repeated(30) + "[b]";
    const QString name = QString("a").repeated(400);
    QVERIFY(!Mask(mask).matches(name));
    // Adding "b" makes the same mask match, so the quick rejection above is not a matcher that
    // rejects everything.
    QVERIFY(Mask(mask).matches(name + "b"));
}

void TestNameFilter::agreesWithReferenceMatcher()
{
    // Only pieces that `referenceMatch` understands are used. "B" among the mask pieces, and "A"
    // and "B" among the name pieces, exercise case folding.
    const QStringList maskPieces{"a", "b", "B", "*", "?", "[ab]", "[!a]"};
    const QStringList namePieces{"a", "b", "A", "B", "c"};
    // The fixed seed makes every run draw the same masks and names, so a failure can be
    // reproduced.
    QRandomGenerator random(20240314);
    for (int round = 0; round < 3000; ++round) {
        QString mask;
        // Masks hold 0 to 6 pieces, so even an all-star mask stays well under the limit on runs.
        for (int k = random.bounded(7); k > 0; --k)
            mask += maskPieces[random.bounded(maskPieces.size())];
        const Mask compiled(mask);
        for (int n = 0; n < 8; ++n) {
            QString name;
            for (int k = random.bounded(8); k > 0; --k)
                name += namePieces[random.bounded(namePieces.size())];
            // The failure message shows the mask and the name that disagreed.
            QVERIFY2(compiled.matches(name) == referenceMatch(mask, name),
                     qPrintable(mask + " / " + name));
        }
    }
}

void TestNameFilter::rejectsInvalidMasks_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("position");

    // The reported position is 1-based. For a set that is never closed it is one past the end:
    // "[abc" is four characters long, so the position is 5.
    QTest::newRow("unclosed set") << "[abc" << 5;
    QTest::newRow("open bracket alone") << "[" << 2;
    QTest::newRow("unclosed negated") << "x[!" << 4;
    QTest::newRow("unclosed after range") << "[a-" << 4;
    // For an empty set the position points at its "]", the third character of "a[]b".
    QTest::newRow("empty set") << "a[]b" << 3;
    QTest::newRow("empty negated set") << "[!]" << 3;
    // A dash as the first member is rejected at the dash, which comes after "!" when the set is
    // negated.
    QTest::newRow("dash first") << "[-a]" << 2;
    QTest::newRow("dash first negated") << "[!-a]" << 3;
    QTest::newRow("first fault decides") << "[]x[abc" << 2;
    // Sixty characters hold 30 runs, and the 31st star sits at position 61. "**" counts as a
    // single run.
    QTest::newRow("31 star runs") << QString("*a").repeated(30) + "**b" << 61;
    // Each "*?" pair is its own run even though the `?` is void, so the 31st star, at position 61,
    // is the fault.
    QTest::newRow("31 runs counted after void question") << QString("*?").repeated(31) << 61;
}

void TestNameFilter::rejectsInvalidMasks()
{
    QFETCH(QString, mask);
    QFETCH(int, position);
    try {
        Mask m(mask);
        QFAIL("no error for an invalid mask");
    } catch (const SearchError& e) {
        QCOMPARE(e.className(), QString("MaskError"));
        // The message quotes the whole mask and gives the 1-based position in parentheses.
        QCOMPARE(e.message(), QString("'%1' is an invalid mask at (%2)").arg(mask).arg(position));
    }
}

void TestNameFilter::invalidMaskMessageQuotesItemVerbatim()
{
    // Thirty runs are fine; a placeholder-like text in the item stays as it is.
    QVERIFY(Mask(QString("*a").repeated(30)).matches(QString("a").repeated(30)));
    try {
        // "%1" and "%2" in the item must come out literally in the message rather than being
        // replaced. The item is five characters long and the set is never closed, so the position
        // is 6.
        NameFilter("[%1%2", false).matches(u"x");
        QFAIL("no error for an invalid mask");
    } catch (const SearchError& e) {
        QCOMPARE(e.message(), QString("'[%1%2' is an invalid mask at (6)"));
    }
}

void TestNameFilter::filtersNames_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepts");

    // Without case sensitivity the walks pass the filter lowered.
    QTest::newRow("lowered mask") << lowerAsciiLetters("*.TXT") << false << "report.txt" << true;
    QTest::newRow("second item") << "*.txt;*.doc" << false << "x.doc" << true;
    QTest::newRow("no item") << "*.txt;*.doc" << false << "x.xls" << false;
    QTest::newRow("blank separated") << "*.txt *.doc" << false << "x.doc" << true;
    // An empty item accepts only the empty name, so "b" is rejected.
    QTest::newRow("empty item accepts only empty") << "a;" << false << "b" << false;
    // With case sensitivity off, a filter with no items accepts nothing, not even an empty name.
    QTest::newRow("no items accept nothing") << "" << false << "" << false;
    QTest::newRow("quoted mask keeps blank") << "\"my *\"" << false << "my file" << true;

    // With case sensitivity on, each item is plain text searched for within the name, with no
    // wildcards; one item that occurs is enough.
    QTest::newRow("cs substring") << "Rep" << true << "Report.txt" << true;
    QTest::newRow("cs case differs") << "Rep" << true << "report.txt" << false;
    QTest::newRow("cs star is literal") << "*.txt" << true << "a.txt" << false;
    QTest::newRow("cs literal star") << "*.txt" << true << "a*.txt" << true;
    QTest::newRow("cs question is literal") << "?" << true << "a" << false;
    // An empty item occurs in every name, so it accepts everything.
    QTest::newRow("cs empty item") << "a;" << true << "xyz" << true;
    QTest::newRow("cs two words first") << "my file" << true << "my notes" << true;
    QTest::newRow("cs two words second") << "my file" << true << "a file" << true;
    QTest::newRow("cs two words neither") << "my file" << true << "notes" << false;
    QTest::newRow("cs quoted keeps blank") << "\"my file\"" << true << "my notes file" << false;
    QTest::newRow("cs quoted whole") << "\"my file\"" << true << "old my file.txt" << true;
    QTest::newRow("cs empty filter accepts all") << "" << true << "anything" << true;
    QTest::newRow("cs blank filter accepts all") << "  " << true << "anything" << true;
    // In this mode an item that would be an invalid mask is just text and raises no error.
    QTest::newRow("cs invalid mask is plain text") << "[abc" << true << "x[abcy" << true;
}

void TestNameFilter::filtersNames()
{
    QFETCH(QString, filter);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, name);
    QFETCH(bool, accepts);
    QCOMPARE(NameFilter(filter, caseSensitive).matches(name), accepts);
    // The free `MatchesFilter` must give the same answer as a `NameFilter` object.
    QCOMPARE(MatchesFilter(name, filter, caseSensitive), accepts);
}

void TestNameFilter::validatesMasksOnlyWhenTested()
{
    // Items after the first accepting one are never tested.
    NameFilter starFirst("*;[abc", false);
    QVERIFY(starFirst.matches(u"anything"));

    NameFilter txtFirst("*.txt;[abc", false);
    QVERIFY(txtFirst.matches(u"a.txt"));
    const QString expected = "'[abc' is an invalid mask at (5)";
    // The invalid item raises the same error on every name that reaches it, and the filter keeps
    // working afterwards.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            txtFirst.matches(u"b.doc");
            QFAIL("no error for an invalid mask");
        } catch (const SearchError& e) {
            QCOMPARE(e.message(), expected);
        }
    }
    QVERIFY(txtFirst.matches(u"c.txt"));

    // With case sensitivity off, the free function raises the same error; with it on, the same
    // item is plain text, so the call returns false.
    QVERIFY_THROWS_EXCEPTION(SearchError, MatchesFilter("b.doc", "*.txt;[abc", false));
    QVERIFY(MatchesFilter("b.doc", "*.txt;[abc", true) == false);
}

void TestNameFilter::reusesOneFilterForManyNames()
{
    // A single filter is used for many names. Two rounds show that earlier calls do not change
    // later answers.
    NameFilter filter("*.txt;[a-c]*;?", false);
    const QStringList accepted{"x.txt", "Beta", "c", "z", "CAT.TXT"};
    // "" and "zz" are rejected because the `?` item needs exactly one character.
    const QStringList rejected{"dog", "zz", "", "x.txt.gz"};
    for (int round = 0; round < 2; ++round) {
        for (const QString& name : accepted)
            QVERIFY2(filter.matches(name), qPrintable(name));
        for (const QString& name : rejected)
            QVERIFY2(!filter.matches(name), qPrintable(name));
    }

    // The filter still matches after being moved into a new object.
    NameFilter moved = std::move(filter);
    QVERIFY(moved.matches(u"beta"));
}

void TestNameFilter::tellsWhenEverythingPasses_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("everything");

    // With case sensitivity off, the answer is true when a mask that accepts any name is reached
    // before any invalid item.
    QTest::newRow("star") << "*" << false << true;
    // The `?` after the stars can be void, so this mask accepts every name.
    QTest::newRow("stars and void question") << "**?*" << false << true;
    QTest::newRow("star after valid mask") << "*.txt;*" << false << true;
    // The invalid item comes first and would raise an error, so the filter is not treated as
    // accepting every name.
    QTest::newRow("star after invalid mask") << "[abc;*" << false << false;
    QTest::newRow("invalid after star") << "*;[abc" << false << true;
    // The second `?` needs a character, so the empty name fails.
    QTest::newRow("star question") << "*??" << false << false;
    QTest::newRow("mask") << "*.txt" << false << false;
    QTest::newRow("no items") << "" << false << false;
    QTest::newRow("empty item") << "a;" << false << false;
    // With case sensitivity on, an empty filter or an empty item accepts every name, while "*" is
    // a literal star.
    QTest::newRow("cs no items") << "" << true << true;
    QTest::newRow("cs empty item") << "a;" << true << true;
    QTest::newRow("cs star") << "*" << true << false;
    QTest::newRow("cs word") << "abc" << true << false;
}

void TestNameFilter::tellsWhenEverythingPasses()
{
    QFETCH(QString, filter);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, everything);
    NameFilter nameFilter(filter, caseSensitive);
    QCOMPARE(nameFilter.acceptsEverything(), everything);
    // When every name should pass, the empty name and one full of wildcard characters are both
    // checked.
    if (everything) {
        QVERIFY(nameFilter.matches(u""));
        QVERIFY(nameFilter.matches(u"x[y]*?.z"));
    }
}

void TestNameFilter::checksEveryItemBeforeASearch_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("runsAs");
    QTest::addColumn<QString>("error"); // empty: none

    // With case sensitivity off, an empty filter runs as "*"; with it on, it is kept, since it
    // already accepts every name.
    QTest::newRow("empty becomes a star") << "" << false << "*"
                                          << "";
    QTest::newRow("empty case-sensitive stays") << "" << true << ""
                                                << "";
    // Blank text is returned unchanged even though it splits to no items.
    QTest::newRow("blank is kept") << " " << false << " "
                                   << "";
    QTest::newRow("valid masks") << "*.txt;[a-c]*" << false << "*.txt;[a-c]*"
                                 << "";
    // The same message as matching raises, item lowered, even where an
    // earlier item would accept every name.
    QTest::newRow("invalid after a star") << "*;[aBc" << false << "*;[aBc"
                                          << "'[abc' is an invalid mask at (5)";
    // When several items are invalid, the first one in order is the one reported.
    QTest::newRow("first invalid of two") << "*.TXT;[]x;[z" << false << "*.TXT;[]x;[z"
                                          << "'[]x' is an invalid mask at (2)";
    QTest::newRow("case-sensitive items are never invalid") << "[abc" << true << "[abc"
                                                            << "";
}

void TestNameFilter::checksEveryItemBeforeASearch()
{
    QFETCH(QString, filter);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, runsAs);
    QFETCH(QString, error);
    QCOMPARE(searchFilterText(filter, caseSensitive), runsAs);
    const std::optional<SearchError> found = searchFilterError(filter, caseSensitive);
    // An empty expected error means no error should be found.
    QCOMPARE(found ? found->message() : QString(), error);
}

QTEST_GUILESS_MAIN(TestNameFilter)
#include "tst_name_filter.moc"
