#include "common/message_catalogue.h"
#include "common/message_numbers.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTest>

// Holds the shipped PRMSG to the numbers the program looks up, read through the same
// reader the program uses.
class CatalogueContentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void numberListIsSortedAndUnique();
    void fileIsValidUtf8();
    void italianHasEveryKnownNumber();
    void italianEntriesAreWellFormed();
    void italianTextKeepsItsRole_data();
    void italianTextKeepsItsRole();
    void titleRowShowsItsToken();
    void englishSectionLeavesCallSiteDefaultsAlone();
    void moveQuestionHasItsOwnText();

private:
    struct RawEntry {
        int line = 0;
        QString key;
        QString value; // as written, blanks around it trimmed
    };
    // The entries of one section as written in the file, so that what the reader does
    // with them can be compared with what the translator meant.
    QList<RawEntry> rawSection(const QString& name) const;

    QByteArray bytes_;
    MessageCatalogue catalogue_;
};

namespace {
const QString kItalian = messageSectionFor(QStringLiteral("IT"));
const QString kEnglish = messageSectionFor(QStringLiteral("EN"));

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}
} // namespace

void CatalogueContentsTest::initTestCase()
{
    QFile file(QStringLiteral(VARDEL_SOURCE_DIR "/resources/PRMSG"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    bytes_ = file.readAll();
    catalogue_ = MessageCatalogue::parse(bytes_);
}

QList<CatalogueContentsTest::RawEntry> CatalogueContentsTest::rawSection(const QString& name) const
{
    QList<RawEntry> entries;
    bool inside = false;
    const QString text = QString::fromUtf8(bytes_);
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            inside = line.section(u']', 0, 0).mid(1).trimmed().compare(name.trimmed(),
                                                                       Qt::CaseInsensitive)
                     == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (inside && eq > 0)
            entries.append({i + 1, line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return entries;
}

void CatalogueContentsTest::numberListIsSortedAndUnique()
{
    const QList<int>& numbers = knownMessageNumbers();
    QVERIFY(!numbers.isEmpty());
    for (qsizetype i = 1; i < numbers.size(); ++i)
        QVERIFY2(numbers[i - 1] < numbers[i],
                 qPrintable(QStringLiteral("%1 before %2").arg(numbers[i - 1]).arg(numbers[i])));
    // A Get_Message number is a signed 16-bit value.
    QVERIFY(numbers.front() > 0);
    QVERIFY(numbers.back() <= 32767);
    for (int n : messageNumbersWithSeveralDefaults())
        QVERIFY2(numbers.contains(n), qPrintable(QString::number(n)));
}

void CatalogueContentsTest::fileIsValidUtf8()
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes_);
    QVERIFY2(!decoder.hasError(), "PRMSG must be saved as UTF-8");
    QVERIFY2(!bytes_.startsWith("\xEF\xBB\xBF"), "a byte-order mark would hide the first line");
    QVERIFY(!text.contains(QChar::ReplacementCharacter));
}

void CatalogueContentsTest::italianHasEveryKnownNumber()
{
    QStringList missing;
    for (int n : knownMessageNumbers()) {
        const auto text = catalogue_.find(kItalian, QString::number(n));
        if (!text || text->trimmed().isEmpty())
            missing << QString::number(n);
    }
    QVERIFY2(missing.isEmpty(), qPrintable("no Italian text for " + missing.join(u' ')));

    // The program's own lookup must reach the same texts, unchanged and uncut.
    const QString absent = QStringLiteral("\u0001absent");
    for (int n : knownMessageNumbers()) {
        const QString text = lookupMessage(catalogue_, kItalian, n, absent);
        QVERIFY2(text != absent, qPrintable(QString::number(n)));
        QCOMPARE(text, *catalogue_.find(kItalian, QString::number(n)));
    }
}

void CatalogueContentsTest::italianEntriesAreWellFormed()
{
    const QList<int>& known = knownMessageNumbers();
    QSet<QString> seen;
    for (const RawEntry& e : rawSection(kItalian)) {
        const QString where = QStringLiteral("line %1 (%2)").arg(e.line).arg(e.key);

        // A key the program never asks for is a typo that leaves the real number out.
        static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
        QVERIFY2(digitsOnly.match(e.key).hasMatch(), qPrintable(where + ": key is not a number"));
        QVERIFY2(known.contains(e.key.toInt()), qPrintable(where + ": number not looked up"));
        // The reader keeps the first of two entries, so a second one is silently dead.
        QVERIFY2(!seen.contains(e.key), qPrintable(where + ": number given twice"));
        seen.insert(e.key);

        const QString value = *catalogue_.find(kItalian, e.key);
        QVERIFY2(!value.trimmed().isEmpty(), qPrintable(where + ": empty text"));
        QVERIFY2(value.size() <= MessageCatalogue::MaxTextLength,
                 qPrintable(where + QStringLiteral(": %1 characters").arg(value.size())));
        // An unbalanced quote stays in the text the user sees.
        QVERIFY2(!isQuote(value.front()) && !isQuote(value.back()),
                 qPrintable(where + ": stray quote at an end: " + value));
        // Quotes are only for blanks at the ends; quoting without a reason usually means
        // the reader is eating a pair of quotes that belong to the text.
        const bool quoted = e.value.size() >= 2 && isQuote(e.value.front())
                            && e.value.back() == e.value.front();
        if (quoted) {
            QVERIFY2(value.front() == u' ' || value.back() == u' ',
                     qPrintable(where + ": quotes would be removed from " + e.value));
        }
        QVERIFY2(!value.contains(QChar::ReplacementCharacter), qPrintable(where));
    }
}

void CatalogueContentsTest::italianTextKeepsItsRole_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("tokens");   // placeholders the text must keep
    QTest::addColumn<int>("accessKeys");       // single "&" markers: 1 on captions that
                                               // carry their own, 0 where the program
                                               // adds one or shows the text verbatim
    QTest::addColumn<bool>("doubleAmpersand"); // "&&" shows one "&" in a caption
    QTest::addColumn<bool>("leadingBlank");

    // Captions that carry their own access key.
    for (int n : {104, 106, 301, 374, 389, 520, 602, 820})
        QTest::addRow("key %d", n) << n << QStringList() << 1 << false << false;
    // Menu entries to which the program prefixes "&" itself: a second marker would
    // show up as a literal ampersand or steal the key.
    for (int n : {196, 451, 810, 823, 831})
        QTest::addRow("prefixed %d", n) << n << QStringList() << 0 << false << false;
    QTest::newRow("bitrate and frequency") << 10213 << QStringList() << 0 << true << false;

    QTest::newRow("title label") << 501 << QStringList{"$T"} << 0 << false << false;
    QTest::newRow("artist label") << 502 << QStringList{"$A"} << 0 << false << false;
    QTest::newRow("album label") << 505 << QStringList{"$B"} << 0 << false << false;
    QTest::newRow("track label") << 506 << QStringList{"$K"} << 0 << false << false;
    QTest::newRow("genre label") << 507 << QStringList{"$G"} << 0 << false << false;
    QTest::newRow("year label") << 508 << QStringList{"$Y"} << 0 << false << false;
    QTest::newRow("advanced") << 510 << QStringList{"$A", "$T"} << 0 << false << false;
    QTest::newRow("pattern tooltip") << 10409 << QStringList{"$A", "$T"} << 0 << false << false;

    // The export puts the file name straight before this text.
    QTest::newRow("already exists") << 1020 << QStringList() << 0 << false << true;
}

void CatalogueContentsTest::italianTextKeepsItsRole()
{
    QFETCH(int, number);
    QFETCH(QStringList, tokens);
    QFETCH(int, accessKeys);
    QFETCH(bool, doubleAmpersand);
    QFETCH(bool, leadingBlank);

    const QString text = lookupMessage(catalogue_, kItalian, number, QString());
    QVERIFY(!text.isEmpty());
    for (const QString& token : tokens)
        QVERIFY2(text.contains(token), qPrintable(text));

    QString withoutDoubles = text;
    withoutDoubles.replace(QStringLiteral("&&"), QString());
    QCOMPARE(withoutDoubles.count(u'&'), accessKeys);
    QCOMPARE(text.contains(QStringLiteral("&&")), doubleAmpersand);
    if (accessKeys == 1) {
        const qsizetype at = withoutDoubles.indexOf(u'&');
        QVERIFY2(at + 1 < withoutDoubles.size() && withoutDoubles[at + 1].isLetter(),
                 qPrintable(text));
    }

    QCOMPARE(text.startsWith(u' '), leadingBlank);
}

void CatalogueContentsTest::moveQuestionHasItsOwnText()
{
    // The move asks its own question: the export's text, with the export's choices, is
    // never shown there.
    QVERIFY(knownMessageNumbers().contains(MoveReplaceMessage));
    QVERIFY(MoveReplaceMessage >= 20000);
    const QString move = lookupMessage(catalogue_, kItalian, MoveReplaceMessage, QString());
    const QString exportText = lookupMessage(catalogue_, kItalian, 1020, QString());
    QVERIFY(!move.isEmpty());
    QVERIFY(move != exportText);
    for (const char* exportWord : {"CSV", "aggiungi", "Annulla"})
        QVERIFY2(!move.contains(QLatin1String(exportWord)), qPrintable(move));
    QVERIFY(!messageNumbersWithSeveralDefaults().contains(1020));
    QCOMPARE(lookupMessage(catalogue_, kEnglish, MoveReplaceMessage, QString::fromLatin1(MoveReplaceDefault)),
             QString("ALREADY EXISTING ... REPLACE ?"));
}

void CatalogueContentsTest::titleRowShowsItsToken()
{
    // The dialog's title row copies the first ten characters of the title label, so the
    // token must fall within them.
    const QString title = lookupMessage(catalogue_, kItalian, 501, QString());
    QVERIFY2(title.left(10).endsWith(QStringLiteral("$T")), qPrintable(title));
}

void CatalogueContentsTest::englishSectionLeavesCallSiteDefaultsAlone()
{
    // The section exists, so the English language finds a section and falls back per
    // number, but it must not replace a number whose default depends on the call site.
    QVERIFY(bytes_.contains("[msgEN]"));
    for (int n : messageNumbersWithSeveralDefaults()) {
        QVERIFY2(!catalogue_.find(kEnglish, QString::number(n)),
                 qPrintable(QStringLiteral("msgEN overrides %1").arg(n)));
        QCOMPARE(lookupMessage(catalogue_, kEnglish, n, QStringLiteral("call site text  ")),
                 QStringLiteral("call site text"));
    }
    for (const RawEntry& e : rawSection(kEnglish)) {
        QVERIFY2(knownMessageNumbers().contains(e.key.toInt()),
                 qPrintable(QStringLiteral("line %1: number not looked up").arg(e.line)));
    }
}

QTEST_GUILESS_MAIN(CatalogueContentsTest)
#include "catalogue_contents_test.moc"
