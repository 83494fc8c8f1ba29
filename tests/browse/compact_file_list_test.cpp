#include "browse/compact_file_list.h"

#include <QTest>

#include <algorithm>

// The compact list gives back each file's folder, name, path and length, and sorts its
// files exactly as a sorted list of their whole paths is sorted, also where one path's
// folder is a prefix of another's and where names hold characters beyond 16 bits.
class CompactFileListTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sortsAsWholePaths();
};

void CompactFileListTest::sortsAsWholePaths()
{
    const QList<QPair<QString, QString>> files = {
        {"/m/a/", "z.mp3"},       {"/m/a/", "b.mp3"},         {"/m/a b/", "c.mp3"},
        {"/m/a/b/", "a.mp3"},     {"/m/", "a.mp3"},           {"/m/", "a/"},
        {"/m/\u00e9/", "x.mp3"},  {"/m/e/", "\U0001F3B5.mp3"}, {"/m/e/", "\uFF21.mp3"},
        {"/m/ab", "c.mp3"},       {"/m/a", "bd.mp3"},         {"", "/m/a/c.mp3"},
    };
    CompactFileList list;
    QStringList paths;
    for (int i = 0; i < files.size(); ++i) {
        list.add(files.at(i).first, files.at(i).second, 100 + i);
        paths << files.at(i).first + files.at(i).second;
    }
    QCOMPARE(list.count(), int(files.size()));
    QCOMPARE(list.path(2), QStringLiteral("/m/a b/c.mp3"));
    QCOMPARE(list.folderBase(2), QStringLiteral("/m/a b/"));
    QCOMPARE(list.name(7), QStringLiteral("\U0001F3B5.mp3"));
    QCOMPARE(list.length(7), qint64(107));

    list.sortByPath();
    std::sort(paths.begin(), paths.end());
    QStringList sorted;
    for (int i = 0; i < list.count(); ++i) {
        sorted << list.path(i);
        // Each file keeps its own length through the sort.
        const qsizetype at = std::find_if(files.begin(), files.end(), [&](const auto& f) {
                                 return f.first + f.second == list.path(i);
                             }) - files.begin();
        QCOMPARE(list.length(i), qint64(100 + at));
    }
    QCOMPARE(sorted, paths);
}

QTEST_GUILESS_MAIN(CompactFileListTest)
#include "compact_file_list_test.moc"
