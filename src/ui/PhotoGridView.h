#pragma once

#include "viewkit/ScrollView.h"

#include <QCache>
#include <QPixmap>
#include <QSet>
#include <QStringList>

#include <functional>

// The album's pictures as a grid of square thumbnails, four a row. It draws
// the visible cells itself and decodes their thumbnails off the UI thread,
// a few at a time, keeping a bounded number of them.
class PhotoGridView : public ScrollView
{
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    static constexpr double kGap = 2;
    static constexpr int kMaxThumbnails = 240;
    static constexpr int kMaxInFlight = 2;

    explicit PhotoGridView(QWidget *parent = nullptr);

    void setPaths(const QStringList &paths);
    QStringList paths() const { return m_paths; }
    // A cell's side for a grid of this width.
    static double cellSide(double width);
    // A cell's frame in content coordinates.
    QRectF cellFrame(int index) const;
    int indexAt(const QPointF &contentPos) const;
    bool hasThumbnail(int index) const { return m_thumbnails.contains(index); }
    int thumbnailCount() const { return int(m_thumbnails.size()); }

signals:
    void picked(int index);

protected:
    void layoutContent() override;
    void handleTap(const QPointF &contentPos) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadVisible();
    void updateContentSize();

    QStringList m_paths;
    // Thumbnails by index; a new list of paths starts a new generation.
    QCache<int, QPixmap> m_thumbnails;
    QSet<int> m_loading;
    QSet<int> m_failed;
    quint64 m_generation = 0;
};
