/*
 * Shared base for the record and problem detail screens. viewDidLoad lays out the bar, a scroll
 * view below the 64-point bar and the picture viewer, then sends the detail request built from the
 * four properties the opener set. A failed answer shows the error's domain as a message. A
 * successful answer is turned into the photo map and handed once to the subclass's buildCards.
 * Subclasses place thumbnails through addPhotoRow, which registers each one so tappedWithObject
 * can open the viewer over them; addLine and addBox place the cards' labels and boxes.
 */
#include "patrol/RecordDetailScreen.h"

#include "core/Verification.h"
#include "device/AlertService.h"
#include "device/Resources.h"
#include "patrol/RecordDetailLook.h"
#include "patrol/VornProblemDetailHandler.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnTool.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornImageDisplayView.h"
#include "ui/VornPageController.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"
#include "viewkit/ScrollView.h"

#include <QLabel>
#include <QUrl>

void RecordDetailScreen::viewDidLoad()
{
    const double w = DisplaySize::width();
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());
    // Behind the bar and the content until a photo opens it.
    m_imageDisplay = new VornImageDisplayView(QRectF(0, 0, w, DisplaySize::height()), this);
    // The bar's back press goes through btnClick with the left button, whose tag must be 0 for the
    // screen to go back.
    m_navBar = NavBarView::addTo(this, screenTitle(), [this] { btnClick(m_navBar->btnLeft()); });
    m_scrollView = new ScrollView(this);
    // The scroll view starts at 64, just under the bar, and fills the rest of the screen height.
    FrameQuick::setFrame(m_scrollView, QRectF(0, 64, w, DisplaySize::height() - 64));
    m_scrollView->setAlwaysBounceVertical(true);
    m_scrollView->show();
    // The request goes out at load, so the four properties must be set before the view loads.
    getDeviceProblemDetailData();
}

void RecordDetailScreen::getDeviceProblemDetailData()
{
    // The properties are copied into locals so the request lambda captures values; a property
    // changed after sending does not alter this request.
    const QString pointId = m_point_id, date = m_currentTime, planId = m_plan_id, mid = m_mid;
    m_loading = true;
    ScreenRequest::handle<VornProblemDetailModel>(
        this,
        [pointId, date, planId, mid](HandlerCallback<VornProblemDetailModel> done) {
            VornProblemDetailHandler::getDeviceProblemDetailData(pointId, date, planId, mid, std::move(done));
        },
        [this](const HandlerResult<VornProblemDetailModel> &result) {
            // The loading flag is cleared for failures and answers alike.
            m_loading = false;
            if (const auto *error = std::get_if<HandlerError>(&result)) {
                // A failure leaves m_built false, so a later successful answer can still build the
                // cards.
                AlertService::instance().showMessage(error->domain);
                return;
            }
            // Built once: a second answer changes nothing.
            if (m_built)
                return;
            m_built = true;
            const auto &model = std::get<VornProblemDetailModel>(result);
            // The map is kept for the viewer: tappedWithObject rebuilds the ordered path list from
            // it on every tap.
            m_dictImage = RecordDetailLook::dictImage(model.checkinfoModel);
            buildCards(model);
        });
}

void RecordDetailScreen::btnClick(PlainButton *sender)
{
    // A null sender or any tag other than 0 does nothing.
    if (!sender || sender->tag() != 0)
        return;
    goBack();
}

void RecordDetailScreen::goBack()
{
    // Without a navigation controller the press has no effect.
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

QWidget *RecordDetailScreen::photoContainer()
{
    return this;
}

void RecordDetailScreen::tappedWithObject(VornTapImageView *view)
{
    // The viewer pages through the photos shown; each photo's tag is its place among them.
    if (!view || !m_photoViews.contains(view))
        return;
    // The viewer gets the container, the tapped view, the photo paths in order and the base tag;
    // tag minus base is the index, so tag 20002 is the second photo.
    m_imageDisplay->cellInAllView(photoContainer(), view, RecordDetailLook::addImage(m_dictImage), kPhotoBaseTag);
}

double RecordDetailScreen::addPhotoRow(QWidget *box, double top, double boxWidth,
                                       const VornProblemDetailCheckinfoModel &check)
{
    // Only non-empty paths, in image1, image2, image3 order, so index i here is the viewer's index
    // i.
    const QStringList paths = RecordDetailLook::addImage(RecordDetailLook::dictImage(check));
    // Returning 0 lets the caller add no height for a check without photos.
    if (paths.isEmpty())
        return 0;
    const double s = designScale();
    const double q = RecordDetailLook::photoSide(boxWidth);
    const QPixmap placeholder = Resources::image(QStringLiteral("Default_Square_photo.png"));
    for (int i = 0; i < paths.size(); ++i) {
        auto *photo = new VornTapImageView(QRectF(0, 0, q, q));
        photo->setTag(kPhotoBaseTag + i);
        photo->setT_delegate(this);
        photo->setImageUrl(QUrl(pictureURL(paths.at(i))), placeholder);
        // Photos sit side by side from 10 x designScale in: with side 90 and the 10-point gap, x
        // is 10s, 10s+100, 10s+200.
        ViewPlacement::place(box, photo, QRectF(10 * s + i * (q + RecordDetailLook::kPhotoGap), top, q, q));
        // Each call appends to the list, and only listed views open the viewer.
        m_photoViews.append(photo);
    }
    return q;
}

QLabel *RecordDetailScreen::addLine(QWidget *parent, const QRectF &frame, const QFont &font, const QColor &color,
                                    Qt::Alignment align, const QString &text, bool wrap)
{
    // A line that does not wrap ends in "…" rather than being cut off.
    QLabel *label = wrap ? ViewPlacement::plainLabel(nullptr, font, color, align, 0)
                         : ViewPlacement::elidedLabel(nullptr, font, color, align);
    label->setText(text);
    QRectF f = frame;
    // A wrapping line takes the measured text height, but never less than the frame's own height.
    if (wrap)
        f.setHeight(std::max(frame.height(), TarnTool::heightForString(text, font, frame.width())));
    ViewPlacement::place(parent, label, f);
    return label;
}

QWidget *RecordDetailScreen::addBox(QWidget *parent, const QRectF &frame, const QColor &color, bool border)
{
    auto *box = new FilledView(color);
    if (border)
        box->setBorder(VornColorHelper::colorForLine());
    ViewPlacement::place(parent, box, frame);
    return box;
}
