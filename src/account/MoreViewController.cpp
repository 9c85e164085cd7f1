/*
 * Builds the settings screen: a two-section table of four rows with a logout button below it. Each
 * row maps to a list position by section and row, and selecting a row pushes the matching screen
 * onto the navigation controller. The logout button goes through btnClick, which asks for
 * confirmation with an alert. Only the alert's second button reaches logout, which signs the
 * session out, pops back and presents a new login screen without animation.
 */
#include "account/MoreViewController.h"

#include "account/AboutViewController.h"
#include "account/ChangePasswordViewController.h"
#include "account/FeedbackViewController.h"
#include "account/LoginViewController.h"
#include "account/PersonalInforViewController.h"
#include "core/Session.h"
#include "device/AlertService.h"
#include "device/Resources.h"
#include "ui/DesignScale.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"

#include <QLabel>
#include <QPainter>

namespace {
// btnClick tells buttons apart by these tags: the back tag is set on the nav bar's left button and
// the logout tag on the logout button.
enum Tag { kTagBack = 0, kTagLogout = 2 };

// A settings row: picture, text and a disclosure chevron at the right.
class MoreTableViewCell : public TableViewCell
{
public:
    using TableViewCell::TableViewCell;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        // The base cell paints first, so the chevron drawn below lands on top of it.
        TableViewCell::paintEvent(e);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(199, 199, 204), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The chevron's tip sits 18 points in from the right edge at mid-height: in a cell 375
        // wide and 44 high the three points are (351,16), (357,22) and (351,28).
        const double x = width() - 20.0;
        const double cy = height() / 2.0;
        p.drawPolyline(QList<QPointF>{{x - 4, cy - 6}, {x + 2, cy}, {x - 4, cy + 6}});
    }
};
}

MoreViewController::MoreViewController(QWidget *parent)
    : ViewController(parent),
      m_listData{QStringLiteral("查看个人资料"), QStringLiteral("修改密码"), QStringLiteral("意见反馈"),
                 QStringLiteral("关于")},
      m_listImage{QStringLiteral("Personal_Information"), QStringLiteral("ChangePassword"), QStringLiteral("Feedback"),
                  QStringLiteral("AboutUs")}
{}

void MoreViewController::viewDidLoad()
{
    const double w = DisplaySize::width();
    const double s = designScale();

    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    NavBarView *bar = NavBarView::addTo(this, QStringLiteral("设置"));
    bar->btnLeft()->setTag(kTagBack);

    m_tableView = new TableView(this);
    // Below the 64-point bar: with a scale of 1 the table spans y 64 to 364.
    FrameQuick::setFrame(m_tableView, QRectF(0, 64, w, 300 * s));
    // Clear: the grey of the screen shows between the two groups.
    m_tableView->setAutoFillBackground(false);
    m_tableView->setSeparatorsVisible(true);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->reloadData();

    m_logoutButton = new PlainButton(this);
    m_logoutButton->setTag(kTagLogout);
    // With a scale of 1 the button spans y 380 to 424 and sits 20 points in from each side.
    FrameQuick::setFrame(m_logoutButton, QRectF(20 * s, 300 * s + 80 * s, w - 40 * s, 44 * s));
    m_logoutButton->setTitle(QStringLiteral("退出"));
    m_logoutButton->setTitleColor(Qt::white);
    m_logoutButton->setFont(VornFontHelper::fontFor36());
    m_logoutButton->setBackgroundColor(VornColorHelper::colorForSelect());
    m_logoutButton->setCornerRadius(3);
    // The lambda passes the button itself so that btnClick can route on its tag.
    connect(m_logoutButton, &PlainButton::clicked, this, [this] { btnClick(m_logoutButton); });
}

TableViewCell *MoreViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    static const QString kId = QStringLiteral("MoreCell");
    // A reused cell keeps its old text and picture until the assignments below overwrite them, so
    // every field is set on each call.
    TableViewCell *cell = table->dequeueReusableCell(kId);
    if (!cell)
        cell = new MoreTableViewCell(kId);
    // Each section has two rows, so section 1 continues the list: section 1, row 0 gives index 2,
    // the row that opens the feedback screen. value() yields an empty string for any index past
    // the list.
    const int index = indexPath.section == 0 ? indexPath.row : indexPath.row + 2;
    cell->setText(m_listData.value(index));
    cell->setImage(Resources::image(m_listImage.value(index)));
    cell->setFont(VornFontHelper::fontFor32());
    cell->setSelectionStyleEnabled(false);
    cell->setSeparatorInset(0);
    return cell;
}

void MoreViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    // The row is deselected at once so that it does not stay highlighted after the pushed screen
    // is popped.
    table->deselectRow(indexPath);
    NavigationController *nav = navigationController();
    // The check comes before any screen is created, so nothing is allocated without an owner.
    if (!nav)
        return;
    // This is the same mapping as in cellForRow, so a tapped row opens the screen its text names.
    const int index = indexPath.section == 0 ? indexPath.row : indexPath.row + 2;
    ViewController *next = nullptr;
    switch (index) {
    case 0:
        next = new PersonalInforViewController;
        break;
    case 1:
        next = new ChangePasswordViewController;
        break;
    case 2:
        next = new FeedbackViewController;
        break;
    case 3:
        next = new AboutViewController;
        break;
    // Indexes outside 0–3 push nothing.
    default:
        return;
    }
    nav->pushViewController(next, true);
}

void MoreViewController::btnClick(PlainButton *sender)
{
    if (sender->tag() == kTagBack) {
        if (NavigationController *nav = navigationController())
            nav->popViewControllerAnimated(true);
    } else if (sender->tag() == kTagLogout) {
        Alert alert;
        alert.title = QStringLiteral("信息");
        alert.message = QStringLiteral("是否退出登录？");
        alert.buttons = {QStringLiteral("否"), QStringLiteral("是")};
        // The alert can answer after this screen is gone; the QPointer then turns the callback
        // into a no-op.
        QPointer<MoreViewController> self(this);
        alert.callback = [self](int index, const QString &) {
            if (self)
                self->alertViewClickedButtonAtIndex(index);
        };
        AlertService::instance().show(alert);
    }
}

void MoreViewController::alertViewClickedButtonAtIndex(int index)
{
    // Index 1 is the second entry in alert.buttons; the first one only closes the alert.
    if (index == 1)
        logout();
}

void MoreViewController::logout()
{
    // Signing out comes first, so the login screen presented below starts with the stored sign-in
    // already cleared.
    Session::instance().signOut();

    QPointer<NavigationController> nav = navigationController();
    // Outside a navigation controller the sign-out still happens, but no login screen is shown.
    if (!nav)
        return;
    // This screen is popped back to the hub first, and then the login is presented over the
    // navigation controller without animation.
    nav->popViewControllerAnimated(true);
    nav->presentViewController(new LoginViewController, false);
}
