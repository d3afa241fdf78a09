// The layout base's CNAB 400 and CNAB 240 records, its return readers, the return ownership check
// and the remittance file name. Bank layouts keep or replace each of them.

#include "boletos/component/layouts/BancoClass.h"

#include "boletos/component/Banco.h"
#include "boletos/component/Boleto.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/Cedente.h"
#include "boletos/component/Titulo.h"
#include "boletos/component/Windows1252.h"
#include "boletos/component/layouts/CnabRegistro.h"
#include "boletos/component/layouts/RetornoCampos.h"

#include <QFileInfo>

namespace zc::boletos {

namespace {

// Whole days from the due date to another date, in the two positions of the instruction field.
QString diasEmDuasPosicoes(const QDate& vencimento, const QDate& outra) {
    // Counts the days from the due date to the other date. Callers only pass a later date, so the
    // count is at least 1. The check is needed because rightJustified pads but never truncates, so
    // a count of 100 would take three positions and shift every field after it.
    const qint64 dias = vencimento.daysTo(outra);
    if (dias > 99)
        throw ERIRiBoletoException(
            QStringLiteral("Prazo de %1 dias após o vencimento não cabe na instrução do arquivo (máximo 99).").arg(dias));
    return QString::number(dias).rightJustified(2, u'0');
}

// Trims, pads with zeros on the left, then keeps the first two characters. For example, "6" gives
// "06", an empty text gives "00", and "123" gives "12".
QString duasPosicoes(const QString& instrucao) {
    return instrucao.trimmed().rightJustified(2, u'0').left(2);
}

}  // namespace

// The return file's name is followed directly by the fixed text and then the layout's bank name.
void TRIRiBancoClass::retornoDeOutroBanco() const {
    throw ERIRiBoletoException(boleto().NomeArqRetorno() + QStringLiteral("não é um arquivo de retorno do ") + fpNome);
}

// Clears the list before throwing, so whoever catches the exception finds no titles from the
// partly read file.
void TRIRiBancoClass::falhaNaLinhaRetorno(qsizetype linha, const QString& motivo) const {
    boleto().ListadeBoletos().Clear();
    throw ERIRiBoletoException(QStringLiteral("Linha %1 do arquivo de retorno: %2").arg(linha).arg(motivo));
}

// ---- CNAB 400 ----

void TRIRiBancoClass::GerarRegistroHeader400(int NumeroRemessa, QStringList& ARemessa) {
    // Seven positions hold 0 to 9999999. Negative numbers are refused as well.
    if (NumeroRemessa < 0 || NumeroRemessa > 9999999)
        throw ERIRiBoletoException(
            QStringLiteral("Número da remessa %1 não cabe no cabeçalho CNAB 400 (7 posições).").arg(NumeroRemessa));
    const TRIRiCedente& c = cedente();
    // If no file date is set, the current date from the component is used.
    const QDate data = boleto().DataArquivo().isValid() ? boleto().DataArquivo() : boleto().DataHoraAtual().date();
    CnabRegistro r(400);
    r.fixo(u"01REMESSA01").brancos(u"COBRANCA", 15).zeros(c.CodigoCedente(), 20).brancos(c.Nome(), 30);
    r.numero(fpNumero, 3).brancos(fpNome, 15).data(data, QStringLiteral("ddMMyy")).brancos(7);
    r.fixo(fpCodParametroMovimento.left(3).rightJustified(3, u' ')).numero(NumeroRemessa, 7).brancos(277);
    // The header is always the first record, so its sequence number is the constant 1.
    r.fixo(u"000001");
    // The whole record is uppercased, including the beneficiary and bank names.
    ARemessa << r.texto().toUpper();
}

void TRIRiBancoClass::GerarRegistroTrailler400(QStringList& ARemessa) {
    CnabRegistro r(400);
    // The sequence number is the list size plus one, because the trailer is appended after the
    // header and the details. For example, a header and three detail entries give size 4, so the
    // trailer is numbered 5.
    r.fixo(u"9").brancos(393).numero(ARemessa.size() + 1, 6);
    ARemessa << r.texto().toUpper();
}

QString TRIRiBancoClass::MontaInstrucoesCNAB400(TRIRiTitulo& titulo, int nRegistro) {
    const QStringList& m = titulo.Mensagem();
    if (m.size() < 2) return {};
    const TRIRiCedente& c = cedente();
    // A missing line becomes an empty text, so the record is blank-filled there instead of
    // indexing past the list.
    const auto linha = [&m](int n) { return n < m.size() ? m[n] : QString(); };
    // Any text that does not parse as a whole number becomes 0. The record then carries zeros
    // instead of failing.
    const auto inteiro = [](const QString& s) {
        bool ok = false;
        const qint64 n = s.trimmed().toLongLong(&ok);
        return ok ? n : 0;
    };
    QString numero, digito;
    ObterNossoNumeroEDigitoRemessa(titulo, numero, digito);
    CnabRegistro r(400);
    r.fixo(u"2").brancos(SemAcentosCNAB(linha(1)), 80).brancos(linha(2), 80).brancos(linha(3), 80);
    r.brancos(linha(4), 80).zeros(6).zeros(13).zeros(6).zeros(13).brancos(7);
    // The agency and account keep only their digits and are then written as numbers. The account
    // digit is copied exactly as stored.
    r.numero(inteiro(titulo.Carteira()), 3).numero(inteiro(digitosDe(c.Agencia()).toQString()), 5);
    r.numero(inteiro(digitosDe(c.Conta()).toQString()), 7).fixo(c.ContaDigito());
    // The caller passes the sequence number of the record before this one, so this record takes
    // the next number.
    r.fixo(numero).fixo(digito).numero(nRegistro + 1, 6);
    return r.texto();
}

// Builds the four-character instruction field, checking cases in this order. First, a protest date
// after the due date. Next, a remittance occurrence coded "31". Then a write-off date after the
// due date. Otherwise both instruction codes are used. For example, a due date of 10 March, a
// protest on 15 March and an empty Instrucao1 give "06" + "05" = "0605".
QString TRIRiBancoClass::DefineInstrucoesProtestoBaixa400(TRIRiTitulo& titulo) {
    const QDate& venc = titulo.Vencimento();
    if (titulo.DataProtesto().isValid() && titulo.DataProtesto() > venc) {
        QString instrucao = duasPosicoes(titulo.Instrucao1());
        if (instrucao == QLatin1String("00")) instrucao = QStringLiteral("06");
        return instrucao + diasEmDuasPosicoes(venc, titulo.DataProtesto());
    }
    if (TipoOcorrenciaToCodRemessa(titulo.OcorrenciaOriginal().Tipo()) == QLatin1String("31"))
        return QStringLiteral("9999");
    if (titulo.DataBaixa().isValid() && titulo.DataBaixa() > venc)
        return duasPosicoes(titulo.Instrucao2()) + diasEmDuasPosicoes(venc, titulo.DataBaixa());
    return duasPosicoes(titulo.Instrucao1()) + duasPosicoes(titulo.Instrucao2());
}

void TRIRiBancoClass::LerRetorno400(const QStringList& ARetorno) {
    // The bank number is read from header positions 77 to 79 and must equal this layout's number.
    if (ARetorno.isEmpty() || NumeroRetorno(ARetorno[0].mid(76, 3), -1) != fpNumero) retornoDeOutroBanco();
    // A valid file needs at least a header, one detail line and a trailer.
    if (ARetorno.size() < 3)
        throw ERIRiBoletoException(QStringLiteral("O arquivo de retorno não tem registros de títulos."));
    TRIRiBoleto& comp = boleto();
    TRIRiCedente& c = cedente();
    const QString& header = ARetorno[0];
    const QString codigoCedente = header.mid(26, 20).trimmed();
    const QString nomeCedente = header.mid(46, 30).trimmed();
    // The file date and the credit date are set only when their six positions hold a nonzero
    // number. This leaves the previous values in place for blank fields.
    if (NumeroRetorno(header.mid(94, 6), 0) > 0) comp.setDataArquivo(DataRetorno(header.mid(94, 6)));
    comp.setNumeroArquivo(int(NumeroRetorno(header.mid(108, 5), 0)));
    if (NumeroRetorno(header.mid(379, 6), 0) > 0) comp.setDataCreditoLanc(DataRetorno(header.mid(379, 6)));

    const QString& primeiro = ARetorno[1];
    // Inscription code 11 selects an 11-digit CPF at positions 7 to 17. Any other code reads a
    // 14-digit document at positions 4 to 17.
    const bool cpf = NumeroRetorno(primeiro.mid(1, 2), 0) == 11;
    const QString documento = cpf ? primeiro.mid(6, 11) : primeiro.mid(3, 14);
    // The agency length comes from the field, while the account length comes from the virtual. The
    // account always starts at position 30, and its digit follows it. For example, an account
    // length of 8 gives the account at positions 30 to 37 and the digit at 38.
    const QString agencia = primeiro.mid(25, fpTamanhoAgencia).trimmed();
    const int tamConta = ObterTamanhoConta();
    const QString conta = primeiro.mid(29, tamConta).trimmed();
    const QString contaDigito = primeiro.mid(29 + tamConta, 1);

    ValidarDadosRetorno(agencia, conta);
    // When the beneficiary is not loaded from the file, the header code must equal the
    // beneficiary's code zero-filled to 20 positions.
    if (!comp.LeCedenteRetorno() && codigoCedente != zeroFill(c.CodigoCedente(), 20).toQString())
        throw ERIRiBoletoException(QStringLiteral("Código da Empresa do arquivo inválido"));
    // The inscription type is overwritten whether or not LeCedenteRetorno is set.
    c.setTipoInscricao(cpf ? pFisica : pJuridica);
    if (comp.LeCedenteRetorno()) {
        try {
            c.setCNPJCPF(documento);
        } catch (const ERIRiBoletoException&) {
            // A document the beneficiary refuses is left as it was.
        }
        c.setCodigoCedente(codigoCedente);
        c.setNome(nomeCedente);
        c.setAgencia(agencia);
        // The agency digit is always set to "0", because this record layout does not carry one.
        c.setAgenciaDigito(QStringLiteral("0"));
        c.setConta(conta);
        c.setContaDigito(contaDigito);
    }

    // Titles from an earlier read are dropped, so the list holds only this file's titles.
    comp.ListadeBoletos().Clear();
    TRIRiTitulo* atual = nullptr;
    // Starts at index 1 and stops before the last line, which skips the header and the trailer.
    for (qsizetype i = 1; i + 1 < ARetorno.size(); ++i) {
        const QString& l = ARetorno[i];
        // A type-4 line completes the most recent type-1 title. A type-4 line before any title is
        // ignored, and lines of other types are skipped.
        if (l.startsWith(u'4')) {
            if (atual) LerRetorno400Transacao4(*atual, l);
            continue;
        }
        if (!l.startsWith(u'1')) continue;
        TRIRiTitulo& t = comp.CriarTituloNaLista();
        atual = &t;
        t.setSeuNumero(l.mid(37, 25));
        t.setCarteira(l.mid(DefinePosicaoCarteiraRetorno() - 1, 3));
        t.setNossoNumero(DefineNossoNumeroRetorno(l));
        QString codigo = l.mid(108, 2);
        // A blank occurrence code is read as "00".
        if (codigo.trimmed().isEmpty()) codigo = QStringLiteral("00");
        const int ocorrencia = int(NumeroRetorno(codigo, 0));
        t.OcorrenciaOriginal().setTipo(CodOcorrenciaToTipo(ocorrencia));
        if (NumeroRetorno(l.mid(110, 6), 0) > 0) t.setDataOcorrencia(DataRetorno(l.mid(110, 6)));
        t.setNumeroDocumento(l.mid(116, 10));
        if (NumeroRetorno(l.mid(146, 6), 0) > 0) t.setVencimento(DataRetorno(l.mid(146, 6)));
        t.setValorDocumento(ValorRetorno(l.mid(152, 13)));
        t.Liquidacao().setBanco(int(NumeroRetorno(l.mid(165, 3), -1)));
        t.Liquidacao().setAgencia(l.mid(168, 4));
        t.Liquidacao().setOrigem(QString());
        t.setValorDespesaCobranca(ValorRetorno(l.mid(175, 13)));
        t.setValorOutrasDespesas(ValorRetorno(l.mid(188, 13)));
        t.setValorIOF(ValorRetorno(l.mid(214, 13)));
        t.setValorAbatimento(ValorRetorno(l.mid(227, 13)));
        t.setValorDesconto(ValorRetorno(l.mid(240, 13)));
        t.setValorRecebido(ValorRetorno(l.mid(253, 13)));
        // This layout reports one amount, which is stored as both the received and the paid value.
        t.setValorPago(t.ValorRecebido());
        t.setValorMoraJuros(ValorRetorno(l.mid(266, 13)).toDouble());
        t.setValorOutrosCreditos(ValorRetorno(l.mid(279, 13)));
        if (NumeroRetorno(l.mid(295, 6), 0) > 0) t.setDataCredito(DataRetorno(l.mid(295, 6)));

        // Occurrence 19 carries a single acceptance flag at position 295 instead of motive codes.
        // "A" is recorded as accepted, and any other character as discarded.
        if (ocorrencia == 19) {
            const QString aceite = l.mid(294, 1);
            t.MotivoRejeicaoComando() << aceite;
            t.DescricaoMotivoRejeicaoComando()
                << (aceite == QLatin1String("A") ? QStringLiteral("A - Aceito") : QStringLiteral("D - Desprezado"));
            continue;
        }
        // For these occurrences, the first motive code is always recorded, even when it is "00".
        // For other occurrences, a first code of 00 becomes "Sem Motivo".
        static const int kSempreComMotivo[] = {2, 6, 9, 10, 12, 13, 14, 15, 17, 33};
        const bool sempre = std::find(std::begin(kSempreComMotivo), std::end(kSempreComMotivo), ocorrencia) !=
                            std::end(kSempreComMotivo);
        // Reads up to five two-digit motive codes at positions 319 to 328. A blank code counts as
        // "00". The reported line number is i + 1 because index i is 0-based.
        for (int k = 0; k < 5; ++k) {
            QString motivo = l.mid(318 + 2 * k, 2);
            if (motivo.trimmed().isEmpty()) motivo = QStringLiteral("00");
            bool ok = false;
            const int valor = motivo.toInt(&ok);
            if (!ok)
                throw ERIRiBoletoException(
                    QStringLiteral("Motivo de rejeição \"%1\" inválido na linha %2 do retorno.").arg(motivo).arg(i + 1));
            // Example: for occurrence 6 (in the list) with all codes "00", the first code goes
            // through to the description lookup, and the rest are skipped. For occurrence 3, the
            // same codes give one "00 / Sem Motivo" entry.
            if (k == 0 && !sempre && valor == 0) {
                t.MotivoRejeicaoComando() << QStringLiteral("00");
                t.DescricaoMotivoRejeicaoComando() << QStringLiteral("Sem Motivo");
                continue;
            }
            if (k > 0 && valor == 0) continue;
            t.MotivoRejeicaoComando() << motivo;
            t.DescricaoMotivoRejeicaoComando() << CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal().Tipo(), motivo);
        }
    }
}

bool TRIRiBancoClass::ValidarDadosRetorno(const QString& AAgencia, const QString& AContaCedente,
                                          const QString& ACNPJCPF, bool AValidaCodCedente) {
    // When the beneficiary is read from the file, nothing is compared. The method either returns
    // true or throws; it never returns false.
    if (boleto().LeCedenteRetorno()) return true;
    const TRIRiCedente& c = cedente();
    // The document is compared only when the file supplies one, and only against the digits of the
    // beneficiary's document.
    if (!ACNPJCPF.isEmpty() && ACNPJCPF != digitosDe(c.CNPJCPF()).toQString())
        throw ERIRiBoletoException(
            QStringLiteral("CNPJ\\\\CPF: %1 do arquivo não corresponde aos dados do Cedente!").arg(ACNPJCPF));
    // Agency and account are checked only when an account is given. The agencies are compared as
    // numbers, so "0123" and "123" agree.
    if (!AContaCedente.isEmpty()) {
        const qint64 agencia = NumeroRetorno(AAgencia, 0);
        const qint64 agenciaCedente = NumeroRetorno(digitosDe(c.Agencia()).toQString(), 0);
        bool confere;
        if (AValidaCodCedente) {
            confere = agencia == agenciaCedente &&
                      NumeroRetorno(AContaCedente, 0) == NumeroRetorno(digitosDe(c.CodigoCedente()).toQString(), 0);
        } else {
            const QString contaCedente = digitosDe(c.Conta()).toQString();
            // The file's account must match the last characters of the beneficiary's account
            // digits. For example, stored digits "0012345" and file account "12345" agree.
            confere = agencia == agenciaCedente && contaCedente.right(AContaCedente.size()) == AContaCedente;
        }
        if (!confere)
            throw ERIRiBoletoException(
                QStringLiteral("Agencia: %1 \\\\ Conta: %2 do arquivo não correspondem aos dados do Cedente!")
                    .arg(AAgencia, AContaCedente));
    }
    return true;
}

QString TRIRiBancoClass::CalcularNomeArquivoRemessa() {
    const TRIRiBoleto& comp = boleto();
    const QString dir = comp.DirArqRemessa() + u'/';
    // An explicit remittance name always wins, and the free-name search is skipped.
    if (!comp.NomeArqRemessa().isEmpty()) return dir + comp.NomeArqRemessa();
    const QString dia = comp.DataHoraAtual().date().toString(QStringLiteral("ddMM"));
    // A digit count of zero or less falls back to 2.
    const int digitos = FDigitosSequencialArquivoRemessa > 0 ? FDigitosSequencialArquivoRemessa : 2;
    qint64 limite = 1;
    // The limit is 10 to the power of the digit count, capped at one million. For example, 2
    // digits allow cb<ddMM>01.rem to cb<ddMM>99.rem, and 7 digits stop at 999999.
    for (int i = 0; i < digitos && limite < 1000000; ++i) limite *= 10;
    for (qint64 seq = 1; seq < limite; ++seq) {
        const QString nome =
            dir + QStringLiteral("cb") + dia + QString::number(seq).rightJustified(digitos, u'0') + QStringLiteral(".rem");
        if (!QFileInfo::exists(nome)) return nome;
    }
    // Every name of the day is taken: a repeated name would replace a file the bank may not have read.
    throw ERIRiBoletoException(
        QStringLiteral("Não há nome livre para o arquivo de remessa de hoje em:\r\n%1").arg(comp.DirArqRemessa()));
}

// ---- CNAB 240 ----

namespace {

// The account field of both CNAB 240 headers.
QString campoConta240(TRIRiBancoClass& layout, const TRIRiCedente& c) {
    // The field is 14 positions. A header agreement is zero-filled to 14. Without one, the field
    // is the account zero-filled to 12 followed by the two digit fields.
    const QString convenio = layout.DefineConvenioHeader240().trimmed();
    CnabRegistro r(14);
    if (!convenio.isEmpty()) return r.zeros(convenio, 14).texto();
    r.zeros(c.Conta(), 12).fixo(layout.DefineCampoDigitoConta()).fixo(layout.DefineCampoDigitoAgenciaConta());
    return r.texto();
}

}  // namespace

QString TRIRiBancoClass::GerarRegistroHeader240(int NumeroRemessa) {
    TRIRiCedente& c = cedente();
    // A multi-character account digit fills an empty agency/account digit with its last character.
    // This changes the beneficiary, while ContaDigito itself stays as it was.
    if (c.ContaDigito().size() > 1 && c.DigitoVerificadorAgenciaConta().trimmed().isEmpty())
        c.setDigitoVerificadorAgenciaConta(c.ContaDigito().right(1));
    if (NumeroRemessa < 0 || NumeroRemessa > 999999)
        throw ERIRiBoletoException(
            QStringLiteral("Número da remessa %1 não cabe no cabeçalho CNAB 240 (6 posições).").arg(NumeroRemessa));
    // Reads the clock once, so both records and the time field share the same moment.
    const QDateTime agora = boleto().DataHoraAtual();
    const QString conta = campoConta240(*this, c);

    // The file header comes first and the lot header second, joined by CRLF. The document takes 14
    // positions here and 15 in the lot header.
    CnabRegistro a(240);
    a.numero(fpNumero, 3).fixo(u"00000").brancos(9).fixo(DefineTipoInscricaoCedente());
    a.digitos(c.CNPJCPF(), 14).fixo(DefineCampoConvenio(20).left(20).leftJustified(20, u' '));
    a.digitos(c.Agencia(), 5).fixo(DefineCampoDigitoAgencia()).fixo(conta).brancos(c.Nome(), 30);
    a.brancos(fpNome, 30).brancos(10).fixo(u"1").data(agora.date(), QStringLiteral("ddMMyyyy"));
    a.fixo(agora.time().toString(QStringLiteral("hhmmss"))).numero(NumeroRemessa, 6);
    a.numero(fpLayoutVersaoArquivo, 3).zeros(fpDensidadeGravacao, 5);
    a.fixo(DefineCampoReservadoHeader240().leftJustified(69, u' ').left(69));

    CnabRegistro b(240);
    b.numero(fpNumero, 3).fixo(u"00011R01").brancos(2).numero(fpLayoutVersaoLote, 3).brancos(1);
    b.fixo(DefineTipoInscricaoCedente()).digitos(c.CNPJCPF(), 15);
    b.fixo(DefineCampoConvenio(20).left(20).leftJustified(20, u' ')).zeros(c.Agencia(), 5);
    b.fixo(DefineCampoDigitoAgencia()).fixo(conta).brancos(c.Nome(), 30).brancos(80);
    b.numero(NumeroRemessa, 8).data(agora.date(), QStringLiteral("ddMMyyyy")).zeros(8).brancos(33);
    return a.texto() + QStringLiteral("\r\n") + b.texto();
}

QString TRIRiBancoClass::GerarRegistroTrailler240(QStringList& ARemessa) {
    // The destructor resets the three counters when the method leaves, including when centavos
    // throws. This way the next remittance never inherits totals.
    struct Zerar {
        TRIRiBancoClass& l;
        ~Zerar() {
            l.fpQtdRegsLote = 0;
            l.fpQtdRegsCobranca = 0;
            l.fpVlrRegsCobranca = zc::Money();
        }
    } zerar{*this};
    // A layout that does not count its records: count the detail records actually written.
    if (fpQtdRegsLote == 0)
        for (qsizetype i = 1; i < ARemessa.size(); ++i)
            fpQtdRegsLote += int(ARemessa[i].split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size());

    CnabRegistro a(240);
    // The lot count adds the lot header and trailer, and the file count adds the two file records
    // as well. For example, 4 detail records give 6 and 8.
    a.numero(fpNumero, 3).fixo(u"00015").brancos(9).numero(fpQtdRegsLote + 2, 6).numero(fpQtdRegsCobranca, 6);
    a.centavos(fpVlrRegsCobranca, 17, "valor total do lote").zeros(6).zeros(17).zeros(6).zeros(17).zeros(6);
    a.zeros(17).brancos(125);
    CnabRegistro b(240);
    b.numero(fpNumero, 3).fixo(u"99999").brancos(9).fixo(u"000001").numero(fpQtdRegsLote + 4, 6);
    b.fixo(u"000000").brancos(205);
    return a.texto() + QStringLiteral("\r\n") + b.texto();
}

void TRIRiBancoClass::DefineRejeicaoComplementoRetorno(const QString& retorno, TRIRiTitulo& titulo) {
    // Five motive codes sit at positions 214 to 223. Blank codes and "00" are skipped, and the
    // description is looked up by numeric code.
    for (int k = 0; k < 5; ++k) {
        const QString codigo = retorno.mid(213 + 2 * k, 2);
        if (codigo.trimmed().isEmpty() || codigo == QLatin1String("00")) continue;
        titulo.MotivoRejeicaoComando() << codigo;
        titulo.DescricaoMotivoRejeicaoComando()
            << CodMotivoRejeicaoToDescricao(titulo.OcorrenciaOriginal().Tipo(), int(NumeroRetorno(codigo, 0)));
    }
}

void TRIRiBancoClass::LerRetorno240(const QStringList& ARetorno) {
    // The bank number is taken from the first three positions of the header.
    if (ARetorno.isEmpty() || NumeroRetorno(ARetorno[0].left(3), -1) != fpNumero) retornoDeOutroBanco();
    TRIRiBoleto& comp = boleto();
    TRIRiCedente& c = cedente();
    const QString& h = ARetorno[0];
    // Unlike the 400 reader, the date and number are set without checking for zeros.
    comp.setDataArquivo(DataRetorno(h.mid(143, 8)));
    comp.setNumeroArquivo(int(NumeroRetorno(h.mid(157, 6), 0)));
    const QString nome = h.mid(72, 30).trimmed();
    const QString documento = DefinerCnpjCPFRetorno240(h);
    const QString convenio = h.mid(32, 20).trimmed();

    // An empty agency and account mean only the document is compared.
    ValidarDadosRetorno(QString(), QString(), documento);
    if (comp.LeCedenteRetorno()) {
        c.setTipoInscricao(h.mid(17, 1) == QLatin1String("1") ? pFisica : pJuridica);
        c.setNome(nome);
        c.setCNPJCPF(documento);
        c.setConvenio(convenio);
        c.setAgencia(h.mid(52, 5).trimmed());
        c.setAgenciaDigito(h.mid(57, 1).trimmed());
        // This mirrors campoConta240. With a header agreement, positions 59 to 72 are the
        // beneficiary code. Otherwise, positions 59 to 70 are the account and 71 is its digit.
        if (!DefineConvenioHeader240().isEmpty()) {
            c.setCodigoCedente(h.mid(58, 14).trimmed());
        } else {
            c.setConta(h.mid(58, 12).trimmed());
            c.setContaDigito(h.mid(70, 1).trimmed());
        }
    }

    comp.ListadeBoletos().Clear();
    TRIRiTitulo* atual = nullptr;
    // Skips the header and the last line. Only records with type 3 at position 8 are read.
    for (qsizetype i = 1; i + 1 < ARetorno.size(); ++i) {
        const QString& l = ARetorno[i];
        if (l.mid(7, 1) != QLatin1String("3")) continue;
        // Segment T at position 14 starts a title. Any other segment fills the latest title, and
        // segments before the first T are ignored.
        if (l.mid(13, 1) == QLatin1String("T")) {
            TRIRiTitulo& t = comp.CriarTituloNaLista();
            atual = &t;
            t.setSeuNumero(DefineSeuNumeroRetorno240(l));
            t.setNumeroDocumento(DefineNumeroDocumentoRetorno240(l));
            t.setCarteira(l.mid(DefinePosicaoCarteiraRetorno() - 1, fpTamanhoCarteira));
            // Position 58 must be a digit, and a line too short to reach it fails the same way.
            // Digits other than 1 to 5 leave the characteristic unchanged.
            const QChar carac = l.size() > 57 ? l[57] : QChar(u' ');
            if (!carac.isDigit())
                throw ERIRiBoletoException(
                    QStringLiteral("Característica do título \"%1\" inválida na linha %2 do retorno.").arg(carac).arg(i + 1));
            switch (carac.unicode()) {
            case u'1': t.setCaracTitulo(tcSimples); break;
            case u'2': t.setCaracTitulo(tcVinculada); break;
            case u'3': t.setCaracTitulo(tcCaucionada); break;
            case u'4': t.setCaracTitulo(tcDescontada); break;
            case u'5': t.setCaracTitulo(tcVendor); break;
            default: break;
            }
            if (l.mid(73, 8) != QLatin1String("00000000")) t.setVencimento(DataRetorno(l.mid(73, 8)));
            t.setValorDocumento(ValorRetorno(l.mid(81, 15)));
            t.setNossoNumero(DefineNossoNumeroRetorno(l));
            t.setValorDespesaCobranca(ValorRetorno(l.mid(198, 15)));
            t.OcorrenciaOriginal().setTipo(CodOcorrenciaToTipo(int(NumeroRetorno(l.mid(15, 2), 0))));
            DefineRejeicaoComplementoRetorno(l, t);
            continue;
        }
        if (!atual) continue;
        TRIRiTitulo& t = *atual;
        t.setValorMoraJuros(ValorRetorno(l.mid(17, 15)).toDouble());
        t.setValorDesconto(ValorRetorno(l.mid(32, 15)));
        t.setValorAbatimento(ValorRetorno(l.mid(47, 15)));
        t.setValorIOF(ValorRetorno(l.mid(62, 15)));
        t.setValorRecebido(ValorRetorno(l.mid(77, 15)));
        t.setValorOutrasDespesas(ValorRetorno(l.mid(107, 15)));
        t.setValorOutrosCreditos(ValorRetorno(l.mid(122, 15)));
        // The virtual returns a dd/MM/yyyy text. A text that does not parse yields an invalid
        // QDate.
        if (l.mid(137, 8) != QLatin1String("00000000"))
            t.setDataOcorrencia(QDate::fromString(DefineDataOcorrenciaRetorno240(l), QStringLiteral("dd/MM/yyyy")));
        if (l.mid(145, 8) != QLatin1String("00000000")) t.setDataCredito(DataRetorno(l.mid(145, 8)));
        DefineCanalLiquidacaoRetorno240(l, t);
    }
}

}  // namespace zc::boletos
