#pragma once

#include "device/CodeScanner.h"
#include "viewkit/ViewController.h"

#include <QPointer>

#include <functional>

class NavBarView;
class QLabel;

// The camera reader that visitor verification presents: the rear camera (or
// the camera feed) reads QR and bar codes, all that zbar reads by default
// (Code 39, Interleaved 2 of 5 and UPC among them); the first code read goes to
// `didFinishPicking` and reading stops there, the reader staying open until
// its presenter dismisses it. Its back button ("取消") closes it, telling
// nobody.
class GuestCodeReaderViewController : public ViewController
{
    Q_OBJECT
public:
    using DidFinishPicking = std::function<void(GuestCodeReaderViewController *reader, const QString &text)>;

    explicit GuestCodeReaderViewController(QWidget *parent = nullptr);
    ~GuestCodeReaderViewController() override;

    void setDidFinishPicking(DidFinishPicking callback) { m_didFinishPicking = std::move(callback); }

    NavBarView *navBar() const { return m_navBar; }
    CodeScanner *scanner() const { return m_scanner; }
    QWidget *preview() const { return m_preview; }
    // What the camera read.
    void codeFound(const QString &text);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void startCamera();
    void stopCamera();

    NavBarView *m_navBar = nullptr;
    QPointer<CodeScanner> m_scanner;
    QPointer<QWidget> m_preview;
    QLabel *m_hintLabel = nullptr;
    DidFinishPicking m_didFinishPicking;
    bool m_picked = false;
};
