/*
 * Builds the Caixa slip numbers. The wallet and the party that sends the slip become a two-digit
 * modality, which is prefixed to the zero-filled slip number. Check digits are derived with one
 * modulus-11 routine for the slip number, the beneficiary code and the free field. The barcode is
 * assembled from the bank number, the digit 9, the due-date factor, the amount and that free
 * field. The beneficiary code has six digits unless the layout version fields select seven; the
 * six-digit form takes its check digit into the barcode, and the seven-digit form goes in without
 * one.
 */
#include "boletos/component/layouts/CaixaEconomica.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/Cedente.h"
#include "boletos/component/Titulo.h"

namespace zc::boletos {

namespace {

// Declared noreturn so that tipoCobrancaCarteira can end on this call without returning a value.
[[noreturn]] void carteiraInvalida() {
    throw ERIRiBoletoException(QStringLiteral("Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\""));
}

// Collection kind of the wallet: '1' registered, '2' without registration.
char tipoCobrancaCarteira(const QString& carteira) {
    // The match is exact and case-sensitive, so "rg" or " RG" throw.
    if (carteira == QLatin1String("RG")) return '1';
    if (carteira == QLatin1String("SR")) return '2';
    carteiraInvalida();
}

// Issuer digit: '4' when the beneficiary sends the slip, '1' for any bank option.
char emissor(const TRIRiTitulo& titulo) { return titulo.CarteiraEnvio() == tceCedente ? '4' : '1'; }

}  // namespace

// With file version 50 and lot version 30, FormatarCodigoCedente yields six digits until these
// fields are changed.
TRIRiCaixaEconomica::TRIRiCaixaEconomica(TRIRiBanco* AOwner) : TRIRiBancoClass(AOwner) {
    fpDigito = 0;
    fpNome = QStringLiteral("Caixa Economica Federal");
    fpNumero = 104;
    fpTamanhoAgencia = 5;
    fpTamanhoMaximoNossoNum = 15;
    fpTamanhoCarteira = 2;
    fpLayoutVersaoArquivo = 50;
    fpLayoutVersaoLote = 30;
    fpCodigosMoraAceitos = QStringLiteral("123");
    fpOrientacoesBanco.clear();
    fpOrientacoesBanco << QStringLiteral(
        "SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)\n"
        "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492\n"
        "Ouvidoria: 0800 725 7474     caixa.gov.br");
}

QString TRIRiCaixaEconomica::GetLocalPagamento() {
    return QStringLiteral("Preferencialmente nas Casas Lotéricas até o valor limite");
}

QString TRIRiCaixaEconomica::DefineAceiteSN(TRIRiTitulo& titulo) {
    return titulo.Aceite() == atSim ? QStringLiteral("A") : QStringLiteral("N");
}

void TRIRiCaixaEconomica::EhObrigatorioAgenciaDV() {}

// Characters that are not digits add nothing to the sum but still use up a weight. Example "12":
// 2×9 + 1×8 = 26, and 26 % 11 = 4, so the result is '4'. An empty input gives '0'.
char TRIRiCaixaEconomica::DigitoModulo11Caixa(std::string_view digitos) {
    int soma = 0;
    int peso = 9;
    for (size_t i = digitos.size(); i-- > 0;) {
        const char c = digitos[i];
        if (c >= '0' && c <= '9') soma += (c - '0') * peso;
        // After weight 2 the cycle restarts at 9, so the ninth digit from the right is weighted 9
        // again.
        if (--peso < 2) peso = 9;
    }
    const int resto = soma % 11;
    // The remainder itself is the digit, not 11 minus it; only a remainder of 10 is written as
    // '0'.
    return resto == 10 ? '0' : char('0' + resto);
}

// Example: wallet "RG" sent by the beneficiary gives "14"; "SR" sent by the bank gives "21". An
// unknown wallet throws before anything is appended.
SlipText TRIRiCaixaEconomica::CodigoModalidade(TRIRiTitulo& titulo) {
    SlipText r;
    return r.append(tipoCobrancaCarteira(titulo.Carteira())).append(emissor(titulo));
}

SlipText TRIRiCaixaEconomica::NossoNumeroCompleto(TRIRiTitulo& titulo) {
    SlipText r = CodigoModalidade(titulo);
    // The digits of the slip number are zero-filled to 15 positions after the two modality
    // characters, giving the 17-character number the other methods slice.
    return r.appendZeroFilled(digitosDe(titulo.NossoNumero()).view(), 15);
}

int TRIRiCaixaEconomica::ModalidadeCarteiraNum(const QString& carteira, TRIRiTitulo& titulo) {
    // Example: wallet "SR" with issuer '4' gives 2×10 + 4 = 24.
    return (tipoCobrancaCarteira(carteira) - '0') * 10 + (emissor(titulo) - '0');
}

SlipText TRIRiCaixaEconomica::FormatarCodigoCedente(const TRIRiCedente& c) {
    // Seven digits are used for file version 107 with lot version 67, or for file version 7; the
    // constructor's 50/30 gives six.
    const bool sete = (fpLayoutVersaoArquivo == 107 && fpLayoutVersaoLote == 67) || fpLayoutVersaoArquivo == 7;
    return zeroFill(c.CodigoCedente(), sete ? 7 : 6);
}

// Inverse of ModalidadeCarteiraNum: 11 and 14 give "RG", 21 and 24 give "SR", and anything else,
// including 0, throws, so the return readers skip the call when the modality is 0.
QString TRIRiCaixaEconomica::CarteiraDaModalidade(int modalidade) {
    if (modalidade == 11 || modalidade == 14) return QStringLiteral("RG");
    if (modalidade == 21 || modalidade == 24) return QStringLiteral("SR");
    throw ERIRiBoletoException(QStringLiteral("Código de Modalidade Inválido para Carteira \"RG\" ou \"SR\""));
}

SlipText TRIRiCaixaEconomica::CalcularDigitoVerificador(TRIRiTitulo& titulo) {
    SlipText r;
    // The digit covers all 17 characters, modality included.
    return r.append(DigitoModulo11Caixa(NossoNumeroCompleto(titulo).view()));
}

SlipText TRIRiCaixaEconomica::CalcularDVCedente(TRIRiTitulo&) {
    SlipText r;
    return r.append(DigitoModulo11Caixa(FormatarCodigoCedente(cedente()).view()));
}

SlipText TRIRiCaixaEconomica::MontarCodigoBarras(TRIRiTitulo& titulo) {
    const SlipText fator = ObterFatorVencimento(titulo.Vencimento());
    const SlipText n = NossoNumeroCompleto(titulo);
    SlipText b = FormatarCodigoCedente(cedente());
    // A six-digit code gains its check digit; a seven-digit code goes in as is. Either way the
    // code takes seven positions.
    if (b.size() != 7) b.append(CalcularDVCedente(titulo));

    SlipText livre;
    // Free field: the 7-position code, slip-number characters 3–5, the collection kind (character
    // 1), characters 6–8, the issuer (character 2), then characters 9–17. That is 7+3+1+3+1+9 = 24
    // digits, and the appended check digit makes 25.
    livre.append(b).append(n.mid(2, 3)).append(n[0]).append(n.mid(5, 3)).append(n[1]).append(n.mid(8, 9));
    livre.append(DigitoModulo11Caixa(livre.view()));

    SlipText codigo;
    // The bank number is written in three digits followed by the digit 9 and the factor;
    // inserirDigitoGeral then places the general check digit computed over the whole code.
    codigo.appendNumber(uint64_t(fpNumero), 3).append('9').append(fator);
    acrescentarValor(codigo, titulo.ValorDocumento());
    codigo.append(livre);
    return inserirDigitoGeral(codigo, ObterDigitoCodigoBarras(codigo.view()));
}

QString TRIRiCaixaEconomica::MontarCampoNossoNumero(TRIRiTitulo& titulo) {
    SlipText r = NossoNumeroCompleto(titulo);
    // Example shape: "14000000000000123-d", where d is the modulus-11 digit of the 17 characters.
    r.append('-').append(CalcularDigitoVerificador(titulo));
    return r.toQString();
}

QString TRIRiCaixaEconomica::MontarCampoCodigoCedente(TRIRiTitulo& titulo) {
    const TRIRiCedente& c = cedente();
    // Shows the last four characters of the agency, the code as stored, and a check digit computed
    // over the zero-filled code.
    return c.Agencia().right(4) + u'/' + c.CodigoCedente() + u'-' + CalcularDVCedente(titulo).toQString();
}

}  // namespace zc::boletos
