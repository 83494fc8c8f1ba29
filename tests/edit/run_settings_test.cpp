#include "edit/edit_plan.h"
#include "edit/run_settings.h"
#include "support/mp3_fixture.h"
#include "support/test_environment.h"

#include <QTest>

using namespace mp3fixture;

namespace {

FieldValues someValues()
{
    FieldValues v;
    v[TagField::Title] = QStringLiteral("song of the BBC");
    v[TagField::Artist] = QStringLiteral("band");
    v[TagField::Album] = QStringLiteral("the album");
    v[TagField::Comment] = QStringLiteral("recorded by mr. x");
    v[TagField::AlbumArtist] = QStringLiteral("various artists");
    v[TagField::Composer] = QStringLiteral("j. s. bach");
    v[TagField::Disc] = QStringLiteral("1/2");
    v[TagField::Year] = QStringLiteral("1999");
    v[TagField::Genre] = QStringLiteral("Indie");
    v[TagField::Track] = QStringLiteral("3/12");
    return v;
}

} // namespace

class RunSettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The For All values and Remove Tag as every file of a run gets them, the dialog's
    // too: ticked values, the total beside each numbered track, an emptied tag that keeps
    // only the track.
    void forAllValues()
    {
        ForAllValues all;
        all.value[size_t(TagField::Album)] = QStringLiteral("Live");
        all.trackTotal = QStringLiteral("14");
        FieldValues v = withForAll(someValues(), all);
        QCOMPARE(v[TagField::Album], QStringLiteral("Live"));
        QCOMPARE(v[TagField::Track], QStringLiteral("3/14"));
        QCOMPARE(v[TagField::Title], someValues()[TagField::Title]);
        // A file without a track number gets no total.
        FieldValues untracked = someValues();
        untracked[TagField::Track].clear();
        QCOMPARE(withForAll(untracked, all)[TagField::Track], QString());

        ForAllValues removed;
        removed.removeTag = true;
        v = withForAll(someValues(), removed);
        for (TagField f : AllTagFields)
            QCOMPARE(v[f], f == TagField::Track ? QStringLiteral("3/12") : QString());

        // A later dialog's boxes join the earlier ones; its Remove Tag takes their place.
        ForAllValues mine;
        mine.value[size_t(TagField::Artist)] = QStringLiteral("Band");
        ForAllValues joined = all.followedBy(mine);
        QCOMPARE(joined.value[size_t(TagField::Album)], std::optional<QString>(QStringLiteral("Live")));
        QCOMPARE(joined.value[size_t(TagField::Artist)], std::optional<QString>(QStringLiteral("Band")));
        QCOMPARE(joined.trackTotal, std::optional<QString>(QStringLiteral("14")));
        mine.removeTag = true;
        joined = all.followedBy(mine);
        QVERIFY(joined.removeTag);
        QVERIFY(!joined.value[size_t(TagField::Artist)]);
    }

    // A case for tags changes title, artist and album, and keeps capitals there; the other
    // texts stay as they are.
    void caseForTags()
    {
        RunSettings s;
        s.fieldsCase = TextCase::Title;
        const FieldValues v = valuesForRun(someValues(), s, QStringLiteral("name"));
        QCOMPARE(v[TagField::Title], QStringLiteral("Song of the BBC"));
        QCOMPARE(v[TagField::Artist], QStringLiteral("Band"));
        QCOMPARE(v[TagField::Album], QStringLiteral("The Album"));
        for (TagField f : {TagField::Comment, TagField::AlbumArtist, TagField::Composer})
            QCOMPARE(v[f], someValues()[f]);
    }

    // A name composed of no value at all is refused; one that holds a value is not, also
    // when the value is made of the pattern's own letters.
    void namesWithoutValue_data()
    {
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("refused");
        QTest::newRow("pattern, no values") << true << "$A - $T" << "" << "" << true;
        QTest::newRow("pattern, values of dots and blanks") << true << "$A - $T" << " . " << ".." << true;
        QTest::newRow("pattern, a title") << true << "$A - $T" << "" << "Song" << false;
        QTest::newRow("pattern, a value like the text") << true << "Mix $T" << "" << "Mix" << false;
        QTest::newRow("rows, a separator for a value") << false << "" << "-" << "" << true;
        QTest::newRow("rows, an artist") << false << "" << "Band" << "" << false;
    }
    void namesWithoutValue()
    {
        QFETCH(bool, advanced);
        QFETCH(QString, pattern);
        QFETCH(QString, artist);
        QFETCH(QString, title);
        QFETCH(bool, refused);
        RunSettings s;
        s.mode = NameMode::Compose;
        s.advanced = advanced;
        s.pattern = pattern;
        s.separator = QStringLiteral("-");
        s.rows.ticked = {false, false, true, false, false, true};
        FieldValues v;
        v[TagField::Artist] = artist;
        v[TagField::Title] = title;
        QCOMPARE(composedWithoutValue(v, s), refused);
    }

    // The plan of a tagless file named "$A - $T": a problem the preview shows, the name
    // kept. The track total for every file changes each file with a track.
    void thePlanOfALaterFile()
    {
        TestEnvironment env;
        const QString bare = env.scratch() + "/bare.mp3";
        QVERIFY(writeRaw(bare, {}));
        RunSettings names;
        names.mode = NameMode::Compose;
        names.advanced = true;
        names.pattern = QStringLiteral("$A - $T");
        const PlannedFile p = planTagFile(*fileRefOf(bare), readValuesOf(bare), names);
        QVERIFY(!p.problem.isEmpty());
        QVERIFY(!p.renames());

        const QString tracked = env.scratch() + "/tracked.mp3";
        QVERIFY(writeMp3(tracked, Tags{"Song", "", "", "", "", "", 3}));
        RunSettings total;
        total.forAll.trackTotal = QStringLiteral("12");
        const PlannedFile t = planTagFile(*fileRefOf(tracked), readValuesOf(tracked), total);
        QCOMPARE(t.changes.size(), 1);
        QCOMPARE(t.changes[0].after, QStringLiteral("3/12"));
    }
};

QTEST_GUILESS_MAIN(RunSettingsTest)
#include "run_settings_test.moc"
