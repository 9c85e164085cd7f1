#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

struct IndexPath
{
    int section = 0;
    int row = 0;
    bool operator==(const IndexPath &o) const { return section == o.section && row == o.row; }
    bool operator!=(const IndexPath &o) const { return !(*this == o); }
    bool isValid() const { return section >= 0 && row >= 0; }
};

// One row of a TableView, reused as rows scroll by. The plain form paints a
// picture, a text and a detail text itself (no child widgets), which keeps
// scrolling cheap; rows with richer content add child widgets to it.
class TableViewCell : public QWidget
{
    Q_OBJECT
public:
    explicit TableViewCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    QString reuseIdentifier() const { return m_reuseId; }
    IndexPath indexPath() const { return m_indexPath; }

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString detailText() const { return m_detail; }
    void setDetailText(const QString &text);
    void setImage(const QPixmap &image);
    void setTextColor(const QColor &c);
    void setBackgroundColor(const QColor &c);

    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool on);
    // false: a selected row shows no grey.
    void setSelectionStyleEnabled(bool on) { m_selectionStyle = on; }
    void setSeparatorVisible(bool on);
    void setSeparatorInset(double left);

    // Called when the table hands the cell out again for another row.
    virtual void prepareForReuse() {}

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    friend class TableView;
    QString m_reuseId;
    IndexPath m_indexPath{-1, -1};
    QString m_text;
    QString m_detail;
    QPixmap m_image;
    QColor m_textColor{40, 40, 40};
    QColor m_background{Qt::white};
    bool m_highlighted = false;
    bool m_selectionStyle = true;
    bool m_separator = true;
    double m_separatorInset = 15;
};
