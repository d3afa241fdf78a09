#pragma once
// The NFC-e QR code: the address of the state's consumer portal carrying the access key, a few values
// of the note and a hash made with the taxpayer's security code (CSC). It is written into the NFC-e
// when the note is signed and printed on the DANFCe with the consumer-query address under it.

#include "fiscal/xml/FiscalCodes.h"
#include "fiscal/xml/NFeConversoes.h"
#include "fiscal/xml/NFeLayOut.h"
#include "fiscal/xml/StateTimeZone.h"
#include "platform/types/Money.h"

#include <QDateTime>
#include <QString>

namespace zc::fiscal::nfe {

// Layout 4.00 takes the configured QR version, at least version 1; older layouts version 0.
zc::fiscal::xml::TfscVersaoQrCode AjustarVersaoQRCode(zc::fiscal::xml::TfscVersaoQrCode AVersaoQRCode,
                                                      zc::fiscal::xml::TfscVersaoDF AVersaoXML);

struct TDadosQRCode {
    QString Base;  // the portal address of the state ("URL-QRCode")
    zc::fiscal::xml::TfscVersaoQrCode Versao = zc::fiscal::xml::veqr200;
    int cUF = 0;
    zc::fiscal::xml::TfscTipoAmbiente TipoAmbiente = zc::fiscal::xml::taHomologacao;
    QString AChaveNFe;
    QString Destinatario;  // CNPJ, CPF or foreign id; empty for an unidentified consumer
    QDateTime DataHoraEmissao;
    zc::Money ValorTotalNF;
    zc::Money ValorTotalICMS;
    QString DigestValue;
    QString IdCSC;
    QString CSC;
    zc::fiscal::xml::TTimeZoneConf TimeZone;
};

// The QR code text. Raises ERIRiNFeException when no CSC is configured: a code without the
// taxpayer's own secret would be refused by the authority and could be forged by anyone.
QString MontarURLQRCode(const TDadosQRCode& d);

}  // namespace zc::fiscal::nfe
