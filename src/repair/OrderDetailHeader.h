#pragma once

#include "repair/VornListDetailModel.h"
#include "ui/FilledView.h"
#include "viewkit/ImageView.h"

#include <QList>
#include <QStringList>

class PlainButton;
class QLabel;
class TapImageViewDelegate;
class VornTapImageView;

// The order detail's header, built whole from one order: the status band
// with the amount and the price button, the reporter card, and the repair
// card with the photos and the voice bubble. A new order makes a new header.
class OrderDetailHeader : public FilledView
{
    Q_OBJECT
public:
    // `photos` hears the photo taps.
    OrderDetailHeader(const VornListDetailModel &order, double width, TapImageViewDelegate *photos);

    QWidget *viewPayStatus() const { return m_viewPayStatus; }
    QLabel *stateLabel() const { return m_stateLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *moneyLabel() const { return m_moneyLabel; }
    PlainButton *buttonChangeMoney() const { return m_buttonChangeMoney; }
    QWidget *reporterCard() const { return m_reporterCard; }
    QWidget *repairCard() const { return m_repairCard; }
    QLabel *repairTitle() const { return m_repairTitle; }
    QLabel *repairProject() const { return m_repairProject; }
    QLabel *faultDescription() const { return m_faultDescription; }
    const QList<VornTapImageView *> &photoViews() const { return m_photos; }
    const QStringList &photoUrls() const { return m_photoUrls; }
    ImageView *voiceBubble() const { return m_voiceBubble; }
    ImageView *voiceIcon() const { return m_voiceIcon; }
    QLabel *voiceTimeLabel() const { return m_voiceTimeLabel; }
    double voiceHeight() const { return m_voiceHeight; }
    // The reporter card's captions and values in row order.
    QStringList reporterTexts() const;

    // The note's length, and the icon animating exactly while it plays.
    void showVoice(double seconds, bool playing);

signals:
    void priceClicked();
    void voiceTapped();

private:
    QWidget *m_viewPayStatus = nullptr;
    QLabel *m_stateLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_moneyLabel = nullptr;
    PlainButton *m_buttonChangeMoney = nullptr;
    QWidget *m_reporterCard = nullptr;
    QWidget *m_repairCard = nullptr;
    QLabel *m_repairTitle = nullptr;
    QLabel *m_repairProject = nullptr;
    QLabel *m_faultDescription = nullptr;
    QList<VornTapImageView *> m_photos;
    QStringList m_photoUrls;
    ImageView *m_voiceBubble = nullptr;
    ImageView *m_voiceIcon = nullptr;
    QLabel *m_voiceTimeLabel = nullptr;
    double m_voiceHeight = 0;
};
