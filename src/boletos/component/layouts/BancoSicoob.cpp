/*
 * Builds the Sicoob slip pieces that depend on the bank's own rules: the constructor fixes the
 * bank constants, the check digit of the slip number, the bar code and the two printed fields. The
 * check digit is the shared step: the bar code appends it to the slip number and the printed slip
 * number field shows it after a dash. Every method reads the beneficiary through cedente() and the
 * title passed in. Any digit or field that cannot be built raises ERIRiBoletoException instead of
 * returning a value.
 */
#include "boletos/component/layouts/BancoSicoob.h"

#include "boletos/component/Banco.h"
#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/Cedente.h"
#include "boletos/component/Titulo.h"

namespace zc::boletos {

// These constants are read by the other layout methods; the two layout versions go into the CNAB
// 240 file header (81 as "081") and lot header (40 as "040").
TRIRiBancoSicoob::TRIRiBancoSicoob(TRIRiBanco* AOwner) : TRIRiBancoClass(AOwner) {
    fpDigito = 0;
    fpNome = QStringLiteral("SICOOB");
    fpNumero = 756;
    fpTamanhoMaximoNossoNum = 7;
    fpTamanhoCarteira = 1;
    fpTamanhoConta = 12;
    fpCodigosMoraAceitos = QStringLiteral("0123");
    fpLayoutVersaoArquivo = 81;
    fpLayoutVersaoLote = 40;
}

// The text is branch in 4 positions, beneficiary code in 10 and slip number in 7, 21 digits in
// all, so each digit meets exactly one of the 21 weights.
SlipText TRIRiBancoSicoob::CalcularDigitoVerificador(TRIRiTitulo& titulo) {
    const TRIRiCedente& c = cedente();
    SlipText texto;
    texto.appendZeroFilled(QStringView(c.Agencia()), 4);
    texto.appendZeroFilled(QStringView(c.CodigoCedente()), 10);
    texto.appendZeroFilled(QStringView(titulo.NossoNumero()).trimmed(), 7);

    static constexpr char kPesos[] = "319731973197319731973";
    int soma = 0;
    for (int i = 0; i < texto.size(); ++i) {
        const char ch = texto[i];
        // A letter or sign here would give a wrong digit the bank refuses; stop with a clear text.
        if (ch < '0' || ch > '9')
            throw ERIRiBoletoException(QStringLiteral(
                "Dígito do Nosso Número: agência, código do cedente e nosso número devem conter só "
                "algarismos (recebido \"%1\")").arg(texto.toQString()));
        soma += (ch - '0') * (kPesos[i % 21] - '0');
    }
    // The digit is 11 minus the remainder of the weighted sum by 11; remainders 0 and 1 would give
    // 11 or 10, which are written as '0'. Example: sum 50 gives remainder 6 and digit 5; sum 45
    // gives remainder 1 and digit '0'.
    const int digito = 11 - soma % 11;
    SlipText r;
    return r.append(digito >= 10 ? '0' : char('0' + digito));
}

// Positions in order: bank (3), currency '9', due-date factor, value, wallet (1), branch (4),
// modality (2), beneficiary code (7), slip number with digit (8), instalment (3); the general
// digit is inserted last.
SlipText TRIRiBancoSicoob::MontarCodigoBarras(TRIRiTitulo& titulo) {
    const TRIRiCedente& c = cedente();
    const SlipText fator = ObterFatorVencimento(titulo.Vencimento());
    SlipText numeroDigito(QStringView(titulo.NossoNumero()));
    numeroDigito.append(CalcularDigitoVerificador(titulo));
    const QString& carteira = titulo.Carteira();
    if (carteira != QLatin1String("1") && carteira != QLatin1String("3"))
        throw ERIRiBoletoException(QStringLiteral("Carteira Inválida.\r\nUtilize \"1\" ou \"3\"."));

    // Three positions hold the instalment: 1000 would be written as 100, another slip's number.
    if (titulo.Parcela() > 999)
        throw ERIRiBoletoException(
            QStringLiteral("Parcela %1 não cabe no código de barras do SICOOB (máximo 999).").arg(titulo.Parcela()));

    SlipText codigo;
    codigo.appendNumber(uint64_t(fpAOwner->Numero()), 3).append('9').append(fator);
    acrescentarValor(codigo, titulo.ValorDocumento());
    codigo.append(QStringView(carteira).first(1));
    codigo.appendZeroFilled(digitosDe(c.Agencia()).view(), 4);
    codigo.appendZeroFilled(QStringView(c.Modalidade()).trimmed(), 2);
    codigo.appendZeroFilled(QStringView(c.CodigoCedente()).trimmed(), 7);
    // The raw slip number is not zero-filled before the digit is appended, so "123" with digit 5
    // becomes "1235" and then "00001235".
    codigo.appendZeroFilled(numeroDigito.mid(0, 8), 8);
    // Instalment 0 is written as "001".
    codigo.appendNumber(uint64_t(qMax(1, titulo.Parcela())), 3);
    return inserirDigitoGeral(codigo, ObterDigitoCodigoBarras(codigo.view()));
}

QString TRIRiBancoSicoob::MontarCampoNossoNumero(TRIRiTitulo& titulo) {
    // Example: slip number "1234567" with digit 5 shows as "1234567-5".
    return titulo.NossoNumero() + u'-' + CalcularDigitoVerificador(titulo).toQString();
}

QString TRIRiBancoSicoob::MontarCampoCodigoCedente(TRIRiTitulo&) {
    const TRIRiCedente& c = cedente();
    const QString& codigo = c.CodigoCedente();
    // The last character of the beneficiary code is shown as its digit: branch "3069" with code
    // "12345" gives "3069/1234-5".
    return c.Agencia() + u'/' + codigo.left(codigo.size() - 1) + u'-' + codigo.right(1);
}

}  // namespace zc::boletos
