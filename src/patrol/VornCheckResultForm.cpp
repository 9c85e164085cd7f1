/*
 * Builds and runs the result form the two check-in screens share. viewDidLoad gets the subclass's
 * header, builds the standard, result choice, photo band and send button into one scroll view, and
 * relayout stacks them under the header whenever a section appears or goes, or the header changes
 * height. Choosing problem creates the description section and choosing normal removes it through
 * dropProblemView, which keeps the removed input's text. A position fix started at load feeds the
 * subclass's showPosition, and a send is checked by sendRefusal before the report is posted with
 * the result, text, photos and coordinates.
 */
#include "patrol/VornCheckResultForm.h"

#include "device/AlertService.h"
#include "device/Resources.h"
#include "patrol/PatrolPositionFix.h"
#include "patrol/VornScanTwoDimensionCodeHandler.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnTool.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/KeyboardInset.h"
#include "viewkit/KeyboardMonitor.h"
#include "viewkit/PlainButton.h"
#include "viewkit/ScrollView.h"

#include <QLabel>

namespace {
// Callers pass a 0.5-high frame, so each separator is a hairline in the line colour, drawn as a
// filled child of parent.
void line(QWidget *parent, const QRectF &frame)
{
    FilledView::add(parent, frame, VornColorHelper::colorForLine());
}
}

// The description rule is made once and shared with every input makeProblemView creates, so
// look.descriptionLimit applies alike to each input made again after a drop.
VornCheckResultForm::VornCheckResultForm(const Look &look, QWidget *parent)
    : ViewController(parent),
      m_look(look),
      m_rule(std::make_shared<DescriptionRule>(look.descriptionLimit))
{}

VornCheckResultForm::~VornCheckResultForm()
{
    // Focus leaving the inputs while the views go would reach a half-destroyed screen.
    disconnect(&KeyboardMonitor::instance(), nullptr, this, nullptr);
}

// For example resultIsOk 1 with empty text and 0 photos gives the description message, not the
// photo one, while resultIsOk 0 with empty text and one photo passes, since text is required only
// for a problem.
QString VornCheckResultForm::sendRefusal(qint64 resultIsOk, const QString &description, int photoCount)
{
    if (resultIsOk == kProblem && description.isEmpty())
        return QStringLiteral("请描述发现的问题");
    if (resultIsOk == kNothingChosen)
        return QStringLiteral("请选择一种检查结果");
    if (photoCount == 0)
        return QStringLiteral("请上传相片待审核");
    return {};
}

// While an input exists its live text is read; once dropProblemView has removed it, the text saved
// there answers instead.
QString VornCheckResultForm::description() const
{
    return m_describeTextView ? m_describeTextView->toPlainText() : m_keptDescription;
}

// Before viewDidLoad has created the fix there is no source, so 0 is returned; latitudeFloat below
// does the same.
float VornCheckResultForm::longitudeFloat() const
{
    return m_position ? m_position->longitudeFloat() : 0;
}

float VornCheckResultForm::latitudeFloat() const
{
    return m_position ? m_position->latitudeFloat() : 0;
}

// Every section is created with a placeholder top and placed by relayout at the end, and the
// keyboard bar exists before any problem input can be made to follow it.
void VornCheckResultForm::viewDidLoad()
{
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_navBar = NavBarView::addTo(this, m_look.title);
    m_navBar->btnLeft()->setTag(kTagBack);
    decorateBar(m_navBar);

    m_scrollView = new ScrollView(this);
    // The scroll view starts 64 points down, below the navigation bar, and fills the rest of the
    // display; lowering it keeps it beneath the bar.
    FrameQuick::setFrame(m_scrollView, QRectF(0, 64, DisplaySize::width(), DisplaySize::height() - 64));
    m_scrollView->setAlwaysBounceVertical(true);
    m_scrollView->lower();

    // makeHeader and buildStandard read the models, so they should be set through the setters
    // before the view loads; an unset read model leaves no standard section.
    m_header = makeHeader();
    m_scrollView->addSubview(m_header, headerFrame());
    buildStandard();
    buildCheckResult();
    buildPhotoBand();
    buildSureButton();
    buildKeyboard();

    // The sheet sits over everything, the photo row made it.
    m_photoRow->addImgView()->raise();
    relayout();

    // The fix is created only after the header and relayout are ready, because each position
    // change goes straight to the subclass's showPosition.
    m_position = new PatrolPositionFix(this);
    connect(m_position, &PatrolPositionFix::positionChanged, this,
            [this](float longitude, float latitude) { showPosition(longitude, latitude); });
    m_position->start();
}

// The device's standard, where it has one.
void VornCheckResultForm::buildStandard()
{
    const double s = designScale();
    const double W = DisplaySize::width();
    const QString standard = m_readDeviceModel.standard;
    // With no standard text the section is never made and m_standardView stays null, which
    // relayout checks to skip it.
    if (standard.isEmpty())
        return;
    m_standardView = new QWidget;
    m_standardView->setAttribute(Qt::WA_TranslucentBackground);
    QLabel *title = ViewPlacement::plainLabel(m_standardView, VornFontHelper::fontFor28(),
                                              VornColorHelper::colorForNormal(), Qt::AlignLeft | Qt::AlignVCenter);
    title->setText(m_look.standardTitle);
    FrameQuick::setFrame(title, QRectF(10 * s, 0, W - 20 * s, 40 * s));
    const double boxWidth = W - 20 * s;
    // The box grows with the text wrapped at the box width, plus 5s above and below.
    const double textHeight = TarnTool::heightForString(standard, VornFontHelper::fontForNorm(), boxWidth);
    QWidget *box = new FilledView(VornColorHelper::colorForWhite(), m_standardView);
    box->setObjectName(QStringLiteral("standardBox"));
    box->setStyleSheet(QStringLiteral("#standardBox { border: 0.5px solid %1; background: white; }")
                           .arg(VornColorHelper::colorForLine().name()));
    FrameQuick::setFrame(box, QRectF(10 * s, 40 * s, boxWidth, textHeight + 10 * s));
    QLabel *text = ViewPlacement::plainLabel(box, VornFontHelper::fontForNorm(), VornColorHelper::colorForNormal(),
                                             Qt::AlignLeft | Qt::AlignVCenter, 0);
    text->setText(standard);
    FrameQuick::setFrame(text, QRectF(0, 5 * s, boxWidth, textHeight));
    // The section is the 40s title, the text and 10s padding; with s = 1 and a 36-point text that
    // is 86 points.
    m_scrollView->addSubview(m_standardView, QRectF(0, 0, W, 40 * s + textHeight + 10 * s));
}

void VornCheckResultForm::buildCheckResult()
{
    const double s = designScale();
    const double W = DisplaySize::width();
    m_checkResultView = new QWidget;
    m_checkResultView->setAttribute(Qt::WA_TranslucentBackground);
    QLabel *resultTitle = ViewPlacement::plainLabel(
        m_checkResultView, m_look.resultTitleFont, VornColorHelper::colorForNormal(), Qt::AlignLeft | Qt::AlignVCenter);
    resultTitle->setText(m_look.resultTitle);
    FrameQuick::setFrame(resultTitle, QRectF(10 * s, 0, W - 20 * s, 40 * s));
    QWidget *rows = new FilledView(VornColorHelper::colorForWhite(), m_checkResultView);
    FrameQuick::setFrame(rows, QRectF(0, 40 * s, W, 80 * s));
    // Lines at 40s, 80s and 120s mark the top of the ok row, the border between the rows and the
    // bottom of the problem row; the 0.5 added to the section height leaves room for the last one.
    for (double y : {40 * s, 80 * s, 120 * s})
        line(m_checkResultView, QRectF(0, y, W, 0.5));
    const QString texts[] = {m_look.okText, QStringLiteral("发现问题，需要上报")};
    // Pointers to the members let the loop store each button it makes in its own field.
    PlainButton **buttons[] = {&m_okButton, &m_problrmButton};
    const int tags[] = {kTagOk, kTagProblem};
    for (int i = 0; i < 2; ++i) {
        // Row i starts at 40s(i+1), so 40s for ok and 80s for problem; the 22s button sits 9s
        // below, which centres it in the 40s row.
        const double top = 40 * s * (i + 1);
        QLabel *label = ViewPlacement::plainLabel(m_checkResultView, VornFontHelper::fontForNorm(),
                                                  VornColorHelper::colorForBlack(), Qt::AlignLeft | Qt::AlignVCenter);
        label->setText(texts[i]);
        FrameQuick::setFrame(label, QRectF(10 * s, top, 200 * s, 40 * s));
        auto *b = new PlainButton(m_checkResultView);
        b->setTag(tags[i]);
        b->setImage(Resources::image(QStringLiteral("Vorn_DevicePatrol_Choose_NO")), PlainButton::Normal);
        b->setImage(Resources::image(QStringLiteral("Vorn_DevicePatrol_Choose_YES")), PlainButton::Selected);
        FrameQuick::setFrame(b, QRectF(W - 32 * s, top + 9 * s, 22 * s, 22 * s));
        // The button itself is captured so btnClick can act on its tag.
        connect(b, &PlainButton::clicked, this, [this, b] { btnClick(b); });
        *buttons[i] = b;
    }
    m_scrollView->addSubview(m_checkResultView, QRectF(0, 0, W, 120 * s + 0.5));
}

void VornCheckResultForm::buildPhotoBand()
{
    const double s = designScale();
    const double W = DisplaySize::width();
    m_photoView = new FilledView(VornColorHelper::colorForWhite());
    QLabel *photoLabel = ViewPlacement::plainLabel(m_photoView, m_look.photoLabelFont, m_look.photoLabelColor,
                                                   Qt::AlignLeft | Qt::AlignVCenter);
    photoLabel->setText(QStringLiteral("请上传现场图片"));
    // A photoLabelWidth of 0 makes the label span the band less a 10s margin on each side; any
    // other value is scaled.
    const double labelWidth = m_look.photoLabelWidth > 0 ? m_look.photoLabelWidth * s : W - 20 * s;
    FrameQuick::setFrame(photoLabel, QRectF(10 * s, 15 * s, labelWidth, 20 * s));
    m_scrollView->addSubview(m_photoView, QRectF(0, 0, W, 100 * s));
    // Centred in the space under the label.
    const double addTop = 35 * s + (65 * s - 40 * s) / 2;
    m_photoRow = new PatrolPhotoRow(m_photoView, this, QRectF(10 * s, addTop, 40 * s, 40 * s), m_look.question,
                                    m_look.fillAddPicture);
    // Taking focus from the description before the photo sheet shows puts the keyboard down.
    connect(m_photoRow, &PatrolPhotoRow::willShowSheet, this, &VornCheckResultForm::onKeyBoardDown);
}

void VornCheckResultForm::buildSureButton()
{
    const double s = designScale();
    const double W = DisplaySize::width();
    m_sureButton = new PlainButton;
    m_sureButton->setTag(kTagSure);
    m_sureButton->setTitle(QStringLiteral("确定"));
    m_sureButton->setTitleColor(Qt::white);
    m_sureButton->setFont(m_look.sureFont);
    m_sureButton->setBackgroundColor(VornColorHelper::colorForSelect());
    m_sureButton->setCornerRadius(4 * s);
    connect(m_sureButton, &PlainButton::clicked, this, [this] { btnClick(m_sureButton); });
    m_scrollView->addSubview(m_sureButton, QRectF(10 * s, 0, W - 20 * s, 45 * s));
}

void VornCheckResultForm::buildKeyboard()
{
    m_keyboardBar = new KeyboardBar(this, m_look.keyboardBar);
    new KeyboardInset(m_scrollView, KeyboardBar::barHeight());
    connect(m_keyboardBar, &KeyboardBar::done, this, &VornCheckResultForm::onKeyBoardDown);
    // The monitor is an app-wide singleton, so these connections outlive nothing but this form and
    // are removed in the destructor.
    connect(&KeyboardMonitor::instance(), &KeyboardMonitor::keyboardWillShow, this, [this] { keyboardWillShow(); });
    connect(&KeyboardMonitor::instance(), &KeyboardMonitor::keyboardWillHide, this, [this] { keyboardWillHide(); });
}

// Trace with s = 1, no standard, no problem section and a header ending at 200: results 200 to
// 320.5, photos at 330, button at 450 to 495, content height 500.
void VornCheckResultForm::relayout()
{
    const double s = designScale();
    const double W = DisplaySize::width();
    m_scrollView->setSubviewFrame(m_header, headerFrame());
    double y = headerFrame().bottom();
    if (m_standardView) {
        QRectF f = m_scrollView->subviewFrame(m_standardView);
        f.moveTop(y);
        m_scrollView->setSubviewFrame(m_standardView, f);
        // resultGap is in unscaled points, unlike the other gaps.
        y = f.bottom() + m_look.resultGap;
    }
    m_scrollView->setSubviewFrame(m_checkResultView, QRectF(0, y, W, 120 * s + 0.5));
    y += 120 * s;
    if (m_problemView) {
        // The problem section starts 0.5 lower so it falls under the result section's bottom line.
        y += 0.5;
        m_scrollView->setSubviewFrame(m_problemView, QRectF(0, y, W, 90 * s));
        y += 90 * s;
    }
    y += 10 * s;
    m_scrollView->setSubviewFrame(m_photoView, QRectF(0, y, W, 100 * s));
    y += 100 * s + 20 * s;
    m_scrollView->setSubviewFrame(m_sureButton, QRectF(10 * s, y, W - 20 * s, 45 * s));
    // The content ends 5s below the send button, so scrolling stops just past it.
    m_scrollView->setContentSize(QSizeF(W, sendBottom() + 5 * s));
}

double VornCheckResultForm::sendBottom() const
{
    return m_scrollView->subviewFrame(m_sureButton).bottom();
}

void VornCheckResultForm::btnClick(PlainButton *sender)
{
    // A null sender does nothing; otherwise tags are tested in turn and the first match acts.
    if (!sender)
        return;
    const int tag = sender->tag();
    if (tag == kTagHistory)
        openHistory();
    else if (tag == kTagOk)
        choose(kNormal);
    else if (tag == kTagProblem)
        choose(kProblem);
    else if (tag >= PatrolPhotoRow::kTagAddPhoto)
        m_photoRow->showSheet();
    else if (tag == kTagSure)
        reportProblemData();
}

void VornCheckResultForm::choose(qint64 result)
{
    // The two buttons act as a radio pair, each selected only for its own result.
    m_okButton->setSelected(result == kNormal);
    m_problrmButton->setSelected(result == kProblem);
    if (result == kNormal) {
        if (!m_problemView) {
            // A fresh, empty section made and dropped at once: nothing typed
            // earlier is sent any more.
            makeProblemView();
        }
        dropProblemView();
    } else if (!m_problemView) {
        makeProblemView();
    }
    m_resultIsOk = result;
    // A section has appeared or gone, so everything below the result choice moves.
    relayout();
}

void VornCheckResultForm::makeProblemView()
{
    const double s = designScale();
    const double W = DisplaySize::width();
    m_problemView = new FilledView(VornColorHelper::colorForWhite());
    auto *input =
        new DescriptionTextView(m_rule, m_look.descriptionFont, kPlaceholder, m_look.descriptionFont, m_problemView);
    FrameQuick::setFrame(input, QRectF(10 * s, 15 * s, W - 20 * s, 60 * s));
    m_describeTextView = input;
    // The keyboard bar follows the new input, since the one it followed may have been dropped.
    m_keyboardBar->follow(input);
    // Added at top 0; choose's relayout gives it its place.
    m_scrollView->addSubview(m_problemView, QRectF(0, 0, W, 90 * s));
    m_problemView->show();
}

void VornCheckResultForm::dropProblemView()
{
    if (!m_problemView)
        return;
    // Saved before the view goes, so description() can still answer after the input is gone.
    m_keptDescription = m_describeTextView ? m_describeTextView->toPlainText() : QString();
    QWidget *view = m_problemView;
    // Focus is taken while m_describeTextView still points at the input, since onKeyBoardDown
    // reaches it only through that pointer.
    if (m_describeTextView && m_describeTextView->hasFocus())
        onKeyBoardDown();
    m_problemView = nullptr;
    m_describeTextView = nullptr;
    view->hide();
    // The members are already null, so nothing here reads the view before the event loop deletes
    // it.
    view->deleteLater();
}

void VornCheckResultForm::onKeyBoardDown()
{
    // Putting the keyboard down means clearing the input's focus; without an input, or without
    // focus, nothing happens.
    if (m_describeTextView && m_describeTextView->hasFocus())
        m_describeTextView->clearFocus();
}

void VornCheckResultForm::keyboardWillShow()
{
    // The monitor reports for every screen, so the placeholder is hidden only while this form is
    // shown.
    if (isOnScreen() && m_describeTextView)
        m_describeTextView->setPlaceholderShown(false);
}

void VornCheckResultForm::keyboardWillHide()
{
    // The placeholder comes back only when nothing was typed.
    if (m_describeTextView && m_describeTextView->toPlainText().isEmpty())
        m_describeTextView->setPlaceholderShown(true);
}

void VornCheckResultForm::reportProblemData()
{
    // Focus is taken first so the input's text is final before it is read.
    onKeyBoardDown();
    const QList<QObject *> photos = m_photoRow->photoObjects();
    // The photo count checked here comes from the same list that is sent.
    const QString refusal = sendRefusal(m_resultIsOk, description(), int(photos.size()));
    if (!refusal.isEmpty()) {
        AlertService::instance().showMessage(refusal);
        return;
    }
    const QString planId = m_aLLLineModel.plan_id;
    const QString pointId = m_readDeviceModel.point_id;
    const QString lineId = m_aLLLineModel.line_id;
    const QString date = TarnTool::getCurrentDayString(QStringLiteral("yyyy-MM-dd"));
    const QString type = m_look.reportType;
    // By here the status is "0" or "1", since kNothingChosen was refused above.
    const QString status = QString::number(m_resultIsOk);
    const QString content = description();
    // With no fix both coordinates are 0 and are sent as that value, formatted by sentText.
    const QString lng = PatrolPositionFix::sentText(longitudeFloat());
    const QString lat = PatrolPositionFix::sentText(latitudeFloat());
    // Every value is captured by copy, so the request does not read the form's fields once issued.
    ScreenRequest::handle<VornScanTwoDimensionCodeModel>(
        this,
        [=](HandlerCallback<VornScanTwoDimensionCodeModel> done) {
            VornScanTwoDimensionCodeHandler::reportDeviceData(planId, pointId, lineId, date, type, status, content,
                                                              photos, lng, lat, QStringLiteral("2"), std::move(done));
        },
        [this](const HandlerResult<VornScanTwoDimensionCodeModel> &result) {
            // A model means success and goes to the subclass; otherwise the error's domain is
            // shown as the message.
            if (std::holds_alternative<VornScanTwoDimensionCodeModel>(result))
                reportSucceeded();
            else
                AlertService::instance().showMessage(std::get<HandlerError>(result).domain);
        },
        ScreenRequest::Options::forForm(QStringLiteral("report")));
}
