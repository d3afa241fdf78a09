/*
 * Builds the Itaú-specific parts of a payment slip: the text fed to the check digit, the barcode's
 * free field, the printed slip-number and beneficiary-code fields, and the code tables for
 * document kind and payer type. The constructor sets the sizes, layout versions and modulus
 * weights that the base class reads. ObterDocumentoModuloNossoNumero also switches the shared
 * modulus to modulus 10 each time it builds its text.
 */
#include "boletos/component/layouts/BancoItau.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/Cedente.h"
#include "boletos/component/Titulo.h"

namespace zc::boletos {

namespace {

// Wallets whose DAC leaves branch and account out (compared as stored).
bool carteiraSemAgenciaConta(const QString& carteira) {
    // No trimming is done, so "104 " or "0104" fall outside the list and return false.
    if (carteira.size() != 3) return false;
    int n = 0;
    for (QChar c : carteira) {
        if (c < u'0' || c > u'9') return false;
        // Accumulates the decimal value digit by digit, e.g. "112" gives 1, 11, then 112.
        n = n * 10 + (c.unicode() - u'0');
    }
    switch (n) {
    case 104: case 105: case 112: case 113: case 116: case 117: case 119: case 126: case 131:
    case 134: case 135: case 136: case 145: case 147: case 150: case 166: case 168: case 212:
        return true;
    default:
        return false;
    }
}

// The slip number as the layout uses it: zero-filled to 8, first 8 when longer.
SlipText nossoNumero8(TRIRiTitulo& titulo) { return zeroFill(titulo.NossoNumero(), 8); }

}  // namespace

TRIRiBancoItau::TRIRiBancoItau(TRIRiBanco* AOwner)
    : TRIRiBancoClass(AOwner), fTipoOcorrenciaRemessa(QStringLiteral("01")), fDiasProtestoNegativacao() {
    fpDigito = 7;
    fpNome = QStringLiteral("BANCO ITAU SA");
    fpNumero = 341;
    fpTamanhoMaximoNossoNum = 8;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 5;
    fpTamanhoCarteira = 3;
    fpTamanhoNumeroDocumento = 10;
    fpLayoutVersaoArquivo = 40;
    fpLayoutVersaoLote = 30;
    fpDensidadeGravacao = QStringLiteral("0");
    fpModuloMultiplicadorInicial = 1;
    fpModuloMultiplicadorFinal = 2;
    fpModuloMultiplicadorAtual = 2;
    fpCodigosMoraAceitos = QStringLiteral("123590919305");
}

SlipText TRIRiBancoItau::ObterDocumentoModuloNossoNumero(TRIRiTitulo& titulo) {
    SlipText doc;
    const QString& carteira = titulo.Carteira();
    // Outside the listed wallets the text starts with branch and account as stored, e.g. branch
    // 0057, account 12345, wallet 109, number 123 gives "00571234510900000123".
    if (!carteiraSemAgenciaConta(carteira)) {
        const TRIRiCedente& c = cedente();
        doc.append(QStringView(c.Agencia())).append(QStringView(c.Conta()));
    }
    doc.append(QStringView(carteira)).append(nossoNumero8(titulo));
    // The formula is set on the shared fpModulo, so later use of that modulus works in modulus 10.
    fpModulo.setFormulaDigito(frModulo10);
    return doc;
}

SlipText TRIRiBancoItau::DefineCampoLivreCodigoBarras(TRIRiTitulo& titulo) {
    const TRIRiCedente& c = cedente();
    SlipText r(QStringView(titulo.Carteira()));
    // Free field order is wallet, 8-digit number, its check digit, then branch, account and
    // account digit with digits kept only, closed by "000".
    r.append(nossoNumero8(titulo)).append(CalcularDigitoVerificador(titulo));
    r.appendDigits(c.Agencia()).appendDigits(c.Conta()).appendDigits(c.ContaDigito());
    return r.append("000");
}

QString TRIRiBancoItau::DefineEspecieDoc(TRIRiTitulo& titulo) {
    struct Par {
        const char* codigo;
        const char* c240;
        const char* c400;
    };
    static const Par kTabela[] = {{"01", "DM", "DM"},  {"02", "NP", "NP"},  {"03", "NS", "NS"}, {"04", "ME", "ME"},
                                  {"05", "RC", "RC"},  {"06", "CTR", "CT"}, {"07", "CSG", "CS"}, {"08", "DS", "DS"},
                                  {"09", "LC", "LC"},  {"13", "ND", "ND"},  {"15", "DD", "DD"}, {"16", "EC", "EC"},
                                  {"17", "CPS", "PS"}, {"18", "BDP", nullptr}};
    // CNAB 240 compares the kind untrimmed and ignoring case, while 400 trims and compares
    // exactly. "BDP" has no 400 abbreviation, so it never matches there.
    const bool cnab240 = boleto().LayoutRemessa() == c240;
    const QString especie = cnab240 ? titulo.EspecieDoc() : titulo.EspecieDoc().trimmed();
    for (const Par& p : kTabela) {
        if (cnab240 ? especie.compare(QLatin1String(p.c240), Qt::CaseInsensitive) == 0
                    : (p.c400 && especie == QLatin1String(p.c400)))
            return QString::fromLatin1(p.codigo);
    }
    // Any kind not in the table, including an empty one, maps to "99".
    return QStringLiteral("99");
}

QString TRIRiBancoItau::DefineTipoInscricaoSacado(TRIRiTitulo& titulo) {
    switch (titulo.Sacado().Pessoa()) {
    case pFisica: return QStringLiteral("1");
    case pJuridica: return QStringLiteral("2");
    default: return QStringLiteral("9");
    }
}

void TRIRiBancoItau::EhObrigatorioAgenciaDV() {}

QString TRIRiBancoItau::MontarCampoNossoNumero(TRIRiTitulo& titulo) {
    SlipText r(QStringView(titulo.Carteira()));
    r.append(nossoNumero8(titulo));
    // The slash goes after the 3-character wallet. Once it is in, the 8 digits end at position 12,
    // where the dash goes, e.g. "109" and "123" give "109/00000123-" followed by the digit.
    r.insert(3, '/');
    r.insert(12, '-');
    r.append(CalcularDigitoVerificador(titulo));
    return r.toQString();
}

QString TRIRiBancoItau::MontarCampoCodigoCedente(TRIRiTitulo&) {
    const TRIRiCedente& c = cedente();
    // Gives for example "0057/12345-6" from branch 0057, account 12345 and digit 6.
    return c.Agencia() + u'/' + c.Conta() + u'-' + c.ContaDigito();
}

}  // namespace zc::boletos
