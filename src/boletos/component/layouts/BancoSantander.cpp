/*
 * Sets the bank's fixed parameters and builds the slip's printed number fields and the free field
 * of the bar code. campoNossoNumero is the shared step behind both the printed slip number and the
 * bar code. It first normalises the title's wallet in place. It then zero-fills the number to 12
 * digits and adds a space and the check digit, unless the web service version is V1.
 * ObterDocumentoModuloNossoNumero picks the digits that check digit is computed over, which depend
 * on the remittance layout.
 */
#include "boletos/component/layouts/BancoSantander.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/Cedente.h"
#include "boletos/component/Titulo.h"

namespace zc::boletos {

TRIRiBancoSantander::TRIRiBancoSantander(TRIRiBanco* AOwner) : TRIRiBancoClass(AOwner) {
    fpDigito = 7;
    fpNome = QStringLiteral("BANCO SANTANDER");
    fpNumero = 33;
    // Return files of the bank's former number 353 are its own too.
    fpNumeroCorrespondente = 353;
    fpTamanhoMaximoNossoNum = 12;
    fpTamanhoCarteira = 3;
    fpCodigosMoraAceitos = QStringLiteral("123456");
    fpTamanhoConta = 11;
    fpLayoutVersaoArquivo = 40;
    fpLayoutVersaoLote = 30;
    fpDensidadeGravacao = QStringLiteral("0");
    fpModuloMultiplicadorInicial = 0;
    fpModuloMultiplicadorFinal = 9;
    fpModuloMultiplicadorAtual = 0;
}

SlipText TRIRiBancoSantander::ObterDocumentoModuloNossoNumero(TRIRiTitulo& titulo) {
    const QString& numero = titulo.NossoNumero();
    // Under CNAB 240 the whole number is used; otherwise only its last seven digits, zero-filled,
    // so 123456789 gives 3456789.
    if (boleto().LayoutRemessa() == c240) return SlipText(QStringView(numero));
    return zeroFill(QStringView(numero).right(7), 7);
}

SlipText TRIRiBancoSantander::campoNossoNumero(TRIRiTitulo& titulo) {
    bool ok = false;
    const int carteira = titulo.Carteira().toInt(&ok);
    if (ok) {
        if (carteira == 4)
            titulo.setCarteira(QStringLiteral("102"));
        else if (carteira == 5)
            titulo.setCarteira(QStringLiteral("101"));
        else if (carteira == 6)
            titulo.setCarteira(QStringLiteral("201"));
    }
    // A number such as 123 becomes 000000000123, and then "000000000123 4" once the check digit is
    // added.
    SlipText r = zeroFill(titulo.NossoNumero(), 12);
    // The web service (version "V1") takes the number without its check digit.
    if (boleto().Configuracoes().WebService().VersaoDF() != QLatin1String("V1"))
        r.append(' ').append(CalcularDigitoVerificador(titulo));
    return r;
}

QString TRIRiBancoSantander::MontarCampoNossoNumero(TRIRiTitulo& titulo) {
    return campoNossoNumero(titulo).toQString();
}

QString TRIRiBancoSantander::MontarCampoCodigoCedente(TRIRiTitulo&) {
    const TRIRiCedente& c = cedente();
    // Agency 1234, digit 5 and code 6789012 give 1234-5/6789012.
    return c.Agencia() + u'-' + c.AgenciaDigito() + u'/' + c.CodigoCedente();
}

// 25 positions: 9, the beneficiary code in seven digits, the slip number with its digit in
// thirteen, a 0, then the modality in three.
SlipText TRIRiBancoSantander::DefineCampoLivreCodigoBarras(TRIRiTitulo& titulo) {
    const TRIRiCedente& c = cedente();
    const SlipText impresso = campoNossoNumero(titulo);
    SlipText digitos;
    // Drops the space before the check digit; under V1 there is no digit, so the 12 digits are
    // zero-filled to 13.
    for (char ch : impresso.view())
        if (ch != ' ') digitos.append(ch);
    SlipText r("9");
    r.appendZeroFilled(QStringView(c.CodigoCedente()).trimmed(), 7);
    r.appendZeroFilled(digitos.view(), 13);
    r.append('0');
    r.appendZeroFilled(QStringView(c.Modalidade()).trimmed(), 3);
    return r;
}

}  // namespace zc::boletos
