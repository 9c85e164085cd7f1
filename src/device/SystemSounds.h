#pragma once

#include <QString>
#include <QStringList>

// Short sounds of the app: numbered system sounds and named WAV resources.
// Each call logs a line and plays when an audio output exists; without one it
// only logs. Main thread only.
namespace SystemSounds {
inline constexpr int kAlertSound = 1007;
inline constexpr int kVibrate = 4095; // vibrates instead of sounding

void play(int soundId);
// A sound of the app's resources by name, with or without ".wav".
void playFile(const QString &name);

// What was asked for, oldest first: "1007", "vibrate", "HaveNewListPick.wav".
// Keeps the last 256 entries.
QStringList history();
void clearHistory();
// Off: nothing reaches the audio output, history and log lines stay (tests).
void setOutputEnabled(bool on);
bool outputEnabled();

namespace detail {
void record(const QString &entry);
void output(const QString &resourcePath);
}
}
