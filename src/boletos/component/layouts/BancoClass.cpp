/*
 * Builds a bank slip's barcode and typed line, turns title and cedente data into remittance codes
 * for the 240 and 400 layouts, reads fields at fixed positions from return lines, and checks
 * required cedente data. Every method reaches the slip, and through it the cedente, via the owning
 * bank object, so that owner and its slip must exist for the object's lifetime. The single
 * check-digit calculator fpModulo is shared: each method that uses it sets its own formula and
 * document, and ObterDigitoFinalModulo only reads the last result. Several members return fixed
 * defaults or empty text, and both detail record writers throw.
 */
#include "boletos/component/layouts/BancoClass.h"

#include "boletos/component/Banco.h"
#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/Cedente.h"
#include "boletos/component/Titulo.h"

#include <cmath>

namespace zc::boletos {

namespace {

// Julian day of 2000-07-03, the day of factor 1000.
constexpr qint64 kJulianoBaseFator = 2451729;

// Zeros as many as the date format has characters ("ddmmyyyy" gives eight).
QString zerosDoFormato(const QString& formato) { return QString(formato.size(), QLatin1Char('0')); }

// Keeps only the first character of a value, or gives the fill character when the value is empty:
// "12" gives "1", and an empty value with '0' gives "0".
QString umCaractere(const QString& v, QChar vazio) { return v.isEmpty() ? QString(vazio) : v.left(1); }

// Half-even rounding of a double to two decimals through the fixed-point type.
double arredondarMeioPar2(double v) { return zc::Money::fromDouble(v).roundedHalfEven(2).toDouble(); }

}  // namespace

// The default name appears in error messages and in the payment place text. Accepted mora codes
// are "1" and "2", and every digit is an accepted generation code.
TRIRiBancoClass::TRIRiBancoClass(TRIRiBanco* AOwner)
    : fpNome(QStringLiteral("Não definido")),
      fpAOwner(AOwner),
      fpCodigosMoraAceitos(QStringLiteral("12")),
      fpCodigosGeracaoAceitos(QStringLiteral("0123456789")) {}

TRIRiBancoClass::~TRIRiBancoClass() = default;

// The owner's slip pointer is dereferenced directly. The cedente is taken from that slip, so all
// cedente checks and fields depend on it.
TRIRiBoleto& TRIRiBancoClass::boleto() const { return *fpAOwner->RIRiBoleto(); }
TRIRiCedente& TRIRiBancoClass::cedente() const { return boleto().Cedente(); }
TRIRiTipoCobranca TRIRiBancoClass::tipoCobranca() const { return fpAOwner->TipoCobranca(); }

// Always throws, with the bank name and the operation that was asked for.
void TRIRiBancoClass::naoDisponivel(const char* operacao) const {
    throw ERIRiBoletoException(QStringLiteral("%1: operação %2 ainda não disponível neste sistema")
                                   .arg(fpNome, QLatin1String(operacao)));
}

QString TRIRiBancoClass::GetLocalPagamento() {
    return QStringLiteral("Pagar preferencialmente nas agencias do %1").arg(fpNome);
}

// Works from days since 2000-07-03, whose factor is 1000. An invalid date gives "0000". Each 9000
// days the factor returns to 1000, so 9000 days after the base it is 1000 again.
SlipText TRIRiBancoClass::ObterFatorVencimento(const QDate& data) {
    SlipText r;
    if (!data.isValid()) return r.append("0000");
    const qint64 dias = data.toJulianDay() - kJulianoBaseFator;
    // The base date (1997-10-07) and every day before it would give 0000, which means "no due
    // date", or a factor of a later date: such a due date cannot be encoded.
    if (dias <= -1000)
        throw ERIRiBoletoException(
            QStringLiteral("Data de vencimento %1 inválida: deve ser posterior a 07/10/1997, data base do fator de "
                           "vencimento.")
                .arg(data.toString(QStringLiteral("dd/MM/yyyy"))));
    // C++ % keeps the sign, so dates before the base still land in 1..999. For example, 2000-07-02
    // gives dias -1, so the factor is 999, written as "0999".
    const qint64 fator = dias % 9000 + 1000;
    return r.appendNumber(uint64_t(fator), 4);
}

// Takes the 43 digits without the general digit, after CalculoPadrao. A result of 0 or one above 9
// is written as '1'.
SlipText TRIRiBancoClass::ObterDigitoCodigoBarras(std::string_view codigo43) {
    fpModulo.CalculoPadrao();
    fpModulo.setDocumento(codigo43);
    fpModulo.Calcular();
    const int d = fpModulo.DigitoFinal();
    SlipText r;
    return r.append(d == 0 || d > 9 ? '1' : char('0' + d));
}

// Scales by 10 to the power of the configured decimals; a negative setting also falls back to 100.
// With casas 2, an interest of 0.125 becomes 12.5, which llrint takes to 12 under the default
// rounding mode. With tamanho 5 that prints "00012". A longer number is cut to its leftmost
// tamanho characters.
QString TRIRiBancoClass::FormatarValorMoraJuros(int tamanho, TRIRiTitulo& titulo) {
    const int casas = fpCasasDecimaisMoraJuros;
    // Ten or more decimals do not fit the multiplier: fall back to cents.
    const double fator = casas >= 0 && casas < 10 ? std::pow(10.0, casas) : 100.0;
    // Nearest integer, a half going to the even one.
    const long long v = std::llrint(titulo.ValorMoraJuros() * fator);
    return QString::number(v).rightJustified(tamanho, QLatin1Char('0'), true);
}

// The document for the nosso número digit is the wallet followed by the nosso número.
SlipText TRIRiBancoClass::ObterDocumentoModuloNossoNumero(TRIRiTitulo& titulo) {
    SlipText r(QStringView(titulo.Carteira()));
    return r.append(QStringView(titulo.NossoNumero()));
}

// Reads the digit from the last Calcular call, so it must come after one.
SlipText TRIRiBancoClass::ObterDigitoFinalModulo() {
    SlipText r;
    return r.appendNumber(uint64_t(fpModulo.DigitoFinal()), 1);
}

// Returns an empty free field. MontarCodigoBarras then has only 18 digits, which
// inserirDigitoGeral refuses whenever fpNumero is not zero.
SlipText TRIRiBancoClass::DefineCampoLivreCodigoBarras(TRIRiTitulo&) { return {}; }

// When the bank issues the slip, the number becomes zeros of the length from
// CalcularTamMaximoNossoNumero, with digit "0". Otherwise the title's own number is kept, and its
// check digit is computed unless the number is empty.
void TRIRiBancoClass::ObterNossoNumeroEDigitoRemessa(TRIRiTitulo& titulo, QString& nossoNumero,
                                                     QString& digito) {
    if (cedente().ResponEmissao() == tbBancoEmite) {
        const int n = CalcularTamMaximoNossoNumero(titulo.Carteira(), titulo.NossoNumero(), cedente().Convenio());
        nossoNumero = QString(n, QLatin1Char('0'));
        digito = QStringLiteral("0");
        return;
    }
    nossoNumero = titulo.NossoNumero();
    digito = nossoNumero.isEmpty() ? QStringLiteral("0") : CalcularDigitoVerificador(titulo).toQString();
}


// The species is compared in upper case.
QString TRIRiBancoClass::DefineEspecieDoc(TRIRiTitulo& titulo) {
    const QString especie = titulo.EspecieDoc().toUpper();
    if (boleto().LayoutRemessa() == c240) {
        // In 240 the code is the 1-based position in this table, zero-padded: "DM" gives "02" and
        // "CPR" gives "25". Any other species gives "99".
        static const char* const k240[] = {"CH", "DM", "DMI", "DS",  "DSI", "DR", "LC", "NCC", "NCE",
                                           "NCI", "NCR", "NP", "NPR", "TM", "TS", "NS", "RC", "FAT",
                                           "ND", "AP",  "ME", "PC",  "NF", "DD", "CPR"};
        for (int i = 0; i < int(std::size(k240)); ++i)
            if (especie == QLatin1String(k240[i])) return QString::number(i + 1).rightJustified(2, u'0');
        return QStringLiteral("99");
    }
    struct Par {
        const char* especie;
        const char* codigo;
    };
    // In 400 a species not listed here is returned as the title holds it, neither mapped nor
    // upper-cased.
    static const Par k400[] = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"CS", "04"},  {"REC", "05"},
                               {"LC", "10"}, {"ND", "11"}, {"DS", "12"}, {"BDP", "32"}, {"OU", "99"}};
    for (const Par& p : k400)
        if (especie == QLatin1String(p.especie)) return QString::fromLatin1(p.codigo);
    return titulo.EspecieDoc();
}

// Two-digit payer type; any kind other than physical or legal person gives "99".
QString TRIRiBancoClass::DefineTipoInscricaoSacado(TRIRiTitulo& titulo) {
    switch (titulo.Sacado().Pessoa()) {
    case pFisica: return QStringLiteral("01");
    case pJuridica: return QStringLiteral("02");
    default: return QStringLiteral("99");
    }
}

// Single-digit guarantor type; a kind not listed gives "0".
QString TRIRiBancoClass::DefineTipoInscricaoAvalista(TRIRiTitulo& titulo) {
    switch (titulo.Sacado().SacadoAvalista().Pessoa()) {
    case pFisica: return QStringLiteral("1");
    case pJuridica: return QStringLiteral("2");
    case pOutras: return QStringLiteral("9");
    default: return QStringLiteral("0");
    }
}

QString TRIRiBancoClass::DefineCarteiraEnvio(TRIRiTitulo& titulo) {
    return titulo.CarteiraEnvio() == tceCedente ? QStringLiteral("2") : QStringLiteral("1");
}


QString TRIRiBancoClass::DefineCaracteristicaTitulo(TRIRiTitulo& titulo) {
    switch (titulo.CaracTitulo()) {
    case tcVinculada: return QStringLiteral("2");
    case tcCaucionada: return QStringLiteral("3");
    case tcDescontada: return QStringLiteral("4");
    case tcVendor: return QStringLiteral("5");
    default: return QStringLiteral("1");
    }
}

QString TRIRiBancoClass::DefineCodigoNegativacao(TRIRiTitulo& titulo) {
    switch (titulo.CodigoNegativacao()) {
    case cnProtestarCorrido: return QStringLiteral("1");
    case cnProtestarUteis: return QStringLiteral("2");
    case cnNaoProtestar: return QStringLiteral("3");
    case cnNegativar: return QStringLiteral("7");
    case cnNaoNegativar: return QStringLiteral("8");
    default: return QStringLiteral("0");
    }
}

QString TRIRiBancoClass::DefineTipoDiasProtesto(TRIRiTitulo& titulo) {
    switch (titulo.TipoDiasProtesto()) {
    case diCorridos: return QStringLiteral("1");
    case diUteis: return QStringLiteral("2");
    default: return QStringLiteral("3");
    }
}

QString TRIRiBancoClass::DefineAceiteAN(TRIRiTitulo& titulo) {
    return titulo.Aceite() == atSim ? QStringLiteral("A") : QStringLiteral("N");
}

// An explicit mora code on the title wins. No positive interest gives "3", monthly rate or value
// gives "2", and any other kind gives "1".
QString TRIRiBancoClass::DefineCodigoMora(TRIRiTitulo& titulo) {
    if (!titulo.CodigoMora().isEmpty()) return titulo.CodigoMora();
    if (titulo.ValorMoraJuros() <= 0) return QStringLiteral("3");
    if (titulo.CodigoMoraJuros() == cjTaxaMensal || titulo.CodigoMoraJuros() == cjValorMensal)
        return QStringLiteral("2");
    return QStringLiteral("1");
}

// With no positive interest or no valid date, returns zeros as long as the format text.
QString TRIRiBancoClass::DefineDataMora(TRIRiTitulo& titulo, const QString& formatoData) {
    if (titulo.ValorMoraJuros() <= 0 || !titulo.DataMoraJuros().isValid()) return zerosDoFormato(formatoData);
    return titulo.DataMoraJuros().toString(formatoData);
}

// Returns "0" without a positive discount, "2" for a percentage up to a set date, and "1" for any
// other discount type.
QString TRIRiBancoClass::DefineCodigoDesconto(TRIRiTitulo& titulo) {
    if (titulo.ValorDesconto() <= zc::Money()) return QStringLiteral("0");
    return titulo.TipoDesconto() == tdPercentualAteDataInformada ? QStringLiteral("2") : QStringLiteral("1");
}

QString TRIRiBancoClass::DefineDataDesconto(TRIRiTitulo& titulo, const QString& formatoData) {
    if (titulo.ValorDesconto() > zc::Money() && titulo.DataDesconto().isValid())
        return titulo.DataDesconto().toString(formatoData);
    return zerosDoFormato(formatoData);
}

QString TRIRiBancoClass::DefineCodigoMulta(TRIRiTitulo& titulo) {
    return titulo.PercentualMulta() <= 0 ? QStringLiteral("0") : QStringLiteral("2");
}

// With a positive fine and no valid fine date, the fine starts the day after the due date: a due
// date of the 10th gives the 11th.
QString TRIRiBancoClass::DefineDataMulta(TRIRiTitulo& titulo, const QString& formatoData) {
    if (titulo.PercentualMulta() <= 0) return zerosDoFormato(formatoData);
    if (titulo.DataMulta().isValid()) return titulo.DataMulta().toString(formatoData);
    return titulo.Vencimento().addDays(1).toString(formatoData);
}

// The position is 1-based, hence the -1: a 240 line is read from index 45 and a 400 line from
// index 70. The full maximum length is used when the slip asks for the complete number.
QString TRIRiBancoClass::DefineNossoNumeroRetorno(const QString& retorno) {
    const int tamanho = boleto().LerNossoNumeroCompleto() ? fpTamanhoMaximoNossoNum : ObterTamanhoNossoNumeroRetorno();
    return retorno.mid(DefinePosicaoNossoNumeroRetorno() - 1, tamanho);
}

int TRIRiBancoClass::ObterTamanhoConta() { return fpTamanhoConta; }
int TRIRiBancoClass::ObterTamanhoAgencia() { return fpTamanhoAgencia; }
// Both positions are 1-based column numbers of the return line.
int TRIRiBancoClass::DefinePosicaoNossoNumeroRetorno() { return boleto().LayoutRemessa() == c240 ? 46 : 71; }
int TRIRiBancoClass::ObterTamanhoNossoNumeroRetorno() { return fpTamanhoMaximoNossoNum; }
int TRIRiBancoClass::DefinePosicaoCarteiraRetorno() { return boleto().LayoutRemessa() == c240 ? 39 : 22; }

// Takes zero-based indexes 137 to 144 as two, two and four characters, joined with slashes.
QString TRIRiBancoClass::DefineDataOcorrenciaRetorno240(const QString& retorno) {
    return retorno.mid(137, 2) + u'/' + retorno.mid(139, 2) + u'/' + retorno.mid(141, 4);
}

// Characters at 1-based positions 106 to 130.
QString TRIRiBancoClass::DefineSeuNumeroRetorno240(const QString& retorno) { return retorno.mid(105, 25); }

QString TRIRiBancoClass::DefinerCnpjCPFRetorno240(const QString& retorno) {
    // Takes 1-based positions 19 to 32 and passes them through digitosDe.
    return digitosDe(QStringView(retorno).mid(18, 14)).toQString();
}

QString TRIRiBancoClass::DefineNumeroDocumentoRetorno240(const QString& retorno) {
    // Reads from 1-based position 59, as many characters as fpTamanhoNumeroDocumento.
    return retorno.mid(58, fpTamanhoNumeroDocumento);
}


void TRIRiBancoClass::DefineCanalLiquidacaoRetorno240(const QString&, TRIRiTitulo&) {}

QString TRIRiBancoClass::DefineTipoInscricaoCedente() {
    return cedente().TipoInscricao() == pFisica ? QStringLiteral("1") : QStringLiteral("2");
}

// Bank-issued gives "1", reissue "4", no reissue "5", and anything else "2".
QString TRIRiBancoClass::DefineResponsavelEmissao() {
    switch (cedente().ResponEmissao()) {
    case tbBancoEmite: return QStringLiteral("1");
    case tbBancoReemite: return QStringLiteral("4");
    case tbBancoNaoReemite: return QStringLiteral("5");
    default: return QStringLiteral("2");
    }
}

// The agreement is passed through zeroFill to the requested width.
QString TRIRiBancoClass::DefineCampoConvenio(int tamanho) {
    return zeroFill(cedente().Convenio(), tamanho).toQString();
}

// Takes the first character of each check digit, with '0' for an empty agency or account digit but
// a blank for the joint agency-account digit.
QString TRIRiBancoClass::DefineCampoDigitoAgencia() { return umCaractere(cedente().AgenciaDigito(), u'0'); }
QString TRIRiBancoClass::DefineCampoDigitoConta() { return umCaractere(cedente().ContaDigito(), u'0'); }
QString TRIRiBancoClass::DefineCampoDigitoAgenciaConta() {
    return umCaractere(cedente().DigitoVerificadorAgenciaConta(), u' ');
}

// Gives 69 characters: 20 blanks, the 16-character label padded to 20, then 29 blanks.
QString TRIRiBancoClass::DefineCampoReservadoHeader240() {
    return QString(20, u' ') + QStringLiteral("REMESSA-PRODUCAO").leftJustified(20, u' ') + QString(29, u' ');
}

QString TRIRiBancoClass::DefineConvenioHeader240() { return {}; }

// Only document type 2 gives "2"; every other value gives "1".
QString TRIRiBancoClass::DefineTipoDocumento() {
    return cedente().TipoDocumento() == 2 ? QStringLiteral("2") : QStringLiteral("1");
}

QString TRIRiBancoClass::DefineAceiteSN(TRIRiTitulo& titulo) {
    return titulo.Aceite() == atSim ? QStringLiteral("S") : QStringLiteral("N");
}

// Each EhObrigatorio method throws when its cedente field is empty and does nothing otherwise.
void TRIRiBancoClass::EhObrigatorioAgencia() {
    if (cedente().Agencia().isEmpty()) throw ERIRiBoletoException(QStringLiteral("Agência não informada"));
}

void TRIRiBancoClass::EhObrigatorioAgenciaDV() {
    if (cedente().AgenciaDigito().isEmpty())
        throw ERIRiBoletoException(QStringLiteral("Dígito da agência não informado"));
}

void TRIRiBancoClass::EhObrigatorioConta() {
    if (cedente().Conta().isEmpty()) throw ERIRiBoletoException(QStringLiteral("Conta não informada"));
}

void TRIRiBancoClass::EhObrigatorioContaDV() {
    if (cedente().ContaDigito().isEmpty())
        throw ERIRiBoletoException(QStringLiteral("Dígito da conta não informado"));
}

void TRIRiBancoClass::EhObrigatorioNomeBeneficiario() {
    if (cedente().Nome().isEmpty()) throw ERIRiBoletoException(QStringLiteral("Nome do cedente não informado"));
}

// Starts from CalculoPadrao and replaces only the multipliers that are configured above zero. It
// then computes over wallet plus nosso número.
SlipText TRIRiBancoClass::CalcularDigitoVerificador(TRIRiTitulo& titulo) {
    fpModulo.CalculoPadrao();
    if (fpModuloMultiplicadorInicial > 0) fpModulo.setMultiplicadorInicial(fpModuloMultiplicadorInicial);
    if (fpModuloMultiplicadorFinal > 0) fpModulo.setMultiplicadorFinal(fpModuloMultiplicadorFinal);
    if (fpModuloMultiplicadorAtual > 0) fpModulo.setMultiplicadorAtual(fpModuloMultiplicadorAtual);
    fpModulo.setDocumento(ObterDocumentoModuloNossoNumero(titulo));
    fpModulo.Calcular();
    return ObterDigitoFinalModulo();
}

int TRIRiBancoClass::CalcularTamMaximoNossoNumero(QStringView, QStringView, QStringView) {
    return fpTamanhoMaximoNossoNum;
}

// Writes the enum's integer value.
QString TRIRiBancoClass::TipoDescontoToString(TRIRiTipoDesconto AValue) { return QString::number(int(AValue)); }

// The occurrence and rejection decoders return empty text, every code maps to registering, and the
// remittance code is always "01".
QString TRIRiBancoClass::TipoOcorrenciaToDescricao(TRIRiTipoOcorrencia) { return {}; }
TRIRiTipoOcorrencia TRIRiBancoClass::CodOcorrenciaToTipo(int) { return toRemessaRegistrar; }
QString TRIRiBancoClass::TipoOcorrenciaToCod(TRIRiTipoOcorrencia) { return {}; }
QString TRIRiBancoClass::CodMotivoRejeicaoToDescricao(TRIRiTipoOcorrencia, int) { return {}; }
QString TRIRiBancoClass::CodMotivoRejeicaoToDescricao(TRIRiTipoOcorrencia, const QString&) { return {}; }
QString TRIRiBancoClass::CompOcorrenciaOutrosDadosToDescricao(TRIRiComplementoOcorrenciaOutrosDados) { return {}; }
QString TRIRiBancoClass::CompOcorrenciaOutrosDadosToCodigo(TRIRiComplementoOcorrenciaOutrosDados) { return {}; }
TRIRiTipoOcorrencia TRIRiBancoClass::CodOcorrenciaToTipoRemessa(int) { return toRemessaRegistrar; }
QString TRIRiBancoClass::TipoOcorrenciaToCodRemessa(TRIRiTipoOcorrencia) { return QStringLiteral("01"); }

// For example, 1234.565 rounds half-even to 1234.56, giving raw 12345600, centavos 123456 and the
// field "0000123456".
void TRIRiBancoClass::acrescentarValor(SlipText& destino, const zc::Money& valor) {
    // Raw money has four decimals; cents are raw / 100 with a half going to the even cent.
    const int64_t bruto = valor.roundedHalfEven(2).raw();
    const int64_t centavos = bruto / 100;
    // Ten positions hold up to 99,999,999.99; a larger or negative amount would give a barcode
    // that reads as another amount, so it is refused.
    if (centavos < 0 || centavos > 9999999999LL)
        throw ERIRiBoletoException(QStringLiteral(
            "Valor do documento %1 fora do limite do código de barras (de 0,00 a 99.999.999,99)")
                                       .arg(valor.toDisplay()));
    destino.appendNumber(uint64_t(centavos), 10);
}

// The 43 characters must all be digits whenever the bank number is set. A bank number of 0 skips
// the check.
SlipText TRIRiBancoClass::inserirDigitoGeral(const SlipText& codigo43, const SlipText& digito) const {
    // A bank's barcode must be 44 digits; settings that give another free field (an agreement or
    // wallet the layout does not expect, letters in the account) would print a slip no bank reads.
    if (fpNumero != 0) {
        bool valido = codigo43.size() == 43;
        for (char c : codigo43.view()) valido = valido && c >= '0' && c <= '9';
        if (!valido)
            throw ERIRiBoletoException(QStringLiteral(
                "Código de barras inválido para o %1: \"%2\" deveria ter 43 algarismos antes do dígito. "
                "Verifique convênio, carteira, agência, conta e código do cedente.")
                                           .arg(fpNome, codigo43.toQString()));
    }
    SlipText r;
    // The general digit goes at index 4, after the three-digit bank code and the currency digit
    // '9', which makes 44 characters.
    r.append(codigo43.mid(0, 4)).append(digito).append(codigo43.mid(4));
    return r;
}

// Bank (3) plus '9' plus factor (4) plus value (10) gives 18 digits, so the free field must add 25
// to reach 43. The general digit is computed over these 43 digits before it is inserted.
SlipText TRIRiBancoClass::MontarCodigoBarras(TRIRiTitulo& titulo) {
    SlipText codigo;
    codigo.appendNumber(uint64_t(fpNumero), 3).append('9');
    codigo.append(ObterFatorVencimento(titulo.Vencimento()));
    acrescentarValor(codigo, titulo.ValorDocumento());
    codigo.append(DefineCampoLivreCodigoBarras(titulo));
    return inserirDigitoGeral(codigo, ObterDigitoCodigoBarras(codigo.view()));
}

QString TRIRiBancoClass::MontarCampoNossoNumero(TRIRiTitulo& titulo) { return titulo.NossoNumero(); }

// Sets fpModulo to modulus 10 with multipliers 1 to 2, starting at 2. These settings stay on
// fpModulo after return, and the other users call CalculoPadrao before their own setup.
SlipText TRIRiBancoClass::MontarLinhaDigitavel(std::string_view codigoBarras, TRIRiTitulo*) {
    fpModulo.setFormulaDigito(frModulo10);
    fpModulo.setMultiplicadorInicial(1);
    fpModulo.setMultiplicadorFinal(2);
    fpModulo.setMultiplicadorAtual(2);
    const SlipText cb(codigoBarras);

    // Adds the digit to '0' as it is, without the 0-or-above-9 rule of the barcode digit.
    auto digitoCampo = [this](const SlipText& campo) {
        fpModulo.setDocumento(campo);
        fpModulo.Calcular();
        return char('0' + fpModulo.DigitoFinal());
    };
    // Each of the first three fields: digits split after the fifth by a point, then its check digit.
    auto campo = [&](SlipText& linha, const SlipText& digitos) {
        linha.append(digitos.mid(0, 5)).append('.').append(digitos.mid(5)).append(digitoCampo(digitos));
    };

    SlipText c1;
    // Field 1 holds 9 digits: bank, '9', then barcode indexes 19 to 23, the start of the free
    // field. Fields 2 and 3 hold the next 10 and the last 10.
    c1.append(cb.mid(0, 3)).append('9').append(cb.mid(19, 5));
    const SlipText c2(cb.mid(24, 10));
    const SlipText c3(cb.mid(34, 10));

    SlipText linha;
    campo(linha, c1);
    linha.append(' ');
    campo(linha, c2);
    linha.append(' ');
    campo(linha, c3);
    // The fourth group is the barcode's general digit at index 4. The fifth is the 14 digits of
    // factor and value at indexes 5 to 18.
    linha.append(' ').append(cb.mid(4, 1)).append(' ').append(cb.mid(5, 14));
    return linha;
}

// Joins agency and account with their digits, such as "1234-5/67890-1". An empty digit still
// leaves its hyphen.
QString TRIRiBancoClass::MontarCampoCodigoCedente(TRIRiTitulo&) {
    const TRIRiCedente& c = cedente();
    return c.Agencia() + u'-' + c.AgenciaDigito() + u'/' + c.Conta() + u'-' + c.ContaDigito();
}

QString TRIRiBancoClass::MontarCampoCarteira(TRIRiTitulo& titulo) { return titulo.Carteira(); }

// A layout without its own detail records cannot write titles: an empty remittance would be
// taken by the bank as sent.
void TRIRiBancoClass::GerarRegistroTransacao400(TRIRiTitulo&, QStringList&) {
    naoDisponivel("GerarRegistroTransacao400");
}
// The 240 detail writer throws the same way as the 400 one, and the type-4 return record reader
// does nothing.
QString TRIRiBancoClass::GerarRegistroTransacao240(TRIRiTitulo&) { naoDisponivel("GerarRegistroTransacao240"); }
void TRIRiBancoClass::LerRetorno400Transacao4(TRIRiTitulo&, const QString&) {}

// A monthly kind, or mora code "2" or "B", uses the title's value as it is. Otherwise it is a
// percentage of the document value rounded half-even to cents: 1000.00 at 0.033 gives 0.33.
double TRIRiBancoClass::CalcularPadraoJuros(TRIRiTitulo& ATitulo) {
    if (ATitulo.CodigoMoraJuros() == cjTaxaMensal || ATitulo.CodigoMoraJuros() == cjValorMensal ||
        ATitulo.CodigoMora() == QLatin1String("2") || ATitulo.CodigoMora() == QLatin1String("B"))
        return ATitulo.ValorMoraJuros();
    return arredondarMeioPar2(ATitulo.ValorDocumento().toDouble() * ATitulo.ValorMoraJuros() / 100.0);
}

// A fixed-value fine returns the stored percentage times 100; otherwise the percentage is returned
// unchanged.
double TRIRiBancoClass::CalcularPadraoMulta(TRIRiTitulo& ATitulo) {
    return ATitulo.MultaValorFixo() ? ATitulo.PercentualMulta() * 100 : ATitulo.PercentualMulta();
}



}  // namespace zc::boletos
