#pragma once

#include "ui/PromptOverlay.h"
#include <QPointer>

#include <QWidget>
#include <functional>

class ImageView;
class PlainButton;
class QLabel;

// The empty-state overlay laid over a list: picture, title, reason and one
// button. Its parts carry the tags 120 (picture), 121 (title), 122 (reason)
// and 123 (button).
class VornNotDataView : public PromptOverlay
{
    Q_OBJECT
public:
    // An empty text leaves its part hidden. Each call adds one more overlay.
    static VornNotDataView *showView(QWidget *parent, const QRectF &frame, const QString &ts, const QString &becauser,
                                     const QString &sure, bool close, ClickBlock click);
    static VornNotDataView *showView(QWidget *parent, const QRectF &frame, const QString &imageName, const QString &ts,
                                     const QString &becauser, const QString &sure, bool close, ClickBlock click);
    // Removes every overlay directly in view; a scroll view scrolls again.
    static void hideView(QWidget *view);
    // A list's empty state: the overlay with a picture and a title over
    // `frame` while `empty`, none otherwise.
    static void showWhenEmpty(QWidget *parent, bool empty, const QRectF &frame, const QString &imageName,
                              const QString &title);
    static bool isShown(const QWidget *parent);

    explicit VornNotDataView(const QRectF &frame, QWidget *parent = nullptr);

    void refreshTS(const QString &ts, const QString &becauser, const QString &sure, bool flag);
    void refreshTS(const QString &ts, const QString &imageName, const QString &becauser, const QString &sure,
                   bool flag);

    QWidget *viewWithTag(int tag) const;
    ImageView *picture() const { return m_picture; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *reasonLabel() const { return m_reason; }
    PlainButton *button() const { return m_button; }

private:
    ImageView *m_picture;
    QLabel *m_title;
    QLabel *m_reason;
    PlainButton *m_button;
};
