#pragma once
// Secrets of outside services (SMTP, FTP and certificate passwords, tokens, CSC) as stored in the
// database: AES-256-GCM with an installation key kept outside the database, in a file readable by its
// owner only. Stored text: "enc1:" + base64(nonce | ciphertext | tag). Text without the prefix is an
// old plain value and is returned as it is (and re-encrypted when next saved).

#include <QByteArray>
#include <QString>

namespace zc::crypto {

class SecretBox {
public:
    // Uses the key file, creating it (0600, 32 random bytes) when it does not exist yet.
    explicit SecretBox(const QString& keyFile);
    // The key file of an installation: $ZELCORA_KEY_FILE, or "zelcora.key" in the data folder.
    static QString defaultKeyFile(const QString& dataFolder);

    QString encrypt(const QString& plain) const;
    // Throws std::runtime_error when the text was sealed with another key or was tampered with.
    QString decrypt(const QString& stored) const;
    static bool isEncrypted(const QString& stored) { return stored.startsWith(QLatin1String("enc1:")); }

private:
    QByteArray m_key;
};

}  // namespace zc::crypto
