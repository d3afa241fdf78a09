// Santander remittance files: CNAB 240 (headers, segments P, Q, R, Y and S, trailers) and CNAB 400
// (header, records 1, 2 and 8, trailer).

#include "boletos/component/layouts/BancoSantander.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/Cedente.h"
#include "boletos/component/Titulo.h"
#include "boletos/component/Windows1252.h"
#include "boletos/component/layouts/CnabRegistro.h"
#include "boletos/component/layouts/RetornoCampos.h"

#include <cmath>

namespace zc::boletos {

namespace {

const QString kFim = QStringLiteral("\r\n");
const QString kData8 = QStringLiteral("ddMMyyyy");
const QString kData6 = QStringLiteral("ddMMyy");

QString digitosTexto(const QString& s) { return digitosDe(s).toQString(); }

// Every record is checked once built, so a record of the wrong length stops the run, naming the
// record and its actual size, instead of shifting the fields after it.
void conferirTamanho(const CnabRegistro& r, int tamanho, const char* registro) {
    if (r.tamanho() != tamanho)
        throw ERIRiBoletoException(QStringLiteral("Santander CNAB %1: registro %2 com %3 posições em vez de %1.")
                                       .arg(tamanho)
                                       .arg(QLatin1String(registro))
                                       .arg(r.tamanho()));
}

// Days in two positions; a longer count would be cut into another one.
QString doisDigitos(qint64 dias, const char* campo) {
    // Five days give "05"; a negative count, such as a date before the due date, or more than 99
    // throws instead of being written.
    if (dias < 0 || dias > 99)
        throw ERIRiBoletoException(QStringLiteral("Santander: %1 de %2 dias não cabe em 2 posições do arquivo de remessa.")
                                       .arg(QString::fromUtf8(campo))
                                       .arg(dias));
    return QString::number(dias).rightJustified(2, u'0');
}

// Key-kind code shared by segment Y and record 8; tchNenhuma gives a single blank, though both
// callers run only when a key kind is set.
QString tipoChave(TRIRiPIXTipoChave tipo) {
    switch (tipo) {
    case tchEmail: return QStringLiteral("4");
    case tchCPF: return QStringLiteral("1");
    case tchCNPJ: return QStringLiteral("2");
    case tchCelular: return QStringLiteral("3");
    case tchAleatoria: return QStringLiteral("5");
    case tchNenhuma: break;
    }
    return QStringLiteral(" ");
}

// A discount of segment R: its kind, date and value, zeros when it is not granted.
void descontoR(CnabRegistro& r, TRIRiTipoDesconto tipo, const QDate& data, const zc::Money& valor, const char* campo) {
    // The kind is written even for tdNaoConcederDesconto; then an invalid date and a zero value
    // are passed. A granted discount whose value is not positive also writes zero.
    const bool concede = tipo != tdNaoConcederDesconto;
    r.numero(int(tipo), 1).data(concede ? data : QDate(), kData8);
    r.centavos(concede && valor > zc::Money() ? valor : zc::Money(), 15, campo);
}

// A date, or zeros when it lies before 1 January 2000 (or is not set).
QString dataDesde2000(const QDate& d) {
    return d.isValid() && d >= QDate(2000, 1, 1) ? d.toString(kData6) : QStringLiteral("000000");
}

}  // namespace

// Under CNAB 240 the trimmed abbreviation is looked up first, and a value already equal to one of
// the table's codes passes through as given; anything else throws. Under CNAB 400 an unknown value
// passes through unchanged, so "DM" gives "01" and "XX" stays "XX".
QString TRIRiBancoSantander::DefineEspecieDoc(TRIRiTitulo& titulo) {
    const QString especie = titulo.EspecieDoc().trimmed();
    if (boleto().LayoutRemessa() == c240) {
        static const char* const k240[][2] = {{"DM", "02"}, {"DS", "04"}, {"NP", "12"}, {"NR", "13"},
                                              {"RC", "17"}, {"AP", "20"}, {"CH", "97"}, {"ND", "98"}};
        for (const auto& e : k240)
            if (especie == QLatin1String(e[0])) return QString::fromLatin1(e[1]);
        for (const auto& e : k240)
            if (titulo.EspecieDoc() == QLatin1String(e[1])) return titulo.EspecieDoc();
        throw ERIRiBoletoException(QStringLiteral("Espécie de documento informada incorretamente!"));
    }
    static const char* const k400[][2] = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"},  {"RC", "05"},
                                          {"DS", "06"}, {"LC", "07"}, {"BDP", "08"}, {"BCC", "19"}};
    for (const auto& e : k400)
        if (especie == QLatin1String(e[0])) return QString::fromLatin1(e[1]);
    return titulo.EspecieDoc();
}

// Three kinds share code 5; any kind not listed falls to 1.
QString TRIRiBancoSantander::DefineCaracteristicaTitulo(TRIRiTitulo& titulo) {
    switch (titulo.CaracTitulo()) {
    case tcVinculada:
    case tcDireta:
    case tcSimplesRapComReg: return QStringLiteral("5");
    case tcCaucionada: return QStringLiteral("3");
    case tcDescontada: return QStringLiteral("4");
    case tcCaucionadaRapComReg: return QStringLiteral("6");
    default: return QStringLiteral("1");
    }
}

// Under CNAB 240 this returns segment P's four-character protest and write-off field: the protest
// code, two-digit days, then the write-off code. For example, 10 calendar days with no accepted
// protest code give "1102". Under CNAB 400 it returns only the protest days.
QString TRIRiBancoSantander::DefineInstrucoesProtestoBaixa400(TRIRiTitulo& titulo) {
    const QDate& venc = titulo.Vencimento();
    if (boleto().LayoutRemessa() == c240) {
        QString instrucao1 = titulo.Instrucao1().trimmed();
        QString instrucao2 = titulo.Instrucao2().trimmed();
        QString dias = QStringLiteral("00");
        // Protest needs both a valid date and a positive count; otherwise the code is forced to 0
        // and the days stay 00.
        if (titulo.DataProtesto().isValid() && titulo.DiasDeProtesto() > 0) {
            static const QStringList kAceitos = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                                 QStringLiteral("3"), QStringLiteral("9")};
            // A code outside the accepted set becomes 1 for calendar days or 2 otherwise; an
            // accepted code, 0 included, is kept.
            if (!kAceitos.contains(instrucao1))
                instrucao1 = titulo.TipoDiasProtesto() == diCorridos ? QStringLiteral("1") : QStringLiteral("2");
            dias = doisDigitos(titulo.DiasDeProtesto(), "Prazo de protesto");
        } else {
            instrucao1 = QStringLiteral("0");
        }
        // An empty write-off code defaults to 2; any value other than 1, 2 or 3 throws.
        if (instrucao2.isEmpty())
            instrucao2 = QStringLiteral("2");
        else if (instrucao2 != QLatin1String("1") && instrucao2 != QLatin1String("2") && instrucao2 != QLatin1String("3"))
            throw ERIRiBoletoException(QStringLiteral("Código de Baixa/Devolução informado incorretamente!"));
        // The normalised codes are stored on the title, so the caller sees what was sent.
        titulo.setInstrucao1(instrucao1);
        titulo.setInstrucao2(instrucao2);
        return instrucao1 + dias + instrucao2;
    }
    // Days run from the due date to the protest date, so due on day 10 and protest on day 25 give
    // "15". A missing protest date, or one not after the due date, gives "00" and leaves the
    // instructions alone.
    if (!titulo.DataProtesto().isValid() || titulo.DataProtesto() <= venc) return QStringLiteral("00");
    const QString dias = doisDigitos(venc.daysTo(titulo.DataProtesto()), "Prazo de protesto");
    // Instruction 06 goes into slot 1 when it is empty, otherwise into slot 2, replacing what was
    // there, unless either slot already holds it. Record 1 reads the instructions after this call,
    // so GerarRegistroTransacao400 must call it before building that record.
    if (titulo.Instrucao1().trimmed() != QLatin1String("06") && titulo.Instrucao2().trimmed() != QLatin1String("06")) {
        if (titulo.Instrucao1().trimmed().isEmpty())
            titulo.setInstrucao1(QStringLiteral("06"));
        else
            titulo.setInstrucao2(QStringLiteral("06"));
    }
    return dias;
}

// ---- CNAB 240 ----

QString TRIRiBancoSantander::GerarRegistroHeader240(int NumeroRemessa) {
    // The file header holds the number in six positions; the lot header writes the same number in
    // eight.
    if (NumeroRemessa < 0 || NumeroRemessa > 999999)
        throw ERIRiBoletoException(
            QStringLiteral("Número da remessa %1 não cabe no cabeçalho CNAB 240 (6 posições).").arg(NumeroRemessa));
    // A run stopped by an error must not carry its counts into the next file.
    fpQtdRegsLote = 0;
    fpQtdRegsCobranca = 0;
    fpVlrRegsCobranca = zc::Money();
    const TRIRiCedente& c = cedente();
    const QDate hoje = boleto().DataHoraAtual().date();
    const QString inscricao = DefineTipoInscricaoCedente();
    const QString documento = digitosTexto(c.CNPJCPF()).trimmed();

    // Each helper appends at the current end, so the chain's order is the record's column order;
    // conferirTamanho then requires exactly 240 positions.
    CnabRegistro a(240);
    a.fixo(u"03300000").brancos(8).fixo(inscricao).zeros(documento, 15).brancosEsquerda(c.CodigoTransmissao(), 15);
    a.brancos(25).brancos(c.Nome(), 30).brancos(fpNome, 30).brancos(10).fixo(u"1").data(hoje, kData8).brancos(6);
    a.numero(NumeroRemessa, 6).numero(fpLayoutVersaoArquivo, 3).brancos(74);
    conferirTamanho(a, 240, "header de arquivo");

    CnabRegistro b(240);
    b.fixo(u"03300011R01").brancos(2).numero(fpLayoutVersaoLote, 3).brancos(1).fixo(inscricao).zeros(documento, 15);
    b.brancos(20).brancosEsquerda(c.CodigoTransmissao(), 15).brancos(5).brancos(c.Nome(), 30).brancos(80);
    b.numero(NumeroRemessa, 8).data(hoje, kData8).brancos(41);
    conferirTamanho(b, 240, "header de lote");
    // The two headers are joined by CR LF, with no separator after the lot header.
    return a.texto() + kFim + b.texto();
}

// Always builds segment P. A registration (occurrence 01) also gets Q, then R when a fine
// percentage is set, Y when the beneficiary has a PIX key, and S. Each segment takes the next lot
// sequence number. The count goes back into fpQtdRegsLote only after all segments are built, so a
// throw leaves it unchanged.
QString TRIRiBancoSantander::GerarRegistroTransacao240(TRIRiTitulo& titulo) {
    const TRIRiCedente& c = cedente();
    const TRIRiSacado& s = titulo.Sacado();
    const QString ocorrencia = TipoOcorrenciaToCodRemessa(titulo.OcorrenciaOriginal().Tipo());
    // Agency digits and its check digit, zero-filled to five; segment P splits them into four
    // positions and one.
    const QString agencia = zeroFill(QString(digitosTexto(c.Agencia()) + c.AgenciaDigito()), 5).toQString();
    // The account's last nine digits, zero-padded, then its digit: account 12345 with digit 6
    // gives 0000123456.
    const QString conta = digitosTexto(c.Conta()).right(9).rightJustified(9, u'0') + digitosTexto(c.ContaDigito());
    const QString digito = CalcularDigitoVerificador(titulo).toQString();
    const QString caracteristica = DefineCaracteristicaTitulo(titulo);
    const QString cadastramento = c.TipoCarteira() == tctRegistrada ? QStringLiteral("1") : QStringLiteral("2");
    const QString tipoDocumento = DefineTipoDocumento();
    const QString especie = DefineEspecieDoc(titulo);
    QString codigoMora = DefineCodigoMora(titulo);
    QString dataMora;
    // The interest is scaled to the configured decimals. An amount that rounds to zero at that
    // precision counts as no interest and writes code 3 with date 00000000; with two decimals,
    // 0.004 gives 0.
    const double fator = std::pow(10.0, fpCasasDecimaisMoraJuros);
    if (std::llrint(titulo.ValorMoraJuros() * fator) <= 0) {
        dataMora = QStringLiteral("00000000");
        codigoMora = QStringLiteral("3");
    } else {
        dataMora = DefineDataMora(titulo, kData8);
    }
    const QString codigoDesconto = DefineCodigoDesconto(titulo);
    const QString dataDesconto = DefineDataDesconto(titulo, kData8);
    const QString protestoBaixa = DefineInstrucoesProtestoBaixa400(titulo);
    const QString diasBaixa = titulo.DataBaixa().isValid()
                                  ? doisDigitos(titulo.Vencimento().daysTo(titulo.DataBaixa()), "Prazo de baixa")
                                  : QStringLiteral("00");
    // Only the second character of the payer's inscription type is used.
    const QString tipoSacado = DefineTipoInscricaoSacado(titulo).mid(1, 1);
    const QString tipoAvalista = DefineTipoInscricaoAvalista(titulo);
    const QString endereco = s.Logradouro() + u' ' + s.Numero() + u' ' + s.Complemento();

    const bool registro = ocorrencia == QLatin1String("01");
    const bool temMulta = titulo.PercentualMulta() > 0;
    const bool temPix = c.PIX().TipoChavePIX() != tchNenhuma;
    int seq = fpQtdRegsLote;
    // Every segment starts with the fixed prefix, the next sequence number in five digits, the
    // segment letter, a blank and the occurrence code.
    const auto inicio = [&](char segmento) {
        CnabRegistro r(240);
        r.fixo(u"03300013").numero(++seq, 5).fixo(QString(QLatin1Char(segmento))).brancos(1).fixo(ocorrencia);
        return r;
    };

    // The slip number and its digit are joined, leading zeros are stripped while keeping a lone 0,
    // and the result is zero-filled to 13 again.
    QString nossoNumero = titulo.NossoNumero() + digito;
    while (nossoNumero.size() > 1 && nossoNumero.startsWith(u'0')) nossoNumero.remove(0, 1);
    CnabRegistro p = inicio('P');
    // The account and its digit are written twice in segment P.
    p.fixo(agencia.left(4)).fixo(agencia.mid(4, 1)).fixo(conta.left(9)).fixo(conta.mid(9, 1));
    p.fixo(conta.left(9)).fixo(conta.mid(9, 1)).brancos(2).zeros(nossoNumero, 13).fixo(caracteristica);
    p.fixo(cadastramento).fixo(tipoDocumento).brancos(2).brancos(titulo.NumeroDocumento().left(15), 15);
    p.data(titulo.Vencimento(), kData8).centavos(titulo.ValorDocumento(), 15, "valor do título").fixo(u"0000");
    p.fixo(u"0").brancos(1).zeros(especie, 2).fixo(titulo.Aceite() == atSim ? QStringLiteral("A") : QStringLiteral("N"));
    p.data(titulo.DataDocumento(), kData8).primeiro(codigoMora, u'3').fixo(dataMora);
    // Code 2 writes the base class's formatted interest; any other code writes the amount scaled
    // by 100 in 15 positions.
    if (codigoMora == QLatin1String("2"))
        p.fixo(FormatarValorMoraJuros(15, titulo));
    else
        p.escalado(titulo.ValorMoraJuros(), 100, 15, "juros de mora");
    p.fixo(codigoDesconto).fixo(dataDesconto).centavos(titulo.ValorDesconto(), 15, "desconto");
    p.centavos(titulo.ValorIOF(), 15, "IOF").centavos(titulo.ValorAbatimento(), 15, "abatimento");
    // protestoBaixa fills the four positions built by DefineInstrucoesProtestoBaixa400, which has
    // already rewritten the title's instructions.
    p.brancos(titulo.SeuNumero(), 25).brancos(protestoBaixa, 4).fixo(u"0").fixo(diasBaixa).fixo(u"00").brancos(11);
    conferirTamanho(p, 240, "segmento P");
    QString texto = p.texto();

    // Other occurrences send segment P alone.
    if (registro) {
        const QString cep = digitosTexto(s.CEP());
        const TRIRiSacadoAvalista& a = s.SacadoAvalista();
        CnabRegistro q = inicio('Q');
        q.fixo(tipoSacado).zeros(digitosTexto(s.CNPJCPF()).trimmed(), 15).brancos(s.NomeSacado().trimmed(), 40);
        // The CEP is split into its first five digits and its last three.
        q.brancos(endereco, 40).brancos(s.Bairro().trimmed(), 15).zeros(cep.left(5), 5).zeros(cep.mid(5, 3), 3);
        q.brancos(s.Cidade().trimmed(), 15).brancos(s.UF(), 2).fixo(tipoAvalista);
        // The guarantor's document goes by its digits: its dots and dash would fill a numeric field.
        q.zeros(digitosTexto(a.CNPJCPF()), 15).brancos(a.NomeAvalista(), 40).fixo(u"000000000000").brancos(19);
        conferirTamanho(q, 240, "segmento Q");
        texto += kFim + q.texto();

        const QStringList& m = titulo.Mensagem();
        // R carries discounts 2 and 3 as well as the fine, so without a fine percentage neither
        // discount is sent.
        if (temMulta) {
            CnabRegistro r = inicio('R');
            descontoR(r, titulo.TipoDesconto2(), titulo.DataDesconto2(), titulo.ValorDesconto2(), "desconto 2");
            descontoR(r, titulo.TipoDesconto3(), titulo.DataDesconto3(), titulo.ValorDesconto3(), "desconto 3");
            r.fixo(titulo.MultaValorFixo() ? QStringLiteral("1") : QStringLiteral("2")).data(titulo.DataMulta(), kData8);
            r.escalado(titulo.PercentualMulta(), 100, 15, "multa").brancos(10);
            r.brancos(m.size() > 0 ? m[0] : QString(), 40).brancos(m.size() > 1 ? m[1] : QString(), 40).brancos(61);
            conferirTamanho(r, 240, "segmento R");
            texto += kFim + r.texto();
        }
        if (temPix) {
            CnabRegistro y = inicio('Y');
            y.fixo(u"03").brancos(61).fixo(tipoChave(c.PIX().TipoChavePIX())).brancos(c.PIX().Chave(), 77);
            y.brancos(titulo.QrCode().txId(), 35).brancos(47);
            conferirTamanho(y, 240, "segmento Y");
            texto += kFim + y.texto();
        }
        CnabRegistro sg = inicio('S');
        sg.fixo(u"2");
        // Five 40-position message lines follow the 2.
        for (int i = 2; i < 7; ++i) sg.brancos(i < m.size() ? m[i] : QString(), 40);
        sg.brancos(22);
        conferirTamanho(sg, 240, "segmento S");
        texto += kFim + sg.texto();
    }
    fpQtdRegsLote = seq;
    return texto;
}

// The Zerar guard clears the counters however the function leaves, whether it returns or
// conferirTamanho throws, so the next file starts from zero.
QString TRIRiBancoSantander::GerarRegistroTrailler240(QStringList&) {
    struct Zerar {
        TRIRiBancoSantander& l;
        ~Zerar() {
            l.fpQtdRegsLote = 0;
            l.fpQtdRegsCobranca = 0;
            l.fpVlrRegsCobranca = zc::Money();
        }
    } zerar{*this};
    CnabRegistro a(240);
    // The count adds the lot header and trailer to the segments: 3 segments give 5 here and 7 in
    // the file trailer, which adds the two file records.
    a.fixo(u"03300015").brancos(9).numero(fpQtdRegsLote + 2, 6).brancos(217);
    conferirTamanho(a, 240, "trailer de lote");
    CnabRegistro b(240);
    b.fixo(u"03399999").brancos(9).fixo(u"000001").numero(fpQtdRegsLote + 4, 6).brancos(211);
    conferirTamanho(b, 240, "trailer de arquivo");
    return a.texto() + kFim + b.texto();
}

// ---- CNAB 400 ----

void TRIRiBancoSantander::GerarRegistroHeader400(int, QStringList& ARemessa) {
    // This resets the total that the trailer writes, so the header must come before the titles.
    FvTotalTitulos = zc::Money();
    const TRIRiCedente& c = cedente();
    CnabRegistro r(400);
    r.fixo(u"01REMESSA01").brancos(u"COBRANCA", 15).zeros(c.CodigoTransmissao(), 20).brancos(c.Nome(), 30);
    r.fixo(u"033").brancos(u"SANTANDER", 15).data(boleto().DataHoraAtual().date(), kData6).zeros(16).brancos(275);
    r.fixo(u"000").fixo(u"000001");
    conferirTamanho(r, 400, "header");
    ARemessa << MaiusculasAZ(r.texto());
}

// Builds record 1, record 2 and, with a PIX key, record 8 for one title, numbered list size plus
// 1, 2 and 3. Nothing is appended and the total is not changed until all records are built, so a
// throw leaves both untouched.
void TRIRiBancoSantander::GerarRegistroTransacao400(TRIRiTitulo& titulo, QStringList& aRemessa) {
    const TRIRiCedente& c = cedente();
    const TRIRiSacado& s = titulo.Sacado();
    const QString digito = CalcularDigitoVerificador(titulo).toQString();
    const QString ocorrencia = TipoOcorrenciaToCodRemessa(titulo.OcorrenciaOriginal().Tipo());
    const QString especie = DefineEspecieDoc(titulo);
    const QString diasProtesto = DefineInstrucoesProtestoBaixa400(titulo);
    const QString tipoSacado = DefineTipoInscricaoSacado(titulo);

    // The wallet code starts as the wallet's first character and is then set for the three-digit
    // wallets: 101 or 005 gives 5, or 1 when the bank emits the slip.
    QString carteira = titulo.Carteira().isEmpty() ? QStringLiteral("0") : titulo.Carteira().left(1);
    const QString& w = titulo.Carteira();
    if (c.ResponEmissao() == tbBancoEmite && (w == QLatin1String("101") || w == QLatin1String("005")))
        carteira = QStringLiteral("1");
    else if (w == QLatin1String("101") || w == QLatin1String("005"))
        carteira = QStringLiteral("5");
    else if (w == QLatin1String("201") || w == QLatin1String("006"))
        carteira = QStringLiteral("6");
    else if (w == QLatin1String("102") || w == QLatin1String("004"))
        carteira = QStringLiteral("4");
    const int codigoCarteira = int(NumeroRetorno(carteira, 0));
    // Only wallet code 5 sends the collecting agency; any other code sends zeros.
    const QString agenciaCobradora =
        codigoCarteira == 5 ? zeroFill(QString(digitosTexto(c.Agencia()) + c.AgenciaDigito()), 5).toQString()
                            : QStringLiteral("00000");
    const bool temMulta = titulo.PercentualMulta() > 0;
    // The transmission code is trimmed, cut to 20 and padded on the right with zeros, so 1234 is
    // followed by sixteen zeros.
    const QString transmissao = c.CodigoTransmissao().trimmed().left(20).leftJustified(20, u'0');
    const QString ultimoConta = c.Conta().right(1);
    const auto positivo = [](const zc::Money& v) { return v > zc::Money() ? v : zc::Money(); };
    const auto sequencia = [&aRemessa] { return qint64(aRemessa.size()) + 1; };

    // A PIX record is written only for the payment kinds the layout has a code for.
    const bool temPix = c.PIX().TipoChavePIX() != tchNenhuma;
    QString tipoPagamento;
    if (temPix) {
        // tpSomente_Valor_Minimo throws before any record is built.
        switch (titulo.TipoPagamento()) {
        case tpAceita_Qualquer_Valor: tipoPagamento = QStringLiteral("01"); break;
        case tpAceita_Valores_entre_Minimo_Maximo: tipoPagamento = QStringLiteral("02"); break;
        case tpNao_Aceita_Valor_Divergente: tipoPagamento = QStringLiteral("03"); break;
        case tpSomente_Valor_Minimo:
            throw ERIRiBoletoException(QStringLiteral(
                "Santander CNAB 400: o tipo de pagamento \"somente valor mínimo\" não tem código no registro PIX."));
        }
    }

    CnabRegistro d(400);
    d.fixo(u"1").fixo(c.TipoInscricao() == pJuridica ? QStringLiteral("02") : QStringLiteral("01"));
    d.zeros(digitosTexto(c.CNPJCPF()).trimmed(), 14).fixo(transmissao).brancos(titulo.SeuNumero(), 25);
    // Only the last seven digits of the slip number go in record 1, followed by the check digit; a
    // date before 2000 is written as zeros.
    d.zeros(titulo.NossoNumero().right(7), 7).fixo(digito).fixo(dataDesde2000(titulo.DataAbatimento())).brancos(1);
    // The fine flag is 4 when a percentage is set, followed by the percentage scaled by 100 in
    // four positions.
    d.fixo(temMulta ? QStringLiteral("4") : QStringLiteral("0")).escalado(titulo.PercentualMulta(), 100, 4, "multa");
    d.fixo(u"00").zeros(13).brancos(4).data(titulo.DataMulta(), kData6).fixo(QString::number(codigoCarteira));
    d.fixo(ocorrencia).brancos(titulo.NumeroDocumento(), 10).data(titulo.Vencimento(), kData6);
    d.centavos(titulo.ValorDocumento(), 13, "valor do título").fixo(u"033").fixo(agenciaCobradora);
    d.brancosEsquerda(especie, 2).fixo(u"N").data(titulo.DataDocumento(), kData6);
    d.zeros(titulo.Instrucao1().trimmed(), 2).zeros(titulo.Instrucao2().trimmed(), 2);
    d.escalado(titulo.ValorMoraJuros(), 100, 13, "juros de mora").fixo(dataDesde2000(titulo.DataDesconto()));
    d.centavos(positivo(titulo.ValorDesconto()), 13, "desconto").centavos(titulo.ValorIOF(), 13, "IOF");
    d.centavos(titulo.ValorAbatimento(), 13, "abatimento").fixo(tipoSacado).digitos(s.CNPJCPF(), 14);
    d.brancos(s.NomeSacado(), 40).brancos(s.Logradouro() + u' ' + s.Numero(), 40).brancos(s.Bairro(), 12);
    d.brancos(digitosTexto(s.CEP()), 8).brancos(s.Cidade(), 15).brancos(s.UF(), 2).brancos(30).fixo(u" I");
    d.brancos(ultimoConta, 1).brancosEsquerda(c.ContaDigito(), 1).brancos(6).fixo(diasProtesto).brancos(1);
    d.numero(sequencia(), 6);
    conferirTamanho(d, 400, "1");

    const QStringList& m = titulo.Mensagem();
    // Message lines go through SemAcentosCNAB; missing lines are blank.
    const auto linha = [&m](int i) { return i < m.size() ? SemAcentosCNAB(m[i]) : QString(); };
    CnabRegistro r2(400);
    r2.fixo(u"2").brancos(16).zeros(c.CodigoTransmissao(), 20).brancos(10).fixo(u"01").brancos(linha(0), 50);
    r2.fixo(u"02").brancos(linha(1), 50).fixo(u"02").brancos(linha(2), 50).brancos(179).fixo(u"I");
    r2.zeros(ultimoConta, 1).zeros(c.ContaDigito(), 1).brancos(9).numero(sequencia() + 1, 6);
    conferirTamanho(r2, 400, "2");

    QString r8;
    if (temPix) {
        CnabRegistro p(400);
        // Record 8 holds the payment kind, the instalments in two positions, then the document
        // value twice, then the key kind, the key and the txId.
        p.fixo(u"8").fixo(tipoPagamento).numero(titulo.QtdeParcelas(), 2).fixo(u"2");
        p.centavos(titulo.ValorDocumento(), 13, "valor do título").fixo(u"00000");
        p.centavos(titulo.ValorDocumento(), 13, "valor do título").fixo(u"00000");
        p.fixo(tipoChave(c.PIX().TipoChavePIX())).brancos(c.PIX().Chave(), 77).brancos(titulo.QrCode().txId(), 35);
        p.brancos(239).numero(sequencia() + 2, 6);
        conferirTamanho(p, 400, "8");
        r8 = MaiusculasAZ(p.texto());
    }

    // The total grows only once every record has been built, so a title that failed adds nothing.
    FvTotalTitulos += titulo.ValorDocumento();
    aRemessa << MaiusculasAZ(d.texto()) << MaiusculasAZ(r2.texto());
    if (temPix) aRemessa << r8;
}

void TRIRiBancoSantander::GerarRegistroTrailler400(QStringList& ARemessa) {
    // The trailer continues from the sequence number at positions 395 to 400 of the last line, not
    // from the list size; an empty list starts from 0, and a negative result throws.
    qint64 ultimo = 0;
    if (!ARemessa.isEmpty()) {
        const QString& l = ARemessa.last();
        ultimo = NumeroRetorno(l.mid(394, 6), -1);
        if (ultimo < 0)
            throw ERIRiBoletoException(
                QStringLiteral("Santander CNAB 400: a última linha da remessa não termina com o número do registro."));
    }
    CnabRegistro r(400);
    // With a header and two titles of records 1 and 2, the last number is 5, so both the count
    // here and the sequence below are 6.
    r.numero(9, 1).numero(ultimo + 1, 6).centavos(FvTotalTitulos, 13, "valor total dos títulos").zeros(374);
    r.numero(ARemessa.size() + 1, 6);
    conferirTamanho(r, 400, "trailer");
    ARemessa << r.texto();
}

}  // namespace zc::boletos
