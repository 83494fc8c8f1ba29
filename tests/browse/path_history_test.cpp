/*
 * Checks the history of visited folders and the completion of a typed path. The history tests put
 * a list into the settings store under keys 0, 1, 2 and so on, run a history function and read the
 * result back through loadPathHistory() or key by key. Completion works without the store:
 * completePath() gets the entries, the text and the length typed at the previous change, and
 * returns the new length, which the next call must receive. PathBox carries that length from key
 * to key, so whole runs of typing and deleting can be checked.
 */
#include "browse/path_history.h"

#include "common/settings_store.h"
#include "support/test_environment.h"

#include <QTest>

namespace {
// Writes the keys directly, so that a test can start from an empty value in the middle or from
// more keys than a load returns. Keys beyond the list are not touched.
void store(const QStringList& values, const QString& section = QStringLiteral("URL"))
{
    for (int i = 0; i < values.size(); ++i)
        Save_Setting(section, QString::number(i), values.at(i));
}

QStringList numbered(const QString& prefix, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(prefix + QString::number(i));
    return list;
}

// The path box as the user works it: typing replaces the selection, Backspace deletes the
// selection or the last character; every change runs the completion as the box's change
// handling does.
struct PathBox {
    QStringList entries;
    QString text;
    int selectionStart = 0;
    int selectionLength = 0;
    // Length of the typed text as the last completePath() call returned it, without the completed
    // part: after "/m" has grown to "/music/rock/" it is 2, not 12.
    int typedLength = 0;

    void type(const QString& keys)
    {
        for (QChar key : keys) {
            replaceSelection(QString(key));
            changed();
        }
    }
    void backspace()
    {
        // With nothing selected, the last character is selected first, so both kinds of deletion
        // share replaceSelection(). On an empty text nothing is removed, yet changed() still runs.
        if (selectionLength == 0 && !text.isEmpty()) {
            selectionStart = static_cast<int>(text.size()) - 1;
            selectionLength = 1;
        }
        replaceSelection(QString());
        changed();
    }

private:
    void replaceSelection(const QString& with)
    {
        // Without a selection the length is 0, so replace() at the end of the text appends. No
        // caret inside the text is modelled.
        if (selectionLength == 0)
            selectionStart = static_cast<int>(text.size());
        text.replace(selectionStart, selectionLength, with);
        selectionStart += static_cast<int>(with.size());
        selectionLength = 0;
    }
    void changed()
    {
        const PathCompletion c = completePath(entries, text, typedLength);
        typedLength = c.typedLength;
        // Without a completion the text stands, but typedLength has been taken over above all the
        // same. If it kept the old length after a deletion, the next typed key would not count as
        // growth.
        if (c.text) {
            text = *c.text;
            selectionStart = c.selectionStart;
            selectionLength = static_cast<int>(text.size()) - c.selectionStart;
        }
    }
};
} // namespace

// Qt Test runs load(), insert() and completion() once per row of the matching _data slot. Each run
// builds its own environment or box, so no state passes between rows or tests.
class PathHistoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void load_data();
    void load();
    void insert_data();
    void insert();
    void fortyFirstEntryFallsOutOfView();
    void keysLeftBehindDoNotReturn();
    void oddFolderNamesSurviveTheStore();
    void sectionsAreSeparate();
    void clear();
    void clearAlsoRemovesKeysTheBoxDropped();
    void completion_data();
    void completion();
    void typingCompletesAndBackspaceNever();
};

void PathHistoryTest::load_data()
{
    QTest::addColumn<QStringList>("stored"); // keys 0, 1, … in order
    QTest::addColumn<QStringList>("loaded");

    QTest::newRow("empty store") << QStringList() << QStringList();
    QTest::newRow("three") << QStringList{"/a", "/b", "/c"} << QStringList{"/a", "/b", "/c"};
    // "/c" is stored at key 2, but key 1 is empty and the load ends there; it does not skip the
    // gap.
    QTest::newRow("stops at the first empty value")
        << QStringList{"/a", "", "/c"} << QStringList{"/a"};
    QTest::newRow("first empty: nothing") << QStringList{"", "/b"} << QStringList();
    QTest::newRow("41 of 45") << numbered("/f", 45) << numbered("/f", 41);
}

void PathHistoryTest::load()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, loaded);
    TestEnvironment env;
    store(stored);
    QCOMPARE(loadPathHistory(), loaded);
}

void PathHistoryTest::insert_data()
{
    QTest::addColumn<QStringList>("box");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("history");

    QTest::newRow("into an empty history") << QStringList() << "/m" << QStringList{"/m"};
    QTest::newRow("new folder in front")
        << QStringList{"/a", "/b"} << "/new" << QStringList{"/new", "/a", "/b"};
    QTest::newRow("known folder moves to the front")
        << QStringList{"/a", "/b", "/c"} << "/b" << QStringList{"/b", "/a", "/c"};
    QTest::newRow("first stays first") << QStringList{"/a", "/b"} << "/a"
                                       << QStringList{"/a", "/b"};
    // Linux file systems tell the spellings apart: they are two folders.
    QTest::newRow("other letter case is another folder")
        << QStringList{"/a", "/x/Music", "/b"} << "/x/music"
        << QStringList{"/x/music", "/a", "/x/Music", "/b"};
    QTest::newRow("non-ASCII letter case is another folder")
        << QStringList{QStringLiteral("/Música"), "/x"} << QStringLiteral("/MÚSICA")
        << QStringList{QStringLiteral("/MÚSICA"), QStringLiteral("/Música"), "/x"};
    QTest::newRow("root") << QStringList{"/a"} << "/" << QStringList{"/", "/a"};
    QTest::newRow("empty path changes nothing") << QStringList{"/a", "/b"} << ""
                                                << QStringList{"/a", "/b"};
}

void PathHistoryTest::insert()
{
    QFETCH(QStringList, box);
    QFETCH(QString, path);
    QFETCH(QStringList, history);
    TestEnvironment env;
    // The store must agree with the box beforehand: the empty path inserts nothing, and the load
    // below finds "/a" and "/b" in that row because they were stored here.
    store(box);
    QCOMPARE(insertIntoPathHistory(box, path), history);
    QCOMPARE(loadPathHistory(), history);
}

void PathHistoryTest::fortyFirstEntryFallsOutOfView()
{
    TestEnvironment env;
    store(numbered("/f", 41));
    const QStringList box = loadPathHistory();
    QCOMPARE(box.size(), 41);

    const QStringList shown = insertIntoPathHistory(box, QStringLiteral("/new"));
    QCOMPARE(shown.size(), 41);
    QCOMPARE(shown.first(), QStringLiteral("/new"));
    QCOMPARE(shown.mid(1), numbered("/f", 40));
    // The oldest is written behind the shown keys and never loaded again.
    QCOMPARE(Get_Setting(QStringLiteral("URL"), QStringLiteral("41")), QStringLiteral("/f40"));
    // The 41 old entries and the new one fill keys 0 to 41, and nothing goes further. QString()
    // equals any empty string, so a missing key and one stored empty both pass.
    QCOMPARE(Get_Setting(QStringLiteral("URL"), QStringLiteral("42")), QString());
}

// The box drops an entry when its folder cannot be opened; the store keeps it until the next
// insertion, which must not leave the old last key behind as a second copy.
void PathHistoryTest::keysLeftBehindDoNotReturn()
{
    TestEnvironment env;
    store({"/a", "/gone", "/c", "/d"});
    const QStringList box{"/a", "/c", "/d"};
    // The three entries go to keys 0 to 2, but "/d" was at key 3 before. If that key stayed, a
    // load would run on into it and return "/d" twice.
    QCOMPARE(insertIntoPathHistory(box, QStringLiteral("/c")), QStringList({"/c", "/a", "/d"}));
    QCOMPARE(Get_Setting(QStringLiteral("URL"), QStringLiteral("3")), QString());
}

void PathHistoryTest::oddFolderNamesSurviveTheStore()
{
    TestEnvironment env;
    const QStringList odd{QStringLiteral("/music/Rock, Pop & Folk"), QStringLiteral("/a=b;c"),
                          QStringLiteral("/\"quoted\" 'x'"), QStringLiteral(" /leading blank"),
                          QStringLiteral("/line\nbreak"), QStringLiteral("/Música/Björk"),
                          QStringLiteral("/back\\slash"), QStringLiteral("/[x]#%")};
    QStringList box;
    // Each insertion moves the earlier names one key down, so the first name ends at key 7 and has
    // to survive every move on the way.
    for (const QString& path : odd)
        box = insertIntoPathHistory(box, path);
    QStringList newestFirst(odd.rbegin(), odd.rend());
    QCOMPARE(box, newestFirst);
    QCOMPARE(loadPathHistory(), newestFirst);
}

void PathHistoryTest::sectionsAreSeparate()
{
    TestEnvironment env;
    insertIntoPathHistory({}, QStringLiteral("/main"));
    insertIntoPathHistory({}, QStringLiteral("/search"), QStringLiteral("SearchURL"));
    QCOMPARE(loadPathHistory(), QStringList{"/main"});
    QCOMPARE(loadPathHistory(QStringLiteral("SearchURL")), QStringList{"/search"});
    clearPathHistory(1, QStringLiteral("SearchURL"));
    QCOMPARE(loadPathHistory(), QStringList{"/main"});
    QCOMPARE(loadPathHistory(QStringLiteral("SearchURL")), QStringList());
}

void PathHistoryTest::clear()
{
    TestEnvironment env;
    store(numbered("/f", 5));
    clearPathHistory(5);
    QCOMPARE(loadPathHistory(), QStringList());
    // An empty key 0 is enough to make the load return nothing, so the keys are also looked at one
    // by one.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(Get_Setting(QStringLiteral("URL"), QString::number(i)), QString());
}

void PathHistoryTest::clearAlsoRemovesKeysTheBoxDropped()
{
    TestEnvironment env;
    store({"/a", "/gone", "/c", "/d"});
    clearPathHistory(3); // the box held three entries
    // Key 3 lies beyond the count of 3, so clearing has to go past keys 0 to 2.
    QCOMPARE(Get_Setting(QStringLiteral("URL"), QStringLiteral("3")), QString());
    // Three later insertions fill keys 0 to 2; nothing cleared may show up behind them.
    QStringList box;
    for (const char* path : {"/x", "/y", "/z"})
        box = insertIntoPathHistory(box, QLatin1String(path));
    QCOMPARE(loadPathHistory(), QStringList({"/z", "/y", "/x"}));
}

void PathHistoryTest::completion_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("boxText");
    // Length after the previous change. Completion needs a trimmed text longer than this, which
    // tells typing from deleting: 7 characters after 6 complete, 8 after 9 do not.
    QTest::addColumn<int>("typedLength");
    QTest::addColumn<QString>("completed"); // null: nothing completed
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("newTypedLength");

    const QStringList home{"/home/ann/Music", "/home/bob"};
    QTest::newRow("prefix completes with a slash")
        << home << "/home/a" << 6 << "/home/ann/Music/" << 7 << 7;
    QTest::newRow("letter case ignored, entry's spelling kept")
        << home << "/HOME/B" << 6 << "/home/bob/" << 7 << 7;
    QTest::newRow("first match wins")
        << QStringList{"/music/rock", "/music/pop"} << "/music/" << 6 << "/music/rock/" << 7
        << 7;
    QTest::newRow("whole entry typed: the slash is added")
        << home << "/home/bob" << 8 << "/home/bob/" << 9 << 9;
    QTest::newRow("entry and slash typed: nothing left to add")
        << home << "/home/bob/" << 9 << QString() << 0 << 10;
    // Trimming leaves the 7 characters of "/home/a", so the selection starts at 7, although the
    // box text has 10.
    QTest::newRow("blanks around the text are not counted")
        << home << "  /home/a " << 0 << "/home/ann/Music/" << 7 << 7;
    QTest::newRow("deleting: nothing, TypedLength follows")
        << home << "/home/an" << 9 << QString() << 0 << 8;
    QTest::newRow("completion's selection deleted: nothing")
        << home << "/home/a" << 7 << QString() << 0 << 7;
    QTest::newRow("no entry matches: TypedLength follows the text")
        << home << "/zzz" << 3 << QString() << 0 << 4;
    QTest::newRow("entry ending in a slash gets no second one")
        << QStringList{"/", "/media/x/"} << "/m" << 1 << "/media/x/" << 2 << 2;
    QTest::newRow("root entry is no match for more text")
        << QStringList{"/"} << "/m" << 1 << QString() << 0 << 2;
    QTest::newRow("empty list and the root typed") << QStringList() << "/" << 0 << QString()
                                                   << 0 << 1;
    QTest::newRow("non-ASCII letter case")
        << QStringList{QStringLiteral("/Música/Été")} << QStringLiteral("/MÚSICA/é") << 0
        << QStringLiteral("/Música/Été/") << 9 << 9;
}

void PathHistoryTest::completion()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, boxText);
    QFETCH(int, typedLength);
    QFETCH(QString, completed);
    QFETCH(int, selectionStart);
    QFETCH(int, newTypedLength);

    const PathCompletion c = completePath(entries, boxText, typedLength);
    // A null QString in the row stands for no completion; the 0 given as selectionStart in such
    // rows is not compared.
    QCOMPARE(c.text.has_value(), !completed.isNull());
    if (c.text) {
        QCOMPARE(*c.text, completed);
        QCOMPARE(c.selectionStart, selectionStart);
    }
    QCOMPARE(c.typedLength, newTypedLength);
}

void PathHistoryTest::typingCompletesAndBackspaceNever()
{
    PathBox box;
    box.entries = {"/music/rock", "/music/pop"};

    // Every key completes, also one typed over the previous completion's selection.
    box.type(QStringLiteral("/"));
    QCOMPARE(box.text, QStringLiteral("/music/rock/"));
    QCOMPARE(box.selectionStart, 1);
    box.type(QStringLiteral("m"));
    QCOMPARE(box.text, QStringLiteral("/music/rock/"));
    QCOMPARE(box.selectionStart, 2);
    QCOMPARE(box.selectionLength, 10);
    box.type(QStringLiteral("usic/p"));
    QCOMPARE(box.text, QStringLiteral("/music/pop/"));
    QCOMPARE(box.selectionStart, 8);

    // Backspace removes the completed part, then characters, and never completes.
    box.backspace();
    // The selected "op/" is gone. The text has 8 characters and typedLength is 8 too, so it has
    // not grown and is not completed again.
    QCOMPARE(box.text, QStringLiteral("/music/p"));
    box.backspace();
    QCOMPARE(box.text, QStringLiteral("/music/"));
    QCOMPARE(box.selectionLength, 0);

    // Typing past every entry, then deleting back into one: still no completion.
    box.type(QStringLiteral("rockxy"));
    // After "rock" the completion adds a selected slash, which "x" overwrites. From there no entry
    // matches, and typedLength goes on to 13.
    QCOMPARE(box.text, QStringLiteral("/music/rockxy"));
    box.backspace();
    box.backspace();
    QCOMPARE(box.text, QStringLiteral("/music/rock"));
    QCOMPARE(box.selectionLength, 0);
    box.backspace();
    QCOMPARE(box.text, QStringLiteral("/music/roc"));

    // After deleting, typing completes again.
    box.type(QStringLiteral("k"));
    // typedLength followed the deletions down to 10, so the 11 characters count as typed.
    QCOMPARE(box.text, QStringLiteral("/music/rock/"));
    QCOMPARE(box.selectionStart, 11);
}

// No widget is used, so a QCoreApplication will do. The .moc file is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(PathHistoryTest)
#include "path_history_test.moc"
