/*
 * Drives the frames window, first by itself and then from the tag dialog of a whole main window,
 * with mp3 files built in a scratch folder. By itself it gets a list of stored frames, and its
 * edits are turned into a list of changes. In the main window the dialogs are answered by handlers
 * queued in h.dialogAnswers: the one for the tag dialog puts the handler of the next dialog at the
 * front and then clicks the button that opens it. The files are compared with bytes read before
 * the run, once after the change and once after Undo.
 */
#include "common/settings_store.h"
#include "browse/ui/file_list_rows.h"
#include "edit/frame_texts.h"
#include "edit/ui/frames_window.h"
#include "support/main_window_harness.h"
#include "support/mp3_fixture.h"
#include "support/scripted_dialogs.h"
#include "tags/tag_frames.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace mp3fixture;
using Button = DialogService::Button;

namespace {

// The control must match in name and class, so one with the right name but another type counts as
// missing. qFail records the failure but does not leave the calling test; the function still
// returns, with null.
template <typename W>
W* child(QWidget& d, const char* name)
{
    W* w = d.findChild<W*>(QString::fromLatin1(name));
    if (!w)
        QTest::qFail(qPrintable(QStringLiteral("no control ") + QLatin1String(name)), __FILE__, __LINE__);
    return w;
}

// Looks for a QAbstractButton, so it serves push buttons and check boxes alike. Qt ignores click()
// on a disabled button, which is why the tests check isEnabled where that matters.
void click(QWidget& d, const char* name) { child<QAbstractButton>(d, name)->click(); }

// The row of the frames window that shows `name` in its first column; -1 when none.
int rowNamed(const frmFrames& w, const QString& name)
{
    // The whole text has to match, so a rating is found as "Rating (a@b)" and not as "Rating".
    // With equal names the first row wins.
    for (int r = 0; r < w.lstFrames->rowCount(); ++r)
        if (w.lstFrames->item(r, 0)->text() == name)
            return r;
    return -1;
}

// Joins the first and third columns as name=value, in the order shown, so one comparison covers
// the rows, their texts and their order.
QStringList rowNames(const frmFrames& w)
{
    QStringList names;
    for (int r = 0; r < w.lstFrames->rowCount(); ++r)
        names << w.lstFrames->item(r, 0)->text() + u'=' + w.lstFrames->item(r, 2)->text();
    return names;
}

// There is no line break at the end, so lines(12) is counted as 12 lines and not 13.
QString lines(int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QStringLiteral("line %1").arg(i);
    return l.join(u'\n');
}

// The length is given because the header holds zero bytes: one for the text encoding, three
// letters of language and one that ends an empty description make 5.
QByteArray lyricsBody(const QString& text) { return QByteArray("\0eng\0", 5) + text.toLatin1(); }

// Lists the frames in the order the reader gives them. A file that cannot be read gives an empty
// list, and a frame that cannot be edited as text shows as "<bytes>".
QStringList specsAndValues(const QString& path)
{
    QStringList out;
    for (const ListedTagFrame& f : readListedFrames(path).value_or(QList<ListedTagFrame>{}))
        out << frameKeyText(f.key) + u'=' + (f.editable() ? f.value : QStringLiteral("<bytes>"));
    return out;
}

} // namespace

class FramesWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The window shows the frames as its edits leave them: a changed value, an added
    // frame, a removed one; a value a frame cannot hold is refused with a reason.
    void editsInTheWindow()
    {
        ScriptedDialogService dialogs;
        // The last number of each entry is a size; for the private frame it is the 2048 that its
        // row shows.
        const QList<ListedTagFrame> stored{
            {FrameKey{"USLT", {}, "eng"}, FrameKind::Lyrics, lines(12), 100},
            {FrameKey{"POPM", "a@b", {}}, FrameKind::Rating, "3", 9},
            {FrameKey{"PRIV", {}, {}}, FrameKind::Binary, {}, 2048},
            {FrameKey{"APIC", {}, {}}, FrameKind::Binary, {}, 5000},
        };
        frmFrames w(dialogs, QStringLiteral("/music/a.mp3"), stored, {}, false);
        // Pictures stay in their own window.
        QCOMPARE(rowNames(w), (QStringList{"Lyrics (eng)=12 lines: line 1", QString::fromUtf16(u"Rating (a@b)=\u2605\u2605\u2605\u2606\u2606"),
                                           "Private data=2048 bytes"}));

        w.lstFrames->selectRow(rowNamed(w, "Lyrics (eng)"));
        QCOMPARE(w.txtFrameValue->toPlainText(), lines(12));
        QCOMPARE(w.txtFrameLanguage->text(), QString("eng"));
        w.txtFrameValue->setPlainText(lines(14));
        click(w, "cmdSetFrame");

        w.lstFrames->selectRow(rowNamed(w, QString::fromUtf16(u"Rating (a@b)")));
        w.txtFrameValue->setPlainText("9");
        // Queued before the click, because the message is raised and answered while the click is
        // still running.
        dialogs.answer(Button::Ok, "0 to 5 stars");
        click(w, "cmdSetFrame");
        // The refused 9 leaves the rating selected, so the 5 goes to the same frame without
        // choosing the row again.
        w.txtFrameValue->setPlainText("5");
        click(w, "cmdSetFrame");

        click(w, "cmdNewFrame");
        w.cboFrameId->setCurrentText("TXXX");
        w.txtFrameDescription->setText("MOOD");
        w.txtFrameValue->setPlainText("calm");
        click(w, "cmdSetFrame");

        click(w, "cmdNewFrame");
        w.cboFrameId->setCurrentText("PRIV");
        // A private frame holds bytes and not text, so there is nothing to set from the text box.
        QVERIFY(!w.cmdSetFrame->isEnabled());

        // Choosing a row drops the new frame begun above: no second private frame appears in the
        // rows below.
        w.lstFrames->selectRow(rowNamed(w, "Private data"));
        click(w, "cmdRemoveFrame");

        QCOMPARE(rowNames(w), (QStringList{"Lyrics (eng)=14 lines: line 1", QString::fromUtf16(u"Rating (a@b)=\u2605\u2605\u2605\u2605\u2605"),
                                           "User text: MOOD=calm"}));
        // The changes come from comparing the stored frames with the edits. The picture was never
        // shown in the window, and it must not come out as removed.
        const QList<FrameChange> changes = frameChangesOf(stored, w.edits());
        QStringList texts;
        for (const FrameChange& c : changes)
            texts << frameChangeText(c);
        QCOMPARE(texts, (QStringList{"Lyrics (eng): 12 lines \u2192 14 lines",
                                     QString::fromUtf16(u"Rating (a@b): \u2605\u2605\u2605\u2606\u2606 \u2192 \u2605\u2605\u2605\u2605\u2605"),
                                     QString::fromUtf16(u"User text: MOOD: \u2013 \u2192 calm"),
                                     QString::fromUtf16(u"Private data \u2192 removed")}));
        QVERIFY(dialogs.allAnswered());
    }

    // Through the tag dialog and the run: the frames set for all files go to each file
    // as it needs them, the preview names them, and Undo puts every tag back byte for
    // byte.
    void forAllFilesThroughTheRunThenUndo()
    {
        MainWindowHarness h;
        const QString folder = h.env.scratch() + "/music";
        QVERIFY(QDir().mkpath(folder));
        // The three files differ in what they need: a.mp3 has other lyrics, a private frame and no
        // mood, b.mp3 has another mood and no lyrics, and c.mp3 already holds the values that will
        // be set.
        QVERIFY(writeRaw(folder + "/a.mp3", id3v2Tag({{"TIT2", textFrameBody("A")},
                                                      {"USLT", lyricsBody(lines(12))},
                                                      {"PRIV", QByteArray("x\0yz", 4)}})));
        // The length counts the zero bytes: 1 + 4 + 1 + 5 = 11 for "other", and 10 for "calm" in
        // c.mp3.
        QVERIFY(writeRaw(folder + "/b.mp3", id3v2Tag({{"TIT2", textFrameBody("B")},
                                                      {"TXXX", QByteArray("\0MOOD\0other", 11)}}, 4)));
        QVERIFY(writeRaw(folder + "/c.mp3", id3v2Tag({{"TIT2", textFrameBody("C")},
                                                      {"TXXX", QByteArray("\0MOOD\0calm", 10)},
                                                      {"USLT", lyricsBody(lines(14))}})));
        QHash<QString, QByteArray> before;
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            before.insert(QString::fromLatin1(name), readFile(folder + '/' + QString::fromLatin1(name)));
        h.startOn(folder);
        h.clickRow(0);
        h.window->rows->rewrite(h.window->rows->names(), QList<bool>(3, true));

        QString previewText;
        // The frames window opens while this handler is still running, inside its click on
        // cmdMoreFrames. Its own handler therefore has to be at the front of the queue before that
        // click.
        h.dialogAnswers.append([&h, &previewText](QDialog& d) {
            h.dialogAnswers.prepend([](QDialog& frames) {
                // QCOMPARE and QVERIFY leave with a plain return on failure, which does not
                // compile in a handler that returns a result. The small lambda gives them a void
                // function to leave.
                [&] { QCOMPARE(frames.objectName(), QStringLiteral("frmFrames")); }();
                // The cast is unchecked and relies on the object name compared just above.
                auto& w = static_cast<frmFrames&>(frames);
                w.lstFrames->selectRow(rowNamed(w, "Lyrics (eng)"));
                w.txtFrameValue->setPlainText(lines(14));
                click(w, "cmdSetFrame");
                click(w, "cmdNewFrame");
                w.cboFrameId->setCurrentText("TXXX");
                w.txtFrameDescription->setText("MOOD");
                w.txtFrameValue->setPlainText("calm");
                click(w, "cmdSetFrame");
                w.lstFrames->selectRow(rowNamed(w, "Private data"));
                click(w, "cmdRemoveFrame");
                // Makes the edits count for the other files as well; b.mp3 and c.mp3 are not
                // opened in this window.
                click(w, "chkAllFrames");
                click(w, "cmdOk");
                return frames.result();
            });
            click(d, "cmdMoreFrames");
            [&] { QVERIFY(child<QPushButton>(d, "cmdSaveAll")->isEnabled()); }();
            // Added only now, when the frames window has used up its own handler, as the preview
            // is the next dialog to open.
            h.dialogAnswers.prepend([&previewText](QDialog& preview) {
                const auto* table = preview.findChild<QAbstractItemView*>();
                // Without a table the loop does not run and the text stays empty, so the
                // comparison after the run fails instead of a null pointer being used.
                for (int r = 0; table && r < table->model()->rowCount(); ++r)
                    previewText += table->model()->index(r, 2).data().toString() + u'\n';
                click(preview, "cmdApply");
                return preview.result();
            });
            click(d, "cmdSaveAll");
            return d.result();
        });
        h.window->cmdTag_Click();
        QVERIFY(h.dialogAnswers.isEmpty());
        // One line for each file. For b.mp3 the removal is left out, as it has no private frame,
        // and c.mp3 gives an empty line.
        QCOMPARE(previewText, QString::fromUtf16(u"Lyrics (eng): 12 lines \u2192 14 lines; User text: MOOD: \u2013 \u2192 calm; "
                                                 u"Private data \u2192 removed\n"
                                                 u"Lyrics (eng): \u2013 \u2192 14 lines; User text: MOOD: other \u2192 calm\n"
                                                 u"\n"));
        const QString mood = QStringLiteral("TXXX:MOOD=calm");
        const QString lyrics = QStringLiteral("USLT::eng=") + lines(14);
        // A changed frame keeps its place and a new one goes to the end. That is why the two files
        // end up with lyrics and mood in opposite order.
        QCOMPARE(specsAndValues(folder + "/a.mp3"), (QStringList{"TIT2=A", lyrics, mood}));
        QCOMPARE(specsAndValues(folder + "/b.mp3"), (QStringList{"TIT2=B", mood, lyrics}));
        // Nothing changed in c.mp3: not a byte written.
        QCOMPARE(readFile(folder + "/c.mp3"), before.value("c.mp3"));

        h.fake.dialogs->answer(Button::Yes, "Restore to previous Id3Tag info and filename(s) ...");
        h.window->cmdUndo_Click();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(readFile(folder + '/' + it.key()), it.value());
        QVERIFY(h.fake.dialogs->allAnswered());
    }

    // The whole tag goes only after a question, and comes back with Undo.
    void removingTheWholeTagAfterAQuestion()
    {
        MainWindowHarness h;
        const QString folder = h.env.scratch() + "/music";
        QVERIFY(QDir().mkpath(folder));
        const QString song = folder + "/a.mp3";
        // The song gets a tag before the audio and another one after it, so that removing the
        // whole tag has two places to clear.
        QVERIFY(writeRaw(song, id3v2Tag({{"TIT2", textFrameBody("A")}, {"USLT", lyricsBody(lines(3))}}), Audio{},
                         id3v1Tag(Tags{"A"})));
        const QByteArray before = readFile(song);
        h.startOn(folder);
        h.clickRow(0);
        h.dialogAnswers.append([&h](QDialog& d) {
            h.dialogAnswers.prepend([&h](QDialog& frames) {
                auto& w = static_cast<frmFrames&>(frames);
                // The No comes first: the window must then keep both rows and not note the
                // removal. Only the second click, answered with Yes, empties the list.
                h.fake.dialogs->answer(Button::No, "whole tag");
                click(w, "cmdRemoveWholeTag");
                [&] { QVERIFY(!w.removesWholeTag()); QCOMPARE(w.lstFrames->rowCount(), 2); }();
                h.fake.dialogs->answer(Button::Yes, "whole tag");
                click(w, "cmdRemoveWholeTag");
                [&] { QVERIFY(w.removesWholeTag()); QCOMPARE(w.lstFrames->rowCount(), 0); }();
                click(w, "cmdOk");
                return frames.result();
            });
            click(d, "cmdMoreFrames");
            click(d, "cmdSave");
            return d.result();
        });
        h.window->cmdTag_Click();
        QVERIFY(h.dialogAnswers.isEmpty());
        // The file must equal the bare audio, so neither of the two tags may leave a byte behind.
        QCOMPARE(readFile(song), audioFrames());

        h.fake.dialogs->answer(Button::Yes, "Restore to previous Id3Tag info and filename(s) ...");
        h.window->cmdUndo_Click();
        QCOMPARE(readFile(song), before);
        QVERIFY(h.fake.dialogs->allAnswered());
    }
};

QTEST_MAIN(FramesWindowTest)
#include "frames_window_test.moc"
