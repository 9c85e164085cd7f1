/*
 * Turns the hold button's five touch signals, connected in the constructor, into a voice recording
 * with an overlay. A press starts the AudioRecord; drags only change the overlay. Releases act
 * only when the overlay reports it is recording. A release inside finishes the note and ends in
 * one of three ways: a storage alert, a too-short notice that disables the button for 1500 ms, or
 * the recorded signal.
 */
#include "chat/ChatVoiceRecorder.h"

#include "chat/ChatHoldButton.h"
#include "chat/ChatRecordOverlay.h"
#include "device/AlertService.h"
#include "device/Log.h"
#include "device/Ticker.h"
#include "ui/TarnShowView.h"

namespace {

// A function-local static is built on first use and starts empty, which means the default
// recorder.
ChatVoiceRecorder::RecordFactory &recordFactory()
{
    static ChatVoiceRecorder::RecordFactory factory;
    return factory;
}

}

void ChatVoiceRecorder::setRecordFactoryForTesting(RecordFactory record)
{
    // Read once per constructor, so it affects only recorders built after this call.
    recordFactory() = std::move(record);
}

ChatVoiceRecorder::ChatVoiceRecorder(QWidget *screen, ChatHoldButton *hold)
    : QObject(screen),
      m_screen(screen),
      m_hold(hold),
      m_overlay(new ChatRecordOverlay(screen)),
      m_record(recordFactory() ? recordFactory()() : std::make_unique<AudioRecord>())
{
    m_record->setDelegate(this);
    connect(hold, &ChatHoldButton::touchDown, this, &ChatVoiceRecorder::press);
    connect(hold, &ChatHoldButton::touchUpInside, this, &ChatVoiceRecorder::releaseInside);
    connect(hold, &ChatHoldButton::touchDragOutside, this, &ChatVoiceRecorder::dragOutside);
    connect(hold, &ChatHoldButton::touchUpOutside, this, &ChatVoiceRecorder::releaseOutside);
    connect(hold, &ChatHoldButton::touchDragInside, this, &ChatVoiceRecorder::dragInside);
}

ChatVoiceRecorder::~ChatVoiceRecorder()
{
    // Cleared before m_record is destroyed, so the recorder keeps no pointer to this object.
    m_record->setDelegate(nullptr);
}

void ChatVoiceRecorder::press()
{
    Log::line(QStringLiteral("开始录音"));
    // An empty optional means recording started.
    if (const std::optional<RecordFault> fault = m_record->start()) {
        // No overlay and no level bar for a recording that never started.
        TarnShowView::showView(m_screen, AudioRecord::faultText(*fault));
        return;
    }
    m_overlay->begin();
}

void ChatVoiceRecorder::recordSound(float level)
{
    m_overlay->setLevel(level);
}

void ChatVoiceRecorder::recordFailed(RecordFault fault)
{
    // The overlay is reset first, whichever message follows.
    m_overlay->reset();
    // A full disk is said as storage, the same alert as at the release.
    if (fault == RecordFault::CannotSave) {
        AlertService::instance().showMessage(kStorageFullForRecording);
        return;
    }
    TarnShowView::showView(m_screen, AudioRecord::faultText(fault));
}

void ChatVoiceRecorder::dragOutside()
{
    // Logs only when fingerOff returns true.
    if (m_overlay->fingerOff())
        Log::line(QStringLiteral("手指上划取消录音"));
}

void ChatVoiceRecorder::dragInside()
{
    if (m_overlay->fingerBack())
        Log::line(QStringLiteral("滑入继续录音"));
}

void ChatVoiceRecorder::releaseOutside()
{
    if (!m_overlay->isRecording())
        return;
    Log::line(QStringLiteral("取消录音"));
    m_overlay->reset();
    m_record->cancel();
}

void ChatVoiceRecorder::releaseInside()
{
    if (!m_overlay->isRecording())
        return;
    Log::line(QStringLiteral("放开保存录音"));
    const std::optional<AudioRecordResult> result = m_record->finish();
    // A missing result with storageFull is a full disk; any other missing result is treated as too
    // short.
    if (!result && m_record->storageFull()) {
        m_overlay->hide();
        AlertService::instance().showMessage(kStorageFullForRecording);
        return;
    }
    if (!result) {
        // Disabled so no new press starts a recording while the notice shows; hideTooShort
        // re-enables it 1500 ms later.
        m_hold->setEnabled(false);
        m_overlay->showTooShort();
        Ticker::after(this, 1500, [this] { hideTooShort(); });
        return;
    }
    // Hidden rather than reset before the note is handed on.
    m_overlay->hide();
    emit recorded(*result);
}

void ChatVoiceRecorder::hideTooShort()
{
    m_overlay->reset();
    m_hold->setEnabled(true);
}
