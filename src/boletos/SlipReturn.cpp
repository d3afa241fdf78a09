/*
 * Reads a bank return file through the slip component, then applies its titles in one transaction.
 * findReceivables must match each title to exactly one non-cancelled "BR" receivable of the bank.
 * Depending on the occurrence, the title confirms the receivable's slip number, reopens it for
 * resending, or settles it through BxRecebimento. BxRecebimento closes the movfin row, books cash
 * entries, settles customer credit and marks related records. Every title adds a line to
 * run.history, which starts and ends with timestamps, and raises one of the counters. The layout
 * and bank checks come before the transaction, so a refused file changes nothing.
 */
#include "boletos/SlipReturn.h"

#include "boletos/FrmUtilBoletos.h"
#include "boletos/SlipCash.h"
#include "boletos/SlipNumbers.h"
#include "boletos/component/BoletoException.h"
#include "core/AppContext.h"
#include "core/CustomerCredit.h"
#include "core/TextRoutines.h"
#include "core/UserMessageError.h"
#include "core/WebOrderRoutines.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTime>

namespace zc::boletos {

namespace {

struct Receivable {
    int nreg = 0, nped = 0;
    QString cliforn, fpg, filial, ndocto, compl_, nominal, baixa;
    Money vlvencto;
    QDate dtpgto;
};

// Returns the current time in the locale's short format, for the history's start and end lines.
QString now() { return QLocale().toString(QTime::currentTime(), QLocale::ShortFormat); }

// The bank is compared on the first three characters of banco, so receivables of any account of
// the same bank match. Cancelled rows (baixa "E") are excluded.
QList<Receivable> receivablesWhere(db::Connection& db, const QString& condition, const db::Params& params) {
    db::Query q(db, QStringLiteral("SELECT nreg, nped, cliforn, fpg, filial, ndocto, compl, nominal, baixa, vlvencto, dtpgto "
                                   "FROM movfin WHERE ") +
                        condition + QStringLiteral(" AND fpg = 'BR' AND SUBSTR(banco, 1, 3) = :bank AND baixa <> 'E'"));
    q.bind(params).exec();
    QList<Receivable> out;
    while (q.next()) {
        Receivable r;
        r.nreg = q.toInt(QStringLiteral("nreg"));
        r.nped = q.toInt(QStringLiteral("nped"));
        r.cliforn = q.str(QStringLiteral("cliforn"));
        r.fpg = q.str(QStringLiteral("fpg"));
        r.filial = q.str(QStringLiteral("filial"));
        r.ndocto = q.str(QStringLiteral("ndocto")).trimmed();
        r.compl_ = q.str(QStringLiteral("compl")).trimmed();
        r.nominal = q.str(QStringLiteral("nominal")).trimmed();
        r.baixa = q.str(QStringLiteral("baixa")).trimmed();
        r.vlvencto = q.money(QStringLiteral("vlvencto"));
        r.dtpgto = q.date(QStringLiteral("dtpgto"));
        out << r;
    }
    return out;
}

// Spaces-only and empty strings also count as zeros, so a blank slip number falls through to the
// document search.
bool onlyZeros(const QString& s) {
    for (QChar c : s)
        if (c != u'0' && c != u' ') return false;
    return true;
}

// The receivables of the record: by the stored slip number, else by the document number. Empty keys
// never match (a receivable without a slip number is not any record's).
QList<Receivable> findReceivables(db::Connection& db, const SlipAccount& account, TRIRiTitulo& t, QString* key) {
    const std::pair<QString, QVariant> bank{QStringLiteral(":bank"), account.bank()};
    const QString nn = t.NossoNumero().trimmed();
    if (!onlyZeros(nn)) {
        *key = nn;
        QString stored;
        // If StoredNossoNumero refuses the number, for example a bank without a rule or
        // non-digits, only the raw number is searched.
        try {
            stored = StoredNossoNumero(account, nn);
        } catch (const std::exception&) {
            stored = nn;
        }
        const QList<Receivable> found =
            receivablesWhere(db, QStringLiteral("(nrobanco = :s OR nrobanco = :n)"),
                             {{QStringLiteral(":s"), stored}, {QStringLiteral(":n"), nn}, bank});
        if (!found.isEmpty()) return found;
    }
    const QString doc = t.NumeroDocumento().trimmed();
    if (doc.isEmpty() || onlyZeros(doc)) return {};
    // The key stays the slip number whenever one was given, even when only the document number
    // matched.
    if (key->isEmpty()) *key = doc;
    return receivablesWhere(db, QStringLiteral("ndocto = :d"), {{QStringLiteral(":d"), doc}, bank});
}

bool isSettlement(TRIRiTipoOcorrencia t) {
    switch (t) {
    case toRetornoLiquidado:
    case toRetornoLiquidadoEmCartorio:
    case toRetornoLiquidadoPorConta:
    case toRetornoLiquidadoAposBaixaOuNaoRegistro:
    case toRetornoLiquidadoSemRegistro:
    case toRetornoLiquidadoSaldoRestante:
        return true;
    default:
        return false;
    }
}

// For example, 1234.5 is shown as "1.234,50".
QString amount(Money v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2); }

void insertCash(db::Connection& db, const Receivable& r, const QDate& data, const QString& dc, const QString& ndocto,
                Money valor, const QString& descricao, const QString& caixa) {
    // The occurrence date is used for both dates of the cash entry.
    InsertSlipCash(db, {data, data, dc, r.fpg, ndocto, r.cliforn, descricao, caixa, r.filial, valor});
}

// Closes the receivable with the paid amount and books the cash entries of the payment.
void BxRecebimento(core::AppContext& ctx, const SlipAccount& account, const Receivable& r, const QString& vNDocto,
                   Money vValor, const QDate& vDtCred, const QDate& vData, const QString& caixa) {
    db::Connection& db = ctx.db();
    QString sql = QStringLiteral("UPDATE movfin SET vlpgto = :v, baixa = 'S', dtbaixa = :data, dtbanco = :cred, "
                                 "conta = :conta, ret = 0");
    db::Params p{{QStringLiteral(":v"), QVariant::fromValue(vValor)},
                 {QStringLiteral(":data"), vData},
                 {QStringLiteral(":cred"), vDtCred},
                 {QStringLiteral(":conta"), account.conta},
                 {QStringLiteral(":r"), r.nreg}};
    // If the due amount is 100.00 and 102.35 is paid, vlacresc is 2.35; 97.00 paid gives vldesc
    // 3.00. Equal amounts set neither.
    if (vValor > r.vlvencto) {
        sql += QStringLiteral(", vlacresc = :acr");
        p.push_back({QStringLiteral(":acr"), QVariant::fromValue(core::RoundValue(vValor - r.vlvencto, -2))});
    } else if (r.vlvencto > vValor) {
        sql += QStringLiteral(", vldesc = :desc");
        p.push_back({QStringLiteral(":desc"), QVariant::fromValue(core::RoundValue(r.vlvencto - vValor, -2))});
    }
    // A due date later than the credit date is moved back to the credit date, reusing the :cred
    // binding.
    if (vDtCred.isValid() && r.dtpgto.isValid() && r.dtpgto > vDtCred) {
        sql += QStringLiteral(", dtpgto = :cred");
    }
    db.execute(sql + QStringLiteral(" WHERE nreg = :r"), p);

    // nominal "UNICA" gives "Parcela única"; otherwise a compl other than empty or "0" gives
    // "Parcela " followed by the compl.
    const bool unica = r.nominal == QLatin1String("UNICA");
    const QString parcela = unica ? QStringLiteral("Parcela única")
                            : (!r.compl_.isEmpty() && r.compl_ != QLatin1String("0")) ? QStringLiteral("Parcela ") + r.compl_
                                                                                       : QString();
    const QString suffix = parcela.isEmpty() ? QString() : u' ' + parcela;
    // A difference up to this tolerance gets no separate cash entry, although vlacresc or vldesc
    // is still written above.
    const Money tolerance = Money::fromRaw(90);
    if (vValor - r.vlvencto > tolerance)
        insertCash(db, r, vData, QStringLiteral("D"), vNDocto, vValor - r.vlvencto,
                   QStringLiteral("Juros/Multa Boleto ") + vNDocto + suffix, caixa);
    if (r.vlvencto - vValor > tolerance)
        insertCash(db, r, vData, QStringLiteral("C"), vNDocto, r.vlvencto - vValor,
                   QStringLiteral("Desconto Boleto ") + vNDocto + suffix, caixa);
    // The main credit is the full paid amount, whatever the interest or discount entries.
    insertCash(db, r, vData, QStringLiteral("C"), vNDocto, vValor,
               QStringLiteral("Boleto ") + vNDocto + suffix + QStringLiteral(" Bco/Cart ") + account.codigo, caixa);

    // vldesc is re-read after the update, so it is the column's current value even when this
    // payment set no discount.
    const Money vldesc = db.scalar(QStringLiteral("SELECT vldesc FROM movfin WHERE nreg = :r"), {{QStringLiteral(":r"), r.nreg}})
                             .value<Money>();
    core::SettleCreditEntry(ctx, r.nreg, vldesc);
    // Open slips of the order are cancelled only when the base row's parc_unica flag is set.
    if (r.nped > 0 && db::Query::toFlag(db.scalar(QStringLiteral("SELECT parc_unica FROM base"))))
        core::CancelOpenBoletos(ctx, r.nped, unica);
    core::FlagMercosFinanceReturn(ctx, r.nreg, QString());
}

}  // namespace

QString HistoryFileName(const QString& returnFile) {
    const QString name = QFileInfo(returnFile).fileName().toUpper();
    // For example, "cb123.ret" becomes "CB123.RET", is cut to "CB123." and gives "MSG_CB123.TXT".
    return QStringLiteral("MSG_") + name.chopped(std::min<qsizetype>(3, name.size())) + QStringLiteral("TXT");
}

ReturnRun ApplyReturnFile(core::AppContext& ctx, const SlipAccount& account, ReturnLayout layout, const QString& path,
                          const QString& caixa) {
    ReturnRun run;
    const QString bank = account.bank();
    // The CBR643 layout is only for bank "001", and Sicoob is only read in CNAB 240.
    if (layout == ReturnLayout::BbCbr643 && bank != QLatin1String("001")) throw core::UserMessageError(kMsgSoBancoBrasil);
    if (layout != ReturnLayout::Cnab240 && bank == QLatin1String("756")) throw core::UserMessageError(kMsgSicoob240);
    QStringList& h = run.history;
    h << QStringLiteral("MENSAGENS DO ARQUIVO DE RETORNO ") + QFileInfo(path).fileName().toUpper() << QString()
      << QStringLiteral(">>> Início do processamento: ") + now();
    const auto fim = [&h] { h << QString() << QStringLiteral(">>> Fim do processamento: ") + now(); };

    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw core::UserMessageError(QStringLiteral("Não foi possível abrir o arquivo de retorno:\r\n%1\r\n%2")
                                         .arg(path, f.errorString()));
    QByteArray bytes = f.readAll();
    // The first line is read as Latin-1 with CR removed, only for the header checks below.
    const QString first = QString::fromLatin1(bytes.left(bytes.indexOf('\n') < 0 ? bytes.size() : bytes.indexOf('\n')))
                              .remove(u'\r');
    // An empty or whitespace-only file and a bad header both return with applied still false.
    if (bytes.trimmed().isEmpty()) {
        h << QString() << kMsgArquivoVazio;
        fim();
        return run;
    }
    // A CNAB 400 header has "RETORNO" at characters 3 to 9. For CNAB 240, a first line of exactly
    // 240 characters is accepted.
    if (first.mid(2, 7) != QLatin1String("RETORNO") && !(layout == ReturnLayout::Cnab240 && first.size() == 240)) {
        h << QString() << kMsgArquivoInvalido;
        fim();
        return run;
    }

    // The component reads the whole file first: a malformed line, another bank, agency or account
    // refuses it before anything is applied.
    TRIRiBoletoFCClass printLayout;
    TFrmUtilBoletos engine(ctx, printLayout);
    engine.CriaBoletos(QStringLiteral("Padrão"), account, core::Party());
    TRIRiBoleto& boleto = engine.Boleto();
    boleto.setLeCedenteRetorno(false);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    boleto.LerRetorno(&buffer);
    // The layout the component detects must match the one the user chose, in either direction.
    if ((boleto.LayoutRemessa() == c240) != (layout == ReturnLayout::Cnab240))
        throw core::UserMessageError(QStringLiteral("O arquivo é de layout %1; escolha este tipo para lê-lo.")
                                         .arg(boleto.LayoutRemessa() == c240 ? QStringLiteral("CNAB 240")
                                                                             : QStringLiteral("CNAB 400")));

    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    bool alreadySettled = false, bureau = false;
    TListadeBoletos& titles = boleto.ListadeBoletos();
    for (int i = 0; i < titles.Count(); ++i) {
        TRIRiTitulo& t = titles[i];
        QString key;
        const QList<Receivable> found = findReceivables(db, account, t, &key);
        const TRIRiTipoOcorrencia tipo = t.OcorrenciaOriginal().Tipo();
        const QString occurrence = boleto.Banco().TipoOcorrenciaToDescricao(tipo);
        // A title with no match or several matches is logged with its occurrence and counted as
        // skipped.
        if (found.size() != 1) {
            h << key + (found.isEmpty() ? QStringLiteral(" - Boleto não encontrado - ")
                                        : QStringLiteral(" - Boleto em duplicidade - ")) +
                     occurrence;
            ++run.skipped;
            continue;
        }
        const Receivable& r = found.first();
        // On confirmation, the bank's stored form is kept, or the raw number when
        // StoredNossoNumero refuses it. The receivable is then tied to this account's code and
        // conta.
        if (tipo == toRetornoRegistroConfirmado) {
            QString stored = t.NossoNumero().trimmed();
            try {
                stored = StoredNossoNumero(account, stored);
            } catch (const std::exception&) {
            }
            db.execute(QStringLiteral("UPDATE movfin SET nrobanco = :n, banco = :b, conta = :c WHERE nreg = :r"),
                       {{QStringLiteral(":n"), stored},
                        {QStringLiteral(":b"), account.codigo},
                        {QStringLiteral(":c"), account.conta},
                        {QStringLiteral(":r"), r.nreg}});
            ++run.confirmed;
        } else if (tipo == toRetornoRegistroRecusado) {
            // Resetting rem_banco makes the slip eligible for SlipsForRemittance again.
            db.execute(QStringLiteral("UPDATE movfin SET rem_banco = 0 WHERE nreg = :r"), {{QStringLiteral(":r"), r.nreg}});
            h << key + QStringLiteral(" - Entrada rejeitada pelo banco - ") +
                     t.DescricaoMotivoRejeicaoComando().join(QStringLiteral("; "));
            ++run.refused;
        } else if (isSettlement(tipo)) {
            // A receivable already settled is skipped and triggers the closing warning.
            if (r.baixa == QLatin1String("S")) {
                h << key + QStringLiteral(" - Boleto já baixado anteriormente");
                alreadySettled = true;
                ++run.skipped;
                continue;
            }
            // ValorRecebido is used unless it is zero, in which case ValorPago is used. A missing
            // occurrence date falls back to the clock's date, and a missing credit date to the
            // occurrence date.
            const Money paid = t.ValorRecebido().isZero() ? t.ValorPago() : t.ValorRecebido();
            const QDate data = t.DataOcorrencia().isValid() ? t.DataOcorrencia() : ctx.clock().pegaData();
            const QDate cred = t.DataCredito().isValid() ? t.DataCredito() : data;
            db::Query c(db, QStringLiteral("SELECT codigo, nome, spc FROM cliforn WHERE codigo = :c AND tipo = 'C'"));
            c.bind(QStringLiteral(":c"), r.cliforn).exec();
            QString who = r.cliforn;
            bool spc = false;
            // If the customer is not found, the code alone is shown and the SPC flag stays off.
            if (c.next()) {
                who = c.str(QStringLiteral("codigo")) + u' ' + c.str(QStringLiteral("nome"));
                spc = c.flag(QStringLiteral("spc"));
            }
            if (spc) {
                h << QStringLiteral("Baixa de cliente no SPC - ") + who;
                bureau = true;
            }
            // Cash entries use the receivable's document number, or the matching key when it has
            // none.
            BxRecebimento(ctx, account, r, r.ndocto.isEmpty() ? key : r.ndocto, paid, cred, data, caixa);
            h << key + QStringLiteral(" - Boleto liquidado - R$ ") + amount(paid) + QStringLiteral(" - ") + who;
            ++run.settled;
        } else {
            h << key + QStringLiteral(" - ") + occurrence;
            ++run.skipped;
        }
    }
    // The end line is added before the commit; the warnings follow it in the history.
    fim();
    tx.commit();
    run.applied = true;
    if (alreadySettled) h << QStringLiteral("Atenção: este arquivo contém boletos já baixados anteriormente. Verifique!");
    if (bureau) h << QStringLiteral("Atenção: este arquivo contém clientes com registro no SPC. Verifique!");
    return run;
}

}  // namespace zc::boletos
