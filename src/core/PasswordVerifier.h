#pragma once

#include <QString>

// The typed password is never kept: only a salted, slow verifier of it, as
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>" (PBKDF2-HMAC-SHA256,
// 16 random salt bytes, 32 hash bytes).
namespace PasswordVerifier {

inline constexpr int kIterations = 120000;
// Stored texts asking for fewer or more rounds are refused: too few is weak,
// too many would freeze the screen that checks.
inline constexpr int kMinIterations = 100000;
inline constexpr int kMaxIterations = 5000000;

// Empty only when the system's random source fails or libcrypto cannot be opened.
QString makeVerifier(const QString &password, int iterations = kIterations);
// True when password matches stored; false for any text not in the form above.
bool verify(const QString &password, const QString &stored);
bool isVerifier(const QString &stored);

}
