/*
 * Checks the password hasher and the secret box without a database. Hashes are checked against
 * changes of case and length and against stored values that are not hashes. The secret box works
 * on a key file in a temporary directory and is tested for round trips, plain text passed through,
 * empty input, and altered or foreign sealed text.
 */
#include "platform/crypto/PasswordHash.h"
#include "platform/crypto/SecretBox.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zc::crypto;

TEST(PasswordHash, SaltedCaseSensitiveAndUncapped) {
    const QString longPw = QString::fromUtf8("uma senha bem mais longa que dez caracteres ÁÉ");
    const QString h1 = PasswordHash::hash(longPw, 1000);
    const QString h2 = PasswordHash::hash(longPw, 1000);
    EXPECT_NE(h1, h2);  // salted
    EXPECT_TRUE(PasswordHash::isHashed(h1));
    EXPECT_TRUE(PasswordHash::verify(longPw, h1));
    EXPECT_FALSE(PasswordHash::verify(longPw.toUpper(), h1));
    EXPECT_FALSE(PasswordHash::verify(longPw.left(10), h1));
    EXPECT_FALSE(PasswordHash::verify("x", "SENHA"));        // a plain row never verifies as a hash
    // A value shaped like a hash but with zero and empty fields does not verify either.
    EXPECT_FALSE(PasswordHash::verify("x", "pbkdf2$0$$"));
}

TEST(SecretBox, RoundTripKeyFileAndTampering) {
    QTemporaryDir dir;
    const QString keyFile = dir.filePath("zelcora.key");
    SecretBox box(keyFile);
    // The key file must be unreadable by group and others.
    EXPECT_EQ(QFile::permissions(keyFile) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    const QString sealed = box.encrypt(QString::fromUtf8("s3nh@-do-certificado"));
    EXPECT_TRUE(SecretBox::isEncrypted(sealed));
    EXPECT_FALSE(sealed.contains("s3nh"));
    // A second box on the same file can open the text, so the key lives in the file.
    EXPECT_EQ(SecretBox(keyFile).decrypt(sealed), QString::fromUtf8("s3nh@-do-certificado"));
    // Text that is not sealed comes back unchanged.
    EXPECT_EQ(box.decrypt("valor antigo em claro"), "valor antigo em claro");
    EXPECT_EQ(box.encrypt(QString()), QString());
    QString tampered = sealed;
    // Swaps A and B, so the character always changes.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_THROW(box.decrypt(tampered), std::runtime_error);
    SecretBox other(dir.filePath("other.key"));
    // A box with a different key file must refuse the sealed text.
    EXPECT_THROW(other.decrypt(sealed), std::runtime_error);
}
