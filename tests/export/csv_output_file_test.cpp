// A write that fails half-way (a full disk) must leave the export file ending with its
// last whole line, and count exactly the lines that are in it.
#include "export/csv_output_file.h"
#include "support/test_environment.h"

#include <QFile>
#include <QTest>

#include <csignal>

#include <sys/resource.h>

class CsvOutputFileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failedWriteLeavesWholeLines_data();
    void failedWriteLeavesWholeLines();
};

namespace {
// Files may not grow past `bytes` while it lives, as on a disk that fills up.
struct FileSizeLimit {
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &previous);
        handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        small.rlim_cur = bytes;
        ok = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, handler);
    }
    rlimit previous {};
    void (*handler)(int) = nullptr;
    bool ok = false;
};

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

void CsvOutputFileTest::failedWriteLeavesWholeLines_data()
{
    QTest::addColumn<QByteArray>("before"); // what the file held, kept by an append
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("rowLength");
    // Rows of 50 bytes with CR LF: a limit of 1010 ends inside the 21st row.
    QTest::newRow("new file, limit inside a row") << QByteArray() << 1010 << 48;
    QTest::newRow("appended, limit inside a row") << QByteArray("old;row\r\n") << 1030 << 48;
    QTest::newRow("long rows, several blocks") << QByteArray() << 200 * 1000 + 77 << 998;
}

void CsvOutputFileTest::failedWriteLeavesWholeLines()
{
    QFETCH(QByteArray, before);
    QFETCH(int, limit);
    QFETCH(int, rowLength);
    TestEnvironment env;
    const QString path = env.scratch() + "/out.csv";
    if (!before.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
    }

    CsvOutputFile out;
    QVERIFY(out.open(path, !before.isEmpty()));
    int handed = 0;
    bool failed = false;
    {
        FileSizeLimit full((rlim_t(limit)));
        QVERIFY(full.ok);
        for (int i = 0; i < 100000 && !failed; ++i) {
            const QString row = QString::number(i).rightJustified(rowLength, u'x');
            failed = !out.writeLine(row, true) || (i % 7 == 0 && !out.flush());
            ++handed;
        }
        failed = failed || !out.flush();
    }
    QVERIFY(failed);
    QVERIFY(!out.error().isEmpty());
    const int counted = out.countedLinesOut();
    out.close();

    const QByteArray written = contents(path);
    QVERIFY(written.startsWith(before));
    const QByteArray rows = written.mid(before.size());
    QVERIFY2(rows.isEmpty() || rows.endsWith("\r\n"), rows.right(40).constData());
    QCOMPARE(rows.count("\r\n"), counted);
    QVERIFY(counted > 0 && counted < handed);
    QCOMPARE(rows.size(), qsizetype(counted) * (rowLength + 2));
    // The last whole line is the one counted last.
    QVERIFY(rows.endsWith(QString::number(counted - 1).toUtf8() + "\r\n"));
}

QTEST_GUILESS_MAIN(CsvOutputFileTest)
#include "csv_output_file_test.moc"
