/*
 * Draws one month of the history calendar and fills each day with its state from a server request.
 * showMonth sets the current year and month and sends the request. Only the reply carrying the
 * newest serial is turned by days() into 42 cells, which fill the day buttons built once at
 * construction. The static helpers do the month arithmetic without a widget. Swipes are caught by
 * an event filter on the view and its children, which never consumes events. The header button
 * opens a date-chooser overlay; its confirm button jumps to the picked month, and the overlay
 * fades out on close.
 */
#include "patrol/DDCalendarView.h"

#include "core/JsonConvert.h"
#include "device/AlertService.h"
#include "device/Clock.h"
#include "device/Log.h"
#include "device/Resources.h"
#include "device/Ticker.h"
#include "patrol/VornHistoryCalendarHandeler.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnTool.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DatePicker.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>

#include <cmath>

namespace {

QString twoDigits(int value)
{
    // Pads to two digits: 3 gives "03", 12 stays "12".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
}

const QStringList &DDCalendarView::cnMonths()
{
    static const QStringList months{"01月", "02月", "03月", "04月", "05月", "06月",
                                    "07月", "08月", "09月", "10月", "11月", "12月"};
    return months;
}

const QStringList &DDCalendarView::cnWeekdays()
{
    static const QStringList days{"日", "一", "二", "三", "四", "五", "六"};
    return days;
}

QString DDCalendarView::monthText(int year, int month)
{
    return QString::number(year) + u'-' + twoDigits(month);
}

QString DDCalendarView::titleText(int year, int month)
{
    // A month outside 1..12 gives an empty title, so cnMonths().at never reads outside the list.
    if (month < 1 || month > 12)
        return {};
    return QString::number(year) + QStringLiteral("年") + cnMonths().at(month - 1);
}

int DDCalendarView::firstColumn(int year, int month)
{
    // dayOfWeek counts Monday 1 to Sunday 7; % 7 turns Sunday into 0 to match the Sunday-first
    // weekday bar, so a month starting on a Wednesday begins in column 3.
    return QDate(year, month, 1).dayOfWeek() % 7;
}

DDCalendarView::State DDCalendarView::stateFor(int value)
{
    switch (value) {
    case -1:
        return {QStringLiteral("异常"), VornColorHelper::colorForSelect()};
    case 1:
        return {QStringLiteral("正常"), VornColorHelper::colorForParkGreen()};
    case 2:
        return {QStringLiteral("进行中"), VornColorHelper::colorForParkGreen()};
    // Any other value, including one not in the answer's map, gets a blank-space text in the
    // normal color.
    default:
        return {QStringLiteral(" "), VornColorHelper::colorForNormal()};
    }
}

QList<DDCalendarView::Day> DDCalendarView::days(int year, int month, const std::optional<QJsonObject> &history)
{
    // Cells start hidden, so an invalid year and month yield 42 hidden cells.
    QList<Day> cells(kCells);
    const QDate first(year, month, 1);
    if (!first.isValid())
        return cells;
    const int column = firstColumn(year, month);
    const int count = first.daysInMonth();
    // A 31-day month starting in column 6 fills cells 6 to 36; the count bound stops after the
    // last day, and kCells bounds the grid at six rows.
    for (int i = column; i < kCells && i - column < count; ++i) {
        Day &cell = cells[i];
        cell.visible = true;
        cell.day = i - column + 1;
        // The key, e.g. "2016-03-05", is the name looked up in the history object.
        cell.key = monthText(year, month) + u'-' + twoDigits(cell.day);
        // Without history, stateText stays null and stateColor stays invalid;
        // updateCalendarForMonth then leaves the label color as it was.
        if (history) {
            const State state = stateFor(JsonConvert::toInt(history->value(cell.key)));
            cell.stateText = state.text;
            cell.stateColor = state.color;
        }
    }
    return cells;
}

std::pair<int, int> DDCalendarView::monthBefore(int year, int month)
{
    // January steps back to December of the year before; monthAfter likewise steps from December
    // to January of the next year.
    return month <= 1 ? std::pair{year - 1, 12} : std::pair{year, month - 1};
}

std::pair<int, int> DDCalendarView::monthAfter(int year, int month)
{
    return month >= 12 ? std::pair{year + 1, 1} : std::pair{year, month + 1};
}

std::optional<std::pair<int, int>> DDCalendarView::monthFromPicked(const QString &text)
{
    // At least 7 characters are needed for mid(5, 2) to hold two digits: "2016-03-05" gives 2016
    // and 3.
    if (text.size() <= 6)
        return std::nullopt;
    bool yearOk = false, monthOk = false;
    const int year = text.left(4).toInt(&yearOk);
    const int month = text.mid(5, 2).toInt(&monthOk);
    if (!yearOk || !monthOk || month < 1 || month > 12)
        return std::nullopt;
    return std::pair{year, month};
}

DDCalendarView::DDCalendarView(const QRectF &frame, const QString &, DDCalendarViewDelegate *delegate, int type,
                               QWidget *parent)
    : QWidget(parent),
      m_comeType(type)
{
    m_delegate.set(delegate);
    FrameQuick::setFrame(this, frame);
    FilledView::fill(this, Qt::white);
    // Header and grid are built before watchSwipes so that the filter reaches each of their
    // widgets; widgets added later, such as the chooser, are not watched.
    buildHeader();
    buildGrid();
    watchSwipes(this);

    // Starts on today's local month, which sends the first request.
    const QDate today = Clock::now().toLocalTime().date();
    showMonth(today.year(), today.month());
}

void DDCalendarView::buildHeader()
{
    const double s = designScale();
    const double w = FrameQuick::width(this);
    QWidget *header = FilledView::add(this, QRectF(0, 0, w, 55 * s), Qt::white);
    m_chooseTimeBtn = new PlainButton(header);
    // A button 110 scaled units wide, centered; the title takes its left part, the arrow its right
    // 22 units.
    FrameQuick::setFrame(m_chooseTimeBtn, QRectF((w - 110 * s) / 2, 0, 110 * s, 55 * s));
    m_titleLabel = ViewPlacement::plainLabel(m_chooseTimeBtn, VornFontHelper::fontFor32(),
                                             VornColorHelper::colorForSelect(), Qt::AlignRight | Qt::AlignVCenter);
    FrameQuick::setFrame(m_titleLabel, QRectF(0, 0, 110 * s - 22 * s, 55 * s));
    auto *arrow = new ImageView(Resources::image(QStringLiteral("Vorn_Device_pusll")), m_chooseTimeBtn);
    arrow->setContentMode(ImageView::AspectFit);
    FrameQuick::setFrame(arrow, QRectF(110 * s - 22 * s, (55 * s - 22 * s) / 2, 22 * s, 22 * s));
    connect(m_chooseTimeBtn, &PlainButton::clicked, this, [this] { chooseTimeBtnClick(); });

    QWidget *weekdays = FilledView::add(this, QRectF(0, 55 * s, w, 30 * s), QColor(238, 238, 238));
    for (int i = 0; i < 7; ++i) {
        QLabel *label =
            ViewPlacement::plainLabel(weekdays, VornFontHelper::fontFor28(), QColor(80, 80, 80), Qt::AlignCenter);
        FrameQuick::setFrame(label, QRectF(i * w / 7, 0, w / 7, 30 * s));
        label->setText(cnWeekdays().at(i));
    }
}

void DDCalendarView::buildGrid()
{
    const double s = designScale();
    const double w = FrameQuick::width(this);
    for (int r = 0; r < 5; ++r)
        FilledView::add(this, QRectF(0, 85 * s + r * 50 * s + 50 * s - 1, w, 1), VornColorHelper::colorForLine());
    for (int i = 0; i < kCells; ++i) {
        // Cell i sits at row i / 7 and column i % 7, so cell 10 is row 1, column 3.
        const int r = i / 7, c = i % 7;
        auto *cell = new VornDayButtonView(QRectF(c * w / 7, 85 * s + r * 50 * s, w / 7, 50 * s - 1), this);
        cell->setDelegate(this);
        // Hidden until a month marks the cell visible.
        cell->hide();
        m_dayButtons.append(cell);
    }
}

void DDCalendarView::watchSwipes(QWidget *widget)
{
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool DDCalendarView::eventFilter(QObject *, QEvent *event)
{
    // No swipes while the chooser is open; the filter always returns false, so taps still reach
    // buttons.
    if (m_dateView)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        // A press can reach the filter again through a parent; m_pressed keeps the first position
        // of that press.
        if (!m_pressed) {
            m_pressed = true;
            m_pressAt = static_cast<QMouseEvent *>(event)->globalPosition();
        }
    } else if (event->type() == QEvent::MouseButtonRelease && m_pressed) {
        m_pressed = false;
        const QPointF d = static_cast<QMouseEvent *>(event)->globalPosition() - m_pressAt;
        // Horizontal only: dx = -60 with dy = 20 passes (60 >= 40 and 60 > 40) and shows the month
        // after; with dy = 35 it fails, since 60 is not more than 70.
        if (std::abs(d.x()) >= kSwipeDistance && std::abs(d.x()) > 2 * std::abs(d.y())) {
            if (d.x() > 0)
                swipeRight();
            else
                swipeLeft();
        }
    }
    return false;
}

QString DDCalendarView::title() const
{
    return m_titleLabel->text();
}

void DDCalendarView::showMonth(int year, int month)
{
    m_currentYear = year;
    m_currentMonth = month;
    getHistoryCalendarData();
}

void DDCalendarView::swipeRight()
{
    const auto [y, m] = monthBefore(m_currentYear, m_currentMonth);
    showMonth(y, m);
}

void DDCalendarView::swipeLeft()
{
    const auto [y, m] = monthAfter(m_currentYear, m_currentMonth);
    showMonth(y, m);
}

void DDCalendarView::getHistoryCalendarData()
{
    // A new serial makes each reply still pending for an earlier month stale.
    const quint64 serial = ++m_serial;
    const int year = m_currentYear, month = m_currentMonth;
    const QString type = QString::number(m_comeType);
    const QString date = monthText(year, month);
    m_loading = true;
    // Stale replies return before hiding the overlay, so it and m_loading stay until the newest
    // reply arrives.
    ScreenRequest::showOverlay(this, true);
    ScreenRequest::handle<QJsonObject>(
        this,
        [type, date](HandlerCallback<QJsonObject> done) {
            VornHistoryCalendarHandeler::getHistoryCalendarData(type, date, std::move(done));
        },
        [this, serial, date](const HandlerResult<QJsonObject> &result) {
            // Only the newest month asked for is drawn: an older answer would
            // paint nothing of the month now shown.
            if (serial != m_serial) {
                Log::line(
                    QStringLiteral("checkHistory: the answer for %1 came after the month changed; dropped").arg(date));
                return;
            }
            m_loading = false;
            ScreenRequest::showOverlay(this, false);
            // An error is shown, and the month is still drawn, with blank states.
            if (const auto *error = std::get_if<HandlerError>(&result))
                AlertService::instance().showMessage(error->domain);
            // With the serial matching, the current year and month are still the ones this request
            // asked for, because showMonth sets them and then issues the next serial.
            updateCalendarForMonth(m_currentMonth, m_currentYear, result);
        },
        false);
}

void DDCalendarView::updateCalendarForMonth(int month, int year, const HandlerResult<QJsonObject> &result)
{
    // The title changes only when the reply arrives, so the previous month's title shows while
    // loading.
    m_titleLabel->setText(titleText(year, month));
    std::optional<QJsonObject> history;
    if (const auto *answer = std::get_if<QJsonObject>(&result))
        history = answer->value(QStringLiteral("history")).toObject();
    const QList<Day> cells = days(year, month, history);
    for (int i = 0; i < kCells; ++i) {
        VornDayButtonView *button = m_dayButtons.at(i);
        const Day &cell = cells.at(i);
        button->setVisible(cell.visible);
        if (!cell.visible)
            continue;
        button->dateLabel()->setText(QString::number(cell.day));
        button->statusLabel()->setText(cell.stateText.isNull() ? QString() : cell.stateText);
        // An invalid color keeps the label's current color.
        if (cell.stateColor.isValid())
            ViewPlacement::setLabelColor(button->statusLabel(), cell.stateColor);
        // The date passed on to the delegate when the button is pressed.
        button->setButtonDate(QDate(year, month, cell.day));
    }
}

void DDCalendarView::dayButtonPressed(VornDayButtonView *dayButton)
{
    if (DDCalendarViewDelegate *d = m_delegate.get())
        d->dayButtonPressed(dayButton);
}

void DDCalendarView::chooseTimeBtnClick()
{
    // At most one chooser at a time.
    if (m_dateView)
        return;
    const double s = designScale();
    const QSizeF size = FrameQuick::size(this);
    QWidget *overlay = FilledView::add(this, QRectF(QPointF(0, 0), size), QColor(0, 0, 0, 128));
    overlay->setAttribute(Qt::WA_TranslucentBackground, false);
    m_dateView = overlay;

    // The picker takes the bottom 220 scaled units, with the button bar just above it.
    const double pickerTop = size.height() - 220 * s;
    QWidget *bar = FilledView::add(overlay, QRectF(0, pickerTop - 30 * s, size.width(), 30 * s), Qt::white);
    m_cancelBtn = new PlainButton(bar);
    m_cancelBtn->setTitle(QStringLiteral("取消"));
    m_sureBtn = new PlainButton(bar);
    m_sureBtn->setTitle(QStringLiteral("确定"));
    for (PlainButton *b : {m_cancelBtn.data(), m_sureBtn.data()}) {
        b->setTitleColor(VornColorHelper::colorForSelect());
        b->setFont(VornFontHelper::fontFor28());
    }
    FrameQuick::setFrame(m_cancelBtn, QRectF(0, 0, 60 * s, 30 * s));
    FrameQuick::setFrame(m_sureBtn, QRectF(size.width() - 60 * s, 0, 60 * s, 30 * s));
    connect(m_cancelBtn, &PlainButton::clicked, this, [this] { cancelClick(); });
    connect(m_sureBtn, &PlainButton::clicked, this, [this] { sureClick(); });

    m_datePicker = new DatePicker(overlay);
    FrameQuick::setFrame(m_datePicker, QRectF(0, pickerTop, size.width(), 220 * s));
    // The picker opens on today, not on the month shown.
    m_datePicker->setDate(Clock::now().toLocalTime().date());
    overlay->show();
    overlay->raise();
}

void DDCalendarView::cancelClick()
{
    removeChooser();
}

void DDCalendarView::sureClick()
{
    if (!m_datePicker)
        return;
    // This format is what monthFromPicked reads back.
    const QString picked = m_datePicker->date().toString(QStringLiteral("yyyy-MM-dd"));
    Log::line(QStringLiteral("destDateString:%1").arg(picked));
    if (const auto month = monthFromPicked(picked))
        showMonth(month->first, month->second);
    // The chooser closes whether or not the picked text gave a month.
    removeChooser();
}

void DDCalendarView::removeChooser()
{
    QWidget *overlay = m_dateView;
    if (!overlay)
        return;
    // The pointers clear at once, so swipes resume and a new chooser may open while the old one
    // fades.
    m_dateView = nullptr;
    m_datePicker = nullptr;
    m_cancelBtn = nullptr;
    m_sureBtn = nullptr;
    // It fades out and takes no touches meanwhile.
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QWidget *child : overlay->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *fade = new QGraphicsOpacityEffect(overlay);
    overlay->setGraphicsEffect(fade);
    // The overlay may be deleted before the fade ends, for instance together with the view.
    QPointer<QWidget> guard(overlay);
    Ticker::animate(
        overlay, kChooserCloseMs, [fade](double t) { fade->setOpacity(1 - t); },
        [guard] {
            if (guard)
                guard->deleteLater();
        });
}
