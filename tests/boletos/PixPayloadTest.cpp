// The PIX copy-and-paste payload of a slip and its CRC, and the payload inside a bank's reply.
#include "boletos/PixPayload.h"
#include "core/UserMessageError.h"

#include <gtest/gtest.h>

using namespace zc::boletos;

TEST(PixPayload, CrcIsCcittFalseWithLeadingZeros) {
    EXPECT_EQ(CRC16(QStringLiteral("123456789")), "29B1");
    EXPECT_EQ(CRC16(QString()), "FFFF");
    // Some text whose CRC is below 1000 hex still gives four digits.
    for (int i = 0; i < 2000; ++i) EXPECT_EQ(CRC16(QString::number(i)).size(), 4);
}

TEST(PixPayload, FieldsInOrderWithTheirLengthsAndACrcOverEverythingBefore) {
    const QString url68 = QStringLiteral("pix.banco.example/qr/v2/") + QString(44, u'a');
    ASSERT_EQ(url68.size(), 68);
    const QString p = Obter_QRCode(url68, QStringLiteral("150.50"), QStringLiteral("Livraria Modelo Comércio de Livros"),
                                   QStringLiteral("São José dos Pinhais"));
    const QString expected = QStringLiteral("00020101021226900014br.gov.bcb.pix2568") + url68 +
                             QStringLiteral("52040000") + QStringLiteral("5303986") + QStringLiteral("5406150.50") +
                             QStringLiteral("5802BR5924Livraria Modelo Comércio6015São José dos Pi62070503***6304");
    EXPECT_EQ(p.left(p.size() - 4), expected);
    EXPECT_EQ(p.right(4), CRC16(expected));
    // A 40-character location gives field 26 the length 62.
    EXPECT_TRUE(Obter_QRCode(QString(40, u'u'), QStringLiteral("1.00"), QStringLiteral("A"), QStringLiteral("B"))
                    .startsWith(QStringLiteral("000201010212266200")));
}

TEST(PixPayload, NameIsCutBeforeItIsTrimmedAndLongLocationsAreRefused) {
    // 30 characters with a blank at position 25: cut to 25, then trimmed to 24.
    const QString name = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX YZABC");
    const QString p = Obter_QRCode(QStringLiteral("u"), QStringLiteral("1"), name, QStringLiteral("Curitiba"));
    EXPECT_TRUE(p.contains(QStringLiteral("5924ABCDEFGHIJKLMNOPQRSTUVWX6008Curitiba")));
    EXPECT_THROW(Obter_QRCode(QString(78, u'u'), QStringLiteral("1"), name, QStringLiteral("X")), zc::core::UserMessageError);
    EXPECT_THROW(Obter_QRCode(QString(), QStringLiteral("1"), name, QStringLiteral("X")), zc::core::UserMessageError);
}

TEST(PixPayload, PayloadIsTakenFromTheReplyMember) {
    EXPECT_EQ(QRCodePix(QStringLiteral("{\"id\": 1, \"qrCodePix\": \"000201010212ABC\", \"x\": \"y\"}")), "000201010212ABC");
    EXPECT_EQ(QRCodePix(QStringLiteral("{\"id\": 1}")), "");
    EXPECT_EQ(QRCodePix(QStringLiteral("{\"qrCodePix\"")), "");
}
