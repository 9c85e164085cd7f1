#pragma once

#include "core/RequestHandler.h"
#include "patrol/VornDayButtonView.h"
#include "viewkit/DatePicker.h"
#include "viewkit/PlainButton.h"
#include "viewkit/WeakDelegate.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <utility>

class QLabel;

class DDCalendarViewDelegate
{
public:
    virtual ~DDCalendarViewDelegate() = default;
    virtual void dayButtonPressed(VornDayButtonView *dayButton) = 0;
};

// The month grid of the history calendar: a header with the month title that
// opens the month chooser, the weekday bar, and six rows of seven days, each
// with the day's state from "checkHistory". Swipes change the month.
class DDCalendarView : public QWidget, public VornDayButtonViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kCells = 42;
    static constexpr int kSwipeDistance = 40;
    static constexpr int kChooserCloseMs = 300;

    // One cell of a drawn month.
    struct Day
    {
        bool visible = false;
        int day = 0;
        QString key;       // "yyyy-MM-dd"
        QString stateText; // null for a month drawn without an answer
        QColor stateColor;
    };
    struct State
    {
        QString text;
        QColor color;
    };

    // Month arithmetic, without a widget.
    static QString monthText(int year, int month); // "2016-03"
    static QString titleText(int year, int month); // "2016年03月"
    static int firstColumn(int year, int month);   // Sunday = 0
    static State stateFor(int value);
    // The 42 cells of a month; `history` is the answer's "history", nothing for an error.
    static QList<Day> days(int year, int month, const std::optional<QJsonObject> &history);
    static std::pair<int, int> monthBefore(int year, int month);
    static std::pair<int, int> monthAfter(int year, int month);
    // The chooser's "yyyy-MM-dd" as year and month.
    static std::optional<std::pair<int, int>> monthFromPicked(const QString &text);
    static const QStringList &cnMonths();
    static const QStringList &cnWeekdays();

    DDCalendarView(const QRectF &frame, const QString &fontName, DDCalendarViewDelegate *delegate, int type,
                   QWidget *parent = nullptr);

    int comeType() const { return m_comeType; }
    int currentYear() const { return m_currentYear; }
    int currentMonth() const { return m_currentMonth; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    const QList<VornDayButtonView *> &dayButtons() const { return m_dayButtons; }
    PlainButton *chooseTimeBtn() const { return m_chooseTimeBtn; }
    QString title() const;
    QWidget *dateView() const { return m_dateView; }
    DatePicker *datePicker() const { return m_datePicker; }
    PlainButton *cancelButton() const { return m_cancelBtn; }
    PlainButton *sureButton() const { return m_sureBtn; }
    // Month requests still awaited (only the newest is drawn).
    bool isLoading() const { return m_loading; }

    // Shows a month and asks for its outcomes.
    void showMonth(int year, int month);
    void swipeRight(); // the month before
    void swipeLeft();  // the month after
    void chooseTimeBtnClick();
    void cancelClick();
    void sureClick();

    void dayButtonPressed(VornDayButtonView *dayButton) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHeader();
    void buildGrid();
    void getHistoryCalendarData();
    void updateCalendarForMonth(int month, int year, const HandlerResult<QJsonObject> &result);
    void removeChooser();
    void watchSwipes(QWidget *widget);

    WeakDelegate<DDCalendarViewDelegate> m_delegate;
    int m_comeType = 0;
    int m_tag = 0;
    int m_currentYear = 0;
    int m_currentMonth = 0;
    QList<VornDayButtonView *> m_dayButtons;
    PlainButton *m_chooseTimeBtn = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPointer<QWidget> m_dateView;
    QPointer<DatePicker> m_datePicker;
    QPointer<PlainButton> m_cancelBtn;
    QPointer<PlainButton> m_sureBtn;
    quint64 m_serial = 0;
    bool m_loading = false;
    bool m_pressed = false;
    QPointF m_pressAt;
};
