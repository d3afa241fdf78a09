// Itaú remittance files: CNAB 240 (base headers and trailers, segments P, Q and R) and CNAB 400
// (header, records 1, 2, 3 and 5, or 61 and 62 for the wallets of the direct-debit booklets).

#include "boletos/component/layouts/BancoItau.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/Cedente.h"
#include "boletos/component/Titulo.h"
#include "boletos/component/Windows1252.h"
#include "boletos/component/layouts/CnabRegistro.h"

namespace zc::boletos {

namespace {

// Separates the segments of one title inside the text returned by the CNAB 240 writer.
const QString kFimRegistro = QStringLiteral("\r\n");
const QString kData8 = QStringLiteral("ddMMyyyy");
const QString kData6 = QStringLiteral("ddMMyy");

// Cuts to the width, then pads on the left with spaces, e.g. "09" at width 3 gives " 09".
QString brancosEsquerda(const QString& v, int largura) { return v.left(largura).rightJustified(largura, u' '); }

// Days in two positions; a longer count would be cut into another one.
QString doisDigitosDias(qint64 dias, const char* campo) {
    // Counts outside 0 to 99 throw instead of being cut, e.g. 5 gives "05" but 120 throws.
    if (dias < 0 || dias > 99)
        throw ERIRiBoletoException(QStringLiteral("Itaú: %1 de %2 dias não cabe em 2 posições do arquivo de remessa.")
                                       .arg(QString::fromUtf8(campo))
                                       .arg(dias));
    return QString::number(dias).rightJustified(2, u'0');
}

// Every record is measured after it is built, so a field of the wrong width is reported with the
// record's name instead of producing a shifted line.
void conferirTamanho(const CnabRegistro& r, int tamanho, const char* registro) {
    if (r.tamanho() != tamanho)
        throw ERIRiBoletoException(QStringLiteral("Itaú CNAB %1: registro %2 com %3 posições.")
                                       .arg(tamanho)
                                       .arg(QLatin1String(registro))
                                       .arg(r.tamanho()));
}

// These wallets get record 61 instead of record 1 in CNAB 400; the wallet is trimmed before
// comparing.
bool carteiraDebito(const QString& carteira) {
    static const char* const kCarteiras[] = {"102", "103", "107", "172", "173", "196"};
    const QString c = carteira.trimmed();
    for (const char* k : kCarteiras)
        if (c == QLatin1String(k)) return true;
    return false;
}

QString endereco(const QString& logradouro, const QString& numero, const QString& complemento) {
    // Parts are joined with single spaces even when empty, e.g. "Rua A", "", "" gives "Rua A  ";
    // callers cut the result to the field width.
    return logradouro + u' ' + numero + u' ' + complemento;
}

QString digitosTexto(const QString& s) { return digitosDe(s).toQString(); }

}  // namespace

// Picks the source by negativation code: "7" takes the negativation date and days, "3" or "8"
// clear the date and set days to "0", and any other code takes the protest date and days. Both
// transaction writers read the two fields right after this call.
void TRIRiBancoItau::prepararProtestoNegativacao(TRIRiTitulo& titulo) {
    const QString codigo = DefineCodigoNegativacao(titulo);
    if (codigo == QLatin1String("7")) {
        fDataProtestoNegativacao = titulo.DataNegativacao();
        fDiasProtestoNegativacao = QString::number(titulo.DiasDeNegativacao());
    } else if (codigo == QLatin1String("3") || codigo == QLatin1String("8")) {
        fDataProtestoNegativacao = QDate();
        fDiasProtestoNegativacao = QStringLiteral("0");
    } else {
        fDataProtestoNegativacao = titulo.DataProtesto();
        fDiasProtestoNegativacao = QString::number(titulo.DiasDeProtesto());
    }
}

// ---- CNAB 240 ----

QString TRIRiBancoItau::DefineCampoConvenio(int tamanho) { return QString(tamanho, u' '); }
QString TRIRiBancoItau::DefineCampoDigitoAgencia() { return QStringLiteral(" "); }
QString TRIRiBancoItau::DefineCampoDigitoConta() { return QStringLiteral(" "); }
QString TRIRiBancoItau::DefineCampoDigitoAgenciaConta() {
    const QString& d = cedente().ContaDigito();
    // Only the first character of the account digit is used, and "0" when it is empty.
    return d.isEmpty() ? QStringLiteral("0") : d.left(1);
}
QString TRIRiBancoItau::DefineCampoReservadoHeader240() {
    // 54 blanks, "000" and 12 blanks make 69 positions.
    return QString(54, u' ') + QStringLiteral("000") + QString(12, u' ');
}

QString TRIRiBancoItau::GerarRegistroHeader240(int NumeroRemessa) {
    // A file stopped between details and trailer must not carry its counts into this one.
    fpQtdRegsLote = 0;
    fpQtdRegsCobranca = 0;
    fpVlrRegsCobranca = zc::Money();
    // The base writes the header only after the counters are cleared.
    return TRIRiBancoClass::GerarRegistroHeader240(NumeroRemessa);
}

QString TRIRiBancoItau::GerarRegistroTransacao240(TRIRiTitulo& titulo) {
    const TRIRiCedente& c = cedente();
    // The digit is written with fixo into one position, so any other length would shift the rest
    // of segment P; the check runs before any counter changes.
    if (c.ContaDigito().size() != 1)
        throw ERIRiBoletoException(
            QStringLiteral("Itaú CNAB 240: o dígito da conta do cedente deve ter um caractere (informado \"%1\").")
                .arg(c.ContaDigito()));
    // fpQtdRegsCobranca counts titles, while fpQtdRegsLote counts segments and also supplies each
    // segment's sequence number.
    ++fpQtdRegsCobranca;
    ++fpQtdRegsLote;
    // Kept in the field because inicio writes it into every segment and TipoOcorrenciaRemessa
    // exposes the last one written.
    fTipoOcorrenciaRemessa = TipoOcorrenciaToCodRemessa(titulo.OcorrenciaOriginal().Tipo());
    const QString especie = DefineEspecieDoc(titulo);
    const QString aceite = DefineAceiteAN(titulo);
    const QString negativacao = DefineCodigoNegativacao(titulo);
    prepararProtestoNegativacao(titulo);
    const QString dataMora = DefineDataMora(titulo, kData8);
    const QString dataDesconto = DefineDataDesconto(titulo, kData8);
    const QString tipoSacado = DefineTipoInscricaoSacado(titulo);
    const QString tipoAvalista = DefineTipoInscricaoAvalista(titulo);
    const QDate& venc = titulo.Vencimento();

    QString diasProtesto = QStringLiteral("00");
    // Days are written only when the stored date falls after the due date; otherwise the field
    // stays "00".
    if (fDataProtestoNegativacao.isValid() && venc.isValid() && fDataProtestoNegativacao > venc)
        diasProtesto = doisDigitosDias(fDiasProtestoNegativacao.toLongLong(), "Prazo de protesto/negativação");
    QString baixa = QStringLiteral("000");
    // Write-off is "1" plus the days from due date to write-off, e.g. due on the 10th and
    // write-off on the 25th gives "115"; otherwise "000".
    if (titulo.DataBaixa().isValid() && venc.isValid() && titulo.DataBaixa() > venc)
        baixa = QStringLiteral("1") + doisDigitosDias(venc.daysTo(titulo.DataBaixa()), "Prazo de baixa");

    // Common start of each segment: bank 341, lot 0001, record type 3, sequence on 5 digits,
    // segment letter, one blank and occurrence code.
    const auto inicio = [&](int sequencia, char segmento) {
        CnabRegistro r(240);
        r.fixo(u"3410001").fixo(u"3").numero(sequencia, 5).fixo(QString(QLatin1Char(segmento))).brancos(1);
        r.fixo(fTipoOcorrenciaRemessa);
        return r;
    };
    // Negative amounts are written as zero.
    const auto positivo = [](const zc::Money& v) { return v > zc::Money() ? v : zc::Money(); };

    CnabRegistro p = inicio(fpQtdRegsLote, 'P');
    p.fixo(u"0").digitos(c.Agencia(), 4).brancos(1).fixo(u"0000000").digitos(c.Conta(), 5).brancos(1);
    p.fixo(c.ContaDigito()).fixo(brancosEsquerda(titulo.Carteira(), 3)).zeros(titulo.NossoNumero(), 8);
    // First character of the check digit, or "0" when it is empty.
    p.fixo(CalcularDigitoVerificador(titulo).toQString().left(1).rightJustified(1, u'0')).brancos(8).fixo(u"00000");
    p.brancos(titulo.NumeroDocumento(), 10).brancos(5).data(venc, kData8);
    p.centavos(titulo.ValorDocumento(), 15, "valor do título").fixo(u"00000").fixo(u"0").brancos(especie, 2);
    p.fixo(aceite).data(titulo.DataDocumento(), kData8).fixo(u"0").zeros(dataMora, 8);
    // Interest is converted from double and written only when positive; zero otherwise.
    p.centavos(titulo.ValorMoraJuros() > 0 ? zc::Money::fromDouble(titulo.ValorMoraJuros()) : zc::Money(), 15,
               "juros de mora");
    p.fixo(u"0").zeros(dataDesconto, 8).centavos(positivo(titulo.ValorDesconto()), 15, "desconto");
    p.centavos(titulo.ValorIOF(), 15, "IOF").centavos(titulo.ValorAbatimento(), 15, "abatimento");
    p.brancos(titulo.SeuNumero(), 25).primeiro(negativacao, u'0').fixo(diasProtesto).fixo(baixa);
    p.zeros(13).brancos(1);
    conferirTamanho(p, 240, "segmento P");

    ++fpQtdRegsLote;
    const TRIRiSacado& s = titulo.Sacado();
    const TRIRiSacadoAvalista& a = s.SacadoAvalista();
    CnabRegistro q = inicio(fpQtdRegsLote, 'Q');
    q.primeiro(tipoSacado, u'9').digitos(s.CNPJCPF(), 15).brancos(s.NomeSacado(), 30).brancos(10);
    q.brancos(endereco(s.Logradouro(), s.Numero(), s.Complemento()), 40).brancos(s.Bairro(), 15);
    // Postal code and guarantor document keep their digits only: punctuation would be read as digits.
    q.digitos(s.CEP(), 8).brancos(s.Cidade(), 15).brancos(s.UF(), 2).primeiro(tipoAvalista, u'0');
    q.digitos(a.CNPJCPF(), 15).brancos(a.NomeAvalista(), 30).brancos(10).fixo(u"000").brancos(28);
    conferirTamanho(q, 240, "segmento Q");
    // P and Q are joined by CRLF with no terminator after the last segment; the caller handles
    // that.
    QString texto = p.texto() + kFimRegistro + q.texto();

    const bool temMulta = titulo.PercentualMulta() > 0;
    // Segment R is written only for occurrence "01" and only when a second or third discount or a
    // fine is present.
    if (fTipoOcorrenciaRemessa == QLatin1String("01") &&
        (titulo.ValorDesconto2() > zc::Money() || titulo.ValorDesconto3() > zc::Money() || temMulta)) {
        ++fpQtdRegsLote;
        CnabRegistro r = inicio(fpQtdRegsLote, 'R');
        // Each date is filled only when its discount is positive; an invalid QDate goes in
        // otherwise.
        r.fixo(u"0").data(titulo.ValorDesconto2() > zc::Money() ? titulo.DataDesconto2() : QDate(), kData8);
        r.centavos(titulo.ValorDesconto2(), 15, "desconto 2").fixo(u"0");
        r.data(titulo.ValorDesconto3() > zc::Money() ? titulo.DataDesconto3() : QDate(), kData8);
        r.centavos(titulo.ValorDesconto3(), 15, "desconto 3");
        // Fine type is "0" without a fine, "1" when MultaValorFixo is set, "2" otherwise.
        r.fixo(!temMulta ? QStringLiteral("0") : titulo.MultaValorFixo() ? QStringLiteral("1") : QStringLiteral("2"));
        r.data(temMulta ? titulo.DataMulta() : QDate(), kData8);
        // PercentualMulta goes into the money field as is, whether it holds a fixed value or a
        // percentage.
        r.centavos(temMulta ? zc::Money::fromDouble(titulo.PercentualMulta()) : zc::Money(), 15, "multa");
        r.brancos(10).brancos(40).brancos(60).zeros(8).zeros(8).brancos(1).zeros(12).brancos(2).fixo(u"0").brancos(9);
        conferirTamanho(r, 240, "segmento R");
        texto += kFimRegistro + r.texto();
    }
    // Totals accumulate over all titles since the last CNAB 240 header cleared them.
    fpVlrRegsCobranca = fpVlrRegsCobranca + titulo.ValorDocumento();
    return texto;
}

// ---- CNAB 400 ----

void TRIRiBancoItau::GerarRegistroHeader400(int, QStringList& ARemessa) {
    const TRIRiCedente& c = cedente();
    CnabRegistro r(400);
    // The branch keeps digits only while the account is zero-filled to 5.
    r.fixo(u"01REMESSA01").brancos(u"COBRANCA", 15).digitos(c.Agencia(), 4).fixo(u"00").zeros(c.Conta(), 5);
    r.primeiro(c.ContaDigito(), u'0').brancos(8).brancos(c.Nome(), 30).fixo(u"341").brancos(u"BANCO ITAU SA", 15);
    // The header is always sequence 000001, and the whole record is upper-cased.
    r.data(boleto().DataHoraAtual().date(), kData6).brancos(294).fixo(u"000001");
    conferirTamanho(r, 400, "header");
    ARemessa << r.texto().toUpper();
}

QString TRIRiBancoItau::DefineInstrucoesProtestoBaixa400(TRIRiTitulo& titulo) {
    const QDate& venc = titulo.Vencimento();
    QString codigo;
    // Protest takes precedence over negativation: "81" for calendar days, "82" otherwise, and "66"
    // for negativation. Each applies only when its date falls after the due date.
    if (titulo.DataProtesto().isValid() && titulo.DataProtesto() > venc)
        codigo = titulo.TipoDiasProtesto() == diCorridos ? QStringLiteral("81") : QStringLiteral("82");
    else if (titulo.DataNegativacao().isValid() && titulo.DataNegativacao() > venc)
        codigo = QStringLiteral("66");
    // Instruction 1 is replaced only when its first two trimmed characters, zero-padded, read
    // "00", e.g. "" or "0" are replaced but "09" is kept. This changes the title itself.
    if (!codigo.isEmpty() && titulo.Instrucao1().trimmed().left(2).rightJustified(2, u'0') == QLatin1String("00"))
        titulo.setInstrucao1(codigo);
    return codigo;
}

QString TRIRiBancoItau::MontaInstrucoesCNAB400(TRIRiTitulo& titulo, int nRegistro) {
    const QStringList& m = titulo.Mensagem();
    // No messages means no record 62; the caller checks for the empty string.
    if (m.isEmpty()) return {};
    CnabRegistro r(400);
    r.fixo(u"62");
    // Up to five messages of 69 positions each; any beyond the fifth are dropped and missing ones
    // are blank, so 2 + 345 + 47 + 6 gives 400.
    for (int i = 0; i < 5; ++i) r.brancos(i < m.size() ? m[i] : QString(), 69);
    // The sequence is one past the record that precedes it.
    r.brancos(47).numero(nRegistro + 1, 6);
    conferirTamanho(r, 400, "62");
    return r.texto().toUpper();
}

void TRIRiBancoItau::GerarRegistroTransacao400(TRIRiTitulo& titulo, QStringList& aRemessa) {
    const TRIRiCedente& c = cedente();
    const QString ocorrencia = TipoOcorrenciaToCodRemessa(titulo.OcorrenciaOriginal().Tipo());
    const QString aceite = DefineAceiteAN(titulo);
    const QString especie = DefineEspecieDoc(titulo);
    const QString dataMora = DefineDataMora(titulo, kData6);
    const QString dataDesconto = DefineDataDesconto(titulo, kData6);

    const TRIRiSacado& s = titulo.Sacado();
    const TRIRiSacadoAvalista& a = s.SacadoAvalista();
    QString tipoInscricao;
    // Uses the guarantor's document when it has digits, typed "3" for 11 digits, "4" for 14 and
    // "9" otherwise. Without it, the beneficiary's type ("1", "2" or "9") and document are used.
    QString inscricao = digitosTexto(a.CNPJCPF());
    if (!inscricao.isEmpty()) {
        tipoInscricao = inscricao.size() == 11 ? QStringLiteral("3")
                        : inscricao.size() == 14 ? QStringLiteral("4")
                                                 : QStringLiteral("9");
    } else {
        tipoInscricao = c.TipoInscricao() == pFisica     ? QStringLiteral("1")
                        : c.TipoInscricao() == pJuridica ? QStringLiteral("2")
                                                         : QStringLiteral("9");
        inscricao = digitosTexto(c.CNPJCPF());
    }
    const QString tipoSacado = DefineTipoInscricaoSacado(titulo);
    const QString tipoAvalista = DefineTipoInscricaoAvalista(titulo);
    // Called for its effect on Instrucao1, which record 1 reads further down.
    DefineInstrucoesProtestoBaixa400(titulo);
    prepararProtestoNegativacao(titulo);

    const QDate& venc = titulo.Vencimento();
    QString diasProtesto = QStringLiteral("00");
    if (fDataProtestoNegativacao.isValid() && venc.isValid() && fDataProtestoNegativacao > venc)
        diasProtesto = doisDigitosDias(fDiasProtestoNegativacao.toLongLong(), "Prazo de protesto/negativação");
    // Sequence is the next line number in the list, so with only the header present the first
    // detail gets 2.
    const auto sequencia = [&aRemessa] { return qint64(aRemessa.size()) + 1; };
    const auto positivo = [](const zc::Money& v) { return v > zc::Money() ? v : zc::Money(); };

    // Direct-debit wallets produce record 61 and, when there are messages, record 62, then return
    // without records 1, 2, 3 or 5.
    if (carteiraDebito(titulo.Carteira())) {
        const QString campoNosso = MontarCampoNossoNumero(titulo);
        CnabRegistro r(400);
        r.fixo(u"61").digitos(c.Agencia(), 4).fixo(u"00").digitos(c.Conta(), 5).brancos(c.ContaDigito(), 1);
        r.fixo(brancosEsquerda(titulo.Carteira(), 3)).zeros(titulo.NossoNumero(), 8);
        // The last character of the printed slip-number field is its check digit.
        r.fixo(campoNosso.right(1).rightJustified(1, u' ')).fixo(u"0").fixo(u"R$  ");
        r.centavos(titulo.ValorDocumento(), 13, "valor do título").brancos(titulo.SeuNumero(), 10);
        r.data(venc, kData6).zeros(especie, 2).fixo(aceite).data(titulo.DataDocumento(), kData6);
        r.zeros(tipoSacado, 2).digitos(s.CNPJCPF(), 15).brancos(s.NomeSacado(), 30).brancos(9);
        r.brancos(endereco(s.Logradouro(), s.Numero(), s.Complemento()), 40).brancos(s.Bairro(), 12);
        r.digitos(s.CEP(), 8).brancos(s.Cidade(), 15).brancos(s.UF(), 2).brancos(a.NomeAvalista(), 30).brancos(4);
        r.brancos(SemAcentosCNAB(titulo.LocalPagamento()), 55).brancos(55).fixo(u"01");
        // The guarantor document is taken as stored, not digits-only, and zero-padded on the right
        // to 15.
        r.fixo(a.CNPJCPF().left(15).leftJustified(15, u'0')).brancos(31);
        const qint64 n = sequencia();
        r.numero(n, 6);
        conferirTamanho(r, 400, "61");
        aRemessa << r.texto().toUpper();
        const QString mensagens = MontaInstrucoesCNAB400(titulo, int(n));
        if (!mensagens.isEmpty()) aRemessa << mensagens;
        return;
    }

    CnabRegistro r(400);
    r.fixo(u"1").zeros(tipoInscricao, 2).zeros(inscricao, 14).digitos(c.Agencia(), 4).fixo(u"00");
    r.digitos(c.Conta(), 5).brancos(c.ContaDigito(), 1).brancos(4).fixo(u"0000").brancos(titulo.SeuNumero(), 25);
    r.zeros(titulo.NossoNumero(), 8).zeros(13).fixo(brancosEsquerda(titulo.Carteira(), 3)).brancos(21).fixo(u"I");
    r.fixo(ocorrencia).brancos(titulo.NumeroDocumento(), 10).data(venc, kData6);
    r.centavos(titulo.ValorDocumento(), 13, "valor do título").fixo(u"341").fixo(u"00000").zeros(especie, 2);
    // Instructions are read after DefineInstrucoesProtestoBaixa400 may have replaced instruction
    // 1.
    r.fixo(aceite).data(titulo.DataDocumento(), kData6).zeros(titulo.Instrucao1().trimmed(), 2);
    r.zeros(titulo.Instrucao2().trimmed(), 2);
    r.centavos(zc::Money::fromDouble(titulo.ValorMoraJuros()), 13, "juros de mora").zeros(dataDesconto, 6);
    r.centavos(positivo(titulo.ValorDesconto()), 13, "desconto").centavos(titulo.ValorIOF(), 13, "IOF");
    r.centavos(titulo.ValorAbatimento(), 13, "abatimento").zeros(tipoSacado, 2).digitos(s.CNPJCPF(), 14);
    r.brancos(s.NomeSacado(), 30).brancos(10).brancos(endereco(s.Logradouro(), s.Numero(), s.Complemento()), 40);
    r.brancos(s.Bairro(), 12).digitos(s.CEP(), 8).brancos(s.Cidade(), 15).brancos(s.UF(), 2);
    r.brancos(a.NomeAvalista(), 30).brancos(4).zeros(dataMora, 6).fixo(diasProtesto).brancos(1).numero(sequencia(), 6);
    conferirTamanho(r, 400, "1");
    aRemessa << r.texto().toUpper();

    // Record 2 is written only for a positive fine; its date uses 8 digits, unlike the other dates
    // in this layout.
    if (titulo.PercentualMulta() > 0) {
        CnabRegistro m(400);
        m.fixo(u"2").fixo(titulo.MultaValorFixo() ? QStringLiteral("1") : QStringLiteral("2"));
        m.data(titulo.DataMulta(), kData8).centavos(zc::Money::fromDouble(titulo.PercentualMulta()), 13, "multa");
        m.brancos(371).numero(sequencia(), 6);
        conferirTamanho(m, 400, "2");
        aRemessa << m.texto().toUpper();
    }

    // Record 3 is written only when the beneficiary has a PIX key. The key is filled only when the
    // QR code has no txId; otherwise the txId is filled.
    if (!c.PIX().Chave().isEmpty()) {
        const QString& txId = titulo.QrCode().txId();
        CnabRegistro p(400);
        p.fixo(u"3").brancos(txId.isEmpty() ? c.PIX().Chave() : QString(), 77).brancos(txId, 64).brancos(252);
        p.numero(sequencia(), 6);
        conferirTamanho(p, 400, "3");
        aRemessa << p.texto().toUpper();
    }

    // Record 5 is written when the payer has an e-mail or the guarantor has a document.
    if (!s.Email().isEmpty() || !a.CNPJCPF().isEmpty()) {
        CnabRegistro e(400);
        e.fixo(u"5").brancos(s.Email(), 120).zeros(tipoAvalista, 2).digitos(a.CNPJCPF(), 14);
        e.brancos(endereco(a.Logradouro(), a.Numero(), a.Complemento()), 40).brancos(a.Bairro(), 12);
        e.digitos(a.CEP(), 8).brancos(a.Cidade(), 15).brancos(a.UF(), 2).brancos(139);
        // Each extra discount's date and amount are filled only when positive; otherwise both
        // fields are blank.
        if (titulo.ValorDesconto2() > zc::Money())
            e.data(titulo.DataDesconto2(), kData6).centavos(titulo.ValorDesconto2(), 13, "desconto 2");
        else
            e.brancos(6).brancos(13);
        if (titulo.ValorDesconto3() > zc::Money())
            e.data(titulo.DataDesconto3(), kData6).centavos(titulo.ValorDesconto3(), 13, "desconto 3");
        else
            e.brancos(6).brancos(13);
        e.brancos(3).numero(sequencia(), 6);
        conferirTamanho(e, 400, "5");
        aRemessa << e.texto().toUpper();
    }
}

}  // namespace zc::boletos
