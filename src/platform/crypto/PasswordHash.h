#pragma once
// Passwords of the program's users: salted PBKDF2-HMAC-SHA256, compared case-sensitively in constant
// time. Stored as "pbkdf2$<iterations>$<salt b64>$<hash b64>"; anything else is an old plain row.

#include <QString>

namespace zc::crypto {

class PasswordHash {
public:
    static constexpr int kIterations = 120000;

    static QString hash(const QString& password, int iterations = kIterations);
    static bool verify(const QString& password, const QString& stored);
    static bool isHashed(const QString& stored);
};

}  // namespace zc::crypto
