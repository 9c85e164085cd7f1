/*
 * Builds the profile screen from top to bottom on a white panel below the nav bar: a photo row,
 * four label rows and a tappable hint line. Each builder starts at the bottom edge that the
 * previous one returned. loadData then posts the signed-in manager's id and type. A successful
 * answer goes through PersonalInforModel into the row labels and the photo, a refused one goes to
 * alertRefusal, and a failed request shows a fixed message. Tapping the hint line dials the
 * service number from the build configuration.
 */
#include "account/PersonalInforViewController.h"

#include "account/PersonalInforModel.h"
#include "core/LoginRecord.h"
#include "core/StatusAnswer.h"
#include "core/Verification.h"
#include "core/ZepHttpRequest.h"
#include "device/AlertService.h"
#include "device/Dialer.h"
#include "device/Resources.h"
#include "quorvel_config.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QRegion>

namespace {
enum Tag { kTagCall = 2 };
const QColor kTextColor(64, 64, 64);
const QColor kLineColor(234, 234, 234);

// Adds a full-width hairline, 0.5 high, at y inside parent.
QWidget *addLine(QWidget *parent, double y)
{
    return FilledView::add(parent, QRectF(0, y, DisplaySize::width(), 0.5), kLineColor);
}
}

PersonalInforViewController::PersonalInforViewController(QWidget *parent) : ViewController(parent) {}

void PersonalInforViewController::viewDidLoad()
{
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();

    setBackgroundColor(QColor(248, 248, 248));

    auto *bar = NavBarView::addTo(this, QStringLiteral("查看个人资料"));

    const double panelTop = FrameQuick::bottom(bar) + 15;
    auto *panel = new FilledView(Qt::white, this);
    // The panel runs from 15 points below the bar down to the bottom of the screen, and every row
    // is laid out in the panel's coordinates.
    FrameQuick::setFrame(panel, QRectF(0, panelTop, w, h - panelTop));
    addLine(panel, 0);

    const double rowsTop = buildPhotoRow(panel);
    const double rowsBottom = buildInfoRows(panel, rowsTop);
    buildHint(panel, rowsBottom);

    // This call comes last because refreshView writes into the labels and photo view that the
    // builders above create.
    loadData();
}

// The photo row; returns its height.
double PersonalInforViewController::buildPhotoRow(QWidget *panel)
{
    const double w = DisplaySize::width();
    const double s = designScale();
    const double photoRow = 110 * s;
    QLabel *photoTitle =
        ViewPlacement::plainLabel(panel, VornFontHelper::fontFor32(), kTextColor, Qt::AlignLeft | Qt::AlignVCenter);
    FrameQuick::setFrame(photoTitle, QRectF(10 * s, 0, 100, photoRow));
    photoTitle->setText(QStringLiteral("头像"));
    m_potoImage = new ImageView(Resources::image(kPlaceholderPhoto), panel);
    m_potoImage->setContentMode(ImageView::AspectFill);
    const double side = 60 * s;
    // The photo sits 10·s in from the right and is centred in its row: with s = 1 its top is (110
    // − 60) / 2 = 25.
    FrameQuick::setFrame(m_potoImage, QRectF(w - 10 * s - side, (photoRow - side) / 2, side, side));
    // The round mask is cut from the view's current size, so it comes after the frame is set.
    m_potoImage->setMask(QRegion(QRect(QPoint(0, 0), m_potoImage->size()), QRegion::Ellipse));
    // The line lies half a point above the row's bottom edge, so it stays inside the row.
    addLine(panel, photoRow - 0.5);

    return photoRow;
}

// The name, phone, position and home rows from `y`; returns their bottom.
double PersonalInforViewController::buildInfoRows(QWidget *panel, double y)
{
    const double w = DisplaySize::width();
    const double s = designScale();
    const QStringList titles{QStringLiteral("姓名"), QStringLiteral("手机"), QStringLiteral("职位"),
                             QStringLiteral("所属小区")};
    QList<QLabel *> values;
    const double rowH = 50 * s;
    // Each row puts a title on the left and a right-aligned value running from x 110 to 10·s short
    // of the right edge. The value shows "--" until an answer fills it.
    for (const QString &title : titles) {
        QLabel *left =
            ViewPlacement::plainLabel(panel, VornFontHelper::fontFor32(), kTextColor, Qt::AlignLeft | Qt::AlignVCenter);
        FrameQuick::setFrame(left, QRectF(10 * s, y, 100, rowH));
        left->setText(title);
        QLabel *value = ViewPlacement::plainLabel(panel, VornFontHelper::fontFor32(), kTextColor,
                                                  Qt::AlignRight | Qt::AlignVCenter);
        FrameQuick::setFrame(value, QRectF(110, y, w - 110 - 10 * s, rowH));
        value->setText(QStringLiteral("--"));
        values.append(value);
        y += rowH;
        // With s = 1 and a start at 110, the rows end at 160, 210, 260 and 310, and 310 is
        // returned.
        addLine(panel, y - 0.5);
    }
    // The value labels are taken in title order, so the name, phone, position and home labels
    // match the titles above them.
    m_labelPersonName = values[0];
    m_labelPhoneNO = values[1];
    m_labelPosition = values[2];
    m_labelLocation = values[3];

    return y;
}

// One centred line in two colours under the rows: the hint and the service number.
void PersonalInforViewController::buildHint(QWidget *panel, double y)
{
    const double w = DisplaySize::width();
    const double s = designScale();
    m_hintButton = new PlainButton(panel);
    m_hintButton->setTag(kTagCall);
    const double hintH = 20 * s;
    // The button spans the full width, 20·s below the rows, so a tap anywhere on that strip calls
    // btnClick.
    FrameQuick::setFrame(m_hintButton, QRectF(0, y + 20 * s, w, hintH));
    const QString hint = QStringLiteral("如需修改，请联系客服  ");
    const QString phone = QString::fromUtf8(QuorvelConfig::kServicePhone);
    const QFont font = VornFontHelper::fontFor28();
    const QFontMetricsF fm(font);
    const double hintW = fm.horizontalAdvance(hint);
    const double phoneW = fm.horizontalAdvance(phone);
    // Both texts are measured with the same font and centred as one line. With w = 375, a hint 200
    // wide and a number 100 wide give x0 = 37.5, and the number then starts at 237.5.
    const double x0 = (w - hintW - phoneW) / 2;
    QLabel *hintLabel = ViewPlacement::plainLabel(m_hintButton, font, VornColorHelper::colorForNormal(),
                                                  Qt::AlignLeft | Qt::AlignVCenter);
    FrameQuick::setFrame(hintLabel, QRectF(x0, 0, hintW + 1, hintH));
    hintLabel->setText(hint);
    QLabel *phoneLabel = ViewPlacement::plainLabel(m_hintButton, font, VornColorHelper::colorForBlack(),
                                                   Qt::AlignLeft | Qt::AlignVCenter);
    FrameQuick::setFrame(phoneLabel, QRectF(x0 + hintW, 0, phoneW + 1, hintH));
    phoneLabel->setText(phone);
    // Inside a button a label would take the button's text colour.
    hintLabel->setForegroundRole(QPalette::WindowText);
    phoneLabel->setForegroundRole(QPalette::WindowText);
    connect(m_hintButton, &PlainButton::clicked, this, [this] { btnClick(m_hintButton); });
}

void PersonalInforViewController::loadData()
{
    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Home/Managenew/userinfo")));
    request.setPostValue(LoginRecord::manageId(), QStringLiteral("mid"));
    request.setPostValue(LoginRecord::typeText(), QStringLiteral("type"));
    ScreenRequest::send(
        this, request,
        [this](const std::optional<QJsonObject> &answer) {
            // Only a successful answer is dereferenced; any other result is handed to
            // alertRefusal.
            if (StatusAnswer::succeeded(answer))
                refreshView(*answer);
            else
                ScreenRequest::alertRefusal(answer);
        },
        [] { AlertService::instance().showMessage(QStringLiteral("获取个人资料失败")); });
}

void PersonalInforViewController::refreshView(const QJsonObject &answer)
{
    const auto model = JsonModel::fromJson<PersonalInforModel>(answer);
    // Each field is paired with its label so that one loop applies the null rule to all four rows.
    const QList<std::pair<const JsonModel::Nullable<QString> *, QLabel *>> rows{{&model.name, m_labelPersonName},
                                                                                {&model.phone, m_labelPhoneNO},
                                                                                {&model.job, m_labelPosition},
                                                                                {&model.ename, m_labelLocation}};
    for (const auto &[value, label] : rows) {
        if (!value->isNull)
            label->setText(value->value);
    }
    // An empty picurl leaves the current picture in place; otherwise the URL is loaded with the
    // placeholder passed as the fallback image.
    if (!model.picurl.isEmpty())
        m_potoImage->setImageUrl(QUrl(pictureURL(model.picurl)), Resources::image(kPlaceholderPhoto));
}

void PersonalInforViewController::btnClick(PlainButton *sender)
{
    // Only the hint button's tag is handled, and it dials the same number the hint shows.
    if (sender->tag() == kTagCall)
        Dialer::call(QString::fromUtf8(QuorvelConfig::kServicePhone));
}
