/*
 * Checks how userWordDirection picks a dictionary for one word: a word whose script fits the
 * source side of the document's direction keeps that direction, and any other word gets the
 * Simplified Chinese pairing for its own script. The data method fills the table and the test
 * method runs once for each row, with -1 standing for a document that has no direction yet.
 */
#include "EngineCatalog.h"
#include "UserWordDirection.h"

#include <QTest>

class TestUserWordDirection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dictionaryOfAPickedWord_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("documentDirection");
        QTest::addColumn<int>("expected");
        using E = EngineCatalog::Direction;
        QTest::newRow("English word, English document")
            << QStringLiteral("gizmo") << int(E::EnToHant) << int(E::EnToHant);
        QTest::newRow("English word, untranslated")
            << QStringLiteral("gizmo") << -1 << int(E::EnToHans);
        QTest::newRow("Chinese word picked from an English document's translation")
            << QStringLiteral("小工具") << int(E::EnToHans) << int(E::HansToEn);
        QTest::newRow("Chinese word, Traditional document")
            << QStringLiteral("軟體") << int(E::HantToEn) << int(E::HantToEn);
        QTest::newRow("kana word, untranslated")
            << QStringLiteral("ボタン") << -1 << int(E::JaToHans);
        // Kanji alone could just as well be Chinese, so here the document's direction settles the
        // language.
        QTest::newRow("kanji word, Japanese document")
            << QStringLiteral("設定") << int(E::JaToHant) << int(E::JaToHant);
        // Half-width kana have code points outside the main katakana block and must still count as
        // Japanese.
        QTest::newRow("half-width kana")
            << QStringLiteral("ﾎﾞﾀﾝ") << int(E::HansToEn) << int(E::JaToHans);
        QTest::newRow("English word picked from a Chinese document's translation")
            << QStringLiteral("font") << int(E::HansToEn) << int(E::EnToHans);
    }
    void dictionaryOfAPickedWord()
    {
        QFETCH(QString, word);
        QFETCH(int, documentDirection);
        QFETCH(int, expected);
        QCOMPARE(userWordDirection(word, documentDirection), expected);
    }
};

QTEST_APPLESS_MAIN(TestUserWordDirection)
#include "tst_userworddirection.moc"
