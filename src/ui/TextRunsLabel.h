#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

// One line of text in runs of different colours, drawn as plain text (a
// label's rich text would read server text as markup). The end is elided
// when the line is too long.
class TextRunsLabel : public QWidget
{
    Q_OBJECT
public:
    struct Run
    {
        QString text;
        QColor color;
        bool operator==(const Run &o) const { return text == o.text && color == o.color; }
    };

    explicit TextRunsLabel(QWidget *parent = nullptr);

    void setRuns(const QList<Run> &runs);
    QList<Run> runs() const { return m_runs; }
    QString text() const;
    void setAlignment(Qt::Alignment alignment);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Run> m_runs;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};
