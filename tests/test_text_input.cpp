// SPDX-License-Identifier: GPL-3.0-or-later
// The answer box's side of a Wayland text input, played against from the
// input method's side: what the desktop sends lands in the real box as the
// protocol says, and what the box is told the desktop holds. (On a desktop
// the same events come through the compositor; the Wayland rows show that.)
#include "text_input_session.h"
#include "window_fixture.h"

#include <QImage>
#include <QStringDecoder>

#include <climits>

using namespace Qt::Literals::StringLiterals;

namespace {

// The requests as the desktop would get them.
struct Wire final : TextInputSession::Requests {
    QStringList log;
    QByteArray text;
    int cursor = -1;
    std::uint32_t commits = 0;
    void enable() override { log << u"enable"_s; }
    void disable() override { log << u"disable"_s; }
    void setContentType(Qt::InputMethodHints) override { log << u"content type"_s; }
    void setCursorRectangle(const QRect &) override { log << u"cursor rectangle"_s; }
    void setSurroundingText(const QByteArray &t, int c, bool byInputMethod) override
    {
        text = t;
        cursor = c;
        log << (byInputMethod ? u"text by the input method"_s : u"text by another"_s);
    }
    void commit() override
    {
        ++commits;
        log << u"commit"_s;
    }
    QString lastCause() const
    {
        for (qsizetype i = log.size() - 1; i >= 0; --i)
            if (log.at(i).startsWith(u"text"))
                return log.at(i);
        return {};
    }
};

bool validUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder(bytes);
    return !decoder.hasError() && text.toUtf8() == bytes;
}

} // namespace

class TestTextInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void applied_data();
    void applied();
    void composingGoes_data();
    void composingGoes();
    void changeCause_data();
    void changeCause();
    void staleDone();
    void enabledTwice();
    void surroundingLimit_data();
    void surroundingLimit();
    void cleanup();

private:
    QLineEdit *box() const { return w.form->answerBox(); }
    // One "done" of the input method's, with what it carries.
    void done(const QByteArray &preedit, int preeditCursor, const QByteArray &commit,
              std::uint32_t before = 0, std::uint32_t after = 0)
    {
        if (!preedit.isEmpty())
            session->preeditString(preedit, preeditCursor);
        if (!commit.isEmpty())
            session->commitString(commit);
        if (before || after)
            session->deleteSurroundingText(before, after);
        session->done(wire.commits);
    }
    // Whether the box shows something being composed: it looks different
    // with it taken away (the box is made wide enough that the text does
    // not scroll).
    bool composing()
    {
        const QImage shown = box()->grab().toImage();
        QInputMethodEvent none;
        QCoreApplication::sendEvent(box(), &none);
        return box()->grab().toImage() != shown;
    }

    WindowFixture w;
    Wire wire;
    std::unique_ptr<TextInputSession> session;
};

void TestTextInput::initTestCase()
{
    // The caret stays drawn, so that two looks at the box compare.
    QApplication::setCursorFlashTime(0);
}

void TestTextInput::init()
{
    QVERIFY(w.open());
    w.startExercise({56, 8});
    QVERIFY(box()->hasFocus());
    box()->resize(1500, box()->height());
    wire = {};
    session = std::make_unique<TextInputSession>(box(), &wire);
    session->entered();
    session->focusIn(box()->inputMethodHints(), {});
    QCOMPARE(wire.log,
             QStringList({u"enable"_s, u"content type"_s, u"text by another"_s, u"commit"_s}));
}

void TestTextInput::applied_data()
{
    QTest::addColumn<QString>("text"); // in the box, before
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QByteArray>("composed"); // in an earlier "done"
    QTest::addColumn<QByteArray>("preedit");
    QTest::addColumn<QByteArray>("commit");
    QTest::addColumn<uint>("before");
    QTest::addColumn<uint>("after");
    QTest::addColumn<QString>("wantText");
    QTest::addColumn<int>("wantCursor");
    QTest::addColumn<bool>("wantComposing");

    const QByteArray none;
    QTest::newRow("commit") << u""_s << 0 << none << none << "7"_ba << 0U << 0U << u"7"_s << 1
                            << false;
    QTest::newRow("commit at the cursor")
        << u"56"_s << 1 << none << none << "0"_ba << 0U << 0U << u"506"_s << 2 << false;
    QTest::newRow("preedit") << u""_s << 0 << none << "5"_ba << none << 0U << 0U << u""_s << 0
                             << true;
    QTest::newRow("preedit then commit")
        << u""_s << 0 << "5"_ba << none << "56"_ba << 0U << 0U << u"56"_s << 2 << false;
    QTest::newRow("preedit replaced") << u"1"_s << 1 << "5"_ba
                                      << "6"_ba << none << 0U << 0U << u"1"_s << 1 << true;
    QTest::newRow("delete and commit")
        << u"12"_s << 2 << none << none << "3"_ba << 1U << 0U << u"13"_s << 2 << false;
    // ő and ű are two bytes each, and one UTF-16 unit.
    QTest::newRow("delete ő before the cursor inside")
        << u"őű"_s << 1 << none << none << none << 2U << 0U << u"ű"_s << 0 << false;
    QTest::newRow("delete ű after the cursor inside")
        << u"őű"_s << 1 << none << none << none << 0U << 2U << u"ő"_s << 1 << false;
    QTest::newRow("delete all from the end")
        << u"őű"_s << 2 << none << none << none << 4U << 0U << u""_s << 0 << false;
    QTest::newRow("delete all from the start")
        << u"őű"_s << 0 << none << none << none << 0U << 4U << u""_s << 0 << false;
    QTest::newRow("half a letter is no letter")
        << u"őű"_s << 1 << none << none << none << 1U << 1U << u"őű"_s << 1 << false;
    QTest::newRow("a letter and a half")
        << u"őű"_s << 2 << none << none << none << 3U << 0U << u"ő"_s << 1 << false;
    // Four bytes, two UTF-16 units.
    QTest::newRow("delete a letter outside the plane")
        << u"1😀"_s << 3 << none << none << none << 4U << 0U << u"1"_s << 1 << false;
    QTest::newRow("delete past the start")
        << u"12"_s << 1 << none << none << none << 100U << 0U << u"2"_s << 0 << false;
    QTest::newRow("delete past the end")
        << u"12"_s << 1 << none << none << none << 0U << 100U << u"1"_s << 1 << false;
    QTest::newRow("delete everything there is")
        << u"12"_s << 1 << none << none << none << uint(UINT_MAX) << uint(UINT_MAX) << u""_s << 0
        << false;
    QTest::newRow("10,000 bytes at once") << u""_s << 0 << none << none << QByteArray(10000, '7')
                                          << 0U << 0U << QString(10000, u'7') << 10000 << false;
    QTest::newRow("a commit not UTF-8")
        << u"5"_s << 1 << none << none << "6\xff\xfe"_ba << 0U << 0U << u"5"_s << 1 << false;
    QTest::newRow("a preedit not UTF-8")
        << u"5"_s << 1 << none << "6\xc3"_ba << none << 0U << 0U << u"5"_s << 1 << false;
    QTest::newRow("a surrogate in UTF-8")
        << u"5"_s << 1 << none << none << "\xed\xa0\x80"_ba << 0U << 0U << u"5"_s << 1 << false;
}

void TestTextInput::applied()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QByteArray, composed);
    QFETCH(QByteArray, preedit);
    QFETCH(QByteArray, commit);
    QFETCH(uint, before);
    QFETCH(uint, after);
    box()->setText(text);
    box()->setCursorPosition(cursor);
    QCOMPARE(wire.text, text.toUtf8());
    if (!composed.isEmpty())
        done(composed, -1, {});
    done(preedit, -1, commit, before, after);
    QTEST(box()->text(), "wantText");
    QTEST(box()->cursorPosition(), "wantCursor");
    // The desktop is told what the box now holds.
    if (box()->text().toUtf8().size() <= TextInputSession::surroundingLimit)
        QCOMPARE(wire.text, box()->text().toUtf8());
    QTEST(composing(), "wantComposing");
}

void TestTextInput::composingGoes_data()
{
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("wantText");
    QTest::newRow("the desktop's focus leaves") << u"leave"_s << u"5"_s;
    QTest::newRow("the box is left") << u"close"_s << u"5"_s;
    QTest::newRow("a new exercise") << u"new exercise"_s << u""_s;
    QTest::newRow("the child types a key") << u"key"_s << u"50"_s;
}

void TestTextInput::composingGoes()
{
    QFETCH(QString, then);
    done({}, -1, "5");
    done("6", 1, {});
    QVERIFY(box()->grab().toImage() != QImage()); // drawn
    if (then == u"leave")
        session->left();
    else if (then == u"close")
        session->close();
    else if (then == u"new exercise")
        w.form->Button1Click(nullptr);
    else
        QTest::keyClick(box(), Qt::Key_0);
    QTEST(box()->text(), "wantText");
    QVERIFY(!composing());
}

void TestTextInput::changeCause_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("wantCause");
    QTest::newRow("the input method commits") << u"commit"_s << u"text by the input method"_s;
    QTest::newRow("the input method deletes") << u"delete"_s << u"text by the input method"_s;
    QTest::newRow("a new exercise") << u"new exercise"_s << u"text by another"_s;
    QTest::newRow("the child types") << u"key"_s << u"text by another"_s;
    QTest::newRow("the child moves the cursor") << u"home"_s << u"text by another"_s;
}

void TestTextInput::changeCause()
{
    QFETCH(QString, change);
    box()->setText(u"56"_s);
    const qsizetype sent = wire.log.size();
    if (change == u"commit")
        done({}, -1, "7");
    else if (change == u"delete")
        done({}, -1, {}, 1);
    else if (change == u"new exercise")
        w.form->Button1Click(nullptr);
    else if (change == u"key")
        QTest::keyClick(box(), Qt::Key_7);
    else
        QTest::keyClick(box(), Qt::Key_Home);
    QVERIFY(wire.log.size() > sent);
    QTEST(wire.lastCause(), "wantCause");
    QCOMPARE(wire.text, box()->text().toUtf8());
    QCOMPARE(wire.log.last(), u"commit"_s);
}

// A "done" the desktop sent before it had the program's last commit is
// applied, but the program answers no state from it; one with the count
// of commits is answered.
void TestTextInput::staleDone()
{
    const QStringList before = wire.log;
    session->commitString("5");
    session->done(wire.commits - 1);
    QCOMPARE(box()->text(), u"5"_s);
    QCOMPARE(wire.log, before);
    // Deletes count in the text the desktop was told, which had no "5".
    session->deleteSurroundingText(1, 0);
    session->commitString("6");
    session->done(wire.commits);
    QCOMPARE(box()->text(), u"56"_s);
    QCOMPARE(wire.text, "56"_ba);
    QCOMPARE(wire.log.last(), u"commit"_s);
    QCOMPARE(wire.lastCause(), u"text by the input method"_s);
}

// Enabled again while enabled, the desktop's state starts anew: each
// enable is followed by the whole of it.
void TestTextInput::enabledTwice()
{
    box()->setText(u"5"_s);
    wire.log.clear();
    session->open(box()->inputMethodHints(), {});
    QCOMPARE(wire.log,
             QStringList({u"enable"_s, u"content type"_s, u"text by another"_s, u"commit"_s}));
    QCOMPARE(wire.text, "5"_ba);
    // Reached for before the desktop's focus came: enabled twice at once.
    session->left();
    wire.log.clear();
    session->open(box()->inputMethodHints(), {});
    QVERIFY(wire.log.isEmpty());
    session->entered();
    const QStringList once{u"enable"_s, u"content type"_s, u"text by another"_s, u"commit"_s};
    QCOMPARE(wire.log, once + once);
    // A done counts both commits.
    session->commitString("6");
    session->done(wire.commits);
    QCOMPARE(wire.text, "56"_ba);
}

void TestTextInput::surroundingLimit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    const QString nearly = QString(3999, u'1') + u'ő'; // 4001 bytes
    QTest::newRow("4,000 bytes") << QString(4000, u'1') << 4000;
    QTest::newRow("4,001 bytes, cursor at the end") << nearly << int(nearly.size());
    QTest::newRow("4,001 bytes, cursor at the start") << nearly << 0;
    QTest::newRow("4,001 bytes, cursor inside") << nearly << 2000;
    const QString letters = QString(5000, u'ő'); // 10,000 bytes
    QTest::newRow("10,000 bytes of ő, cursor inside") << letters << 2501;
    QTest::newRow("10,000 bytes of ő, cursor at the end") << letters << int(letters.size());
}

// The protocol carries at most 4,000 bytes: the text around the cursor,
// whole letters, and deletes are measured in that.
void TestTextInput::surroundingLimit()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    box()->setText(text);
    box()->setCursorPosition(cursor);
    QVERIFY(wire.text.size() <= TextInputSession::surroundingLimit);
    QVERIFY(wire.text.size() >= TextInputSession::surroundingLimit - 4);
    QVERIFY(validUtf8(wire.text));
    QVERIFY(text.left(cursor).toUtf8().endsWith(wire.text.left(wire.cursor)));
    QVERIFY(text.mid(cursor).toUtf8().startsWith(wire.text.mid(wire.cursor)));
    const qsizetype letterBefore = cursor > 0 ? text.at(cursor - 1).unicode() < 0x80 ? 1 : 2 : 0;
    done({}, -1, {}, std::uint32_t(letterBefore));
    QCOMPARE(box()->text(), text.left(cursor - (letterBefore ? 1 : 0)) + text.mid(cursor));
}

void TestTextInput::cleanup()
{
    session.reset();
}

KELMARO_WINDOW_TEST_MAIN(TestTextInput)
#include "test_text_input.moc"
