#pragma once

#include <QList>
#include <QWidget>

class QAbstractButton;

// The page dots: 6-point round buttons, 4 apart, centred; the current one
// in the selection colour.
class VornPageController : public QWidget
{
    Q_OBJECT
public:
    explicit VornPageController(const QRectF &frame, QWidget *parent = nullptr);

    void setPageOrgin(bool orgin);
    void sourceArray(int count);
    void setCurrentPage(int page);
    void reloadView();

    int count() const { return m_count; }
    int page() const { return m_page; }
    QAbstractButton *dotWithTag(int tag) const;
    QColor dotColor(int index) const;
    QRectF dotFrame(int index) const;
    // x of dot i of n in a control of the given width.
    static double dotX(int i, int n, double width);

private:
    int m_count = 0;
    int m_page = 0;
    bool m_orgin = false;
    double m_viewWidth = 0;
    double m_viewHeight = 0;
    QList<QAbstractButton *> m_dots;
};
