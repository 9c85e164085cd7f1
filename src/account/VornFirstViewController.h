#pragma once

#include "account/HubLook.h"
#include "account/VornFirstViewModel.h"
#include "viewkit/ViewController.h"

#include <QStringList>

class ImageView;
class LocationReporter;
class PlainButton;
class QLabel;
class ScrollView;

// The home hub: the signed-in person's header over the eight work tiles, the
// rights check of each tile; it owns the periodic location report. Its page (the
// header and the tiles) is built when the hub first shows, not under the
// login screen of a signed-out start; until then the page's views are null.
class VornFirstViewController : public ViewController
{
    Q_OBJECT
public:
    // Posted when the hub's data should be loaded again (a push, a change elsewhere).
    static inline const QString kRefreshNotification = QStringLiteral("ViewControllerRefreshMessage");
    static constexpr int kTileCount = HubLook::kCount;
    static constexpr int kAnimationFrames = 80;
    // A pull longer than this (points) reloads.
    static constexpr double kPullToReload = 50;

    explicit VornFirstViewController(QWidget *parent = nullptr);
    ~VornFirstViewController() override;

    // The frame name of pull step n (1 to 80).
    static QString animationFrameName(int n);
    // A one-point picture of the colour, at the screen's scale.
    static QPixmap imageWithColor(const QColor &color);

    void getFirstViewData();
    void refreshView(const VornFirstViewModel &model);
    void clickGotoInfo();
    void clickedSmartDevice(int tag);

    QStringList modelArray() const { return m_modelArray; }
    ScrollView *scrollView() const { return m_scrollView; }
    ImageView *imgProfile() const { return m_imgProfile; }
    ImageView *imgAnimation() const { return m_imgAnimation; }
    QWidget *modelView() const { return m_modelView; }
    QWidget *tile(int index) const;
    QLabel *badge(int index) const;
    QLabel *villageNameLabel() const { return m_villageNameLabel; }
    ImageView *photoImage() const { return m_photoImage; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *jobLabel() const { return m_jobLabel; }
    QLabel *numberLabel() const { return m_numberLabel; }
    PlainButton *infoButton() const { return m_infoButton; }
    LocationReporter *reporter() const { return m_reporter; }
    bool isLoading() const { return m_loading > 0; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildPageIfNeeded();
    void buildHeader();
    void buildTiles();
    void scrollViewWillBeginDragging();
    void scrollViewDidScroll();
    void scrollViewDidEndDragging();
    void tappedAt(const QPointF &contentPos);
    void showAnimation();
    void hideAnimation();

    QStringList m_modelArray;
    ImageView *m_imgProfile = nullptr;
    ScrollView *m_scrollView = nullptr;
    QWidget *m_modelView = nullptr;
    QLabel *m_villageNameLabel = nullptr;
    ImageView *m_photoImage = nullptr;
    QString m_photoUrl; // the download the photo waits for; empty for none
    QLabel *m_nameLabel = nullptr;
    QLabel *m_jobLabel = nullptr;
    QLabel *m_numberLabel = nullptr;
    PlainButton *m_infoButton = nullptr;
    ImageView *m_imgAnimation = nullptr;
    QList<QWidget *> m_tiles;
    QList<QLabel *> m_badges;
    double m_scrollViewOffset = 0;
    double m_afterOffset = 0;
    int m_pullFrame = 0; // the loading frame the pull shows, 0 for none
    bool m_dragging = false;
    int m_loading = 0;
    LocationReporter *m_reporter = nullptr;
};
