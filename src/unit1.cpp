// SPDX-License-Identifier: GPL-3.0-or-later
#include "unit1.h"
#include "ui_unit1.h"

#include "answer.h"
#include "centring.h"
#include "exercises.h"
#include "onscreen_keyboard.h"
#include "spoken.h"

#include <QMouseEvent>
#include <QTimer>

// At module level, not in the window, as the design has them: one score for
// the whole run of the program.
std::int32_t PROB = 0;
std::int32_t JO = 0;
std::int32_t ROSSZ = 0;

namespace {
// The form's fonts are in pixels, which uic cannot store; set here rather
// than through a style sheet, which would have every control polished by
// the style sheet engine at start-up for the same pixels.
void setPixelFont(QWidget *widget, int pixels, const QString &family = QString())
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    if (!family.isEmpty()) {
        font.setFamilies({family});
        // The credit line's text is fixed, and the face standing in for
        // Cambria has all its glyphs: no fallback faces to look up.
        font.setStyleStrategy(QFont::NoFontMerging);
    }
    widget->setFont(font);
}

void setTextColour(QWidget *widget, QColor colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Labels fit their text, as the layout expects.
void setLabel(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}
} // namespace

TForm1::TForm1(TickSource tick, QWidget *parent)
    : QWidget(parent), ui(new Ui::TForm1), tick_(std::move(tick))
{
    ui->setupUi(this);
    for (QWidget *big : std::initializer_list<QWidget *>{ui->Label1, ui->Label2, ui->Label3,
                                                         ui->Label4, ui->Edit1})
        setPixelFont(big, 100);
    setPixelFont(ui->Label5, 16);
    setPixelFont(ui->Label15, 24);
    setTextColour(ui->Label15, QColor(255, 0, 0));
    setPixelFont(ui->Label14, 13, QStringLiteral("Cambria"));
    setTextColour(ui->Label14, QColor(192, 192, 192));

    // The empty ones keep their stored size: measuring them would load
    // their fonts before the first frame, which does not show them.
    for (QLabel *label : {ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5, ui->Label6,
                          ui->Label7, ui->Label8, ui->Label9, ui->Label10, ui->Label11, ui->Label12,
                          ui->Label13, ui->Label14, ui->Label15})
        if (!label->text().isEmpty())
            label->adjustSize();
    // The answer box is one line of its font high, plus the border.
    ui->Edit1->resize(ui->Edit1->width(), ui->Edit1->fontMetrics().height() + 8);

    connect(ui->Button1, &QPushButton::clicked, this, [this] { Button1Click(ui->Button1); });
    connect(ui->Button2, &QPushButton::clicked, this, [this] { Button2Click(ui->Button2); });
    ui->Label2->installEventFilter(this);
    new Centring(this);
    new OnScreenKeyboard(ui->Edit1, ui->Button1);

    // Told with the start button, the first thing a screen reader meets.
    setLesson(ui->Button1, spoken::startHelp());
    ui->Button1->setFocus();
}

TForm1::~TForm1()
{
    delete ui;
}

QPushButton *TForm1::startButton() const
{
    return ui->Button1;
}

QPushButton *TForm1::checkButton() const
{
    return ui->Button2;
}

QLineEdit *TForm1::answerBox() const
{
    return ui->Edit1;
}

QLabel *TForm1::dividend() const
{
    return ui->Label1;
}

QLabel *TForm1::divisor() const
{
    return ui->Label3;
}

QLabel *TForm1::verdict() const
{
    return ui->Label5;
}

QLabel *TForm1::solution() const
{
    return ui->Label15;
}

QLabel *TForm1::attempts() const
{
    return ui->Label6;
}

QLabel *TForm1::goodCount() const
{
    return ui->Label7;
}

QLabel *TForm1::wrongCount() const
{
    return ui->Label8;
}

QLabel *TForm1::rating() const
{
    return ui->Label9;
}

QLabel *TForm1::goodFace() const
{
    return ui->Image1;
}

QLabel *TForm1::wrongFace() const
{
    return ui->Image2;
}

std::array<TForm1::ScoreLine, 4> TForm1::scoreLines() const
{
    return {{{ui->Label10, ui->Label6},
             {ui->Label11, ui->Label7},
             {ui->Label12, ui->Label8},
             {ui->Label13, ui->Label9}}};
}

QList<QWidget *> TForm1::lessonControls() const
{
    return {ui->Edit1, ui->Button1};
}

QString TForm1::result() const
{
    return result_;
}

QList<QWidget *> TForm1::resultShownIn() const
{
    return {ui->Label5, ui->Label15, ui->Image1, ui->Image2};
}

void TForm1::setLesson(QWidget *control, const QString &lesson)
{
    control->setAccessibleDescription(lesson);
    emit lessonChanged(control);
}

void TForm1::setResult(const QString &result)
{
    result_ = result;
    emit resultChanged();
}

void TForm1::Button1Click(QObject *)
{
    ui->Button1->setText(QStringLiteral("Új számok!"));

    ++PROB;
    setLabel(ui->Label6, QString::number(PROB));
    emit scoreChanged();

    exercises::Generator generator(tick_());
    const exercises::Exercise exercise = exercises::draw(generator);
    setLabel(ui->Label1, QString::number(exercise.dividend));
    setLabel(ui->Label3, QString::number(exercise.divisor));

    // A screen reader tells the answer box's lesson when the box takes the
    // focus, so the exercise is heard, and read in braille, with it. Focus moves before this
    // button is disabled, so it never rests on a disabled control, and before
    // the box is emptied: emptying it first moves its caret, which screen
    // readers take for the focus arriving, and the real focus change is
    // then not told.
    setLesson(ui->Edit1, spoken::exercise(ui->Label1->text(), ui->Label3->text()));
    ui->Edit1->setFocus();
    ui->Edit1->clear();
    // The last verdict goes with its exercise; the start help has been told.
    setResult(QString());
    setLesson(ui->Button1, QString());

    setLabel(ui->Label5, QString());
    setLabel(ui->Label15, QString());
    ui->Label15->setAccessibleName(QString());

    ui->Button1->setEnabled(false);
    ui->Button2->setEnabled(true);

    ui->Image1->hide();
    ui->Image2->hide();
}

void TForm1::Button2Click(QObject *)
{
    const QString expected = answer::expected(ui->Label1->text(), ui->Label3->text());
    setLabel(ui->Label15, answer::solutionLine(ui->Label1->text(), ui->Label3->text(), expected));
    // Read with words, as the exercise is: a voice reads ":" as nothing.
    ui->Label15->setAccessibleName(
        spoken::solution(ui->Label1->text(), ui->Label3->text(), expected));

    loadPictures(); // in case the check comes before the first frame's decode
    const bool good = answer::isGood(ui->Edit1->text(), expected);
    setLabel(ui->Label5, good ? QStringLiteral("Jó válasz!") : QStringLiteral("Rossz válasz!"));
    if (good) {
        ++JO;
        setLabel(ui->Label7, QString::number(JO));
        ui->Image1->show();
        emit faceShown(ui->Image1);
    } else {
        ++ROSSZ;
        setLabel(ui->Label8, QString::number(ROSSZ));
        ui->Image2->show();
        emit faceShown(ui->Image2);
    }

    // The rating is worked out from what the score panel shows, not from the
    // counters: the panel is the score's record, and the two always agree.
    setLabel(ui->Label9,
             answer::ratingText(ui->Label7->text().toInt(), ui->Label6->text().toInt()));
    emit scoreChanged();

    // Screen readers do not read out label changes, but they do tell what
    // takes the focus: the result, here, with the verdict, what was typed if
    // it was wrong, the solution and the rating once, in that order. The
    // answer box tells the same from now on: the exercise it held is solved,
    // and Tab back to it hears the result again.
    const QString summary
        = spoken::checkSummary(ui->Label5->text(), good, ui->Edit1->text(), ui->Label1->text(),
                               ui->Label3->text(), expected, ui->Label9->text());
    setLesson(ui->Edit1, summary);
    setResult(summary);
    // After a check no control holds the focus: the window takes it before
    // the button disables itself, otherwise Qt would pass it on to the answer box.
    setFocus(Qt::OtherFocusReason);
    emit tookFocusForResult();
    ui->Button2->setEnabled(false);
    ui->Button1->setEnabled(true);
}

void TForm1::loadPictures()
{
    if (!testAttribute(Qt::WA_SetWindowIcon))
        setWindowIcon(QPixmap(QStringLiteral(":/art/icon.png")));
    if (ui->Image1->pixmap().isNull())
        ui->Image1->setPixmap(QPixmap(QStringLiteral(":/art/good.png")));
    if (ui->Image2->pixmap().isNull())
        ui->Image2->setPixmap(QPixmap(QStringLiteral(":/art/wrong.png")));
}

// A click on the ":" comes here, through the event filter below (labels
// have no click signal), and does nothing: clicking a label never changes
// anything, this one included.
void TForm1::Label2Click(QObject *)
{
}

bool TForm1::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == ui->Label2 && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
        Label2Click(ui->Label2);
    return QWidget::eventFilter(watched, e);
}

void TForm1::afterFirstFrame()
{
    // The faces are hidden until the first check, and the icon is drawn by
    // the desktop, not in the window: their pictures are decoded once the
    // first frame is out, not on its way.
    if (painted_)
        return;
    painted_ = true;
    QTimer::singleShot(0, this, &TForm1::loadPictures);
}

bool TForm1::event(QEvent *e)
{
    const bool paint = e->type() == QEvent::Paint;
    const bool handled = QWidget::event(e);
    if (paint)
        afterFirstFrame();
    return handled;
}
