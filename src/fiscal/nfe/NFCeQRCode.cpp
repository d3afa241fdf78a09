/*
 * Builds the NFC-e QR code and consultation URLs and the contingency access key. GetURLQRCode
 * fills a TDadosQRCode from the configured CSC, its id and the time zone, plus a portal address
 * that QrEndereco looks up through the LerURLNFCe callback. MontarURLQRCode then formats the
 * parameters for the adjusted QR version and appends a SHA-1 hash over the parameters, identifier
 * and CSC. GerarChaveContingencia assembles 35 digits from the note and finishes them with the
 * modulo-11 digit from DigitoChaveContingencia.
 */
#include "fiscal/nfe/NFCeQRCode.h"

#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/Crypto.h"
#include "fiscal/xml/DocumentValidators.h"

namespace zc::fiscal::nfe {

namespace {

// Hexadecimal of the text's 8-bit characters, two capital digits per byte.
QString QrHex8Bits(const QString& texto) { return ToHex(texto.toLatin1(), true); }

}  // namespace

TfscVersaoQrCode AjustarVersaoQRCode(TfscVersaoQrCode AVersaoQRCode, TfscVersaoDF AVersaoXML)
{
    // Layouts other than 4.00 get no QR version; on 4.00 anything below version 1.00 is raised to
    // it.
    if (AVersaoXML != ve400) return veqr000;
    return AVersaoQRCode < veqr100 ? veqr100 : AVersaoQRCode;
}

QString MontarURLQRCode(const TDadosQRCode& d)
{
    // The hash depends on the CSC, so without it no URL is produced.
    if (d.CSC.trimmed().isEmpty())
        throw ERIRiNFeException(QStringLiteral(
            "CSC (Código de Segurança do Contribuinte) não informado: não é possível gerar o QR Code da NFC-e."));
    const QString chave = OnlyNumber(d.AChaveNFe);
    const QString destinatario = d.Destinatario.trimmed();
    const QDateTime& dh = d.DataHoraEmissao;
    QString dhEmi = QrHex8Bits(dh.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                               + GetUTC(d.TimeZone, CodigoUFToUF(d.cUF), dh));
    QString digVal = QrHex8Bits(d.DigestValue);
    // For these three UF codes the hex date and digest are lowercased before they enter the hashed
    // parameters.
    if (d.cUF == 35 || d.cUF == 41 || d.cUF == 50) {
        dhEmi = dhEmi.toLower();
        digVal = digVal.toLower();
    }
    bool numerico = false;
    const int idCSC = d.IdCSC.trimmed().toInt(&numerico);
    // A non-numeric CSC id counts as 0. Version 2 writes the id as is, while version 1 pads it to
    // six digits, so "1" becomes "000001".
    const QString identificador = d.Versao == veqr200 ? QString::number(numerico ? idCSC : 0)
                                                      : QStringLiteral("%1").arg(numerico ? idCSC : 0, 6, 10, QLatin1Char('0'));
    const QString vNF = d.ValorTotalNF.toString(2);
    const QString vICMS = d.ValorTotalICMS.toString(2);
    const QString ambiente = TipoAmbienteToStr(d.TipoAmbiente);

    QString parametros;
    // Version 2 is pipe-separated: key|2|environment|, followed by day|vNF|digVal| only for
    // off-line contingency keys.
    if (d.Versao == veqr200) {
        parametros = chave + QStringLiteral("|2|") + ambiente + QLatin1Char('|');
        if (chave.mid(34, 1) == QLatin1String("9"))  // off-line contingency
            parametros += dh.toString(QStringLiteral("dd")) + QLatin1Char('|') + vNF + QLatin1Char('|') + digVal
                          + QLatin1Char('|');
    } else {
        parametros = QStringLiteral("chNFe=") + chave + QStringLiteral("&nVersao=100&tpAmb=") + ambiente;
        if (!destinatario.isEmpty()) parametros += QStringLiteral("&cDest=") + destinatario;
        parametros += QStringLiteral("&dhEmi=") + dhEmi + QStringLiteral("&vNF=") + vNF + QStringLiteral("&vICMS=")
                      + vICMS + QStringLiteral("&digVal=") + digVal + QStringLiteral("&cIdToken=");
    }
    // The hash is SHA-1 over parameters, identifier and CSC, in capital hex; the CSC itself is
    // never placed in the URL.
    const QString hash = ToHex(SHA1((parametros + identificador + d.CSC).toLatin1()), true);

    if (d.Versao == veqr200) {
        QString url = d.Base;
        // "?p=" is added only when the base address lacks it.
        if (!url.contains(QLatin1String("?p="))) url += QStringLiteral("?p=");
        return url + parametros + identificador + QLatin1Char('|') + hash;
    }
    // Version 1 joins with '&' when the base already has a query, and with '?' otherwise.
    return d.Base + (d.Base.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + parametros
           + identificador + QStringLiteral("&cHashQRCode=") + hash;
}

}  // namespace zc::fiscal::nfe

namespace zc::fiscal::nfe {

namespace {

// The configured QR version adjusted to the note's layout, and the portal address of one key.
QString QrEndereco(TRIRiNFe& nfe, const QString& chave, int cUF, TfscTipoAmbiente ambiente, double versao,
                   TfscVersaoQrCode& versaoQR)
{
    bool ok = false;
    const TfscVersaoDF versaoDF = DblToVersaoDF(ok, versao);
    // A version number that does not convert is taken as 4.00.
    versaoQR = AjustarVersaoQRCode(nfe.Configuracoes().Geral.VersaoQRCode, ok ? versaoDF : ve400);
    const QString uf = CodigoUFToUF(cUF);
    // With no LerURLNFCe callback the address is empty, and the throw below follows.
    const QString url = nfe.LerURLNFCe ? nfe.LerURLNFCe(chave, uf, ambiente, int(versaoQR)).trimmed() : QString();
    if (url.isEmpty())
        throw ERIRiNFeException(QStringLiteral("Endereço \"") + chave + QStringLiteral("\" da NFC-e não configurado para a UF ")
                                + (uf.isEmpty() ? QString::number(cUF) : uf) + QStringLiteral(" no ambiente de ")
                                + (ambiente == taProducao ? QStringLiteral("produção") : QStringLiteral("homologação")));
    return url;
}

}  // namespace

QString TRIRiNFe::GetURLQRCode(int cUF, TfscTipoAmbiente TipoAmbiente, const QString& AChaveNFe,
                               const QString& Destinatario, const QDateTime& DataHoraEmissao, zc::Money ValorTotalNF,
                               zc::Money ValorTotalICMS, const QString& DigestValue, double Versao)
{
    TDadosQRCode d;
    // The lookup also sets d.Versao, so the URL format follows the note's layout version.
    d.Base = QrEndereco(*this, QStringLiteral("URL-QRCode"), cUF, TipoAmbiente, Versao, d.Versao);
    d.cUF = cUF;
    d.TipoAmbiente = TipoAmbiente;
    d.AChaveNFe = AChaveNFe;
    d.Destinatario = Destinatario;
    d.DataHoraEmissao = DataHoraEmissao;
    d.ValorTotalNF = ValorTotalNF;
    d.ValorTotalICMS = ValorTotalICMS;
    d.DigestValue = DigestValue;
    d.IdCSC = m_conf.Geral.IdCSC;
    d.CSC = m_conf.Geral.CSC;
    d.TimeZone = m_conf.WebServices.TimeZoneConf;
    return MontarURLQRCode(d);
}

QString TRIRiNFe::GetURLConsultaNFCe(int cUF, TfscTipoAmbiente TipoAmbiente, double Versao)
{
    TfscVersaoQrCode versaoQR = veqr000;
    // Only the address is wanted here; the adjusted QR version is discarded.
    return QrEndereco(*this, QStringLiteral("URL-ConsultaNFCe"), cUF, TipoAmbiente, Versao, versaoQR);
}

int TRIRiNFe::DigitoChaveContingencia(const QString& digitos)
{
    static const char kPesos[] = "43298765432987654329876543298765432";
    // Anything other than exactly 35 ASCII digits gives 0.
    if (digitos.size() != 35) return 0;
    int soma = 0;
    for (int i = 0; i < 35; ++i) {
        const QChar c = digitos.at(i);
        if (!c.isDigit() || c.unicode() > 127) return 0;
        soma += c.digitValue() * (kPesos[i] - '0');
    }
    // Each digit is multiplied by its position weight and the sum taken modulo 11. A remainder of
    // 0 or 1 gives 0, otherwise the digit is 11 minus the remainder, so a sum of 105 (remainder 6)
    // gives 5.
    const int resto = soma % 11;
    return resto <= 1 ? 0 : 11 - resto;
}

QString TRIRiNFe::GerarChaveContingencia(const TNFe& nfe)
{
    const bool exterior = nfe.Dest.EnderDest.UF.trimmed().toUpper() == QLatin1String("EX");
    QString chave;
    if (exterior) {
        chave = QStringLiteral("99");
    } else {
        // The prefix is the first two digits of the seven-digit municipality code: the recipient's
        // for an exit note, otherwise the issuer's. For example, 1234567 gives "12".
        const int cMun = nfe.Ide.tpNF == tnSaida ? nfe.Dest.EnderDest.cMun : nfe.Emit.EnderEmit.cMun;
        chave = QString::number(cMun).rightJustified(7, QLatin1Char('0')).left(2);
    }
    // One digit for the emission type; any type not listed gets 0.
    switch (nfe.Ide.tpEmis) {
    case teContingencia: chave += QLatin1Char('2'); break;
    case teFSDA: chave += QLatin1Char('5'); break;
    case teSVCAN: chave += QLatin1Char('6'); break;
    case teSVCRS: chave += QLatin1Char('7'); break;
    default: chave += QLatin1Char('0'); break;
    }
    // The recipient document is cut to its last 14 characters and left-padded with zeros; a
    // foreign recipient gets all zeros.
    chave += exterior ? QString(14, QLatin1Char('0'))
                      : nfe.Dest.CNPJCPF.trimmed().right(14).rightJustified(14, QLatin1Char('0'));
    // Cents, halves to the even cent.
    chave += QString::number(nfe.Total.ICMSTot.vNF.roundedHalfEven(2).raw() / 100).rightJustified(14, QLatin1Char('0'));
    // Flags are 1 when ICMS (and then ST) is nonzero and 2 when it is zero.
    chave += nfe.Total.ICMSTot.vICMS.isZero() ? QLatin1Char('2') : QLatin1Char('1');
    chave += nfe.Total.ICMSTot.vST.isZero() ? QLatin1Char('2') : QLatin1Char('1');
    // Day of emission, two digits. The parts add up to 2+1+14+14+1+1+2 = 35 digits, the length the
    // check digit requires.
    chave += QString::number(nfe.Ide.dEmi.date().day()).rightJustified(2, QLatin1Char('0'));
    // The check digit makes 36 characters; if any part runs longer than planned, the digit
    // function gets a length other than 35 and returns 0.
    return chave + QString::number(DigitoChaveContingencia(chave));
}

}  // namespace zc::fiscal::nfe
