/*
 * Composes Banco do Brasil slip data: the length of the slip number (nosso número) from the
 * beneficiary's agreement length and the wallet, the composed number (agreement prefix plus
 * zero-filled number, a free 17-digit number, or the API form), its check digit, the barcode and
 * the printed fields. FormatarNossoNumero is the shared step: the check digit, the barcode and the
 * printed field each call it. Each of those also recomputes the maximum through
 * CalcularTamMaximoNossoNumero, which throws when the agreement or the wallet is empty. Under
 * cobBancoDoBrasilAPI, branch and account digits are not demanded and the printed slip number
 * carries no digit.
 */
#include "boletos/component/layouts/BancoBrasil.h"

#include "boletos/component/Banco.h"
#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/Cedente.h"
#include "boletos/component/Titulo.h"

namespace zc::boletos {

namespace {

// Exact comparison with no trimming, so callers trim the value first.
bool eh(QStringView v, const char* a) { return v == QLatin1String(a); }

// The account as an integer (0 when it is not a number), so leading zeros disappear.
qint64 contaInteira(const QString& conta) {
    // "0012345" gives 12345. Any text that is not a whole number, such as "123-4", gives 0 and is
    // printed as "0".
    bool ok = false;
    const qint64 n = conta.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

// The digits of the account read as one number (0 when there are none).
uint64_t contaEmDigitos(const QString& conta) {
    // Non-digits are skipped, so "12.345-6" gives 123456. Accumulation stops once n reaches 10^17,
    // so n * 10 + 9 stays below the uint64_t limit.
    uint64_t n = 0;
    for (QChar c : conta)
        if (c >= u'0' && c <= u'9' && n < 100000000000000000ULL) n = n * 10 + uint64_t(c.unicode() - '0');
    return n;
}

// The last `largura` characters of the stored number for the composed field. The stored number may
// be longer than the field (it is zero-filled to the agreement's maximum); only leading zeros may go,
// since a cut digit would put another slip's number in the barcode.
QStringView numeroNoCampo(const QString& numero, int largura) {
    const QStringView n(numero);
    // A number that fits is returned unpadded; the caller zero-fills it to the width.
    if (n.size() <= largura) return n;
    // Example: "0000012345" at width 7 has excess "000" and yields "0012345". "1000012345" throws
    // because its excess holds a 1.
    const QStringView excesso = n.first(n.size() - largura);
    for (QChar ch : excesso)
        if (ch != u'0')
            throw ERIRiBoletoException(QStringLiteral("Tamanho Máximo do Nosso Número é: %1").arg(largura));
    return n.last(largura);
}

// An empty string counts as all digits.
bool soDigitos(const QString& s) {
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

}  // namespace

TRIRiBancoBrasil::TRIRiBancoBrasil(TRIRiBanco* AOwner) : TRIRiBancoClass(AOwner) {
    fpDigito = 9;
    fpNome = QStringLiteral("Banco do Brasil");
    fpNumero = 1;
    fpTamanhoMaximoNossoNum = 0;
    fpTamanhoConta = 12;
    fpTamanhoAgencia = 4;
    fpTamanhoCarteira = 2;
    fpCodigosMoraAceitos = QStringLiteral("123");
}

// Under the API mode the branch digit is not demanded; in every other mode the base class check
// runs.
void TRIRiBancoBrasil::EhObrigatorioAgenciaDV() {
    if (tipoCobranca() != cobBancoDoBrasilAPI) TRIRiBancoClass::EhObrigatorioAgenciaDV();
}

void TRIRiBancoBrasil::EhObrigatorioContaDV() {
    if (tipoCobranca() != cobBancoDoBrasilAPI) TRIRiBancoClass::EhObrigatorioContaDV();
}

// Examples: agreement "123456", wallet "18" and a number longer than 10 characters gives 17; the
// same with a short number gives 5. Agreement "1234567" with a short number gives 10, and "1234"
// gives 7.
int TRIRiBancoBrasil::CalcularTamMaximoNossoNumero(QStringView carteira, QStringView nossoNumero, QStringView) {
    // The agreement argument is not used: the beneficiary's own agreement decides.
    const QString& convenio = cedente().Convenio();
    if (convenio.isEmpty())
        throw ERIRiBoletoException(fpNome + QStringLiteral(" requer que o Convênio do Cedente seja informado."));
    if (carteira.isEmpty())
        throw ERIRiBoletoException(fpNome +
                                   QStringLiteral(" requer que a carteira seja informada antes do Nosso Número."));
    const QStringView w = carteira.trimmed();
    const qsizetype l = QStringView(convenio).trimmed().size();
    // The 17-digit case is tested first, and only for numbers longer than 10 characters after
    // trimming, so a short number with the same agreement and wallet falls to the fixed lengths
    // below.
    if (nossoNumero.trimmed().size() > 10 &&
        ((l == 6 && (eh(w, "16") || eh(w, "18"))) || (l == 7 && (eh(w, "17") || eh(w, "18")))))
        return 17;
    if (l <= 4) return 7;
    if (l == 5) return 5;
    if (l == 6) return (eh(w, "12") || eh(w, "15") || eh(w, "17") || eh(w, "18")) ? 5 : 11;
    return 10;
}

bool TRIRiBancoBrasil::numeroLivre(TRIRiTitulo& titulo, int maximo) const {
    const QStringView w = QStringView(titulo.Carteira()).trimmed();
    // The agreement size is taken untrimmed here, unlike the trimmed length in
    // CalcularTamMaximoNossoNumero.
    return (eh(w, "16") || eh(w, "18")) && cedente().Convenio().size() == 6 && maximo == 17;
}

SlipText TRIRiBancoBrasil::FormatarNossoNumero(TRIRiTitulo& titulo) {
    const QString& c = cedente().Convenio();
    const QString& n = titulo.NossoNumero();
    const int maximo = CalcularTamMaximoNossoNumero(titulo.Carteira(), n, c);
    SlipText r;
    // API form: "000", the agreement zero-filled to 7, then the number blank-filled on the left to
    // 10 and cut to its first 10 characters. Example: "1234567" and "42" give "0001234567"
    // followed by eight blanks and "42".
    if (tipoCobranca() == cobBancoDoBrasilAPI) {
        r.append("000").appendZeroFilled(QStringView(c), 7);
        const qsizetype brancos = 10 - n.size();
        for (qsizetype i = 0; i < brancos; ++i) r.append(' ');
        return r.append(QStringView(n).left(10));
    }
    if (numeroLivre(titulo, maximo)) return r.appendZeroFilled(QStringView(n), 17);
    // Composed widths: 4 + 7 = 11 for agreements of up to 4 characters, 6 + 5 = 11 for 5 or 6, and
    // 7 + 10 = 17 for 7. A longer agreement leaves the number as stored.
    const qsizetype l = c.size();
    if (l <= 4)
        r.appendZeroFilled(QStringView(c), 4).appendZeroFilled(numeroNoCampo(n, 7), 7);
    else if (l <= 6)
        r.appendZeroFilled(QStringView(c), 6).appendZeroFilled(numeroNoCampo(n, 5), 5);
    else if (l == 7)
        r.appendZeroFilled(QStringView(c), 7).appendZeroFilled(numeroNoCampo(n, 10), 10);
    else
        r.append(QStringView(n));
    return r;
}

SlipText TRIRiBancoBrasil::CalcularDigitoVerificador(TRIRiTitulo& titulo) {
    fpModulo.CalculoPadrao();
    fpModulo.setMultiplicadorInicial(9);
    fpModulo.setMultiplicadorFinal(2);
    // The digit is computed over the whole composed number, agreement prefix included, not over
    // the bare slip number.
    fpModulo.setDocumento(FormatarNossoNumero(titulo));
    fpModulo.Calcular();
    const int resto = fpModulo.ModuloFinal();
    SlipText r;
    // A remainder from 0 to 9 is written as that digit, and 10 as 'X'.
    return r.append(resto == 10 ? 'X' : char('0' + resto));
}

SlipText TRIRiBancoBrasil::MontarCodigoBarras(TRIRiTitulo& titulo) {
    const TRIRiCedente& ced = cedente();
    const QString& convenio = ced.Convenio();
    const int maximo = CalcularTamMaximoNossoNumero(titulo.Carteira(), titulo.NossoNumero(), convenio);
    SlipText composto = FormatarNossoNumero(titulo);
    // The first three characters ("000") are dropped, leaving the 7-character agreement and the
    // 10-character number field.
    if (tipoCobranca() == cobBancoDoBrasilAPI) composto = SlipText(composto.mid(3));

    SlipText codigo;
    // Bank code 001 and currency 9 come first, then the due-date factor and the value.
    // inserirDigitoGeral places the general digit, computed over this whole code, into it.
    codigo.appendNumber(uint64_t(fpNumero), 3).append('9');
    codigo.append(ObterFatorVencimento(titulo.Vencimento()));
    acrescentarValor(codigo, titulo.ValorDocumento());
    // Free field of 25 characters: the 6-digit agreement, the 17-digit number and "21".
    if (numeroLivre(titulo, maximo)) {
        codigo.append(QStringView(convenio)).append(composto).append("21");
    } else {
        // With a two-character wallet, the free field is 25 characters in both cases. A 7-digit
        // agreement gives 6 zeros + 17 + 2. A shorter agreement gives 11 + branch 4 + account 8 +
        // 2.
        if (convenio.size() == 7) codigo.append("000000");
        codigo.append(composto);
        if (convenio.size() < 7) {
            codigo.appendZeroFilled(digitosDe(ced.Agencia()).view(), 4);
            codigo.appendNumber(contaEmDigitos(ced.Conta()), 8);
        }
        codigo.append(QStringView(titulo.Carteira()));
    }
    return inserirDigitoGeral(codigo, ObterDigitoCodigoBarras(codigo.view()));
}

QString TRIRiBancoBrasil::MontarCampoNossoNumero(TRIRiTitulo& titulo) {
    const qsizetype l = cedente().Convenio().size();
    const QString& numero = titulo.NossoNumero();
    // Only the maximum length is computed from the digits; FormatarNossoNumero still reads the
    // title's number as stored.
    const QString digitos = soDigitos(numero) ? numero : digitosDe(numero).toQString();
    const int maximo = CalcularTamMaximoNossoNumero(titulo.Carteira(), digitos, cedente().Convenio());
    const QString composto = FormatarNossoNumero(titulo).toQString();
    // No digit is printed for a 7-character agreement, a 6-character agreement with the 17-digit
    // number, or the API mode.
    if (l == 7 || (l == 6 && maximo == 17) || tipoCobranca() == cobBancoDoBrasilAPI) return composto;
    return composto + u'-' + CalcularDigitoVerificador(titulo).toQString();
}

QString TRIRiBancoBrasil::MontarCampoCodigoCedente(TRIRiTitulo&) {
    const TRIRiCedente& c = cedente();
    // The account is printed without leading zeros; a non-numeric account prints as "0".
    const QString conta = QString::number(contaInteira(c.Conta()));
    if (tipoCobranca() == cobBancoDoBrasilAPI) return c.Agencia() + u'/' + conta;
    return c.Agencia() + u'-' + c.AgenciaDigito() + u'/' + conta + u'-' + c.ContaDigito();
}

QString TRIRiBancoBrasil::MontarCampoCarteira(TRIRiTitulo& titulo) {
    const QString& modalidade = cedente().Modalidade();
    // The modality, when set, follows the wallet after a slash, as in "17/019".
    return modalidade.isEmpty() ? titulo.Carteira() : titulo.Carteira() + u'/' + modalidade;
}

}  // namespace zc::boletos
