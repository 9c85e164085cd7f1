/*
 * Runs the hub screen. On load it collects the tile titles, creates a location reporter that
 * starts after the first frame and a hidden loading animation, and registers observers. A refresh
 * notification refetches the data, and a login notification tells the reporter about the sign-in.
 * While no login is recorded it presents the login screen. Otherwise each appearance builds the
 * page once (a header over a scroll view holding a three-column tile grid) and fetches the hub
 * data, which refreshView writes into the header, photo and badges. Pulling down drives the
 * animation frames, stretches the header and, if the pull is long enough, refetches. A tapped tile
 * pushes its screen when the signed-in role may open it.
 */
#include "account/VornFirstViewController.h"

#include "account/HubLook.h"
#include "account/LocationReporter.h"
#include "account/LoginViewController.h"
#include "account/MoreViewController.h"
#include "account/VornFirstViewHandler.h"
#include "chat/ChatListViewController.h"
#include "core/LoginRecord.h"
#include "core/Verification.h"
#include "desk/ContactsViewController.h"
#include "desk/GuestVerificationViewController.h"
#include "desk/PostNoticeViewController.h"
#include "desk/VornOnjobPersonnelViewController.h"
#include "device/AlertService.h"
#include "device/ImageDownloader.h"
#include "device/Log.h"
#include "device/NotificationCenter.h"
#include "device/Resources.h"
#include "device/StartupProbe.h"
#include "patrol/VornALLLineViewController.h"
#include "repair/OwnersRepairViewController.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnTool.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/AfterFirstFrame.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"
#include "viewkit/ScrollView.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QUrl>

#include <cmath>

namespace {

// Tiles and badges carry their tag in the "tag" property. clickedSmartDevice subtracts kTileTag to
// get the index back, so tile 3 carries 1003.
constexpr int kTileTag = 1000;
constexpr int kBadgeTag = 2000;
const char *const kTagProperty = "tag";

void setTextColor(QLabel *label, const QColor &color)
{
    // The colour is set through the palette's WindowText role rather than through a style sheet.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

QLabel *plainLabel(QWidget *parent, const QFont &font)
{
    auto *label = new QLabel(parent);
    // Server texts are never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// White text on a rounded patch of colour (the job, a tile's badge), drawn
// here: a style sheet would start Qt's style-sheet engine for two shapes.
class PatchLabel : public QLabel
{
public:
    PatchLabel(QWidget *parent, const QFont &font, double radius) : QLabel(parent), m_radius(radius)
    {
        setTextFormat(Qt::PlainText);
        setFont(font);
        setAlignment(Qt::AlignCenter);
        setTextColor(this, Qt::white);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(VornColorHelper::colorForSelect());
            p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
        }
        QLabel::paintEvent(event);
    }

private:
    double m_radius;
};

// A white square with a hairline border of the palette's line colour.
class TileView : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), VornColorHelper::colorForWhite());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(VornColorHelper::colorForLine(), 0.5));
        // A 0.5 pen is stroked centred on the path, so insetting the rectangle by 0.25 keeps the
        // whole stroke inside the widget.
        p.drawRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25));
    }
};

// The picture with no more pixels than it takes to fill `view`.
QPixmap filling(const QImage &image, const QWidget *view)
{
    // This is the target box in device pixels.
    const QSize box = (QSizeF(view->size()) * view->devicePixelRatioF()).toSize();
    // A view with no size yet, or a picture no larger than the box in either direction, is used as
    // it is.
    if (box.isEmpty() || image.width() <= box.width() || image.height() <= box.height())
        return QPixmap::fromImage(image);
    // Scaling with expansion covers the box, and the pixel ratio then keeps the picture's logical
    // size. For example, a 1000×1000 picture for a 50×50 view at ratio 2 becomes 100×100 pixels
    // with ratio 0.1, which is still 1000×1000 logical.
    QPixmap pixmap = QPixmap::fromImage(image.scaled(box, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(image.devicePixelRatio() * pixmap.width() / image.width());
    return pixmap;
}

}

VornFirstViewController::VornFirstViewController(QWidget *parent) : ViewController(parent) {}

VornFirstViewController::~VornFirstViewController() = default;

QString VornFirstViewController::animationFrameName(int n)
{
    // Frame names carry four digits: 7 gives "zhongjian0007" and 42 gives "zhongjian0042".
    return n < 10 ? QStringLiteral("zhongjian000%1").arg(n) : QStringLiteral("zhongjian00%1").arg(n);
}

QPixmap VornFirstViewController::imageWithColor(const QColor &color)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double scale = screen ? screen->devicePixelRatio() : 1.0;
    // The pixmap is one point square in device pixels and never smaller than one pixel: a ratio of
    // 3 gives a 3×3 pixmap with ratio 3, which is 1×1 logical.
    const int side = std::max(1, int(std::lround(scale)));
    QPixmap pixmap(side, side);
    // The pixmap is filled transparent first, so a colour with alpha is drawn over nothing.
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.fillRect(pixmap.rect(), color);
    }
    pixmap.setDevicePixelRatio(side);
    return pixmap;
}

QWidget *VornFirstViewController::tile(int index) const
{
    // An out-of-range index, including any index before the page is built, gives nullptr.
    return index >= 0 && index < m_tiles.size() ? m_tiles[index] : nullptr;
}

QLabel *VornFirstViewController::badge(int index) const
{
    return index >= 0 && index < m_badges.size() ? m_badges[index] : nullptr;
}

void VornFirstViewController::viewDidLoad()
{
    FilledView::fill(this, VornColorHelper::colorForViewControllerBackground());
    // buildTiles reads this list by index up to kTileCount − 1, in tile order.
    for (int i = 0; i < HubLook::kCount; ++i)
        m_modelArray.append(HubLook::title(i));

    // The position source waits for the first frame.
    m_reporter = new LocationReporter(this);
    // The reporter is a child of this screen, and the lambda runs on the window's first frame.
    new AfterFirstFrame(window(), this, [this] { m_reporter->start(); });

    m_imgAnimation = new ImageView(this);
    // The animation view is a 30-point square, 40 points in from the right edge and 30 down. It
    // stays hidden until a load or a pull shows it.
    FrameQuick::setFrame(m_imgAnimation, QRectF(DisplaySize::width() - 40, 30, 30, 30));
    m_imgAnimation->setAnimationDuration(2000);
    m_imgAnimation->hide();

    NotificationCenter::defaultCenter().addObserver(this, kRefreshNotification,
                                                    [this](const QVariant &) { getFirstViewData(); });
    NotificationCenter::defaultCenter().addObserver(this, LoginViewController::kDidLoginNotification,
                                                    [this](const QVariant &) { m_reporter->signedIn(); });
}

void VornFirstViewController::buildPageIfNeeded()
{
    // m_scrollView doubles as the built flag, so every later call returns here.
    if (m_scrollView)
        return;
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();
    const double headerHeight = 160 * designScale();

    // The header colour is a separate view behind the scroll view, so scrollViewDidScroll can move
    // and stretch it apart from the content.
    m_imgProfile = new ImageView(imageWithColor(QColor(63, 69, 79)), this);
    FrameQuick::setFrame(m_imgProfile, QRectF(0, 0, w, headerHeight));

    m_scrollView = new ScrollView(this);
    FrameQuick::setFrame(m_scrollView, QRectF(0, 0, w, h));
    // The content is one point taller than the view and bounces, so the page can always be pulled
    // down even when its content fits.
    m_scrollView->setContentSize(QSizeF(w, h + 1));
    m_scrollView->setAlwaysBounceVertical(true);

    m_modelView = new QWidget;
    FilledView::fill(m_modelView, VornColorHelper::colorForWhite());
    // The white tile area starts at the header's bottom edge.
    m_scrollView->addSubview(m_modelView, QRectF(0, headerHeight, w, h - headerHeight));

    buildHeader();
    buildTiles();

    connect(m_scrollView, &ScrollView::willBeginDragging, this, &VornFirstViewController::scrollViewWillBeginDragging);
    connect(m_scrollView, &ScrollView::didScroll, this, &VornFirstViewController::scrollViewDidScroll);
    connect(m_scrollView, &ScrollView::didEndDragging, this, &VornFirstViewController::scrollViewDidEndDragging);
    connect(m_scrollView, &ScrollView::tapped, this, &VornFirstViewController::tappedAt);

    // The loading frames, made before the page, stay above it.
    m_imgProfile->show();
    m_scrollView->show();
    m_imgAnimation->raise();
}

void VornFirstViewController::buildHeader()
{
    const double w = DisplaySize::width();
    const double s = designScale();
    // Everything in the header is placed on the scroll view, so it scrolls together with the
    // tiles.
    QWidget *page = m_scrollView;

    m_villageNameLabel = plainLabel(page, VornFontHelper::fontFor36());
    m_villageNameLabel->setAlignment(Qt::AlignCenter);
    setTextColor(m_villageNameLabel, Qt::white);
    m_villageNameLabel->setText(QStringLiteral("--"));
    const QRectF villageFrame(10 * s, 40 * s, w - 20 * s, 20 * s);
    ViewPlacement::place(page, m_villageNameLabel, villageFrame);

    // With s = 1 the village line spans y 40–60 and the photo sits at (30, 80), 50×50. The name
    // then starts at x 90, 85 down, and the account line at 110 down.
    const QRectF photoFrame(30 * s, villageFrame.bottom() + 20 * s, 50 * s, 50 * s);
    m_photoImage = new ImageView(Resources::image(QStringLiteral("Default_Square_photo.png"), photoFrame.size()));
    m_photoImage->setContentMode(ImageView::AspectFill);
    ViewPlacement::place(page, m_photoImage, photoFrame);
    m_photoImage->setMask(QRegion(FrameQuick::rounded(QRectF(QPointF(0, 0), photoFrame.size())), QRegion::Ellipse));

    m_nameLabel = plainLabel(page, VornFontHelper::fontFor32());
    setTextColor(m_nameLabel, Qt::white);
    m_nameLabel->setText(QStringLiteral("--"));
    const double nameLeft = photoFrame.right() + 10 * s;
    // The name is sized to "--" for now; refreshView remeasures it and moves the job patch after
    // it.
    const double nameWidth = TarnTool::widthForString(QStringLiteral("--"), m_nameLabel->font(), 20 * s);
    ViewPlacement::place(page, m_nameLabel, QRectF(nameLeft, photoFrame.top() + 5 * s, nameWidth, 20 * s));

    m_jobLabel = new PatchLabel(page, VornFontHelper::fontFor28(), 4);
    m_jobLabel->setText(QStringLiteral("--"));
    const double jobWidth = TarnTool::widthForString(QStringLiteral("--"), m_jobLabel->font(), 20 * s) + 5 * s;
    ViewPlacement::place(page, m_jobLabel,
                         QRectF(nameLeft + nameWidth + 10 * s, photoFrame.top() + 5 * s, jobWidth, 20 * s));

    m_numberLabel = plainLabel(page, VornFontHelper::fontFor28());
    QColor faded(Qt::white);
    faded.setAlphaF(0.5);
    setTextColor(m_numberLabel, faded);
    m_numberLabel->setText(QStringLiteral("账号：--"));
    ViewPlacement::place(page, m_numberLabel, QRectF(nameLeft, photoFrame.top() + 30 * s, 150 * s, 20 * s));

    // The arrow is centred on the photo's middle: with s = 1 that middle is y 105, so the arrow's
    // top is 94.
    const QRectF arrowFrame(w - 32 * s, photoFrame.center().y() - 11 * s, 22 * s, 22 * s);
    auto *arrow = new ImageView(Resources::image(QStringLiteral("Vorn_DevicePatrol_arrowRight"), arrowFrame.size()));
    arrow->setContentMode(ImageView::AspectFit);
    ViewPlacement::place(page, arrow, arrowFrame);

    m_infoButton = new PlainButton;
    m_infoButton->setFlat(true);
    // This flat button covers the right side of the header, 60·s wide and 150·s tall from y 20·s,
    // so taps around the arrow open the settings.
    ViewPlacement::place(page, m_infoButton, QRectF(w - 70 * s, 20 * s, 60 * s, 150 * s));
    connect(m_infoButton, &PlainButton::clicked, this, &VornFirstViewController::clickGotoInfo);
}

void VornFirstViewController::buildTiles()
{
    const double w = DisplaySize::width();
    const double s = designScale();
    // Tiles run three to a row, and each step is half a point less than a tile, so neighbours
    // overlap and share one hairline. For w = 375 the tiles are 125 points wide and 124.5 apart,
    // and tile 4 sits at (124.5, 124.5).
    const double side = w / 3;
    const double step = side - 0.5;
    const double icon = 44 * s;
    for (int i = 0; i < kTileCount; ++i) {
        auto *tile = new TileView(m_modelView);
        tile->setProperty(kTagProperty, kTileTag + i);
        FrameQuick::setFrame(tile, QRectF((i % 3) * step, (i / 3) * step, side, side));

        const QRectF iconFrame((side - icon) / 2, 20 * s, icon, icon);
        auto *image =
            new ImageView(Resources::image(QStringLiteral("Vorn_First_Model_%1").arg(i), iconFrame.size()), tile);
        image->setContentMode(ImageView::AspectFit);
        FrameQuick::setFrame(image, iconFrame);

        auto *title = plainLabel(tile, VornFontHelper::fontFor28());
        title->setAlignment(Qt::AlignCenter);
        title->setText(m_modelArray[i]);
        setTextColor(title, VornColorHelper::colorForBlack());
        FrameQuick::setFrame(title, QRectF(10, iconFrame.bottom() + 15 * s, side - 20, 14 * s));

        auto *badge = new PatchLabel(tile, VornFontHelper::fontFor28(), 6);
        badge->setProperty(kTagProperty, kBadgeTag + i);
        // The badge is a 13-point patch on the icon's top-right corner, hidden until refreshView
        // has a count for it.
        FrameQuick::setFrame(badge, QRectF(iconFrame.right() - 7, iconFrame.top() - 5, 13, 13));
        badge->hide();

        m_tiles.append(tile);
        m_badges.append(badge);
    }
}

void VornFirstViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Each appearance while signed in refits the page to the current size and fetches the data
    // again.
    if (LoginRecord::hasRecord()) {
        buildPageIfNeeded();
        FrameQuick::setFrame(m_scrollView, QRectF(0, 0, width(), height()));
        getFirstViewData();
        return;
    }
    // The login covers the hub: the page is built once the hub really shows,
    // so that the login's first frame does not wait for it.
    QPointer<ViewController> login = new LoginViewController;
    presentViewController(login, false);
    // If the login could not be presented, or is already gone, the page is built at once so that
    // the hub is not left empty.
    if (!login || !login->presentingViewController()) {
        buildPageIfNeeded();
        FrameQuick::setFrame(m_scrollView, QRectF(0, 0, width(), height()));
    }
}

void VornFirstViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // Before the page exists there is nothing to resize.
    if (m_scrollView)
        FrameQuick::setSize(m_scrollView, QSizeF(width(), height()));
}

void VornFirstViewController::showAnimation()
{
    // Eighty frames: each is decoded as it comes on screen rather than all
    // kept decoded for as long as the hub lives.
    if (m_imgAnimation->animationFrameCount() == 0) {
        // Frame names start at 1, hence index + 1, and each frame is decoded at the view's size.
        m_imgAnimation->setAnimationFrames(kAnimationFrames, [view = m_imgAnimation](int index) {
            return Resources::frame(animationFrameName(index + 1), view->size());
        });
    }
    m_imgAnimation->show();
    m_imgAnimation->raise();
}

void VornFirstViewController::hideAnimation()
{
    m_imgAnimation->stopAnimating();
    m_imgAnimation->hide();
}

void VornFirstViewController::getFirstViewData()
{
    // Nothing happens until viewDidLoad has created the animation view.
    if (!m_imgAnimation)
        return;
    // m_loading counts requests in flight. Each answer lowers it, never below zero, and
    // scrollViewDidEndDragging asks isLoading before it hides the animation.
    ++m_loading;
    showAnimation();
    m_imgAnimation->startAnimating();
    // The pull animation stands for the overlay here.
    ScreenRequest::handle<VornFirstViewModel>(
        this, [](auto done) { VornFirstViewHandler::getFirstViewData(done); },
        [this](const HandlerResult<VornFirstViewModel> &result) {
            m_loading = std::max(0, m_loading - 1);
            hideAnimation();
            if (const auto *error = std::get_if<HandlerError>(&result)) {
                // A failed fetch shows the error's domain text and leaves the page as it was.
                AlertService::instance().showMessage(error->domain);
                return;
            }
            refreshView(std::get<VornFirstViewModel>(result));
            StartupProbe::reached(StartupProbe::Milestone::HubFilled);
        },
        false);
}

void VornFirstViewController::refreshView(const VornFirstViewModel &model)
{
    // The answer can arrive before the page exists, so the page is built here too.
    buildPageIfNeeded();
    const double s = designScale();
    // A missing info block fills the header with "--" and leaves the job empty.
    const VornFirstViewInfoModel info = model.infoModel.value_or(VornFirstViewInfoModel{});
    m_villageNameLabel->setText(info.ename.isEmpty() ? QStringLiteral("--") : info.ename);
    m_nameLabel->setText(info.name.isEmpty() ? QStringLiteral("--") : info.name);
    m_jobLabel->setText(info.job);
    m_numberLabel->setText(
        QStringLiteral("账号：%1").arg(info.account.isEmpty() ? QStringLiteral("--") : info.account));

    const QPixmap placeholder = Resources::image(QStringLiteral("Default_Square_photo.png"), m_photoImage->size());
    // The photo is drawn 50 points wide: kept at that size, not the download's.
    m_photoUrl = pictureURL(info.picurl);
    // The placeholder goes in first, so an earlier photo never shows beside new data.
    m_photoImage->setImage(placeholder);
    if (!m_photoUrl.isEmpty()) {
        ImageDownloader::shared().load(QUrl(m_photoUrl), m_photoImage, [this, url = m_photoUrl](const QImage &image) {
            // A download is dropped if it finishes after a later refresh has changed m_photoUrl,
            // and so is an empty image.
            if (url == m_photoUrl && !image.isNull())
                m_photoImage->setImage(filling(image, m_photoImage));
        });
    }

    QRectF nameFrame = m_scrollView->subviewFrame(m_nameLabel);
    // The name frame takes its measured width, and the job patch then starts 10·s after it.
    nameFrame.setWidth(TarnTool::widthForString(m_nameLabel->text(), m_nameLabel->font(), nameFrame.height()));
    m_scrollView->setSubviewFrame(m_nameLabel, nameFrame);

    QRectF jobFrame = m_scrollView->subviewFrame(m_jobLabel);
    jobFrame.moveLeft(nameFrame.right() + 10 * s);
    jobFrame.setWidth(
        info.job.isEmpty() ? 0 : TarnTool::widthForString(info.job, m_jobLabel->font(), jobFrame.height()) + 5 * s);
    m_scrollView->setSubviewFrame(m_jobLabel, jobFrame);
    m_jobLabel->setVisible(jobFrame.width() > 0);

    // Only the repair tile and the tile after it get badges.
    const QString counts[] = {model.repair_count, model.talkback_count};
    for (int k = 0; k < 2; ++k) {
        QLabel *b = m_badges[HubLook::kRepair + k];
        // The count is trimmed and parsed. " 3" shows the badge with its text as received, while
        // "0", an empty string or text that is not a number hides the badge and clears its text.
        const bool show = counts[k].trimmed().toInt() > 0;
        b->setText(show ? counts[k] : QString());
        b->setVisible(show);
    }
}

void VornFirstViewController::clickGotoInfo()
{
    Log::line(QStringLiteral("进去设置"));
    if (NavigationController *nav = navigationController())
        nav->pushViewController(new MoreViewController, true);
}

void VornFirstViewController::tappedAt(const QPointF &contentPos)
{
    // Tile frames are relative to m_modelView, so the tap is moved into its coordinates; a tap in
    // the header matches no tile.
    const QPointF inModelView = contentPos - m_scrollView->subviewFrame(m_modelView).topLeft();
    // Later tiles overlap earlier ones by the border; the last hit wins, as drawn.
    for (int i = kTileCount - 1; i >= 0; --i) {
        if (FrameQuick::frame(m_tiles[i]).contains(inModelView)) {
            clickedSmartDevice(m_tiles[i]->property(kTagProperty).toInt());
            return;
        }
    }
}

void VornFirstViewController::clickedSmartDevice(int tag)
{
    Log::line(QStringLiteral("点击模块"));
    // The index comes back from the tag, and anything outside the tiles is ignored.
    const int index = tag - kTileTag;
    if (index < 0 || index >= kTileCount)
        return;
    // The login type and the rule for the tile's right decide access. A refusal shows the tile's
    // own message and opens nothing.
    if (!HubLook::mayOpen(index, LoginRecord::type(), LoginRecord::rule(HubLook::right(index)))) {
        AlertService::instance().showMessage(HubLook::refusal(index));
        return;
    }

    ViewController *screen = nullptr;
    switch (index) {
    case HubLook::kPatrol:
    // Patrol and inspection share one line list, which is set to the mode of the tapped tile.
    case HubLook::kInspection: {
        auto *lines = new VornALLLineViewController;
        lines->setTheAllLineType(index == HubLook::kPatrol ? VornALLLineViewController::kPatrol
                                                           : VornALLLineViewController::kInspection);
        screen = lines;
        break;
    }
    case HubLook::kRepair: {
        auto *repair = new OwnersRepairViewController;
        repair->setComeFromWhere(OwnersRepairViewController::kComeFromViewController);
        screen = repair;
        break;
    }
    case HubLook::kChat:
        screen = new ChatListViewController;
        break;
    case HubLook::kNotice:
        screen = new PostNoticeViewController;
        break;
    case HubLook::kVisitor:
        screen = new GuestVerificationViewController;
        break;
    case HubLook::kOnDuty:
        screen = new VornOnjobPersonnelViewController;
        break;
    // Any other allowed index opens the contacts screen.
    default:
        screen = new ContactsViewController;
        break;
    }
    // Without a navigation controller the new screen has no owner, so it is deleted here.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(screen, true);
    else
        delete screen;
}

void VornFirstViewController::scrollViewWillBeginDragging()
{
    m_dragging = true;
    // scrollViewDidEndDragging measures the pull from this starting offset.
    m_scrollViewOffset = m_scrollView->contentOffset().y();
    // Resetting to zero lets the frames follow any pull below the top during this drag.
    m_afterOffset = 0;
    showAnimation();
}

void VornFirstViewController::scrollViewDidScroll()
{
    const double y = m_scrollView->contentOffset().y();
    const double w = DisplaySize::width();
    const double headerHeight = 160 * designScale();
    // The frame follows the pull, two points a frame: decoded only when it changes.
    const int n = y < m_afterOffset ? int(std::abs(y) / 2) : 0;
    const int frame = n >= 1 && n <= kAnimationFrames ? n : 0;
    if (frame != m_pullFrame) {
        m_pullFrame = frame;
        m_imgAnimation->setImage(frame ? Resources::frame(animationFrameName(frame), m_imgAnimation->size())
                                       : QPixmap());
    }
    if (y < 0) {
        // When pulled down, the header grows from the top and widens in proportion, staying
        // centred. With s = 1, w = 375 and y = −40 it is 200 high and 468.75 wide, and it starts
        // at x −46.875.
        const double height = headerHeight - y;
        const double width = height * w * designScale() / 160;
        FrameQuick::setFrame(m_imgProfile, QRectF(-(width - w) / 2, 0, width, height));
    } else {
        // When scrolled up, the header moves up with the content at its normal size.
        FrameQuick::setFrame(m_imgProfile, QRectF(0, -y, w, headerHeight));
    }
}

void VornFirstViewController::scrollViewDidEndDragging()
{
    m_dragging = false;
    const double y = m_scrollView->contentOffset().y();
    // After release, frames follow the content only if it goes further down than where it was let
    // go; as it springs back, the image is cleared.
    m_afterOffset = y;
    // A pull of more than kPullToReload from where the drag began refetches the data. Otherwise
    // the animation hides unless a fetch is still running.
    if (y - m_scrollViewOffset < -kPullToReload)
        getFirstViewData();
    else if (!isLoading())
        hideAnimation();
}
