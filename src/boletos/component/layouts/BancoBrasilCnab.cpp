// Banco do Brasil remittance files: CNAB 240 (cobrança service 0014, segments P, Q, R and S) and
// CNAB 400 (detail of type 1, or 7 for a 7-digit agreement, with its fine and negativation records).

#include "boletos/component/layouts/BancoBrasil.h"

#include "boletos/component/Banco.h"
#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/Cedente.h"
#include "boletos/component/Titulo.h"
#include "boletos/component/Windows1252.h"
#include "boletos/component/layouts/CnabRegistro.h"

#include <climits>

namespace zc::boletos {

namespace {

// Joins the records inside one returned string; each generator returns its records without a
// trailing separator.
const QString kFimRegistro = QStringLiteral("\r\n");

// The wallet read as an integer; 0 when it is not a number.
int carteiraInteira(const QString& carteira) {
    bool ok = false;
    // " 17 " gives 17; "17A" gives 0, which matches no wallet tested below.
    const int n = carteira.trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool umDe(int v, std::initializer_list<int> valores) {
    for (int x : valores)
        if (x == v) return true;
    return false;
}

// Text blank-filled on the left to width, cut to its first characters when longer.
QString brancosEsquerda(const QString& v, int largura) { return v.left(largura).rightJustified(largura, u' '); }

// Zero-filled to two positions.
QString z2(const QString& v) { return v.left(2).rightJustified(2, u'0'); }

// The last `largura` characters of a text, zero-filled when it is shorter: the bank reads the
// field by position, so a short branch or account must not shorten the record.
QString ultimos(const QString& v, int largura) { return v.right(largura).rightJustified(largura, u'0'); }

// Days after the due date in a field of `largura` digits; more would be cut into another count.
QString diasNoCampo(qint64 dias, int largura, const char* campo) {
    const QString t = QString::number(dias);
    // Example: 7 days at width 2 gives "07". 120 days at width 2, or any negative count, throws.
    if (dias < 0 || t.size() > largura)
        throw ERIRiBoletoException(QStringLiteral("%1 de %2 dias não cabe no arquivo de remessa (%3 posições).")
                                       .arg(QString::fromUtf8(campo))
                                       .arg(dias)
                                       .arg(largura));
    return t.rightJustified(largura, u'0');
}

// The later of the payment limit and the write-off dates, when it is after the due date.
QDate baixaAposVencimento(const TRIRiTitulo& t) {
    QDate d = t.DataLimitePagto();
    // Takes the later of the payment limit and the write-off date. Example: due on the 10th, limit
    // on the 20th and write-off on the 15th give the 20th.
    if (t.DataBaixa().isValid() && (!d.isValid() || t.DataBaixa() > d)) d = t.DataBaixa();
    // No date is returned when neither date is valid, when the due date is invalid, or when the
    // chosen date is not after the due date.
    if (!d.isValid() || !t.Vencimento().isValid() || d <= t.Vencimento()) return {};
    return d;
}

void conferirTamanho(const CnabRegistro& r, int tamanho, const char* registro) {
    // A record is checked against its fixed width before it is returned, so a field of the wrong
    // size raises an error instead of shifting the positions after it.
    if (r.tamanho() != tamanho)
        throw ERIRiBoletoException(QStringLiteral("Banco do Brasil CNAB %1: registro %2 com %3 posições.")
                                       .arg(tamanho)
                                       .arg(QLatin1String(registro))
                                       .arg(r.tamanho()));
}

// Any version outside the list, such as 50, falls back to 30.
int versaoArquivo240(int versao) { return umDe(versao, {30, 40, 80, 82, 83, 84, 87}) ? versao : 30; }

int versaoLote240(int versaoArquivo) {
    switch (versaoArquivo) {
    case 40: return 30;
    case 80: return 40;
    case 82: return 41;
    case 83: return 42;
    case 84: return 43;
    case 87: return 45;
    // Versions 30 and any other value outside the table get lot version 20.
    default: return 20;
    }
}

QString codigoOcorrencia240(TRIRiTipoOcorrencia tipo) {
    switch (tipo) {
    case toRemessaBaixar: return QStringLiteral("02");
    case toRemessaConcederAbatimento: return QStringLiteral("04");
    case toRemessaCancelarAbatimento: return QStringLiteral("05");
    case toRemessaConcederDesconto: return QStringLiteral("07");
    case toRemessaCancelarDesconto: return QStringLiteral("08");
    case toRemessaAlterarVencimento: return QStringLiteral("06");
    case toRemessaProtestar: return QStringLiteral("09");
    case toRemessaCancelarInstrucaoProtesto: return QStringLiteral("10");
    case toRemessaDispensarJuros: return QStringLiteral("31");
    case toRemessaAlterarNomeEnderecoSacado: return QStringLiteral("12");
    // Every other occurrence type is sent as "01".
    default: return QStringLiteral("01");
    }
}

// Shares most codes with the CNAB 240 table. Discounts use 31/32 here instead of 07/08, and
// waiving interest uses 11 instead of 31.
QString codigoOcorrencia400(TRIRiTipoOcorrencia tipo) {
    switch (tipo) {
    case toRemessaBaixar: return QStringLiteral("02");
    case toRemessaConcederAbatimento: return QStringLiteral("04");
    case toRemessaCancelarAbatimento: return QStringLiteral("05");
    case toRemessaConcederDesconto: return QStringLiteral("31");
    case toRemessaCancelarDesconto: return QStringLiteral("32");
    case toRemessaAlterarVencimento: return QStringLiteral("06");
    case toRemessaProtestar: return QStringLiteral("09");
    case toRemessaCancelarInstrucaoProtestoBaixa:
    case toRemessaCancelarInstrucaoProtesto: return QStringLiteral("10");
    case toRemessaDispensarJuros: return QStringLiteral("11");
    case toRemessaAlterarNomeEnderecoSacado: return QStringLiteral("12");
    case toRemessaAlterarNumeroControle: return QStringLiteral("08");
    case toRemessaAlterarControleParticipante: return QStringLiteral("07");
    case toRemessaAlterarModalidade: return QStringLiteral("40");
    case toRemessaDispensarMulta: return QStringLiteral("36");
    case toRemessaAlterarPrazoLimiteRecebimento: return QStringLiteral("39");
    case toRemessaDispensarPrazoLimiteRecebimento: return QStringLiteral("38");
    default: return QStringLiteral("01");
    }
}

// Document kinds of the CNAB 240 file; another kind is kept as it is.
QString especie240(const QString& especie) {
    static const char* const kEspecies[] = {"CH", "DM", "DMI", "DS",  "DSI", "DR", "LC", "NCC",
                                            "NCE", "NCI", "NCR", "NP", "NPR", "TM", "TS", "NS",
                                            "RC", "FAT", "ND",  "AP", "ME",  "PC"};
    for (int i = 0; i < int(std::size(kEspecies)); ++i)
        if (especie == QLatin1String(kEspecies[i])) return QString::number(i + 1).rightJustified(2, u'0');
    return especie;
}

QString especie400(const QString& especie) {
    struct Par {
        const char* especie;
        const char* codigo;
    };
    static const Par kEspecies[] = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"RC", "05"},
                                    {"LC", "08"}, {"DS", "12"}, {"ND", "13"}};
    for (const Par& p : kEspecies)
        if (especie == QLatin1String(p.especie)) return QString::fromLatin1(p.codigo);
    // An unknown kind gives an empty string.
    return {};
}

// The slip number in a 32-bit integer; 0 when empty, unreadable or out of range.
qint64 nossoNumeroInteiro(const QString& numero) {
    bool ok = false;
    const qint64 n = numero.trimmed().toLongLong(&ok);
    // "12345678901" exceeds INT_MAX and so counts as 0, the same as an empty or unreadable number.
    return ok && n >= INT_MIN && n <= INT_MAX ? n : 0;
}

}  // namespace

// ---- CNAB 240 ----

QString TRIRiBancoBrasil::GerarRegistroHeader240(int NumeroRemessa) {
    // The number must fit the 6-digit field of the file header; the lot header writes it again in
    // 8 positions.
    if (NumeroRemessa < 0 || NumeroRemessa > 999999)
        throw ERIRiBoletoException(
            QStringLiteral("Número da remessa %1 não cabe no cabeçalho CNAB 240 (6 posições).").arg(NumeroRemessa));
    // A file stopped between details and trailer must not carry its counts into this one.
    fQtMsg = 0;
    fRegistroLote = 0;
    TRIRiBoleto& comp = boleto();
    const TRIRiCedente& c = cedente();
    const QDateTime agora = comp.DataHoraAtual();
    // The normalised version also decides whether the file header carries "CSP000" (version 30
    // only) and which lot version is written.
    const int versao = versaoArquivo240(fpLayoutVersaoArquivo);
    const QString inscricao = c.TipoInscricao() == pJuridica ? QStringLiteral("2") : QStringLiteral("1");
    // The wallet comes from the first slip in the list, so every lot is labelled with it; an empty
    // list leaves the field blank.
    const QString carteira = comp.ListadeBoletos().Count() > 0 ? comp.ListadeBoletos()[0].Carteira() : QString();
    const QString modalidade = c.Modalidade().trimmed();

    CnabRegistro a(240);
    a.numero(fpNumero, 3).fixo(u"0000").fixo(u"0").brancos(9).fixo(inscricao).digitos(c.CNPJCPF(), 14);
    a.zeros(c.Convenio(), 9).fixo(u"0014").brancos(carteira, 2).zeros(modalidade, 3).brancos(2);
    a.digitos(c.Agencia(), 5).primeiro(c.AgenciaDigito(), u'0').digitos(c.Conta(), 12);
    a.primeiro(c.ContaDigito(), u'0').brancos(1).brancos(SemAcentosCNAB(c.Nome()).toUpper(), 30);
    a.brancos(fpNome.toUpper(), 30).brancos(10).fixo(u"1").data(agora.date(), QStringLiteral("ddMMyyyy"));
    a.fixo(agora.time().toString(QStringLiteral("hhmmss"))).numero(NumeroRemessa, 6).numero(versao, 3);
    a.fixo(u"00000").brancos(20).zeros(20).brancos(11);
    // Only version 30 writes "CSP000"; every other version fills these six positions with blanks.
    a.fixo(versao == 30 ? QStringLiteral("CSP000") : QString(6, u' ')).brancos(12);
    conferirTamanho(a, 240, "header de arquivo");

    CnabRegistro b(240);
    // "0010001" is the same bank and lot prefix that the detail segments and the lot trailer begin
    // with.
    b.fixo(u"0010001").fixo(u"1").fixo(u"R").fixo(u"01").brancos(2).numero(versaoLote240(versao), 3).brancos(1);
    b.fixo(inscricao).digitos(c.CNPJCPF(), 15).zeros(c.Convenio(), 9).fixo(u"0014").brancos(carteira, 2);
    // "TS" marks a homologation file; otherwise the two positions are blank.
    b.zeros(modalidade, 3).fixo(comp.Homologacao() ? QStringLiteral("TS") : QStringLiteral("  "));
    b.digitos(c.Agencia(), 5).primeiro(c.AgenciaDigito(), u'0').digitos(c.Conta(), 12);
    b.primeiro(c.ContaDigito(), u'0').brancos(1).brancos(c.Nome(), 30).brancos(40).brancos(40);
    b.numero(NumeroRemessa, 8).data(agora.date(), QStringLiteral("ddMMyyyy")).zeros(8).brancos(33);
    conferirTamanho(b, 240, "header de lote");
    // Both headers come back as one string, separated by CRLF.
    return a.texto() + kFimRegistro + b.texto();
}

QString TRIRiBancoBrasil::GerarRegistroTransacao240(TRIRiTitulo& titulo) {
    const TRIRiCedente& c = cedente();
    const int w = carteiraInteira(titulo.Carteira());

    // 1. Slip number and its digit.
    QString numero, digito;
    // Example: the bank numbers the slip when the wallet is one of these, the bank issues it, and
    // the stored number is empty, zero or beyond a 32-bit integer. The number field then gets 20
    // zeros and a blank digit.
    if (umDe(w, {11, 31, 51, 12, 15, 17}) && c.ResponEmissao() != tbCliEmite &&
        nossoNumeroInteiro(titulo.NossoNumero()) == 0) {
        numero = QString(20, u'0');
        digito = QStringLiteral(" ");
    } else {
        numero = FormatarNossoNumero(titulo).toQString();
        const qsizetype l = c.Convenio().size();
        // Same rule as MontarCampoNossoNumero: no digit for a 7-character agreement, or for a
        // 6-character one with the 17-digit number. The agreement argument is left out because
        // CalcularTamMaximoNossoNumero ignores it.
        const bool semDigito =
            l == 7 || (l == 6 && CalcularTamMaximoNossoNumero(titulo.Carteira(), titulo.NossoNumero()) == 17);
        if (!semDigito) digito = CalcularDigitoVerificador(titulo).toQString();
    }

    // 2-4. Occurrence, document kind (kept on the title) and acceptance.
    const QString ocorrencia = codigoOcorrencia240(titulo.OcorrenciaOriginal().Tipo());
    // The title keeps the converted code. A second call leaves "02" unchanged because codes are
    // not in the table.
    titulo.setEspecieDoc(especie240(titulo.EspecieDoc()));
    const QString aceite = titulo.Aceite() == atSim ? QStringLiteral("A") : QStringLiteral("N");

    // 5-6. Sending by e-mail, issue and distribution.
    const bool porEmail = titulo.CarteiraEnvio() == tceBancoEmail;
    QString emissao;
    // Sending by e-mail changes the bank-issue codes (11 to 13, 41 to 43). Client issue and
    // pre-issue both give 22.
    switch (c.ResponEmissao()) {
    case tbCliEmite: emissao = QStringLiteral("22"); break;
    case tbBancoEmite: emissao = porEmail ? QStringLiteral("13") : QStringLiteral("11"); break;
    case tbBancoReemite: emissao = porEmail ? QStringLiteral("43") : QStringLiteral("41"); break;
    case tbBancoNaoReemite: emissao = QStringLiteral("52"); break;
    case tbBancoPreEmite: emissao = QStringLiteral("22"); break;
    }

    // 7. Wallet code.
    QChar carac = u'1';
    switch (titulo.CaracTitulo()) {
    case tcVinculada: carac = u'2'; break;
    case tcCaucionada: carac = u'3'; break;
    case tcDescontada: carac = u'4'; break;
    case tcVendor: carac = u'5'; break;
    case tcDiretaEspecial: carac = u'7'; break;
    default: break;
    }
    // Example: wallet 17 with a discounted title gives '4'. Wallets 31 and 51 take the title's
    // code whatever it is. Wallet 18 keeps '7'.
    QChar codigoCarteira = u'7';
    if ((w == 11 || w == 12) && carac == u'1')
        codigoCarteira = u'1';
    else if (((w == 11 || w == 17) && (carac == u'2' || carac == u'3')) || w == 31)
        codigoCarteira = carac;
    else if (((w == 11 || w == 17) && carac == u'4') || w == 51)
        codigoCarteira = carac;

    // 8. Protest or negativation.
    QString protesto;
    switch (titulo.CodigoNegativacao()) {
    case cnProtestarCorrido: protesto = QStringLiteral("1"); break;
    case cnProtestarUteis: protesto = QStringLiteral("2"); break;
    case cnNaoProtestar: protesto = QStringLiteral("3"); break;
    case cnNegativar: protesto = QStringLiteral("8"); break;
    // Without an explicit negativation code, business-day protest days give "2" and calendar days
    // "1".
    default: protesto = titulo.TipoDiasProtesto() == diUteis ? QStringLiteral("2") : QStringLiteral("1"); break;
    }
    // Code 8 takes the negativation days, code 3 none, and the protest codes take the protest
    // days.
    const int diasProtesto = protesto == QLatin1String("8")   ? titulo.DiasDeNegativacao()
                             : protesto == QLatin1String("3") ? 0
                                                              : titulo.DiasDeProtesto();
    QString diasCampo = QStringLiteral("00");
    // Zero days force code "3" with "00". More than 99 days throws.
    if (protesto != QLatin1String("3") && diasProtesto > 0)
        diasCampo = diasNoCampo(diasProtesto, 2, "Prazo de protesto/negativação");
    else
        protesto = QStringLiteral("3");

    // 9. Interest.
    const QDate dataMora =
        titulo.ValorMoraJuros() > 0 && titulo.DataMoraJuros().isValid() ? titulo.DataMoraJuros() : QDate();
    if (titulo.CodigoMora().isEmpty())
        titulo.setCodigoMora(titulo.ValorMoraJuros() <= 0 ? QStringLiteral("3") : QStringLiteral("1"));

    // 10. Discounts.
    const bool comDesconto = titulo.ValorDesconto() > zc::Money();
    // "0" means no discount. "3" means a discount with no valid date. With a date, "2" is a
    // percentage up to that date and "1" any other type.
    QString codigoDesconto = comDesconto ? QStringLiteral("3") : QStringLiteral("0");
    QDate dataDesconto;
    if (comDesconto && titulo.DataDesconto().isValid()) {
        codigoDesconto =
            titulo.TipoDesconto() == tdPercentualAteDataInformada ? QStringLiteral("2") : QStringLiteral("1");
        dataDesconto = titulo.DataDesconto();
    }
    // True when a is valid and either b is invalid or a is later than b.
    const auto depois = [](const QDate& a, const QDate& b) { return a.isValid() && (!b.isValid() || a > b); };
    // The second discount date is kept only with a positive value and a date after the first; the
    // third must likewise follow the second. Segment R writes both with the first discount's code.
    const QDate dataDesconto2 = titulo.ValorDesconto2() > zc::Money() && depois(titulo.DataDesconto2(), titulo.DataDesconto())
                                    ? titulo.DataDesconto2()
                                    : QDate();
    const QDate dataDesconto3 = titulo.ValorDesconto3() > zc::Money() && depois(titulo.DataDesconto3(), titulo.DataDesconto2())
                                    ? titulo.DataDesconto3()
                                    : QDate();

    // 11-12. Message and write-off days.
    const QString mensagem = titulo.Mensagem().isEmpty() ? QString() : titulo.Mensagem().first();
    QString diasBaixa = QStringLiteral("   ");
    if (ocorrencia == QLatin1String("01")) {
        const QDate baixa = baixaAposVencimento(titulo);
        // Example: due 1 March and payment limit 31 March give "030". With no later date the field
        // is "000". Occurrences other than 01 leave three blanks.
        diasBaixa = baixa.isValid() ? diasNoCampo(titulo.Vencimento().daysTo(baixa), 3, "Prazo de baixa")
                                    : QStringLiteral("000");
    }

    // Each segment increments fRegistroLote, so numbering runs on across titles in the same lot
    // until the next header or trailer resets it.
    const auto inicio = [&](char segmento) {
        CnabRegistro r(240);
        r.fixo(u"0010001").fixo(u"3").numero(++fRegistroLote, 5).fixo(QString(QLatin1Char(segmento))).brancos(1);
        r.fixo(ocorrencia);
        return r;
    };
    // Negative amounts are written as zero.
    const auto positivo = [](const zc::Money& v) { return v > zc::Money() ? v : zc::Money(); };
    const QString fmt = QStringLiteral("ddMMyyyy");

    CnabRegistro p = inicio('P');
    p.zeros(c.Agencia(), 5).primeiro(c.AgenciaDigito(), u'0').zeros(c.Conta(), 12).primeiro(c.ContaDigito(), u'0');
    p.brancos(1).brancos(numero + digito, 20).fixo(QString(codigoCarteira)).fixo(u"1").fixo(DefineTipoDocumento());
    p.fixo(emissao).brancos(titulo.NumeroDocumento(), 15).data(titulo.Vencimento(), fmt);
    p.centavos(titulo.ValorDocumento(), 15, "valor do título").fixo(u"00000 ").brancos(titulo.EspecieDoc(), 2);
    p.fixo(aceite).data(titulo.DataDocumento(), fmt).fixo(brancosEsquerda(titulo.CodigoMora().trimmed(), 1));
    p.data(dataMora, fmt);
    // Interest is held as a double and converted to money; a non-positive value is written as
    // zero.
    p.centavos(titulo.ValorMoraJuros() > 0 ? zc::Money::fromDouble(titulo.ValorMoraJuros()) : zc::Money(), 15,
               "juros de mora");
    p.fixo(codigoDesconto).data(dataDesconto, fmt).centavos(positivo(titulo.ValorDesconto()), 15, "desconto");
    p.centavos(titulo.ValorIOF(), 15, "IOF").centavos(titulo.ValorAbatimento(), 15, "abatimento");
    p.brancos(titulo.SeuNumero(), 25).fixo(protesto).fixo(diasCampo).fixo(u"0").fixo(diasBaixa).fixo(u"09");
    p.zeros(10).brancos(1);
    conferirTamanho(p, 240, "segmento P");

    const TRIRiSacado& sacado = titulo.Sacado();
    const TRIRiSacadoAvalista& avalista = sacado.SacadoAvalista();
    // "2" for a company guarantor, even without a document. "1" for any other guarantor with a
    // document. "0" when there is none.
    const QString tipoAvalista = avalista.Pessoa() == pJuridica ? QStringLiteral("2")
                                 : !avalista.CNPJCPF().isEmpty() ? QStringLiteral("1")
                                                                 : QStringLiteral("0");
    CnabRegistro q = inicio('Q');
    q.fixo(sacado.Pessoa() == pJuridica ? QStringLiteral("2") : QStringLiteral("1")).digitos(sacado.CNPJCPF(), 15);
    q.brancos(sacado.NomeSacado(), 40);
    q.brancos(sacado.Logradouro() + u' ' + sacado.Numero() + u' ' + sacado.Complemento(), 40);
    q.brancos(sacado.Bairro(), 15).digitos(sacado.CEP(), 8).brancos(sacado.Cidade(), 15).brancos(sacado.UF(), 2);
    q.fixo(tipoAvalista).digitos(avalista.CNPJCPF(), 15).brancos(avalista.NomeAvalista(), 40).fixo(u"000").brancos(28);
    conferirTamanho(q, 240, "segmento Q");

    const bool temMulta = titulo.PercentualMulta() > 0;
    CnabRegistro r = inicio('R');
    r.fixo(codigoDesconto).data(dataDesconto2, fmt).centavos(positivo(titulo.ValorDesconto2()), 15, "desconto 2");
    r.fixo(codigoDesconto).data(dataDesconto3, fmt).centavos(positivo(titulo.ValorDesconto3()), 15, "desconto 3");
    // "0" means no fine, "1" a fixed value and "2" a percentage. The fine date and amount are sent
    // only when PercentualMulta is positive, and that same number fills the amount in both cases.
    r.fixo(!temMulta ? QStringLiteral("0") : titulo.MultaValorFixo() ? QStringLiteral("1") : QStringLiteral("2"));
    r.data(temMulta ? titulo.DataMulta() : QDate(), fmt);
    r.centavos(temMulta ? zc::Money::fromDouble(titulo.PercentualMulta()) : zc::Money(), 15, "multa");
    r.brancos(10).brancos(mensagem, 40).brancos(60).zeros(8).zeros(24).brancos(9);
    conferirTamanho(r, 240, "segmento R");

    QString texto = p.texto() + kFimRegistro + q.texto() + kFimRegistro + r.texto();
    // Segment S is written only for slips sent by e-mail. fQtMsg counts them so the trailer totals
    // include these extra records.
    if (porEmail) {
        CnabRegistro s = inicio('S');
        s.fixo(u"8").fixo(u"00").brancos(sacado.Email(), 140).fixo(u"00").brancos(78);
        conferirTamanho(s, 240, "segmento S");
        texto += kFimRegistro + s.texto();
        ++fQtMsg;
    }
    return texto;
}

QString TRIRiBancoBrasil::GerarRegistroTrailler240(QStringList& ARemessa) {
    const qint64 itens = ARemessa.size();
    CnabRegistro a(240);
    // Example: with 2 entries and 1 S segment, the lot count is 3 * 2 + 1 - 1 = 6 and the file
    // count is 3 * 2 + 1 + 1 = 8.
    a.fixo(u"0010001").fixo(u"5").brancos(9).numero(3 * itens + fQtMsg - 1, 6).zeros(92).brancos(8).brancos(117);
    conferirTamanho(a, 240, "trailer de lote");
    CnabRegistro b(240);
    b.fixo(u"0019999").fixo(u"9").brancos(9).fixo(u"000001").numero(3 * itens + fQtMsg + 1, 6).brancos(6);
    b.brancos(205);
    conferirTamanho(b, 240, "trailer de arquivo");
    // The counters are reset here and in the header, so the next file starts from zero either way.
    fQtMsg = 0;
    fRegistroLote = 0;
    return a.texto() + kFimRegistro + b.texto();
}

// ---- CNAB 400 ----

void TRIRiBancoBrasil::GerarRegistroHeader400(int NumeroRemessa, QStringList& ARemessa) {
    // The number must fit the header's 7-digit field.
    if (NumeroRemessa < 0 || NumeroRemessa > 9999999)
        throw ERIRiBoletoException(
            QStringLiteral("Número da remessa %1 não cabe no cabeçalho CNAB 400 (7 posições).").arg(NumeroRemessa));
    const TRIRiCedente& c = cedente();
    const QString convenio = c.Convenio().trimmed();
    const bool convenio7 = convenio.size() >= 7;
    CnabRegistro r(400);
    r.fixo(u"01REMESSA01").brancos(u"COBRANCA", 15).fixo(ultimos(c.Agencia(), 4)).brancos(c.AgenciaDigito(), 1);
    r.fixo(ultimos(c.Conta(), 8)).brancos(c.ContaDigito(), 1);
    // A 7-character agreement puts zeros in these six positions and writes its value further on.
    r.fixo(convenio7 ? QStringLiteral("000000") : convenio.left(6).rightJustified(6, u'0'));
    r.brancos(c.Nome(), 30).numero(fpNumero, 3).brancos(fpNome.toUpper(), 15);
    r.data(boleto().DataHoraAtual().date(), QStringLiteral("ddMMyy")).numero(NumeroRemessa, 7);
    // The two branches are equal in width: 22 + 7 + 258 = 287 blanks.
    if (convenio7)
        r.brancos(22).zeros(convenio, 7).brancos(258);
    else
        r.brancos(287);
    // The header is always sequence 000001.
    r.fixo(u"000001");
    conferirTamanho(r, 400, "header");
    // The whole record is upper-cased, so names and addresses reach the file in capitals.
    ARemessa << r.texto().toUpper();
}

void TRIRiBancoBrasil::GerarRegistroTransacao400(TRIRiTitulo& titulo, QStringList& aRemessa) {
    const TRIRiCedente& c = cedente();
    const QString convenio = c.Convenio().trimmed();
    const bool convenio7 = convenio.size() > 6;

    bool carteiraOk = false;
    const int carteira = titulo.Carteira().trimmed().toInt(&carteiraOk);
    // A non-numeric wallet throws here, whereas the CNAB 240 detail reads it as 0.
    if (!carteiraOk)
        throw ERIRiBoletoException(QStringLiteral("Carteira \"%1\" do título %2 não é numérica.")
                                       .arg(titulo.Carteira(), titulo.NumeroDocumento()));

    // 1. Slip number and digit.
    QString numero, digito;
    // The bank numbers the slip for wallets 11, 31 and 51 in every case, and for 12, 15 and 17
    // unless the client issues it. The stored number is then ignored, unlike in the CNAB 240
    // detail.
    if (umDe(carteira, {11, 31, 51}) || (umDe(carteira, {12, 15, 17}) && c.ResponEmissao() != tbCliEmite)) {
        numero = QString(20, u'0');
        digito = QStringLiteral(" ");
    } else {
        numero = FormatarNossoNumero(titulo).toQString();
        // The digit is always computed here, but only the 6-character agreement layout writes it.
        digito = CalcularDigitoVerificador(titulo).toQString();
    }

    const QString ocorrencia = codigoOcorrencia400(titulo.OcorrenciaOriginal().Tipo());
    const QString aceite = titulo.Aceite() == atSim ? QStringLiteral("A") : QStringLiteral("N");
    const QString especie = especie400(titulo.EspecieDoc());

    QString tipoCobranca = QStringLiteral("     ");
    if (carteira == 11 || carteira == 17) {
        // The collection type comes from the beneficiary's CaracTitulo, not the title's, and only
        // for wallets 11 and 17; otherwise the field stays five blanks.
        switch (c.CaracTitulo()) {
        case tcVinculada: tipoCobranca = QStringLiteral("02VIN"); break;
        case tcDescontada: tipoCobranca = QStringLiteral("04DSC"); break;
        case tcVendor: tipoCobranca = QStringLiteral("08VDR"); break;
        default: break;
        }
    }

    // 8. Instructions and protest days.
    QString i1 = titulo.Instrucao1().trimmed();
    QString i2 = titulo.Instrucao2().trimmed();
    // "00" counts as no instruction. Two equal non-empty instructions throw. The cleaned values
    // are written back to the title.
    if (i1 == QLatin1String("00")) i1.clear();
    if (i2 == QLatin1String("00")) i2.clear();
    if ((!i1.isEmpty() || !i2.isEmpty()) && i1 == i2)
        throw ERIRiBoletoException(QStringLiteral("A Instrução1 não pode ser igual a Instrução2."));
    titulo.setInstrucao1(i1);
    titulo.setInstrucao2(i2);
    // Replaces an "06" instruction with "00" in both the local copies and the title.
    const auto trocar06 = [&] {
        if (i1 == QLatin1String("06")) i1 = QStringLiteral("00");
        if (i2 == QLatin1String("06")) i2 = QStringLiteral("00");
        titulo.setInstrucao1(i1);
        titulo.setInstrucao2(i2);
    };
    const QString brancos2 = QStringLiteral("  ");
    QString instrucoes, dias;
    // With instruction 88, the protest days come from the title and the instructions are sent as
    // given, minus any 06.
    if (i1 == QLatin1String("88") || i2 == QLatin1String("88")) {
        trocar06();
        dias = QString::number(titulo.DiasDeProtesto());
        instrucoes = z2(i1) + z2(i2);
    } else {
        instrucoes = z2(i1) + z2(i2);
        const QDate& venc = titulo.Vencimento();
        const QDate& protesto = titulo.DataProtesto();
        if (protesto.isValid() && venc.isValid() && protesto > venc) {
            dias = brancos2;
            const qint64 d = venc.daysTo(protesto);
            qint64 n = d;
            // For business days, every Monday to Friday after the due date up to and including the
            // protest date counts; holidays are not excluded.
            if (titulo.TipoDiasProtesto() != diCorridos) {
                n = 0;
                for (QDate x = venc.addDays(1); x <= protesto; x = x.addDays(1))
                    if (x.dayOfWeek() <= 5) ++n;
            }
            // Example: due Friday and protest the next Thursday count Monday to Thursday, 4 days.
            // "04" then takes the first free or matching instruction slot and the days field stays
            // blank.
            if (n >= 3 && n <= 5) {
                const QString p = z2(QString::number(n));
                if (i1.isEmpty() || i1 == p)
                    instrucoes = p + (i2 == p ? QStringLiteral("00") : z2(i2));
                else if (i2.isEmpty() || i2 == p)
                    instrucoes = z2(i1) + p;
            } else {
                const QString seis = QStringLiteral("06");
                if (i1.isEmpty() || i1 == seis)
                    instrucoes = seis + (i2 == seis ? QStringLiteral("00") : z2(i2));
                else if (i2.isEmpty() || i2 == seis)
                    instrucoes = z2(i1) + seis;
                dias = QString::number(d);
            }
            const bool ambosSemSeis = !i1.isEmpty() && !i2.isEmpty() && i1 != QLatin1String("06") &&
                                      i2 != QLatin1String("06");
            // For calendar days with d of 6 or more, "06" and d are forced again unless both slots
            // hold other instructions.
            if (titulo.TipoDiasProtesto() == diCorridos && d >= 6 && !ambosSemSeis) {
                if (i1.isEmpty() || i1 == QLatin1String("06")) instrucoes = QStringLiteral("06") + z2(i2);
                if ((i2.isEmpty() || i2 == QLatin1String("06")) && i1 != QLatin1String("06"))
                    instrucoes = z2(i1) + QStringLiteral("06");
                dias = QString::number(d);
            }
        } else if (ocorrencia != QLatin1String("02")) {
            dias = brancos2;
        }
        static const int kSemProtesto[] = {3, 4, 5, 10, 15, 20, 25, 30, 35, 40, 45};
        const auto naLista = [](const QString& s) {
            bool ok = false;
            const int v = s.toInt(&ok);
            return ok && std::find(std::begin(kSemProtesto), std::end(kSemProtesto), v) != std::end(kSemProtesto);
        };
        // If either original instruction is in this list, 06 is removed, the days go blank and the
        // instructions are rebuilt from i1 and i2, overriding the choices above.
        if (naLista(i1) || naLista(i2)) {
            trocar06();
            dias = brancos2;
            instrucoes = z2(i1) + z2(i2);
        }
    }

    // 9. Discount date.
    QString dataDesconto = QStringLiteral("000000");
    if (titulo.ValorDesconto() > zc::Money()) {
        const QDate& d = titulo.DataDesconto();
        // Without a discount the date is "000000". A discount with an invalid date, or one not
        // after 1 January 2000, gives "777777". Otherwise the date is written as ddMMyy.
        dataDesconto = !d.isValid() || d <= QDate(2000, 1, 1)
                           ? QStringLiteral("777777")
                           : CnabRegistro(6).data(d, QStringLiteral("ddMMyy")).texto();
    }

    // 10-11. Parties.
    const TRIRiSacado& sacado = titulo.Sacado();
    const TRIRiSacadoAvalista& avalista = sacado.SacadoAvalista();
    const QString tipoSacado = sacado.Pessoa() == pFisica     ? QStringLiteral("01")
                               : sacado.Pessoa() == pJuridica ? QStringLiteral("02")
                                                              : QStringLiteral("00");
    const QString tipoCedente = c.TipoInscricao() == pFisica ? QStringLiteral("01") : QStringLiteral("02");
    QString avalistaOuMensagem;
    // Example: a company guarantor gives its name cut to 21 characters, " CNPJ" and the document;
    // a person gives 25 characters and " CPF".
    if (!avalista.CNPJCPF().isEmpty())
        avalistaOuMensagem = avalista.Pessoa() == pJuridica
                                 ? avalista.NomeAvalista().left(21) + QStringLiteral(" CNPJ") + avalista.CNPJCPF()
                                 : avalista.NomeAvalista().left(25) + QStringLiteral(" CPF") + avalista.CNPJCPF();
    // Any non-empty message line replaces the guarantor text with the first line, even if that
    // first line is empty.
    if (!titulo.Mensagem().join(QString()).isEmpty()) avalistaOuMensagem = titulo.Mensagem().first();

    // 12-13. Write-off days; a new payment limit carries neither instructions nor discount date.
    QString diasBaixa = QStringLiteral("   ");
    // Write-off days are filled for occurrences 01 and 39 when a later payment limit or write-off
    // date exists; otherwise they stay three blanks.
    if (ocorrencia == QLatin1String("01") || ocorrencia == QLatin1String("39")) {
        const QDate baixa = baixaAposVencimento(titulo);
        if (baixa.isValid()) diasBaixa = diasNoCampo(titulo.Vencimento().daysTo(baixa), 3, "Prazo de baixa");
    }
    // For 39 the instructions are cleared on both the record and the title. The discount date
    // field carries the write-off days followed by "000", for example "030000".
    if (ocorrencia == QLatin1String("39")) {
        titulo.setInstrucao1(QStringLiteral("00"));
        titulo.setInstrucao2(QStringLiteral("00"));
        instrucoes = QStringLiteral("0000");
        dataDesconto = diasBaixa + QStringLiteral("000");
    }

    QString diasProtesto;
    // Negativation days win, up to 99. Then come blank days, then the protest days, which must fit
    // 2 digits. Empty days give "00".
    if (titulo.DiasDeNegativacao() > 0)
        diasProtesto = diasNoCampo(titulo.DiasDeNegativacao(), 2, "Prazo de negativação");
    else if (dias == brancos2)
        diasProtesto = brancos2;
    else
        diasProtesto = dias.isEmpty() ? QStringLiteral("00") : diasNoCampo(dias.toLongLong(), 2, "Prazo de protesto");

    // Sequence numbers follow the list size: with only the header in the list, the detail gets
    // 000002 and its fine record 000003.
    const int linhas = int(aRemessa.size());
    CnabRegistro r(400);
    r.fixo(convenio7 ? QStringLiteral("7") : QStringLiteral("1")).fixo(tipoCedente).digitos(c.CNPJCPF(), 14);
    r.zeros(c.Agencia(), 4).brancos(c.AgenciaDigito(), 1).fixo(ultimos(c.Conta(), 8)).brancos(c.ContaDigito(), 1);
    const QString aval = avalista.CNPJCPF().isEmpty() ? QStringLiteral(" ") : QStringLiteral("A");
    // A 7-character agreement writes itself in 7 positions and the number zero-filled to 17, with
    // no digit. A 6-character agreement writes 6 positions, the number blank-filled to 11 and the
    // digit.
    if (convenio7) {
        r.fixo(brancosEsquerda(convenio, 7)).brancos(titulo.SeuNumero(), 25).zeros(numero, 17).fixo(u"0000");
        r.brancos(3).fixo(aval).brancos(3).zeros(c.Modalidade().trimmed(), 3).zeros(7);
    } else {
        r.fixo(brancosEsquerda(convenio, 6)).brancos(titulo.SeuNumero(), 25).fixo(brancosEsquerda(numero, 11));
        r.brancos(digito, 1).fixo(u"0000").brancos(3).fixo(aval).brancos(3).zeros(c.Modalidade().trimmed(), 3);
        r.zeros(13);
    }
    r.fixo(tipoCobranca).brancos(titulo.Carteira(), 2).fixo(ocorrencia).brancos(titulo.NumeroDocumento(), 10);
    r.data(titulo.Vencimento(), QStringLiteral("ddMMyy")).centavos(titulo.ValorDocumento(), 13, "valor do título");
    r.fixo(u"001").fixo(u"0000").brancos(1).zeros(especie, 2).fixo(aceite);
    r.data(titulo.DataDocumento(), QStringLiteral("ddMMyy")).fixo(instrucoes);
    r.centavos(zc::Money::fromDouble(titulo.ValorMoraJuros()), 13, "juros de mora").fixo(dataDesconto);
    r.centavos(titulo.ValorDesconto(), 13, "desconto").centavos(titulo.ValorIOF(), 13, "IOF");
    r.centavos(titulo.ValorAbatimento(), 13, "abatimento").fixo(tipoSacado).digitos(sacado.CNPJCPF(), 14);
    r.brancos(sacado.NomeSacado(), 37).brancos(3);
    r.brancos(sacado.Logradouro().trimmed() + QStringLiteral(", ") + sacado.Numero().trimmed() +
                  QStringLiteral(", ") + sacado.Complemento().trimmed(),
              40);
    r.brancos(sacado.Bairro().trimmed(), 12).fixo(brancosEsquerda(digitosDe(sacado.CEP()).toQString(), 8));
    r.brancos(sacado.Cidade().trimmed(), 15).brancos(sacado.UF(), 2).brancos(avalistaOuMensagem, 40);
    r.fixo(diasProtesto).brancos(1).numero(linhas + 1, 6);
    conferirTamanho(r, 400, "detalhe");
    aRemessa << r.texto().toUpper();

    // Only a registration (01) is followed by the fine record and, when an 88 instruction is set,
    // the negativation record.
    if (ocorrencia != QLatin1String("01")) return;
    const bool temMulta = titulo.PercentualMulta() > 0;
    CnabRegistro m(400);
    m.fixo(u"5").fixo(u"99");
    // "9" means no fine, "1" a fixed value and "2" a percentage.
    m.fixo(!temMulta ? QStringLiteral("9") : titulo.MultaValorFixo() ? QStringLiteral("1") : QStringLiteral("2"));
    m.data(temMulta ? titulo.DataMulta() : QDate(), QStringLiteral("ddMMyy"));
    m.centavos(temMulta ? zc::Money::fromDouble(titulo.PercentualMulta()) : zc::Money(), 12, "multa");
    m.fixo(diasBaixa).brancos(369).numero(linhas + 2, 6);
    conferirTamanho(m, 400, "multa");
    aRemessa << m.texto().toUpper();

    // The check uses i1 and i2 after any 06 replacement; an 88 instruction is never changed. The
    // negativation record carries the title's agency code in two digits.
    if (i1 == QLatin1String("88") || i2 == QLatin1String("88")) {
        CnabRegistro n(400);
        n.fixo(u"508").zeros(titulo.OrgaoNegativador(), 2).brancos(395);
        aRemessa << n.texto().toUpper();
    }
}

}  // namespace zc::boletos
