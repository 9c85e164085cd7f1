#pragma once

#include "patrol/VornCheckResultForm.h"

class ImageView;
class QLabel;

// The patrol check-in result: the point just checked in with its place,
// position and the server's time, then the shared result form. A successful
// report returns to the point list, past the scanner.
class VornCheckSuccessViewController : public VornCheckResultForm
{
    Q_OBJECT
public:
    enum HeaderTag { kTagCoordinate = 11, kTagTime = 12 };

    explicit VornCheckSuccessViewController(QWidget *parent = nullptr);

    QWidget *successView() const { return header(); }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *placeLabel() const { return m_placeLabel; }
    QLabel *coordinateLabel() const { return m_coordinateLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }

    // Choosing: true means normal, false problem.
    void refreshSelfView(bool normal);

protected:
    QWidget *makeHeader() override;
    QRectF headerFrame() const override;
    void showPosition(float longitude, float latitude) override;
    void reportSucceeded() override;

private:
    ImageView *m_picture = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_placeLabel = nullptr;
    QLabel *m_coordinateLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
};
