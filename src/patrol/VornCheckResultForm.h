#pragma once

#include "patrol/PatrolDescription.h"
#include "patrol/PatrolPhotoRow.h"
#include "patrol/VornDevicePatrolALLLineModel.h"
#include "patrol/VornDevicePatrolLineModel.h"
#include "patrol/VornScanTwoDimensionCodeModel.h"
#include "ui/KeyboardBar.h"
#include "viewkit/ViewController.h"

#include <QFont>
#include <QPointer>
#include <QString>

#include <memory>

class NavBarView;
class PatrolPositionFix;
class PlainButton;
class QLabel;
class ScrollView;

// What the two check-in result screens share: the standard, the result
// choice with its problem description, the photos, the one position fix and
// the send with its checks. Each screen adds its header card, its texts and
// what happens after a successful report.
class VornCheckResultForm : public ViewController
{
    Q_OBJECT
public:
    enum Tag { kTagBack = 0, kTagHistory = 2, kTagOk = 10, kTagProblem = 11, kTagSure = 444 };
    enum Result : qint64 { kNormal = 0, kProblem = 1, kNothingChosen = 2 };
    static inline const QString kPlaceholder = QStringLiteral("输入检修报告，描述发现的问题……");

    // What differs between the two screens' forms.
    struct Look
    {
        QString title;
        QString standardTitle;
        double resultGap = 0; // points, not scaled
        QString resultTitle;
        QFont resultTitleFont;
        QString okText;
        QFont descriptionFont;
        int descriptionLimit = 0;
        KeyboardBar::Look keyboardBar;
        QFont photoLabelFont;
        QColor photoLabelColor;
        double photoLabelWidth = 0; // design points; 0: the section's width
        bool fillAddPicture = false;
        PatrolPhotoRow::Question question;
        QFont sureFont;
        QString reportType;
    };

    // The first check that stops a send, in order: a problem without
    // description, no choice, no photo; empty when the report may go.
    static QString sendRefusal(qint64 resultIsOk, const QString &description, int photoCount);

    VornDevicePatrolALLLineModel aLLLineModel() const { return m_aLLLineModel; }
    void setALLLineModel(const VornDevicePatrolALLLineModel &value) { m_aLLLineModel = value; }
    VornDevicePatrolLineModel deviceModel() const { return m_deviceModel; }
    void setDeviceModel(const VornDevicePatrolLineModel &value) { m_deviceModel = value; }
    VornScanTwoDimensionCodeModel readDeviceModel() const { return m_readDeviceModel; }
    void setReadDeviceModel(const VornScanTwoDimensionCodeModel &value) { m_readDeviceModel = value; }
    QString deviceID() const { return m_deviceID; }
    void setDeviceID(const QString &value) { m_deviceID = value; }

    qint64 resultIsOk() const { return m_resultIsOk; }
    // The text the report sends as "content": that of the last input made.
    QString description() const;
    NavBarView *navBar() const { return m_navBar; }
    ScrollView *scrollView() const { return m_scrollView; }
    QWidget *standardView() const { return m_standardView; }
    QWidget *checkResultView() const { return m_checkResultView; }
    PlainButton *okButton() const { return m_okButton; }
    PlainButton *problrmButton() const { return m_problrmButton; }
    QWidget *problemView() const { return m_problemView; }
    DescriptionTextView *describeTextView() const { return m_describeTextView; }
    QWidget *photoView() const { return m_photoView; }
    PatrolPhotoRow *photoRow() const { return m_photoRow; }
    PlainButton *sureButton() const { return m_sureButton; }
    KeyboardBar *keyboardBar() const { return m_keyboardBar; }
    PatrolPositionFix *positionFix() const { return m_position; }
    float longitudeFloat() const;
    float latitudeFloat() const;

    void btnClick(PlainButton *sender);
    void onKeyBoardDown();
    void reportProblemData();

protected:
    explicit VornCheckResultForm(const Look &look, QWidget *parent = nullptr);
    ~VornCheckResultForm() override;

    void viewDidLoad() override;
    // The header card, made once; placed by the form at its frame.
    virtual QWidget *makeHeader() = 0;
    virtual QRectF headerFrame() const = 0;
    // The header after a position change (0 and 0: none).
    virtual void showPosition(float longitude, float latitude) = 0;
    virtual void reportSucceeded() = 0;
    // The bar after the form's back button and title.
    virtual void decorateBar(NavBarView *bar) { Q_UNUSED(bar); }
    // "历史记录" (tag 2), where the screen has it.
    virtual void openHistory() {}
    // 0 normal, 1 problem.
    void choose(qint64 result);
    // Stacks the sections under the header again.
    void relayout();
    QWidget *header() const { return m_header; }

private:
    // The bands under the header, top to bottom, and the keyboard's bar.
    void buildStandard();
    void buildCheckResult();
    void buildPhotoBand();
    void buildSureButton();
    void buildKeyboard();
    void makeProblemView();
    void dropProblemView();
    void keyboardWillShow();
    void keyboardWillHide();
    double sendBottom() const;

    Look m_look;
    VornDevicePatrolALLLineModel m_aLLLineModel;
    VornDevicePatrolLineModel m_deviceModel;
    VornScanTwoDimensionCodeModel m_readDeviceModel;
    QString m_deviceID;

    qint64 m_resultIsOk = kNothingChosen;
    std::shared_ptr<DescriptionRule> m_rule;
    QString m_keptDescription;

    NavBarView *m_navBar = nullptr;
    ScrollView *m_scrollView = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_standardView = nullptr;
    QWidget *m_checkResultView = nullptr;
    PlainButton *m_okButton = nullptr;
    PlainButton *m_problrmButton = nullptr;
    QPointer<QWidget> m_problemView;
    QPointer<DescriptionTextView> m_describeTextView;
    QWidget *m_photoView = nullptr;
    PatrolPhotoRow *m_photoRow = nullptr;
    PlainButton *m_sureButton = nullptr;
    KeyboardBar *m_keyboardBar = nullptr;
    PatrolPositionFix *m_position = nullptr;
};
