// Caixa remittance files: CNAB 240 (headers, segments P, Q, R and S, trailers) and CNAB 400
// (header, detail with its message record, trailer).

#include "boletos/component/layouts/CaixaEconomica.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/Cedente.h"
#include "boletos/component/Titulo.h"
#include "boletos/component/layouts/CnabRegistro.h"

namespace zc::boletos {

namespace {

// Separator placed between records that one method returns together; no separator follows the last
// record.
const QString kFim = QStringLiteral("\r\n");
const QString kData8 = QStringLiteral("ddMMyyyy");
const QString kData6 = QStringLiteral("ddMMyy");

QString digitosTexto(const QString& s) { return digitosDe(s).toQString(); }

// Every record builder checks its final length, so a field that over- or under-fills a record
// aborts the generation with the record's name and its actual length.
void conferirTamanho(const CnabRegistro& r, int tamanho, const char* registro) {
    if (r.tamanho() != tamanho)
        throw ERIRiBoletoException(QStringLiteral("Caixa CNAB %1: registro %2 com %3 posições em vez de %1.")
                                       .arg(tamanho)
                                       .arg(QLatin1String(registro))
                                       .arg(r.tamanho()));
}

// Whole days in a field of the given width; a longer count would be cut into another one.
QString dias(qint64 n, int largura, const char* campo) {
    // limite is 10 to the power of the width, so width 2 accepts 0 to 99. A count of 100, or a
    // negative count from a date before the due date, throws.
    qint64 limite = 1;
    for (int i = 0; i < largura; ++i) limite *= 10;
    if (n < 0 || n >= limite)
        throw ERIRiBoletoException(QStringLiteral("Caixa: %1 de %2 dias não cabe em %3 posições do arquivo de remessa.")
                                       .arg(QString::fromUtf8(campo))
                                       .arg(n)
                                       .arg(largura));
    return QString::number(n).rightJustified(largura, u'0');
}

// Beneficiary code followed by "0" characters up to seven positions.
QString codigoSete(const SlipText& codigo) { return codigo.toQString().leftJustified(7, u'0').left(7); }

}  // namespace

// The match is against the whole species text, not a prefix: "dm" gives "02", while "DMX" and an
// empty species give "99".
QString TRIRiCaixaEconomica::CodigoEspecieDoc(const QString& especie) {
    static const char* const kEspecies[][2] = {
        {"CH", "01"},  {"DM", "02"},  {"DMI", "03"}, {"DS", "04"},  {"DSI", "05"}, {"DR", "06"}, {"LC", "07"},
        {"NCC", "08"}, {"NCE", "09"}, {"NCI", "10"}, {"NCR", "11"}, {"NP", "12"},  {"NPR", "13"}, {"TM", "14"},
        {"TS", "15"},  {"NS", "16"},  {"RC", "17"},  {"FAT", "18"}, {"ND", "19"},  {"AP", "20"}, {"ME", "21"},
        {"PC", "22"},  {"NF", "23"},  {"DD", "24"},  {"CPR", "25"},
    };
    for (const auto& e : kEspecies)
        if (especie.compare(QLatin1String(e[0]), Qt::CaseInsensitive) == 0) return QString::fromLatin1(e[1]);
    return QStringLiteral("99");
}

// ---- CNAB 240 ----

QString TRIRiCaixaEconomica::GerarRegistroHeader240(int NumeroRemessa) {
    // The number must fit six digits; a negative number is refused as well.
    if (NumeroRemessa < 0 || NumeroRemessa > 999999)
        throw ERIRiBoletoException(
            QStringLiteral("Número da remessa %1 não cabe no cabeçalho CNAB 240 (6 posições).").arg(NumeroRemessa));
    // A run stopped by an error must not carry its counts into the next file.
    fQtRegLote = 0;
    fValorTotalDocs = zc::Money();
    // The counters are cleared before any field is read, so a header that throws still leaves the
    // lot empty.
    const TRIRiCedente& c = cedente();
    const QDateTime agora = boleto().DataHoraAtual();
    const QString inscricao = DefineTipoInscricaoCedente();
    const SlipText codigo = FormatarCodigoCedente(c);

    CnabRegistro a(240);
    a.fixo(u"10400000").brancos(9).fixo(inscricao).digitos(c.CNPJCPF(), 14).zeros(20).digitos(c.Agencia(), 5);
    a.primeiro(c.AgenciaDigito(), u'0').fixo(codigoSete(codigo)).zeros(6).fixo(u"0").brancos(c.Nome(), 30);
    a.brancos(u"CAIXA ECONOMICA FEDERAL", 30).brancos(10).fixo(u"1").data(agora.date(), kData8);
    a.fixo(agora.time().toString(QStringLiteral("hhmmss"))).numero(NumeroRemessa, 6).numero(fpLayoutVersaoArquivo, 3);
    // The literal is chosen by the component's Homologacao flag.
    a.zeros(5).brancos(20).brancos(boleto().Homologacao() ? u"REMESSA-TESTE" : u"REMESSA-PRODUCAO", 20);
    a.brancos(4).brancos(25);
    conferirTamanho(a, 240, "header de arquivo");

    CnabRegistro b(240);
    b.fixo(u"10400011R0100").numero(fpLayoutVersaoLote, 3).brancos(1).fixo(inscricao).digitos(c.CNPJCPF(), 15);
    b.fixo(codigoSete(codigo)).zeros(13).digitos(c.Agencia(), 5).primeiro(c.AgenciaDigito(), u'0');
    // The lot header repeats the seven-position code; the six-digit code is written a second time
    // only when it really has six digits, otherwise "000000" goes there.
    b.fixo(codigo.size() == 6 ? codigo.toQString() : QStringLiteral("000000")).zeros(7).fixo(u"0");
    b.brancos(c.Nome(), 30).brancos(40).brancos(40).numero(NumeroRemessa, 8).data(agora.date(), kData8).zeros(8);
    b.brancos(33);
    conferirTamanho(b, 240, "header de lote");
    // File header and lot header, joined with CRLF.
    return a.texto() + kFim + b.texto();
}

// Writes segments P, Q, R and, when messages exist, S for one title. Each segment written raises
// fQtRegLote and the title's amount is added to fValorTotalDocs; GerarRegistroTrailler240 reads
// both, and the header and trailer reset them.
QString TRIRiCaixaEconomica::GerarRegistroTransacao240(TRIRiTitulo& titulo) {
    const TRIRiCedente& c = cedente();
    const TRIRiSacado& s = titulo.Sacado();
    const QString modalidade = CodigoModalidade(titulo).toQString();
    // An empty slip number becomes 15 zeros; otherwise the two modality characters are dropped
    // from the 17-character number.
    const QString nossoNumero = titulo.NossoNumero().trimmed().isEmpty()
                                    ? QString(15, u'0')
                                    : NossoNumeroCompleto(titulo).toQString().mid(2, 15);
    const QString ocorrencia = TipoOcorrenciaToCodRemessa(titulo.OcorrenciaOriginal().Tipo());
    const QString aceite = titulo.Aceite() == atSim ? QStringLiteral("A") : QStringLiteral("N");
    const QString especie = CodigoEspecieDoc(titulo.EspecieDoc());
    QString emissao;
    switch (c.ResponEmissao()) {
    case tbCliEmite: emissao = QStringLiteral("20"); break;
    case tbBancoEmite: emissao = QStringLiteral("11"); break;
    case tbBancoReemite: emissao = QStringLiteral("41"); break;
    case tbBancoNaoReemite: emissao = QStringLiteral("50"); break;
    case tbBancoPreEmite:
        throw ERIRiBoletoException(QStringLiteral(
            "Caixa CNAB 240: a emissão \"banco pré-emite\" não tem código no layout; escolha quem emite o boleto."));
    }

    const bool temMora = titulo.ValorMoraJuros() > 0;
    QString codigoMora;
    // With a mora value but no code, "1" is used; with neither, "3"; any given code is cut to its
    // first character, even when the value is zero.
    if (temMora && titulo.CodigoMora().isEmpty())
        codigoMora = QStringLiteral("1");
    else
        codigoMora = titulo.CodigoMora().isEmpty() ? QStringLiteral("3") : titulo.CodigoMora().left(1);
    // The mora date is passed only when there is a mora value and a valid date; otherwise a null
    // date is passed.
    const QDate dataMora = temMora && titulo.DataMoraJuros().isValid() ? titulo.DataMoraJuros() : QDate();

    const bool temDesconto = titulo.ValorDesconto() > zc::Money();
    // "0" without a discount, "2" for tdPercentualAteDataInformada, and "1" for every other
    // discount kind.
    const QString codigoDesconto = !temDesconto ? QStringLiteral("0")
                                   : titulo.TipoDesconto() == tdPercentualAteDataInformada ? QStringLiteral("2")
                                                                                           : QStringLiteral("1");
    const QDate dataDesconto = temDesconto && titulo.DataDesconto().isValid() ? titulo.DataDesconto() : QDate();

    const QDate& venc = titulo.Vencimento();
    // Protest needs both a valid date and a positive number of days.
    const bool protesta = titulo.DataProtesto().isValid() && titulo.DiasDeProtesto() > 0;
    const bool baixaPosterior = titulo.DataBaixa().isValid() && titulo.DataBaixa() > venc;
    const bool protestoPosterior = titulo.DataProtesto().isValid() && titulo.DataProtesto() > venc;
    // Example: due 10 January and write-off 20 January give "010"; a write-off 1000 or more days
    // later throws.
    const QString diasProtesto = protesta ? dias(titulo.DiasDeProtesto(), 2, "Prazo de protesto") : QStringLiteral("00");
    const QString diasBaixa = baixaPosterior ? dias(venc.daysTo(titulo.DataBaixa()), 3, "Prazo de baixa")
                                             : QStringLiteral("000");

    const bool temMulta = titulo.PercentualMulta() > 0;
    const QString dataMulta = DefineDataMulta(titulo, kData8);
    const QString codigo = codigoSete(FormatarCodigoCedente(c));

    // Added to the lot total that the trailer writes.
    fValorTotalDocs += titulo.ValorDocumento();
    // Each segment opens with the same prefix, its sequence number fQtRegLote + 1 in five digits,
    // the segment letter, a blank and the occurrence. Because the counter rises after each
    // segment, P, Q, R and S get consecutive numbers: the first title takes 1, 2, 3 (and 4 with
    // S).
    const auto inicio = [&](char segmento) {
        CnabRegistro r(240);
        r.fixo(u"10400013").numero(fQtRegLote + 1, 5).fixo(QString(QLatin1Char(segmento))).brancos(1).fixo(ocorrencia);
        return r;
    };

    CnabRegistro p = inicio('P');
    p.digitos(c.Agencia(), 5).primeiro(c.AgenciaDigito(), u'0').fixo(codigo).zeros(10).fixo(modalidade);
    p.fixo(nossoNumero).fixo(u"112").fixo(emissao).brancos(titulo.NumeroDocumento(), 11).brancos(4);
    p.data(venc, kData8).centavos(titulo.ValorDocumento(), 15, "valor do título").zeros(5).fixo(u"0");
    p.brancos(especie, 2).fixo(aceite).data(titulo.DataDocumento(), kData8).fixo(codigoMora).data(dataMora, kData8);
    // The mora value is scaled by 100 into 15 positions and is zero when there is no mora.
    p.escalado(temMora ? titulo.ValorMoraJuros() : 0.0, 100, 15, "juros de mora").fixo(codigoDesconto);
    p.data(dataDesconto, kData8).centavos(temDesconto ? titulo.ValorDesconto() : zc::Money(), 15, "desconto");
    p.centavos(titulo.ValorIOF(), 15, "IOF").centavos(titulo.ValorAbatimento(), 15, "abatimento");
    // SeuNumero is used, or the document number when SeuNumero is empty.
    p.brancos(titulo.SeuNumero().isEmpty() ? titulo.NumeroDocumento() : titulo.SeuNumero(), 25);
    // "1" with the protest days, or "3" with "00".
    p.fixo(protesta ? QStringLiteral("1") : QStringLiteral("3")).fixo(diasProtesto);
    // "2" only when the protest date is after the due date and no later write-off date is set; "1"
    // in every other case.
    p.fixo(protestoPosterior && !baixaPosterior ? QStringLiteral("2") : QStringLiteral("1")).fixo(diasBaixa);
    p.fixo(u"09").zeros(10).brancos(1);
    conferirTamanho(p, 240, "segmento P");
    ++fQtRegLote;

    const TRIRiSacadoAvalista& a = s.SacadoAvalista();
    // "0" when the guarantor has no name, "2" for a legal person, and "1" for every other person
    // kind.
    const QString tipoAvalista = a.NomeAvalista().isEmpty() ? QStringLiteral("0")
                                 : a.Pessoa() == pJuridica   ? QStringLiteral("2")
                                                             : QStringLiteral("1");
    CnabRegistro q = inicio('Q');
    q.fixo(s.Pessoa() == pJuridica ? QStringLiteral("2") : QStringLiteral("1")).digitos(s.CNPJCPF(), 15);
    q.brancos(s.NomeSacado(), 40).brancos(s.Logradouro() + u' ' + s.Numero() + u' ' + s.Complemento(), 40);
    q.brancos(s.Bairro(), 15).digitos(s.CEP(), 8).brancos(s.Cidade(), 15).brancos(s.UF(), 2).fixo(tipoAvalista);
    q.digitos(a.CNPJCPF(), 15).brancos(a.NomeAvalista(), 40);
    // File version 50 takes three blanks here; any other version takes "000".
    q.fixo(fpLayoutVersaoArquivo == 50 ? QStringLiteral("   ") : QStringLiteral("000")).brancos(20).brancos(8);
    conferirTamanho(q, 240, "segmento Q");
    ++fQtRegLote;

    CnabRegistro r = inicio('R');
    r.fixo(u"0").zeros(8).zeros(15).fixo(u"0").zeros(8).zeros(15);
    // "0" without a fine, "1" for a fixed amount, "2" otherwise.
    r.fixo(!temMulta ? QStringLiteral("0") : titulo.MultaValorFixo() ? QStringLiteral("1") : QStringLiteral("2"));
    r.fixo(dataMulta).escalado(temMulta ? titulo.PercentualMulta() : 0.0, 100, 15, "multa").brancos(10);
    r.brancos(40).brancos(40).brancos(s.Email(), 50).brancos(11);
    conferirTamanho(r, 240, "segmento R");
    ++fQtRegLote;
    QString texto = p.texto() + kFim + q.texto() + kFim + r.texto();

    const QStringList& m = titulo.Mensagem();
    if (!m.isEmpty()) {
        CnabRegistro sg = inicio('S');
        if (m.size() <= 2) {
            const QString mensagem = m.size() == 1 ? m[0] : m[0] + QStringLiteral(" / ") + m[1];
            sg.fixo(u"2").fixo(u"00").brancos(mensagem, 140).fixo(u"00").brancos(78);
        } else {
            QString linhas;
            for (int i = 2; i < m.size() && i < 7; ++i) linhas += m[i].left(40).leftJustified(40, u' ');
            sg.fixo(u"3").brancos(linhas, 200).brancos(22);
        }
        conferirTamanho(sg, 240, "segmento S");
        ++fQtRegLote;
        texto += kFim + sg.texto();
    }
    return texto;
}

// The guard's destructor clears the counters however the method exits, including by an exception,
// so the next lot starts from zero.
QString TRIRiCaixaEconomica::GerarRegistroTrailler240(QStringList& ARemessa) {
    struct Zerar {
        TRIRiCaixaEconomica& l;
        ~Zerar() {
            l.fQtRegLote = 0;
            l.fValorTotalDocs = zc::Money();
        }
    } zerar{*this};
    CnabRegistro a(240);
    // fQtRegLote + 2 counts the segments plus the lot header and trailer. Example: two titles
    // without messages give 6 segments, so 8 is written.
    a.fixo(u"10400015").brancos(9).numero(fQtRegLote + 2, 6).numero(ARemessa.size() - 1, 6);
    a.centavos(fValorTotalDocs, 17, "valor total do lote").zeros(6).zeros(17).zeros(6).zeros(17).brancos(31);
    a.brancos(117);
    conferirTamanho(a, 240, "trailer de lote");
    CnabRegistro b(240);
    // One lot per file; fQtRegLote + 4 adds the file header and trailer, so the example above
    // writes 10.
    b.fixo(u"10499999").brancos(9).fixo(u"000001").numero(fQtRegLote + 4, 6).brancos(6).brancos(205);
    conferirTamanho(b, 240, "trailer de arquivo");
    return a.texto() + kFim + b.texto();
}

// ---- CNAB 400 ----

void TRIRiCaixaEconomica::GerarRegistroHeader400(int NumeroRemessa, QStringList& ARemessa) {
    // The CNAB 400 header holds the number in five digits.
    if (NumeroRemessa < 0 || NumeroRemessa > 99999)
        throw ERIRiBoletoException(
            QStringLiteral("Número da remessa %1 não cabe no cabeçalho CNAB 400 (5 posições).").arg(NumeroRemessa));
    const TRIRiCedente& c = cedente();
    const SlipText codigo = FormatarCodigoCedente(c);
    // A seven-digit code marks the header with "007"; a six-digit one leaves those positions
    // blank.
    const bool sete = codigo.size() > 6;
    CnabRegistro r(400);
    r.fixo(u"01REMESSA01").brancos(u"COBRANCA", 15).brancos(c.Agencia().right(4), 4).brancos(codigo.toQString(), 7);
    r.brancos(9).brancos(c.Nome(), 30).fixo(u"104").brancos(u"C ECON FEDERAL", 15);
    r.data(boleto().DataHoraAtual().date(), kData6).fixo(sete ? QStringLiteral("007") : QStringLiteral("   "));
    r.brancos(286).numero(NumeroRemessa, 5).fixo(u"000001");
    conferirTamanho(r, 400, "header");
    // Records are uppercased before they are added.
    ARemessa << r.texto().toUpper();
}

// Builds the detail record and, when messages exist, a message record. Both are checked before
// either is appended, so a failure leaves aRemessa unchanged.
void TRIRiCaixaEconomica::GerarRegistroTransacao400(TRIRiTitulo& titulo, QStringList& aRemessa) {
    const TRIRiCedente& c = cedente();
    const TRIRiSacado& s = titulo.Sacado();
    const QString modalidade = CodigoModalidade(titulo).toQString();
    // Modality 11 (wallet "RG" sent by the bank) sends 15 zeros; every other modality sends the
    // slip number without its modality.
    const QString nossoNumero = ModalidadeCarteiraNum(titulo.Carteira(), titulo) == 11
                                    ? QString(15, u'0')
                                    : NossoNumeroCompleto(titulo).toQString().mid(2, 15);
    const QDate& venc = titulo.Vencimento();
    const QString dataMora = titulo.ValorMoraJuros() > 0 && titulo.DataMoraJuros().isValid()
                                 ? titulo.DataMoraJuros().toString(kData6)
                                 : QStringLiteral("000000");
    const bool temMulta = titulo.PercentualMulta() > 0;
    // No fine gives zeros; otherwise the fine's own date is used, falling back to the mora date,
    // which may itself be "000000".
    const QString dataMulta = !temMulta                       ? QStringLiteral("000000")
                              : titulo.DataMulta().isValid() ? titulo.DataMulta().toString(kData6)
                                                              : dataMora;
    const QString ocorrencia = TipoOcorrenciaToCodRemessa(titulo.OcorrenciaOriginal().Tipo());
    const QString aceite = titulo.Aceite() == atSim ? QStringLiteral("A") : QStringLiteral("N");
    QString especie = QStringLiteral("00");
    {
        // The match is exact and case-sensitive; an unlisted species stays "00".
        static const char* const kEspecies[][2] = {{"DM", "01"}, {"NP", "02"}, {"DS", "03"},
                                                   {"NS", "05"}, {"LC", "06"}, {"OU", "09"}};
        for (const auto& e : kEspecies)
            if (titulo.EspecieDoc() == QLatin1String(e[0])) especie = QString::fromLatin1(e[1]);
    }
    QString emissao;
    switch (c.ResponEmissao()) {
    case tbCliEmite: emissao = QStringLiteral("20"); break;
    case tbBancoEmite: emissao = QStringLiteral("11"); break;
    default:
        throw ERIRiBoletoException(QStringLiteral(
            "Caixa CNAB 400: o layout só aceita boletos emitidos pelo cedente ou pelo banco; verifique quem emite o "
            "boleto."));
    }
    const bool protestoPosterior = titulo.DataProtesto().isValid() && titulo.DataProtesto() > venc;
    // The instructions are written back into the title: "01" when the protest date is after the
    // due date, else "02", and Instrucao2 is set to "00".
    titulo.setInstrucao1(protestoPosterior ? QStringLiteral("01") : QStringLiteral("02"));
    titulo.setInstrucao2(QStringLiteral("00"));
    // The deadline is the days to a later protest date, else the days to a later write-off date,
    // else "99". It must fit two digits, so a deadline of 100 days throws.
    QString prazo = QStringLiteral("99");
    if (protestoPosterior)
        prazo = dias(venc.daysTo(titulo.DataProtesto()), 2, "Prazo de protesto");
    else if (titulo.DataBaixa().isValid() && titulo.DataBaixa() > venc)
        prazo = dias(venc.daysTo(titulo.DataBaixa()), 2, "Prazo de baixa");

    const bool temDesconto = titulo.ValorDesconto() > zc::Money();
    QString dataDesconto = QStringLiteral("000000");
    QString codigoDesconto = QStringLiteral("0");
    if (temDesconto) {
        // The discount date must be valid and after 1 January 2000; otherwise "777777" is written.
        dataDesconto = titulo.DataDesconto().isValid() && titulo.DataDesconto() > QDate(2000, 1, 1)
                           ? titulo.DataDesconto().toString(kData6)
                           : QStringLiteral("777777");
        const int tipo = int(titulo.TipoDesconto());
        // The discount kind's position is written as is for positions 1–6, and "1" is used for any
        // other.
        codigoDesconto = tipo >= 1 && tipo <= 6 ? QString::number(tipo) : QStringLiteral("1");
    }
    const QString tipoSacado = s.Pessoa() == pFisica ? QStringLiteral("01") : QStringLiteral("02");
    const QString tipoCedente = c.TipoInscricao() == pFisica ? QStringLiteral("01") : QStringLiteral("02");
    const SlipText codigo = FormatarCodigoCedente(c);
    const bool sete = codigo.size() > 6;
    const QString agencia4 = digitosTexto(c.Agencia()).right(4);
    // Both forms take ten positions: "000" plus the seven-digit code, or the four-digit agency
    // plus the six-digit code.
    const QString identificacao = sete ? QStringLiteral("000") + codigo.toQString().leftJustified(7, u'0')
                                       : agencia4 + codigo.toQString();
    // The fine amount is computed through double: 1000.00 at 2% gives 20.00.
    const zc::Money multa =
        zc::Money::fromDouble(titulo.ValorDocumento().toDouble() * titulo.PercentualMulta() / 100.0);
    const QString endereco =
        s.Logradouro().trimmed() + QStringLiteral(", ") + s.Numero().trimmed() + u' ' + s.Complemento().trimmed();
    // Sequence numbers continue from the lines already present: after the header alone the detail
    // gets 2 and its message record 3.
    const qsizetype antes = aRemessa.size();

    CnabRegistro d(400);
    d.fixo(u"1").fixo(tipoCedente).digitos(c.CNPJCPF(), 14).brancos(identificacao, 10).fixo(emissao).fixo(u"00");
    d.brancos(titulo.SeuNumero(), 25).fixo(modalidade).fixo(nossoNumero).brancos(3).brancos(1).fixo(dataMora);
    d.fixo(codigoDesconto).brancos(22).fixo(u"01").fixo(ocorrencia).brancos(titulo.NumeroDocumento(), 10);
    d.data(venc, kData6).centavos(titulo.ValorDocumento(), 13, "valor do título").fixo(u"104").fixo(u"00000");
    d.fixo(especie).fixo(aceite).data(titulo.DataDocumento(), kData6).zeros(titulo.Instrucao1(), 2);
    d.zeros(titulo.Instrucao2(), 2).escalado(titulo.ValorMoraJuros(), 100, 13, "juros de mora").fixo(dataDesconto);
    d.centavos(temDesconto ? titulo.ValorDesconto() : zc::Money(), 13, "desconto");
    d.centavos(titulo.ValorIOF(), 13, "IOF").centavos(titulo.ValorAbatimento(), 13, "abatimento").fixo(tipoSacado);
    d.digitos(s.CNPJCPF(), 14).brancos(s.NomeSacado(), 40).brancos(endereco, 40).brancos(s.Bairro(), 12);
    d.digitos(s.CEP(), 8).brancos(s.Cidade().trimmed(), 15).brancos(s.UF(), 2).fixo(dataMulta);
    d.centavos(temMulta ? multa : zc::Money(), 10, "multa").brancos(s.SacadoAvalista().NomeAvalista(), 22);
    d.zeros(titulo.Instrucao3(), 2).fixo(prazo).fixo(u"1").numero(antes + 1, 6);
    conferirTamanho(d, 400, "de detalhe");

    const QStringList& m = titulo.Mensagem();
    QString mensagem;
    if (!m.isEmpty()) {
        CnabRegistro r(400);
        r.fixo(u"2").fixo(tipoCedente).digitos(c.CNPJCPF(), 14).fixo(agencia4.rightJustified(4, u'0'));
        r.brancos(codigo.toQString(), 7).brancos(3).brancos(25).fixo(modalidade).fixo(nossoNumero).brancos(33);
        r.fixo(u"01").fixo(ocorrencia).brancos(29).fixo(u"104");
        // Up to six message lines of 40 positions each are written; further lines are dropped and
        // missing ones stay blank.
        for (int i = 0; i < 6; ++i) r.brancos(i < m.size() ? m[i] : QString(), 40);
        r.brancos(12).numero(antes + 2, 6);
        conferirTamanho(r, 400, "de mensagem");
        mensagem = r.texto().toUpper();
    }
    aRemessa << d.texto().toUpper();
    if (!mensagem.isEmpty()) aRemessa << mensagem;
}

void TRIRiCaixaEconomica::GerarRegistroTrailler400(QStringList& ARemessa) {
    CnabRegistro r(400);
    // The trailer's sequence number counts itself: one header and two details give 4.
    r.fixo(u"9").brancos(393).numero(ARemessa.size() + 1, 6);
    conferirTamanho(r, 400, "trailer");
    ARemessa << r.texto().toUpper();
}

}  // namespace zc::boletos
