/*
 * Checks the change of a text's letter case and the keys that stand for the cases. One table runs
 * texts through inCase(), mostly for the title and sentence rules, where words in capitals, small
 * words and punctuation affect each other. A second test turns cases into keys and back.
 */
#include "edit/text_case.h"

#include <QTest>

class TextCaseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("textCase");
        QTest::addColumn<QString>("expected");
        // The column holds plain int, and cases() casts each value back to TextCase.
        const int title = int(TextCase::Title), sentence = int(TextCase::Sentence);
        QTest::newRow("title: small words lower inside") << "the long And winding road" << title
                                                        << "The Long and Winding Road";
        QTest::newRow("title: small word first and last") << "of mice and men we speak of" << title
                                                          << "Of Mice and Men We Speak Of";
        QTest::newRow("title: after a colon") << "pink floyd: the wall" << title << "Pink Floyd: The Wall";
        QTest::newRow("title: after a dash") << "band - the song" << title << "Band - The Song";
        // Each part of a hyphenated word gets a capital, even the lone "n", and so does a word
        // after a bracket.
        QTest::newRow("title: brackets and hyphens") << "rock-n-roll (live at the BBC)" << title
                                                     << "Rock-N-Roll (Live at the BBC)";
        QTest::newRow("title: apostrophe") << "don't stop me now" << title << "Don't Stop Me Now";
        QTest::newRow("title: digits and blanks kept") << "  7 seas  of rhye" << title << "  7 Seas  of Rhye";
        // "éTÉ" has a small letter, so it is no word in capitals and is recased.
        QTest::newRow("title: other scripts") << "éTÉ à paris" << title << "Été À Paris";
        QTest::newRow("sentence") << "hello World. and again! yes" << sentence << "Hello world. And again! Yes";
        QTest::newRow("title: capitals kept") << "AC/DC live at the BBC" << title << "AC/DC Live at the BBC";
        // A single word in capitals is kept, but "THE LONG ROAD" below, several words with no
        // small letter, is recased.
        QTest::newRow("title: a name in capitals alone") << "BBC" << title << "BBC";
        QTest::newRow("sentence: capitals kept") << "LIVE at the BBC. great" << sentence << "LIVE at the BBC. Great";
        QTest::newRow("title: one capital is a word") << "i AM a Man" << title << "I AM a Man";
        QTest::newRow("title: a text wholly in capitals") << "THE LONG ROAD" << title << "The Long Road";
        QTest::newRow("sentence: a text wholly in capitals") << "HELLO WORLD. AGAIN" << sentence << "Hello world. Again";
        // The number counts as the start of the sentence, so "red" stays small.
        QTest::newRow("sentence: numbers first") << "99 red balloons" << sentence << "99 red balloons";
        QTest::newRow("lower") << "AC/DC Live" << int(TextCase::Lower) << "ac/dc live";
        // The result can be longer than the text: six letters become seven here.
        QTest::newRow("upper") << "straße" << int(TextCase::Upper) << "STRASSE";
        QTest::newRow("as is") << "mIxEd" << int(TextCase::AsIs) << "mIxEd";
        QTest::newRow("empty") << "" << title << "";
    }
    void cases()
    {
        QFETCH(QString, text);
        QFETCH(int, textCase);
        QFETCH(QString, expected);
        QCOMPARE(inCase(text, TextCase(textCase)), expected);
    }

    void keys()
    {
        for (TextCase c : {TextCase::AsIs, TextCase::Title, TextCase::Sentence, TextCase::Lower, TextCase::Upper})
            QCOMPARE(caseFromKey(caseKey(c)), c);
        // An unknown key falls back to the case that leaves a text unchanged.
        QCOMPARE(caseFromKey(QStringLiteral("nonsense")), TextCase::AsIs);
    }
};

QTEST_GUILESS_MAIN(TextCaseTest)
#include "text_case_test.moc"
