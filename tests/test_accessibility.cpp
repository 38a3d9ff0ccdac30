// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader gets from the window, through Qt's accessibility
// interfaces: a frame with names in Hungarian, captions tied to their
// values, the score as a status bar, and the lesson told through the
// description and, for a braille display, the name of whatever takes the
// focus. (What Orca makes of it is heard and read end to end.)
#include "accessible.h"
#include "accessible_box.h"
#include "accessible_ways.h"
#include "spoken.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QImage>
#include <QLineEdit>
#include <QScreen>

#include <array>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {
QString nameOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

QString descriptionOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Description);
}

// The window's children end with two that are no widgets: the result of
// the last check, then the score.
QAccessibleInterface *fromEnd(QWidget *form, int place)
{
    auto *window = QAccessible::queryAccessibleInterface(form);
    return window->child(window->childCount() - place);
}

QAccessibleInterface *statusBarOf(QWidget *form)
{
    return fromEnd(form, 1);
}

QAccessibleInterface *resultOf(QWidget *form)
{
    return fromEnd(form, 2);
}

// Records the accessibility events the window sends, in order, instead of
// passing them to the bus.
struct EventLog {
    struct Entry {
        QObject *object; // null for the parts that are no widgets
        QAccessibleInterface *iface; // compared, never read: it may be gone
        QAccessible::Event type;
        QString name; // the object's name as the event is sent
    };
    static std::vector<Entry> &entries()
    {
        static std::vector<Entry> all;
        return all;
    }
    static void record(QAccessibleEvent *event)
    {
        QAccessibleInterface *iface = event->accessibleInterface();
        entries().push_back({event->object(), iface, event->type(),
                             iface ? iface->text(QAccessible::Name) : QString()});
    }

    EventLog()
    {
        entries().clear();
        QAccessible::installUpdateHandler(&EventLog::record);
    }
    ~EventLog() { QAccessible::installUpdateHandler(nullptr); }

    // Index of the first event of one of the types for the object; -1 if none.
    static qsizetype first(QAccessibleInterface *iface,
                           std::initializer_list<QAccessible::Event> types)
    {
        for (std::size_t i = 0; i < entries().size(); ++i)
            if (entries()[i].iface == iface
                && std::ranges::find(types, entries()[i].type) != types.end())
                return qsizetype(i);
        return -1;
    }
    static qsizetype first(QObject *object, std::initializer_list<QAccessible::Event> types)
    {
        for (std::size_t i = 0; i < entries().size(); ++i)
            if (entries()[i].object == object
                && std::ranges::find(types, entries()[i].type) != types.end())
                return qsizetype(i);
        return -1;
    }
};
} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void tree();
    void names();
    void startHelp();
    void scoreIsAStatusBar_data();
    void scoreIsAStatusBar();
    void scoreChangesAreTold();
    void shownFaceIsANewObject();
    void captionsLabelValues_data();
    void captionsLabelValues();
    void lessonIsTold_data();
    void lessonIsTold();
    void toldBeforeTheFocusMoves();
    void waysOfEachPlatform_data();
    void waysOfEachPlatform();
    void ownInterfaceOnlyForTheAnswerBox_data();
    void ownInterfaceOnlyForTheAnswerBox();
    void boxTellsAsQtDoes_data();
    void boxTellsAsQtDoes();
    void boxAtTheEnd_data();
    void boxAtTheEnd();
    void boxCharactersWhereDrawn_data();
    void boxCharactersWhereDrawn();
    void partsAfterTheForm();
    void cleanup();

private:
    WindowFixture w;
};

void TestAccessibility::init()
{
    QVERIFY(w.open());
}

void TestAccessibility::tree()
{
    TForm1 &f = *w.form;
    // A frame, so that a screen reader reads its title; plain widgets are
    // told as fillers, which have none.
    auto *window = QAccessible::queryAccessibleInterface(&f);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Kelmaro"));
    // Every control, then the result and the score; each child knows its place.
    const auto controls = f.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(window->childCount(), controls.size() + 2);
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        QVERIFY(child && child->isValid());
        QCOMPARE(window->indexOfChild(child), i);
        QCOMPARE(child->parent(), window);
    }
    QCOMPARE(statusBarOf(&f)->role(), QAccessible::StatusBar);
    // A role Orca names no word for: the result is heard as it is.
    QCOMPARE(resultOf(&f)->role(), QAccessible::Client);
    for (QAccessibleInterface *part : {statusBarOf(&f), resultOf(&f)}) {
        // They draw nothing and are nowhere near a screen: pointer and
        // screen review pass them by.
        const QList<QScreen *> screens = QGuiApplication::screens();
        for (const QScreen *screen : screens)
            QVERIFY(!screen->virtualGeometry()
                         .adjusted(-10000, -10000, 10000, 10000)
                         .intersects(part->rect()));
        QVERIFY(!part->state().invisible);
        QCOMPARE(part->childCount(), 0);
        QCOMPARE(part->childAt(f.width() / 2, f.height() / 2), nullptr);
        QCOMPARE(part->object(), nullptr);
        QCOMPARE(part->parent(), window);
    }
    QVERIFY(statusBarOf(&f) != resultOf(&f));
}

void TestAccessibility::startHelp()
{
    TForm1 &f = *w.form;
    // What the program is and what to press, with the first thing heard,
    // and in its name for the braille display, after the button's text.
    const QString help = QStringLiteral("Osztást gyakorolhatsz, nyomj Entert az első feladatért!");
    QCOMPARE(descriptionOf(f.startButton()), help);
    QCOMPARE(nameOf(f.startButton()), QStringLiteral("Kezdés! ") + help);
    QCOMPARE(f.startButton()->text(), QStringLiteral("Kezdés!"));
    w.startExercise({56, 8});
    QVERIFY(descriptionOf(f.startButton()).isEmpty());
    QCOMPARE(nameOf(f.startButton()), QStringLiteral("Új számok!"));
    w.check("7");
    QVERIFY(descriptionOf(f.startButton()).isEmpty());
    QCOMPARE(nameOf(f.startButton()), QStringLiteral("Új számok!"));
}

void TestAccessibility::scoreIsAStatusBar_data()
{
    QTest::addColumn<QStringList>("answers"); // to 56 : 8, one a round
    QTest::addColumn<QString>("score");
    const auto score = [](int tries, int good, int wrong, int rating) {
        return u"Próbálkozások száma %1. Jó válaszok száma %2. Rossz válaszok száma %3. "
               u"Értékelés %4 %"_s.arg(tries)
                   .arg(good)
                   .arg(wrong)
                   .arg(rating);
    };
    const QStringList goodWrongGood{u"7"_s, u"7,0"_s, u"7"_s};
    const QStringList awaiting{u"7"_s, u"8"_s, u"7"_s, u"?"_s};
    QTest::newRow("start") << QStringList{} << score(0, 0, 0, 0);
    QTest::newRow("one good") << QStringList{u"7"_s} << score(1, 1, 0, 100);
    QTest::newRow("one wrong") << QStringList{u""_s} << score(1, 0, 1, 0);
    QTest::newRow("good, wrong, good") << goodWrongGood << score(3, 2, 1, 67);
    QTest::newRow("awaiting the fourth") << awaiting << score(4, 2, 1, 67);
}

void TestAccessibility::scoreIsAStatusBar()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, score);
    for (const QString &answer : answers) {
        w.startExercise({56, 8});
        if (answer != u'?') // "?": drawn, not yet checked
            w.check(answer);
    }
    QCOMPARE(statusBarOf(w.form.get())->text(QAccessible::Name), score);
    // No help text repeating it: Orca 48 reads help text after the name.
    QVERIFY(statusBarOf(w.form.get())->text(QAccessible::Help).isEmpty());
}

void TestAccessibility::scoreChangesAreTold()
{
    QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(),
                              "no accessibility bus (run in a D-Bus session)", 10000);
    QAccessibleInterface *status = statusBarOf(w.form.get());
    // A screen reader keeps the names it has learnt: each change of the
    // score is told, or the status bar it reads goes stale.
    const auto toldWith = [&](const QString &name) {
        for (const auto &e : EventLog::entries())
            if (e.iface == status && e.type == QAccessible::NameChanged && e.name == name)
                return true;
        return false;
    };
    {
        EventLog log;
        w.startExercise({56, 8});
        QVERIFY(toldWith(status->text(QAccessible::Name)));
        QVERIFY(
            status->text(QAccessible::Name).startsWith(QStringLiteral("Próbálkozások száma 1.")));
    }
    {
        EventLog log;
        w.check("6");
        QVERIFY(toldWith(status->text(QAccessible::Name)));
        QVERIFY(
            status->text(QAccessible::Name).contains(QStringLiteral("Rossz válaszok száma 1.")));
    }
}

void TestAccessibility::shownFaceIsANewObject()
{
    QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(),
                              "no accessibility bus (run in a D-Bus session)", 10000);
    TForm1 &f = *w.form;
    // A screen reader that met a face hidden keeps it hidden in its cache
    // however it is shown later; a face that is shown is a new object to it.
    for (QLabel *face : {f.goodFace(), f.wrongFace()}) {
        w.startExercise({56, 8});
        const QAccessible::Id before
            = QAccessible::uniqueId(QAccessible::queryAccessibleInterface(face));
        EventLog log;
        w.check(face == f.goodFace() ? "7" : "9");
        const QAccessible::Id after
            = QAccessible::uniqueId(QAccessible::queryAccessibleInterface(face));
        QVERIFY(before != after);
        QCOMPARE(QAccessible::accessibleInterface(before), nullptr);
        const auto gone = log.first(face, {QAccessible::ObjectDestroyed});
        const auto created = log.first(face, {QAccessible::ObjectCreated});
        const auto shown = log.first(face, {QAccessible::ObjectShow});
        QVERIFY(shown >= 0 && gone > shown && created > gone);
        // The new one is the same face: named, shown, in its place.
        auto *window = QAccessible::queryAccessibleInterface(&f);
        QAccessibleInterface *now = QAccessible::accessibleInterface(after);
        QCOMPARE(window->child(window->indexOfChild(now)), now);
        QVERIFY(!now->state().invisible);
        QVERIFY(now->text(QAccessible::Name)
                    .startsWith(face == f.goodFace() ? QStringLiteral("Jó válasz")
                                                     : QStringLiteral("Rossz válasz")));
    }
}

void TestAccessibility::names()
{
    TForm1 &f = *w.form;
    w.startExercise({56, 8});
    // The exercise is read as it is shown, with a word for the ":".
    QCOMPARE(nameOf(f.dividend()), QStringLiteral("56"));
    QCOMPARE(nameOf(label(f, "Label2")), QStringLiteral("osztva"));
    QCOMPARE(nameOf(f.divisor()), QStringLiteral("8"));
    QCOMPARE(nameOf(label(f, "Label4")), QStringLiteral("="));
    QCOMPARE(nameOf(f.answerBox()), QStringLiteral("Válasz, 56 osztva 8"));
    QCOMPARE(nameOf(f.startButton()), QStringLiteral("Új számok!"));
    QCOMPARE(nameOf(f.checkButton()), QStringLiteral("Ellenőrzés!"));
    QVERIFY(nameOf(f.goodFace()).startsWith(QStringLiteral("Jó válasz")));
    QVERIFY(nameOf(f.wrongFace()).startsWith(QStringLiteral("Rossz válasz")));

    w.check("7");
    // The red line is read with words too; on screen it stays as it was.
    QCOMPARE(nameOf(f.solution()), QStringLiteral("56 osztva 8 egyenlő 7"));
    QCOMPARE(f.solution()->text(), QStringLiteral("56 : 8 = 7"));
    QCOMPARE(label(f, "Label2")->text(), QStringLiteral(":"));
    QCOMPARE(nameOf(f.verdict()), QStringLiteral("Jó válasz!"));
    auto *answer = QAccessible::queryAccessibleInterface(f.answerBox())->textInterface();
    QVERIFY(answer);
    QCOMPARE(answer->text(0, answer->characterCount()), QStringLiteral("7"));
    QVERIFY(!QAccessible::queryAccessibleInterface(f.goodFace())->state().invisible);
    QVERIFY(QAccessible::queryAccessibleInterface(f.wrongFace())->state().invisible);

    // A new exercise has no solution line, on screen or read.
    w.startExercise({81, 9});
    QVERIFY(nameOf(f.solution()).isEmpty());
}

void TestAccessibility::captionsLabelValues_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("value");
    QTest::newRow("attempts") << u"Label10"_s << u"Label6"_s;
    QTest::newRow("good") << u"Label11"_s << u"Label7"_s;
    QTest::newRow("wrong") << u"Label12"_s << u"Label8"_s;
    QTest::newRow("rating") << u"Label13"_s << u"Label9"_s;
}

void TestAccessibility::captionsLabelValues()
{
    QFETCH(QString, caption);
    QFETCH(QString, value);
    auto *captionWidget = w.form->findChild<QWidget *>(caption);
    auto *valueWidget = w.form->findChild<QWidget *>(value);
    const auto relations
        = QAccessible::queryAccessibleInterface(valueWidget)->relations(QAccessible::Label);
    QCOMPARE(relations.size(), 1);
    QCOMPARE(relations.first().first->object(), captionWidget);
}

void TestAccessibility::lessonIsTold_data()
{
    QTest::addColumn<int>("dividend");
    QTest::addColumn<int>("divisor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("told"); // after a wrong verdict: what was typed
    QTest::addColumn<QString>("rating");
    // A wrong answer is told as typed: the child hears why it was wrong.
    const QString wrong = u"0 %"_s, good = u"100 %"_s;
    const QString cut = u"A válaszod "_s + QString(20, u'7') + u"… volt."_s;
    QTest::newRow("good") << 56 << 8 << u"7"_s << QString() << good;
    QTest::newRow("decimal comma") << 32 << 4 << u"8,0"_s << u"A válaszod 8,0 volt."_s << wrong;
    QTest::newRow("leading space")
        << 56 << 8 << u" 7"_s << u"A válaszod szóköz, 7 volt."_s << wrong;
    QTest::newRow("trailing spaces")
        << 56 << 8 << u"7  "_s << u"A válaszod 7, szóköz volt."_s << wrong;
    QTest::newRow("only spaces") << 56 << 8 << u"   "_s << u"Csak szóközt írtál."_s << wrong;
    QTest::newRow("wrong number") << 56 << 8 << u"8"_s << u"A válaszod 8 volt."_s << wrong;
    QTest::newRow("long paste") << 56 << 8 << QString(5000, u'7') << cut << wrong;
    QTest::newRow("quotient 1") << 49 << 49 << u"1"_s << QString() << good;
    QTest::newRow("empty, two-digit divisor")
        << 20 << 10 << QString() << u"Nem írtál választ."_s << wrong;
    QTest::newRow("nine") << 9 << 3 << u"3"_s << QString() << good;
}

void TestAccessibility::lessonIsTold()
{
    QFETCH(int, dividend);
    QFETCH(int, divisor);
    QFETCH(QString, typed);
    QFETCH(QString, told);
    QFETCH(QString, rating);
    TForm1 &f = *w.form;
    // "56 osztva 8", then "Jó válasz! 56 osztva 8 egyenlő 7. Értékelés 100 %",
    // or "Rossz válasz!" with what was typed after it.
    const QString exercise = u"%1 osztva %2"_s.arg(dividend).arg(divisor);
    const QString verdict = told.isEmpty() ? u"Jó válasz!"_s : u"Rossz válasz! "_s + told;
    const QString afterCheck = u"%1 %2 egyenlő %3. Értékelés %4"_s.arg(verdict, exercise)
                                   .arg(dividend / divisor)
                                   .arg(rating);

    const QString box = QStringLiteral("Válasz, ");
    QCOMPARE(nameOf(f.answerBox()), QStringLiteral("Válasz")); // nothing asked yet
    w.startExercise({dividend, divisor});
    QCOMPARE(descriptionOf(f.answerBox()), exercise);
    QCOMPARE(nameOf(f.answerBox()), box + exercise);
    QVERIFY(resultOf(&f)->text(QAccessible::Name).isEmpty());

    w.check(typed);
    QCOMPARE(QApplication::focusWidget(), &f);
    // The result is told by the part of the window that takes the
    // reader's focus; the window itself says its title alone, or the
    // result would be heard twice.
    QCOMPARE(resultOf(&f)->text(QAccessible::Name), afterCheck);
    QVERIFY(resultOf(&f)->state().focused);
    QVERIFY(descriptionOf(&f).isEmpty());
    // Not repeated as help text, which Orca 48 reads after the description.
    QVERIFY(QAccessible::queryAccessibleInterface(&f)->text(QAccessible::Help).isEmpty());
    QVERIFY(resultOf(&f)->text(QAccessible::Help).isEmpty());
    // The box's exercise is solved: back in the box, the result is heard
    // and read again, not the exercise as if it were still asked.
    QCOMPARE(descriptionOf(f.answerBox()), afterCheck);
    QCOMPARE(nameOf(f.answerBox()), box + afterCheck);

    // A new exercise leaves no verdict behind.
    w.startExercise({81, 9});
    QVERIFY(resultOf(&f)->text(QAccessible::Name).isEmpty());
    QVERIFY(!resultOf(&f)->state().focused);
    QCOMPARE(descriptionOf(f.answerBox()), QStringLiteral("81 osztva 9"));
    QCOMPARE(nameOf(f.answerBox()), box + QStringLiteral("81 osztva 9"));
}

void TestAccessibility::toldBeforeTheFocusMoves()
{
    // Qt's bridge turns on once it has reached the accessibility bus.
    QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(),
                              "no accessibility bus (run in a D-Bus session)", 10000);
    TForm1 &f = *w.form;
    w.startExercise({56, 8});
    w.check("6");
    w.type("12"); // typed while the window holds the focus: it goes nowhere
    f.answerBox()->setText(QStringLiteral("6"));

    // Screen readers read the name and description of the newly focused
    // object as the focus arrives, so they must be in place first; and the
    // box is emptied only once it holds the focus, or its caret move would
    // pass for the focus change.
    {
        EventLog log;
        w.startExercise({42, 7});
        const auto named = log.first(f.answerBox(), {QAccessible::NameChanged});
        const auto described = log.first(f.answerBox(), {QAccessible::DescriptionChanged});
        const auto focused = log.first(f.answerBox(), {QAccessible::Focus});
        const auto emptied
            = log.first(f.answerBox(), {QAccessible::TextRemoved, QAccessible::TextCaretMoved,
                                        QAccessible::TextUpdated});
        QVERIFY(named >= 0 && described >= 0 && focused >= 0 && emptied >= 0);
        QVERIFY2(named < focused, "the exercise is named after the focus arrived");
        QVERIFY2(described < focused, "the exercise is described after the focus arrived");
        QVERIFY2(focused < emptied, "the box is emptied before it takes the focus");
        QCOMPARE(EventLog::entries()[std::size_t(named)].name,
                 QStringLiteral("Válasz, 42 osztva 7"));
    }
    {
        EventLog log;
        w.check("6");
        QAccessibleInterface *result = resultOf(&f);
        // The window takes the keyboard focus, then the result the reader's:
        // named before it, so that the reader meets it whole.
        const auto named = log.first(result, {QAccessible::NameChanged});
        const auto windowFocused = log.first(&f, {QAccessible::Focus});
        const auto resultFocused = log.first(result, {QAccessible::Focus});
        QVERIFY(named >= 0 && windowFocused >= 0 && resultFocused >= 0);
        QVERIFY2(named < windowFocused, "the result is named after the window took the focus");
        QVERIFY2(windowFocused < resultFocused, "the window took the focus from the result");
        QVERIFY(EventLog::entries()[std::size_t(resultFocused)].name.startsWith(
            QStringLiteral("Jó válasz! 42 osztva 7 egyenlő 6.")));
        // Once told, nothing else takes the focus (a click gives the button
        // the focus before it acts: that comes earlier).
        for (auto i = std::size_t(resultFocused) + 1; i < EventLog::entries().size(); ++i)
            QVERIFY(EventLog::entries()[i].type != QAccessible::Focus);
    }
    // The result has the reader's focus only while the window holds the
    // keyboard's: Tab on, and the control it reaches has it.
    QVERIFY(resultOf(&f)->state().focused);
    QTest::keyClick(&f, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.startButton());
    QVERIFY(!resultOf(&f)->state().focused);
}

// What differs between Orca and the Windows readers, on any platform: the
// lesson in the names (Orca brailles names alone) or in the help text
// (Narrator reads it instead of the description), and the result as a
// part of the window that takes the focus, or as the window's description.
void TestAccessibility::waysOfEachPlatform_data()
{
    QTest::addColumn<bool>("windows");
    QTest::newRow("Orca") << false;
    QTest::newRow("Windows") << true;
}

void TestAccessibility::waysOfEachPlatform()
{
    QFETCH(bool, windows);
    accessible::chooseWays(windows ? accessible::windowsWays : accessible::orcaWays);
    QVERIFY(w.open());
    TForm1 &f = *w.form;
    const auto helpOf = [](QObject *object) {
        return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Help);
    };
    auto *window = QAccessible::queryAccessibleInterface(&f);
    const auto controls = f.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(window->childCount(), controls.size() + (windows ? 1 : 2));
    QCOMPARE(statusBarOf(&f)->role(), QAccessible::StatusBar);

    const QString start = spoken::startHelp();
    QCOMPARE(descriptionOf(f.startButton()), start);
    QCOMPARE(nameOf(f.startButton()), windows ? u"Kezdés!"_s : u"Kezdés! "_s + start);
    QCOMPARE(helpOf(f.startButton()), windows ? start : QString());

    w.startExercise({56, 8});
    const QString exercise = u"56 osztva 8"_s;
    QCOMPARE(descriptionOf(f.answerBox()), exercise);
    QCOMPARE(nameOf(f.answerBox()), windows ? u"Válasz"_s : u"Válasz, "_s + exercise);
    QCOMPARE(helpOf(f.answerBox()), windows ? exercise : QString());
    QVERIFY(helpOf(f.startButton()).isEmpty());
    QCOMPARE(nameOf(f.startButton()), u"Új számok!"_s);

    w.check("7");
    const QString result = u"Jó válasz! 56 osztva 8 egyenlő 7. Értékelés 100 %"_s;
    QCOMPARE(QApplication::focusWidget(), &f);
    QCOMPARE(descriptionOf(&f), windows ? result : QString());
    QCOMPARE(helpOf(&f), windows ? result : QString());
    if (!windows) {
        QCOMPARE(resultOf(&f)->text(QAccessible::Name), result);
        QVERIFY(resultOf(&f)->state().focused);
    }
    QCOMPARE(helpOf(f.answerBox()), windows ? result : QString());

    w.startExercise({81, 9});
    QVERIFY(descriptionOf(&f).isEmpty());
    QVERIFY(helpOf(&f).isEmpty());
}

void TestAccessibility::boxTellsAsQtDoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("placeholder");

    QTest::newRow("empty") << "" << 0 << -1 << 0 << false << "";
    QTest::newRow("one digit") << "7" << 1 << -1 << 0 << false << "";
    QTest::newRow("two digits, caret between") << "56" << 1 << -1 << 0 << false << "";
    QTest::newRow("words and a selection") << "1 0, 7. x" << 3 << 2 << 4 << false << "";
    QTest::newRow("read-only") << "49" << 0 << -1 << 0 << true << "";
    QTest::newRow("placeholder") << "" << 0 << -1 << 0 << false << "ide";
}

void TestAccessibility::ownInterfaceOnlyForTheAnswerBox_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("own");
    QTest::newRow("the answer box") << u"answer box"_s << true;
    QTest::newRow("another line edit in the window") << u"another in the form"_s << false;
    QTest::newRow("a line edit named so in another window") << u"named so elsewhere"_s << false;
}

// Every line edit but the answer box keeps Qt's own interface.
void TestAccessibility::ownInterfaceOnlyForTheAnswerBox()
{
    QFETCH(QString, where);
    QFETCH(bool, own);
    QWidget elsewhere;
    QLineEdit *box = w.form->answerBox();
    if (where == u"another in the form"_s) {
        box = new QLineEdit(w.form.get());
        box->setObjectName(u"Edit2"_s);
    } else if (where == u"named so elsewhere"_s) {
        box = new QLineEdit(&elsewhere);
        box->setObjectName(u"Edit1"_s);
    }
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(box);
    QVERIFY(made);
    const bool isOwn = dynamic_cast<accessible::BoxInterface *>(made) != nullptr;
    QCOMPARE(isOwn, own);
}

// The box's interface tells what Qt's own tells of the same line edit, the
// text and the caret as a screen reader reads them; only where each
// character stands differs (boxCharactersWhereDrawn).
void TestAccessibility::boxTellsAsQtDoes()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(bool, readOnly);
    QFETCH(QString, placeholder);

    const auto made = [&] {
        auto *box = new QLineEdit(w.form.get());
        box->setObjectName(u"Edit1"_s); // as the answer box is named
        box->setAccessibleName(u"Válasz"_s);
        box->setText(text);
        box->setReadOnly(readOnly);
        box->setPlaceholderText(placeholder);
        box->setCursorPosition(cursor);
        if (selectionStart >= 0)
            box->setSelection(selectionStart, selectionLength);
        box->show();
        return box;
    };
    accessible::uninstallFactory();
    QLineEdit *qtsBox = made();
    QAccessibleInterface *qts = QAccessible::queryAccessibleInterface(qtsBox);
    accessible::installFactory();
    QLineEdit *ownBox = made();
    QAccessibleInterface *own = QAccessible::queryAccessibleInterface(ownBox);
    if (!qts || !own || qts == own || !own->textInterface() || !own->editableTextInterface())
        QFAIL("the box has no interface of its own with text to edit");

    QCOMPARE(own->role(), qts->role());
    for (const QAccessible::Text t :
         {QAccessible::Name, QAccessible::Value, QAccessible::Description, QAccessible::Help})
        QCOMPARE(own->text(t), qts->text(t));
    const QAccessible::State ownState = own->state();
    const QAccessible::State qtsState = qts->state();
    QCOMPARE(ownState.editable, qtsState.editable);
    QCOMPARE(ownState.readOnly, qtsState.readOnly);
    QCOMPARE(ownState.selectableText, qtsState.selectableText);
    QCOMPARE(ownState.focusable, qtsState.focusable);
    QCOMPARE(ownState.passwordEdit, qtsState.passwordEdit);
    QCOMPARE(ownState.multiLine, qtsState.multiLine);

    QAccessibleTextInterface *ownText = own->textInterface();
    QAccessibleTextInterface *qtsText = qts->textInterface();
    QCOMPARE(ownText->characterCount(), qtsText->characterCount());
    QCOMPARE(ownText->cursorPosition(), qtsText->cursorPosition());
    QCOMPARE(ownText->selectionCount(), qtsText->selectionCount());
    int ownStart = -9, ownEnd = -9, qtsStart = -9, qtsEnd = -9;
    ownText->selection(0, &ownStart, &ownEnd);
    qtsText->selection(0, &qtsStart, &qtsEnd);
    QCOMPARE(std::pair(ownStart, ownEnd), std::pair(qtsStart, qtsEnd));
    QCOMPARE(ownText->text(0, int(text.size())), qtsText->text(0, int(text.size())));
    // Every offset, and -2 for the caret as the bridges ask.
    QList<int> offsets{-2};
    for (int offset = 0; offset <= int(text.size()); ++offset)
        offsets.append(offset);
    for (const int offset : std::as_const(offsets)) {
        for (const auto boundary :
             {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
              QAccessible::LineBoundary, QAccessible::NoBoundary}) {
            const auto same = [&](auto read) {
                int os = -9, oe = -9, qs = -9, qe = -9;
                const QString q = (qtsText->*read)(offset, boundary, &qs, &qe);
                const QString o = (ownText->*read)(offset, boundary, &os, &oe);
                return o == q && os == qs && oe == qe;
            };
            // Qt 6.4's own never returns from a word or sentence at the
            // end (boxAtTheEnd).
            const bool atEnd = offset == text.size() || (offset == -2 && cursor == text.size());
            if (!atEnd
                || (boundary != QAccessible::WordBoundary
                    && boundary != QAccessible::SentenceBoundary))
                QVERIFY2(same(&QAccessibleTextInterface::textAtOffset),
                         qPrintable(u"at %1, boundary %2"_s.arg(offset).arg(boundary)));
            QVERIFY2(same(&QAccessibleTextInterface::textBeforeOffset),
                     qPrintable(u"before %1, boundary %2"_s.arg(offset).arg(boundary)));
            QVERIFY2(same(&QAccessibleTextInterface::textAfterOffset),
                     qPrintable(u"after %1, boundary %2"_s.arg(offset).arg(boundary)));
        }
    }
    delete qtsBox;
    delete ownBox;
}

void TestAccessibility::boxAtTheEnd_data()
{
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("offset");

    QTest::newRow("word, after the digits") << int(QAccessible::WordBoundary) << 2;
    QTest::newRow("word, at the caret") << int(QAccessible::WordBoundary) << -2;
    QTest::newRow("sentence, after the digits") << int(QAccessible::SentenceBoundary) << 2;
    QTest::newRow("sentence, at the caret") << int(QAccessible::SentenceBoundary) << -2;
}

// Where the caret stands once the child has typed, a screen reader asking
// for the word or sentence there gets an empty one at once (Qt 6.4's own
// interface never answers).
void TestAccessibility::boxAtTheEnd()
{
    QFETCH(int, boundary);
    QFETCH(int, offset);

    QLineEdit *box = w.form->answerBox();
    box->setText(u"56"_s);
    box->setCursorPosition(2);
    int start = -9, end = -9;
    const QString got = QAccessible::queryAccessibleInterface(box)->textInterface()->textAtOffset(
        offset, QAccessible::TextBoundaryType(boundary), &start, &end);
    QCOMPARE(got, QString());
    QCOMPARE(std::pair(start, end), std::pair(2, 2));
}

void TestAccessibility::boxCharactersWhereDrawn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");

    QTest::newRow("one digit, typed") << "7" << 1;
    QTest::newRow("two digits, typed") << "56" << 2;
    QTest::newRow("two digits, caret at the start") << "10" << 0;
    QTest::newRow("three digits, caret between") << "123" << 1;
}

// Each character's rectangle holds the ink the box draws for it, and the
// caret has a place after the last, of the line's height: what GNOME's
// magnifier needs to follow the child's typing.
void TestAccessibility::boxCharactersWhereDrawn()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);

    QLineEdit *box = w.form->answerBox();
    box->setText(text);
    box->setCursorPosition(cursor);
    QAccessibleTextInterface *reader = QAccessible::queryAccessibleInterface(box)->textInterface();
    QVERIFY(reader);
    // The box as drawn without its caret: the window's focus elsewhere.
    w.form->startButton()->setFocus();
    const QImage drawn = box->grab().toImage();
    const QRect inside = box->rect().adjusted(3, 3, -3, -3);
    // The columns and rows with ink, inside the frame.
    QList<int> inked;
    int top = drawn.height(), bottom = -1;
    for (int x = inside.left(); x <= inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if (qGray(drawn.pixel(x, y)) < 128) {
                if (inked.isEmpty() || inked.last() != x)
                    inked.append(x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
    QVERIFY(!inked.isEmpty());

    const auto local = [box](const QRect &global) {
        return QRect(box->mapFromGlobal(global.topLeft()), global.size());
    };
    for (int offset = 0; offset <= int(text.size()); ++offset) {
        const QRect at = local(reader->characterRect(offset));
        QVERIFY2(at.width() > 0 && at.height() > 0, qPrintable(u"offset %1"_s.arg(offset)));
        QVERIFY2(
            at.top() <= top && bottom <= at.bottom(),
            qPrintable(
                u"rows %1..%2 of ink, rectangle %3..%4"_s.arg(top).arg(bottom).arg(at.top()).arg(
                    at.bottom())));
        // No ink between the rectangles: every inked column is in the one of
        // its character, which ends where the next begins.
        if (offset < text.size()) {
            const QRect next = local(reader->characterRect(offset + 1));
            QCOMPARE(next.left(), at.left() + at.width());
        }
    }
    const int first = local(reader->characterRect(0)).left();
    const int end = local(reader->characterRect(int(text.size()))).left();
    QVERIFY2(first <= inked.first() && inked.last() < end + 1,
             qPrintable(u"ink in columns %1..%2, characters from %3 to the caret at %4"_s
                            .arg(inked.first())
                            .arg(inked.last())
                            .arg(first)
                            .arg(end)));
    // Tight: the ink starts within a digit's bearing of the first rectangle.
    QVERIFY(inked.first() - first < box->fontMetrics().horizontalAdvance(u'0') / 3);
}

// A screen reader may ask while the window is being closed: Qt tells it
// of the window going away after the form's own destructor has run. From
// then on the parts answer as gone, never from the labels the form has
// deleted (a read AddressSanitizer reports).
namespace {
struct AskedWhileClosing {
    static inline std::array<QAccessible::Id, 2> parts{};
    static inline int asked = 0;
    static inline bool answered = false; // what a gone part must not do
    static void ask(QAccessibleEvent *)
    {
        for (const QAccessible::Id id : parts) {
            QAccessibleInterface *part = QAccessible::accessibleInterface(id);
            if (!part)
                continue;
            ++asked;
            answered = answered || part->isValid() || !part->text(QAccessible::Name).isEmpty()
                    || part->window() != nullptr;
            part->state();
            part->rect();
        }
    }
};
} // namespace

void TestAccessibility::partsAfterTheForm()
{
    TForm1 &f = *w.form;
    w.startExercise({56, 8});
    w.check("7");
    AskedWhileClosing::parts
        = {QAccessible::uniqueId(statusBarOf(&f)), QAccessible::uniqueId(resultOf(&f))};
    for (const QAccessible::Id id : AskedWhileClosing::parts)
        QVERIFY(!QAccessible::accessibleInterface(id)->text(QAccessible::Name).isEmpty());
    AskedWhileClosing::asked = 0;
    AskedWhileClosing::answered = false;
    QAccessible::installUpdateHandler(&AskedWhileClosing::ask);
    w.form.reset();
    QAccessible::installUpdateHandler(nullptr);
    QVERIFY(AskedWhileClosing::asked > 0);
    QVERIFY(!AskedWhileClosing::answered);
    QVERIFY(w.open()); // for cleanup
}

void TestAccessibility::cleanup()
{
    accessible::chooseWays(accessible::orcaWays);
}

KELMARO_WINDOW_TEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
