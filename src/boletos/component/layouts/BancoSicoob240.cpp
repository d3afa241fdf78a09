// Sicoob CNAB 240: the remittance the system sends and the return the bank answers with.

#include "boletos/component/layouts/BancoSicoob.h"

#include "boletos/component/Banco.h"
#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/Cedente.h"
#include "boletos/component/Titulo.h"
#include "boletos/component/layouts/CnabRegistro.h"
#include "boletos/component/layouts/RetornoCampos.h"

namespace zc::boletos {

namespace {

// Any type not listed, including a plain registration, is sent as "01"; two distinct change types
// share "31".
QString codigoMovimento(TRIRiTipoOcorrencia tipo) {
    switch (tipo) {
    case toRemessaBaixar: return QStringLiteral("02");
    case toRemessaConcederAbatimento: return QStringLiteral("04");
    case toRemessaCancelarAbatimento: return QStringLiteral("05");
    case toRemessaAlterarVencimento: return QStringLiteral("06");
    case toRemessaConcederDesconto: return QStringLiteral("07");
    case toRemessaCancelarDesconto: return QStringLiteral("08");
    case toRemessaProtestar: return QStringLiteral("09");
    case toRemessaCancelarInstrucaoProtestoBaixa: return QStringLiteral("10");
    case toRemessaCancelarInstrucaoProtesto: return QStringLiteral("11");
    case toRemessaAlterarJurosMora: return QStringLiteral("12");
    case toRemessaDispensarJuros: return QStringLiteral("13");
    case toRemessaAlterarMulta: return QStringLiteral("14");
    case toRemessaDispensarMulta: return QStringLiteral("15");
    case toRemessaAlterarPrazoLimiteRecebimento: return QStringLiteral("19");
    case toRemessaDispensarPrazoLimiteRecebimento: return QStringLiteral("20");
    case toRemessaAlterarDadosPagador: return QStringLiteral("23");
    case toRemessaOutrasOcorrencias:
    case toRemessaAlterarOutrosDados: return QStringLiteral("31");
    default: return QStringLiteral("01");
    }
}

// The match is exact and case-sensitive: "DM" gives "02", while "dm", an empty kind or any kind
// not in the table gives "99".
QString codigoEspecie(const QString& especie) {
    struct Par {
        const char* especie;
        const char* codigo;
    };
    static const Par kEspecies[] = {
        {"CH", "01"},  {"DM", "02"},  {"DMI", "03"}, {"DS", "04"}, {"DSI", "05"}, {"DR", "06"}, {"LC", "07"},
        {"NCC", "08"}, {"NCE", "09"}, {"NCI", "10"}, {"NCR", "11"}, {"NP", "12"}, {"NPR", "13"}, {"TM", "14"},
        {"TS", "15"},  {"NS", "16"},  {"RC", "17"},  {"FAT", "18"}, {"ND", "19"}, {"AP", "20"}, {"ME", "21"},
        {"PC", "22"},  {"NF", "23"},  {"DD", "24"},  {"BDP", "32"},
    };
    for (const Par& p : kEspecies)
        if (especie == QLatin1String(p.especie)) return QString::fromLatin1(p.codigo);
    return QStringLiteral("99");
}

// Converts the result of digitosDe to a QString, so it can be compared with text read from a
// return file and measured to choose the payer's kind.
QString digitosDeTexto(const QString& s) { return digitosDe(s).toQString(); }

// The 17 positions every segment of a title starts with.
CnabRegistro inicioSegmento(int64_t sequencial, char segmento, const QString& movimento) {
    // Bank 756, lot 0001 and detail type 3, then a 5-digit sequence, the segment letter, one blank
    // and the 2-digit movement: 8+5+1+1+2 = 17 positions.
    CnabRegistro r(240);
    r.fixo(u"75600013").numero(sequencial, 5).fixo(QString(QLatin1Char(segmento))).brancos(1).fixo(movimento);
    return r;
}

// A field written with the wrong width would shift every later position, so the record is refused
// here, named in the message, before it reaches the file.
void conferirTamanho(const CnabRegistro& r, const char* registro) {
    if (r.tamanho() != 240)
        throw ERIRiBoletoException(QStringLiteral("SICOOB CNAB 240: registro %1 com %2 posições em vez de 240.")
                                       .arg(QLatin1String(registro))
                                       .arg(r.tamanho()));
}

}  // namespace

// Must run before the details of a file: it zeroes the in-lot sequence the detail writer numbers
// segments with and the total the lot trailer reports. The file header and lot header come back as
// one text joined by CRLF.
QString TRIRiBancoSicoob::GerarRegistroHeader240(int NumeroRemessa) {
    FNumeroSequencialRegistroNoLote = 0;
    // A run stopped by an error must not carry its total into the next file.
    fpValorTotalDocs = zc::Money();
    const TRIRiCedente& c = cedente();
    const QDateTime agora = boleto().DataHoraAtual();
    // Only a physical person gives "1"; any other registration kind is sent as "2".
    const QString inscricao = c.TipoInscricao() == pFisica ? QStringLiteral("1") : QStringLiteral("2");

    CnabRegistro a(240);
    a.numero(fpAOwner->Numero(), 3).fixo(u"00000").brancos(9).fixo(inscricao).digitos(c.CNPJCPF(), 14);
    a.brancos(c.Convenio(), 20).fixo(u"0").digitos(c.Agencia(), 4).primeiro(c.AgenciaDigito(), u'0');
    a.digitos(c.Conta(), 12).primeiro(c.ContaDigito(), u'0').primeiro(c.DigitoVerificadorAgenciaConta(), u'0');
    a.brancos(c.Nome(), 30).brancos(u"SICOOB", 30).brancos(10).fixo(u"1");
    a.data(agora.date(), QStringLiteral("ddMMyyyy")).fixo(agora.time().toString(QStringLiteral("hhmmss")));
    // The remittance number takes 6 positions here but 8 in the lot header; the file layout
    // version 81 is written as "081".
    a.digitos(QString::number(NumeroRemessa), 6).numero(fpLayoutVersaoArquivo, 3).fixo(u"00000").brancos(69);
    conferirTamanho(a, "header de arquivo");

    CnabRegistro b(240);
    // Lot header: bank 756, lot 0001, record type 1, then the lot layout version (40 as "040").
    b.fixo(u"75600011R01").brancos(2).numero(fpLayoutVersaoLote, 3).brancos(1).fixo(inscricao);
    b.digitos(c.CNPJCPF(), 15).brancos(20).fixo(u"0").digitos(c.Agencia(), 4).primeiro(c.AgenciaDigito(), u'0');
    b.digitos(c.Conta(), 12).primeiro(c.ContaDigito(), u'0').brancos(1).brancos(c.Nome(), 30).brancos(80);
    b.numero(NumeroRemessa, 8).data(agora.date(), QStringLiteral("ddMMyyyy")).fixo(u"00000000").brancos(33);
    conferirTamanho(b, "header de lote");
    return a.texto() + QStringLiteral("\r\n") + b.texto();
}

// Writes one title as four CRLF-joined segments P, Q, R and S. Each segment takes the next in-lot
// number and the counter advances only after its length check passes. It also writes the payer's
// kind and the interest code back into the title and adds its value to the lot total.
QString TRIRiBancoSicoob::GerarRegistroTransacao240(TRIRiTitulo& titulo) {
    const TRIRiCedente& c = cedente();
    TRIRiSacado& sacado = titulo.Sacado();

    // 1. Slip number followed by its digit; a number of zeros goes alone (the bank numbers it).
    const QString& nosso = titulo.NossoNumero();
    // An empty number also counts as all zeros, since both counts are 0, and goes out empty.
    const bool soZeros = nosso.count(u'0') == nosso.size();
    // Example: "0000000" is sent as is; "0001234" gets its digit appended and is zero-filled into
    // the 10 positions of the P segment.
    const QString campoNossoNumero = soZeros ? nosso : nosso + CalcularDigitoVerificador(titulo).toQString();

    // 2. Five 40-character message pieces.
    QString mensagem = titulo.Mensagem().join(QString());
    // Lines are glued without a separator; piece i is characters 40·i to 40·i+39, pieces past the
    // end are empty, and text beyond 200 characters is not sent.
    mensagem.remove(u'\r').remove(u'\n');
    const auto pedaco = [&mensagem](int i) { return mensagem.mid(40 * i, 40); };

    const QString movimento = codigoMovimento(titulo.OcorrenciaOriginal().Tipo());
    const QString aceite = titulo.Aceite() == atSim ? QStringLiteral("A") : QStringLiteral("N");
    QString emissao;
    // Each issuer choice that has a code maps to one digit; "bank pre-issues" has none and stops
    // the remittance.
    switch (c.ResponEmissao()) {
    case tbCliEmite: emissao = QStringLiteral("2"); break;
    case tbBancoEmite: emissao = QStringLiteral("1"); break;
    case tbBancoReemite: emissao = QStringLiteral("3"); break;
    case tbBancoNaoReemite: emissao = QStringLiteral("4"); break;
    case tbBancoPreEmite:
        throw ERIRiBoletoException(QStringLiteral(
            "SICOOB CNAB 240: a emissão \"banco pré-emite\" não tem código no layout; escolha quem emite o boleto."));
    }

    // 6. The payer's kind follows its document.
    const QString docSacado = digitosDeTexto(sacado.CNPJCPF());
    // The kind is decided by the document length and overwrites what the payer had: 11 digits or
    // fewer (an empty document included) is a physical person, more is a legal one.
    sacado.setPessoa(docSacado.size() <= 11 ? pFisica : pJuridica);
    const QString tipoSacado = sacado.Pessoa() == pFisica ? QStringLiteral("1") : QStringLiteral("2");

    // The discount date goes out only with a positive discount and a valid date; otherwise an
    // invalid date is written.
    const QDate dataDesconto =
        titulo.ValorDesconto() > zc::Money() && titulo.DataDesconto().isValid() ? titulo.DataDesconto() : QDate();

    // 9. Protest or negativation instruction.
    QString codigoProtesto;
    // An explicit protest or negativation choice wins; otherwise the day kind decides between "2"
    // (working days) and "1".
    switch (titulo.CodigoNegativacao()) {
    case cnProtestarCorrido: codigoProtesto = QStringLiteral("1"); break;
    case cnProtestarUteis: codigoProtesto = QStringLiteral("2"); break;
    case cnNegativar: codigoProtesto = QStringLiteral("8"); break;
    default: codigoProtesto = titulo.TipoDiasProtesto() == diUteis ? QStringLiteral("2") : QStringLiteral("1"); break;
    }
    // Negativation ("8") counts its own days; any other code uses the protest days.
    const int diasProtesto =
        codigoProtesto == QLatin1String("8") ? titulo.DiasDeNegativacao() : titulo.DiasDeProtesto();
    QString diasCampo = QStringLiteral("00");
    // Days must fit 2 positions: 5 working days give "2" and "05", and 120 stops the remittance.
    // Zero or negative days replace any choice with "3" and "00".
    if (diasProtesto > 0) {
        if (diasProtesto > 99)
            throw ERIRiBoletoException(
                QStringLiteral("SICOOB CNAB 240: prazo de %1 dias para protesto/negativação não cabe em 2 posições.")
                    .arg(diasProtesto));
        diasCampo = QString::number(diasProtesto).rightJustified(2, u'0');
    } else {
        codigoProtesto = QStringLiteral("3");
    }

    // 10. Interest code, date and value.
    if (titulo.CodigoMora().isEmpty()) {
        titulo.setCodigoMora(QStringLiteral("0"));
        if (titulo.ValorMoraJuros() > 0) {
            if (titulo.CodigoMoraJuros() == cjValorDia) titulo.setCodigoMora(QStringLiteral("1"));
            else if (titulo.CodigoMoraJuros() == cjTaxaMensal) titulo.setCodigoMora(QStringLiteral("2"));
        }
    }
    QDate dataMora;
    if (titulo.ValorMoraJuros() <= 0)
        titulo.setCodigoMora(QStringLiteral("0"));
    else if (titulo.DataMoraJuros().isValid())
        dataMora = titulo.DataMoraJuros();
    const zc::Money valorMora = titulo.CodigoMora() != QLatin1String("0")
                                    ? zc::Money::fromDouble(titulo.ValorMoraJuros())
                                    : zc::Money();

    // "2" when the beneficiary distributes the slips, "1" otherwise.
    const QString distribuicao = titulo.CarteiraEnvio() == tceCedente ? QStringLiteral("2") : QStringLiteral("1");

    // Two positions hold the instalment: 100 would be written as 10.
    const int parcela = titulo.Parcela() == 0 ? 1 : titulo.Parcela();
    if (parcela < 0 || parcela > 99)
        throw ERIRiBoletoException(
            QStringLiteral("SICOOB CNAB 240: parcela %1 não cabe no arquivo de remessa (de 1 a 99).").arg(parcela));
    // A blank modality is sent as "02".
    const QString modalidade =
        c.Modalidade().trimmed().isEmpty() ? QStringLiteral("02") : c.Modalidade();

    // Summed for the lot trailer, which reads and zeroes it.
    fpValorTotalDocs += titulo.ValorDocumento();

    // The first title's segments are numbered 1 to 4 (P, Q, R, S), the second title starts at 5.
    CnabRegistro p = inicioSegmento(FNumeroSequencialRegistroNoLote + 1, 'P', movimento);
    p.fixo(u"0").digitos(c.Agencia(), 4).primeiro(c.AgenciaDigito(), u'0').digitos(c.Conta(), 12);
    p.primeiro(c.ContaDigito(), u'0').brancos(1).zeros(campoNossoNumero, 10).numero(parcela, 2);
    p.zeros(modalidade, 2).fixo(u"4").brancos(5).primeiro(titulo.Carteira(), u' ').fixo(u"0").brancos(1);
    p.fixo(emissao).fixo(distribuicao).brancos(titulo.NumeroDocumento(), 15);
    p.data(titulo.Vencimento(), QStringLiteral("ddMMyyyy")).centavos(titulo.ValorDocumento(), 15, "valor do título");
    p.fixo(u"00000").brancos(1).fixo(codigoEspecie(titulo.EspecieDoc())).fixo(aceite);
    p.data(titulo.DataDocumento(), QStringLiteral("ddMMyyyy")).primeiro(titulo.CodigoMora(), u'0');
    p.data(dataMora, QStringLiteral("ddMMyyyy")).centavos(valorMora, 15, "juros de mora");
    p.numero(int(titulo.TipoDesconto()), 1).data(dataDesconto, QStringLiteral("ddMMyyyy"));
    p.centavos(titulo.ValorDesconto() > zc::Money() ? titulo.ValorDesconto() : zc::Money(), 15, "desconto");
    p.centavos(titulo.ValorIOF(), 15, "IOF").centavos(titulo.ValorAbatimento(), 15, "abatimento");
    p.brancos(titulo.SeuNumero(), 25).fixo(codigoProtesto).fixo(diasCampo).fixo(u"0").brancos(3).fixo(u"09");
    p.digitos(c.Operacao(), 10).brancos(1);
    conferirTamanho(p, "segmento P");
    ++FNumeroSequencialRegistroNoLote;

    const TRIRiSacadoAvalista& avalista = sacado.SacadoAvalista();
    // Without a guarantor document the kind is "0"; with one, physical is "1", legal "2", other
    // "9" and none a blank.
    QString tipoAvalista = QStringLiteral("0");
    if (!avalista.CNPJCPF().isEmpty()) {
        switch (avalista.Pessoa()) {
        case pFisica: tipoAvalista = QStringLiteral("1"); break;
        case pJuridica: tipoAvalista = QStringLiteral("2"); break;
        case pOutras: tipoAvalista = QStringLiteral("9"); break;
        case pNenhum: tipoAvalista = QStringLiteral(" "); break;
        }
    }
    // Street, number and complement are joined with spaces and then fitted into 40 positions.
    const QString endereco = sacado.Logradouro() + u' ' + sacado.Numero() + u' ' + sacado.Complemento();
    CnabRegistro q = inicioSegmento(FNumeroSequencialRegistroNoLote + 1, 'Q', movimento);
    q.fixo(tipoSacado).zeros(docSacado, 15).brancos(sacado.NomeSacado(), 40).brancos(endereco, 40);
    // The postal code keeps its digits only: "12345-678" would lose its last digit to the dash.
    q.brancos(sacado.Bairro(), 15).digitos(sacado.CEP(), 8).brancos(sacado.Cidade(), 15).brancos(sacado.UF(), 2);
    q.fixo(tipoAvalista).digitos(avalista.CNPJCPF(), 15).brancos(avalista.NomeAvalista(), 30).brancos(10);
    q.fixo(u"000").brancos(28);
    conferirTamanho(q, "segmento Q");
    ++FNumeroSequencialRegistroNoLote;

    // The fine code is "0" without a fine, "1" for a fixed value and "2" for a percentage; in both
    // fine cases the value field carries PercentualMulta.
    const bool temMulta = titulo.PercentualMulta() > 0;
    const QDate dataDesconto2 =
        titulo.ValorDesconto2() > zc::Money() && titulo.DataDesconto2().isValid() ? titulo.DataDesconto2() : QDate();
    CnabRegistro r = inicioSegmento(FNumeroSequencialRegistroNoLote + 1, 'R', movimento);
    r.numero(int(titulo.TipoDesconto2()), 1).data(dataDesconto2, QStringLiteral("ddMMyyyy"));
    r.centavos(titulo.ValorDesconto2() > zc::Money() ? titulo.ValorDesconto2() : zc::Money(), 15, "desconto 2");
    r.fixo(u"0").zeros(8).zeros(15);
    r.fixo(!temMulta ? QStringLiteral("0") : titulo.MultaValorFixo() ? QStringLiteral("1") : QStringLiteral("2"));
    r.data(temMulta ? titulo.DataMulta() : QDate(), QStringLiteral("ddMMyyyy"));
    r.centavos(temMulta ? zc::Money::fromDouble(titulo.PercentualMulta()) : zc::Money(), 15, "multa");
    r.brancos(10).brancos(80).brancos(20).data(titulo.DataLimitePagto(), QStringLiteral("ddMMyyyy"));
    r.fixo(u"000").fixo(u"00000").brancos(1).zeros(12).brancos(2).fixo(u"0").brancos(9);
    conferirTamanho(r, "segmento R");
    ++FNumeroSequencialRegistroNoLote;

    // Type "3" followed by the five 40-character message pieces and 22 blanks.
    CnabRegistro s = inicioSegmento(FNumeroSequencialRegistroNoLote + 1, 'S', movimento);
    s.fixo(u"3");
    for (int i = 0; i < 5; ++i) s.brancos(pedaco(i), 40);
    s.brancos(22);
    conferirTamanho(s, "segmento S");
    ++FNumeroSequencialRegistroNoLote;

    const QString fim = QStringLiteral("\r\n");
    // No trailing CRLF; the caller separates entries.
    return p.texto() + fim + q.texto() + fim + r.texto() + fim + s.texto();
}

// With the list holding the header entry and one entry per title, n is the number of titles. The
// lot count 4n+2 adds lot header and trailer to the four segments per title; the file count 4n+4
// adds the file header and trailer. Example: 3 titles give a list of 4 entries, 14 lot records and
// 16 file records.
QString TRIRiBancoSicoob::GerarRegistroTrailler240(QStringList& ARemessa) {
    const qint64 n = ARemessa.size() - 1;
    const zc::Money total = fpValorTotalDocs;
    // Zeroed after reading so the next file does not start from this total.
    fpValorTotalDocs = zc::Money();
    CnabRegistro a(240);
    a.fixo(u"75600015").brancos(9).numero(4 * n + 2, 6).numero(n, 6).centavos(total, 17, "valor total do lote");
    a.fixo(u"000000").zeros(17).zeros(46).brancos(8).brancos(117);
    conferirTamanho(a, "trailer de lote");
    CnabRegistro b(240);
    // "000001": the file always carries one lot.
    b.fixo(u"75699999").brancos(9).fixo(u"000001").numero(4 * n + 4, 6).fixo(u"000000").brancos(205);
    conferirTamanho(b, "trailer de arquivo");
    return a.texto() + QStringLiteral("\r\n") + b.texto();
}

// ---- Return ----

TRIRiTipoOcorrencia TRIRiBancoSicoob::CodOcorrenciaToTipo(int CodOcorrencia) {
    // Several codes share one type (3 and 99, 19 and 21, 40, 42 and 43); any unlisted code becomes
    // "other occurrences".
    switch (CodOcorrencia) {
    case 2: return toRetornoRegistroConfirmado;
    case 3:
    case 99: return toRetornoRegistroRecusado;
    case 4: return toRetornoTransferenciaCarteiraEntrada;
    case 5: return toRetornoTransferenciaCarteiraBaixa;
    case 6: return toRetornoLiquidado;
    case 7: return toRetornoRecebimentoInstrucaoConcederDesconto;
    case 8: return toRetornoRecebimentoInstrucaoCancelarDesconto;
    case 9: return toRetornoBaixaSimples;
    case 10: return toRetornoBaixaSolicitada;
    case 11: return toRetornoTituloEmSer;
    case 12: return toRetornoAbatimentoConcedido;
    case 13: return toRetornoAbatimentoCancelado;
    case 14: return toRetornoVencimentoAlterado;
    case 15: return toRetornoLiquidadoEmCartorio;
    case 17: return toRetornoLiquidadoAposBaixaOuNaoRegistro;
    case 19:
    case 21: return toRetornoRecebimentoInstrucaoProtestar;
    case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23: return toRetornoEncaminhadoACartorio;
    case 24: return toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente;
    case 25: return toRetornoBaixaPorProtesto;
    case 26: return toRetornoInstrucaoRejeitada;
    case 27: return toRetornoDadosAlterados;
    case 28: return toRetornoDebitoTarifas;
    case 30: return toRetornoAlteracaoDadosRejeitados;
    case 40:
    case 42:
    case 43: return toRetornoRecebimentoInstrucaoAlterarTipoCobranca;
    case 48: return toRetornoConfInstrucaoTransferenciaCarteiraModalidadeCobranca;
    case 51: return toRetornoTarifaMensalRefEntradasBancosCorrespCarteira;
    case 52: return toRetornoTarifaMensalBaixasCarteira;
    case 53: return toRetornoTarifaMensalBaixasBancosCorrespCarteira;
    case 98: return toRetornoProtestado;
    default: return toRetornoOutrasOcorrencias;
    }
}

// Not the exact inverse of CodOcorrenciaToTipo: 20 reads back as a stop-protest instruction but is
// written here for account debit. Confirmed registration and every unlisted type give "02".
QString TRIRiBancoSicoob::TipoOcorrenciaToCod(TRIRiTipoOcorrencia TipoOcorrencia) {
    switch (TipoOcorrencia) {
    case toRetornoRegistroRecusado: return QStringLiteral("03");
    case toRetornoTransferenciaCarteiraEntrada: return QStringLiteral("04");
    case toRetornoTransferenciaCarteiraBaixa: return QStringLiteral("05");
    case toRetornoLiquidado: return QStringLiteral("06");
    case toRetornoBaixaTransferenciaParaDesconto: return QStringLiteral("07");
    case toRetornoBaixaSimples: return QStringLiteral("09");
    case toRetornoBaixaSolicitada: return QStringLiteral("10");
    case toRetornoTituloEmSer: return QStringLiteral("11");
    case toRetornoAbatimentoConcedido: return QStringLiteral("12");
    case toRetornoAbatimentoCancelado: return QStringLiteral("13");
    case toRetornoVencimentoAlterado: return QStringLiteral("14");
    case toRetornoLiquidadoEmCartorio: return QStringLiteral("15");
    case toRetornoLiquidadoAposBaixaOuNaoRegistro: return QStringLiteral("17");
    case toRetornoRecebimentoInstrucaoProtestar: return QStringLiteral("19");
    case toRetornoDebitoEmConta: return QStringLiteral("20");
    case toRetornoNomeSacadoAlterado: return QStringLiteral("21");
    case toRetornoEnderecoSacadoAlterado: return QStringLiteral("22");
    case toRetornoEncaminhadoACartorio: return QStringLiteral("23");
    case toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente: return QStringLiteral("24");
    case toRetornoBaixaPorProtesto: return QStringLiteral("25");
    case toRetornoInstrucaoRejeitada: return QStringLiteral("26");
    case toRetornoDadosAlterados: return QStringLiteral("27");
    case toRetornoDebitoTarifas: return QStringLiteral("28");
    case toRetornoAlteracaoDadosRejeitados: return QStringLiteral("30");
    case toRetornoConfInstrucaoTransferenciaCarteiraModalidadeCobranca: return QStringLiteral("48");
    case toRetornoDespesasProtesto: return QStringLiteral("96");
    case toRetornoDespesasSustacaoProtesto: return QStringLiteral("97");
    case toRetornoDebitoCustasAntecipadas: return QStringLiteral("98");
    default: return QStringLiteral("02");
    }
}

void TRIRiBancoSicoob::LerRetorno240(const QStringList& ARetorno) {
    // The first line must start with the bank number 756.
    if (ARetorno.isEmpty() || ARetorno[0].left(3) != QLatin1String("756")) retornoDeOutroBanco();
    ConferirLinhasRetorno(ARetorno, 240);
    if (ARetorno.size() < 2)
        throw ERIRiBoletoException(QStringLiteral("O arquivo de retorno não tem o header de lote."));
    TRIRiBoleto& comp = boleto();
    TRIRiCedente& c = cedente();
    const QString& h = ARetorno[0];
    const QString& lote = ARetorno[1];
    // When the beneficiary is taken from the file, its kind comes from the lot header: "1" is a
    // physical person, anything else a legal one.
    if (comp.LeCedenteRetorno()) c.setTipoInscricao(lote.mid(17, 1) == QLatin1String("1") ? pFisica : pJuridica);

    // Offsets are zero-based: name from 72, branch from 52, account from 58 and its digit at 70 of
    // the file header.
    const QString nome = h.mid(72, 30).trimmed();
    const QString agencia = h.mid(52, 5).trimmed();
    const QString conta = h.mid(58, 12).trimmed();
    const QString contaDigito = h.mid(70, 1);
    // An unreadable number falls back to the 0 passed in.
    comp.setNumeroArquivo(int(NumeroRetorno(h.mid(157, 6), 0)));
    comp.setDataArquivo(DataRetorno(h.mid(143, 8)));
    // The credit date is read only when the first six of its eight positions are not zero.
    if (NumeroRetorno(lote.mid(199, 6), 0) != 0) comp.setDataCreditoLanc(DataRetorno(lote.mid(199, 8)));
    // Both cases read the same 15-position field ending before 33: a legal person keeps its last
    // 14 positions, a physical person its last 11.
    const QString documento =
        c.TipoInscricao() == pJuridica ? lote.mid(18, 15).trimmed().right(14) : lote.mid(22, 11).trimmed().right(11);

    // When the beneficiary is configured, the file must match its document, branch and account.
    // Branch is compared as numbers with different fallbacks (-1 and -2), so two unreadable
    // branches never match. Account and digit are compared as text.
    if (!comp.LeCedenteRetorno()) {
        if (documento != digitosDeTexto(c.CNPJCPF()))
            throw ERIRiBoletoException(QStringLiteral("CNPJ\\CPF do arquivo inválido"));
        const qint64 agenciaArquivo = NumeroRetorno(agencia, -1);
        if (agenciaArquivo < 0 || agenciaArquivo != NumeroRetorno(c.Agencia(), -2))
            throw ERIRiBoletoException(QStringLiteral("Agencia do arquivo %1 inválida, config %2")
                                           .arg(agencia, digitosDeTexto(c.Agencia())));
        const QString configurada = digitosDeTexto(c.Conta()) + c.ContaDigito();
        if (conta + contaDigito != configurada)
            throw ERIRiBoletoException(QStringLiteral("Conta do arquivo %1 inválida, config %2").arg(conta, configurada));
    } else {
        // The file has no branch digit, so it is set to "0"; the beneficiary code becomes account
        // plus digit.
        c.setNome(nome);
        c.setCNPJCPF(documento);
        c.setAgencia(agencia);
        c.setAgenciaDigito(QStringLiteral("0"));
        c.setConta(conta);
        c.setContaDigito(contaDigito);
        c.setCodigoCedente(conta + contaDigito);
    }
    // Both branches end here: "000000012345" becomes "12345" and an account of only zeros becomes
    // empty.
    QString semZeros = c.Conta();
    while (semZeros.startsWith(u'0')) semZeros.remove(0, 1);
    c.setConta(semZeros);

    comp.ListadeBoletos().Clear();
    TRIRiTitulo* atual = nullptr;
    // Starts at the lot header and stops before the last line, the file trailer; lines that are
    // not T, U or W segments are passed over.
    for (qsizetype i = 1; i + 1 < ARetorno.size(); ++i) {
        const QString& l = ARetorno[i];
        const QString segmento = l.mid(13, 1);
        try {
            // A T segment opens a new title; later U and W segments complete the latest one.
            if (segmento == QLatin1String("T")) {
                TRIRiTitulo& t = comp.CriarTituloNaLista();
                atual = &t;
                const QString ocorrencia = l.mid(15, 2);
                t.setSeuNumero(l.mid(105, 25).trimmed());
                t.setNumeroDocumento(l.mid(58, 15));
                t.OcorrenciaOriginal().setTipo(CodOcorrenciaToTipo(int(NumeroRetorno(ocorrencia, 0))));
                // Six characters are passed: the first four and the last two of the eight-position
                // date field.
                t.setVencimento(DataRetorno(l.mid(73, 4) + l.mid(79, 2)));
                t.setValorDocumento(ValorRetornoConferido(l, 82, 96));
                t.setValorDespesaCobranca(ValorRetornoConferido(l, 199, 213));
                t.setNossoNumero(l.mid(39, 7));
                t.setCarteira(l.mid(57, 1));
                // For these occurrences positions 213-214 become the settlement code; the same
                // positions are also read below as the first reason.
                if (ocorrencia == QLatin1String("06") || ocorrencia == QLatin1String("09") ||
                    ocorrencia == QLatin1String("17"))
                    t.setCodigoLiquidacao(l.mid(213, 2));
                // "1" takes an 11-position document from 137, "2" a 14-position one from 134; any
                // other kind gets no document.
                const QString tipoSacado = l.mid(132, 1);
                if (tipoSacado == QLatin1String("1")) {
                    t.Sacado().setPessoa(pFisica);
                    t.Sacado().setCNPJCPF(l.mid(137, 11));
                } else if (tipoSacado == QLatin1String("2")) {
                    t.Sacado().setPessoa(pJuridica);
                    t.Sacado().setCNPJCPF(l.mid(134, 14));
                } else {
                    t.Sacado().setPessoa(pOutras);
                }
                t.Sacado().setNomeSacado(l.mid(148, 40).trimmed());
                // Five 2-digit reasons at 213, 215, 217, 219 and 221; zero or unreadable ones are
                // skipped, and each kept one is stored zero-padded ("3" as "03").
                for (int k = 0; k < 5; ++k) {
                    const qint64 motivo = NumeroRetorno(l.mid(213 + 2 * k, 2), 0);
                    if (motivo == 0) continue;
                    t.MotivoRejeicaoComando() << QString::number(motivo).rightJustified(2, u'0');
                    t.DescricaoMotivoRejeicaoComando()
                        << CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal().Tipo(), int(motivo));
                }
                continue;
            }
            // U or W segments before the first T have no title to complete and are ignored.
            if (!atual) continue;
            TRIRiTitulo& t = *atual;
            if (segmento == QLatin1String("U")) {
                // Each date is read only when the first six of its eight positions are not zero.
                if (NumeroRetorno(l.mid(137, 6), 0) != 0) t.setDataOcorrencia(DataRetorno(l.mid(137, 8)));
                if (NumeroRetorno(l.mid(145, 6), 0) != 0) t.setDataCredito(DataRetorno(l.mid(145, 8)));
                t.setValorPago(ValorRetornoConferido(l, 78, 92));
                // The interest setter takes a double, so the checked value is converted.
                t.setValorMoraJuros(ValorRetornoConferido(l, 18, 32).toDouble());
                t.setValorDesconto(ValorRetornoConferido(l, 33, 47));
                t.setValorAbatimento(ValorRetornoConferido(l, 48, 62));
                t.setValorIOF(ValorRetornoConferido(l, 63, 77));
                t.setValorRecebido(ValorRetornoConferido(l, 93, 107));
                t.setValorOutrasDespesas(ValorRetornoConferido(l, 108, 122));
                t.setValorOutrosCreditos(ValorRetornoConferido(l, 123, 137));
            } else if (segmento == QLatin1String("W")) {
                // The reason must be numeric; otherwise the line fails. Its description uses the
                // occurrence of the W line itself.
                const QString motivo = l.mid(28, 2);
                const qint64 n = NumeroRetorno(motivo, -1);
                if (n < 0)
                    throw ERIRiBoletoException(QStringLiteral("motivo \"%1\" inválido no segmento W.").arg(motivo));
                t.MotivoRejeicaoComando() << motivo;
                t.DescricaoMotivoRejeicaoComando()
                    << CodMotivoRejeicaoToDescricao(CodOcorrenciaToTipo(int(NumeroRetorno(l.mid(15, 2), 0))), int(n));
            }
        } catch (const ERIRiBoletoException& e) {
            // A line that cannot be read drops the whole file, naming the line.
            falhaNaLinhaRetorno(i + 1, e.mensagem());
        }
    }
}

}  // namespace zc::boletos
