#pragma once

#include "viewkit/ViewController.h"

#include <QJsonObject>

class ImageView;
class PlainButton;
class QLabel;

// The signed-in staff member's own data, fetched each time the screen is built.
class PersonalInforViewController : public ViewController
{
    Q_OBJECT
public:
    static inline const QString kPlaceholderPhoto = QStringLiteral("Default_Square_photo.png");

    explicit PersonalInforViewController(QWidget *parent = nullptr);

    ImageView *potoImage() const { return m_potoImage; }
    QLabel *labelPersonName() const { return m_labelPersonName; }
    QLabel *labelPhoneNO() const { return m_labelPhoneNO; }
    QLabel *labelPosition() const { return m_labelPosition; }
    QLabel *labelLocation() const { return m_labelLocation; }
    PlainButton *hintButton() const { return m_hintButton; }

    void loadData();
    // Fills the rows from the answer's "info": a null value keeps the row as
    // it is, a missing key empties it.
    void refreshView(const QJsonObject &answer);
    void btnClick(PlainButton *sender);

protected:
    void viewDidLoad() override;

private:
    double buildPhotoRow(QWidget *panel);
    double buildInfoRows(QWidget *panel, double y);
    void buildHint(QWidget *panel, double y);

    QLabel *m_labelPersonName = nullptr;
    QLabel *m_labelPhoneNO = nullptr;
    QLabel *m_labelPosition = nullptr;
    QLabel *m_labelLocation = nullptr;
    ImageView *m_potoImage = nullptr;
    PlainButton *m_hintButton = nullptr;
};
