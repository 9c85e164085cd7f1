#pragma once

#include "core/RequestHandler.h"
#include "patrol/VornProblemDetailModel.h"
#include "ui/VornTapImageView.h"
#include "viewkit/ViewController.h"

#include <QFont>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class NavBarView;
class PlainButton;
class QLabel;
class ScrollView;
class VornImageDisplayView;

// What the record details and the problem detail share: the four properties
// the request is sent with, the bar, the scroll view, the photo row and the
// picture viewer. Each screen builds its cards once, when the record arrives.
class RecordDetailScreen : public ViewController, public TapImageViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kPhotoBaseTag = 20001;

    QString point_id() const { return m_point_id; }
    void setPoint_id(const QString &value) { m_point_id = value; }
    QString plan_id() const { return m_plan_id; }
    void setPlan_id(const QString &value) { m_plan_id = value; }
    QString mid() const { return m_mid; }
    void setMid(const QString &value) { m_mid = value; }
    // The record's day, "yyyy-MM-dd".
    QString currentTime() const { return m_currentTime; }
    void setCurrentTime(const QString &value) { m_currentTime = value; }

    NavBarView *navBar() const { return m_navBar; }
    ScrollView *scrollView() const { return m_scrollView; }
    VornImageDisplayView *imageDisplay() const { return m_imageDisplay; }
    const QMap<QString, QString> &dictImage() const { return m_dictImage; }
    // The photos shown, in row order.
    const QList<VornTapImageView *> &photoViews() const { return m_photoViews; }
    bool isLoading() const { return m_loading; }

    void getDeviceProblemDetailData();
    void btnClick(PlainButton *sender);
    void tappedWithObject(VornTapImageView *view) override;

protected:
    explicit RecordDetailScreen(QWidget *parent = nullptr) : ViewController(parent) {}

    virtual QString screenTitle() const = 0;
    virtual void buildCards(const VornProblemDetailModel &model) = 0;
    // The back button: one screen back unless a screen says otherwise.
    virtual void goBack();
    // Where the viewer finds the thumbnails.
    virtual QWidget *photoContainer();

    void viewDidLoad() override;

    // One row of photos in `box` at `top`; the photo side, or 0 with no photos.
    double addPhotoRow(QWidget *box, double top, double boxWidth, const VornProblemDetailCheckinfoModel &check);
    // A plain-text line placed in `parent`; a wrapping one grows with its text.
    static QLabel *addLine(QWidget *parent, const QRectF &frame, const QFont &font, const QColor &color,
                           Qt::Alignment align, const QString &text, bool wrap = false);
    static QWidget *addBox(QWidget *parent, const QRectF &frame, const QColor &color, bool border = false);

private:
    QString m_point_id;
    QString m_plan_id;
    QString m_mid;
    QString m_currentTime;
    NavBarView *m_navBar = nullptr;
    ScrollView *m_scrollView = nullptr;
    VornImageDisplayView *m_imageDisplay = nullptr;
    QMap<QString, QString> m_dictImage;
    QList<VornTapImageView *> m_photoViews;
    bool m_loading = false;
    bool m_built = false;
};
