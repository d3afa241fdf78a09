// The counter form on stored documents: an order reopened for change (supplier returns), the steps
// that follow a firm save of a purchase (the supplier's fiscal note, a later note over vouchers, a
// complementary note, a symbolic purchase), the label offer, and a stored quote loaded for invoicing.
#include "orders/forms/FrmPed.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/ProductLookups.h"
#include "core/TextRoutines.h"
#include "core/forms/FrmPerg.h"
#include "core/widgets/Messages.h"
#include "orders/CounterSave.h"
#include "orders/FiscalLink.h"
#include "orders/OrderSave.h"
#include "orders/PurchaseComplement.h"
#include "orders/StoredOrderLoader.h"
#include "orders/SupplierReturnChange.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::orders {

namespace {

const QString kStoredCaption = QStringLiteral("Atenção!");

QVariant storedMoney(Money m) { return QVariant::fromValue(m); }

}  // namespace

// An order reopened for change: the change save writes header, lines, stock, settlements and credit
// in one transaction and reports its own failure with the step that failed.
TFrmPed::SaveResult TFrmPed::saveAltered() {
    if (vOp == QLatin1String("2") && !Faturamento()) return SaveResult::NotSaved;
    SupplierReturnChange change(m_ctx, *m_ui);
    bool saved = false;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        saved = change.SaveSupplierReturnChanges(*m_engine, vTipoUtilizacao, vNomeArq);
        QApplication::restoreOverrideCursor();
    }
    if (!saved) return SaveResult::NotSaved;
    const int nped = m_ctx.session().vNPED;
    if (vTipoUtilizacao == QLatin1String("AltPedLog")) {
        // The changed order goes back to the logistics operator: picked and sent again.
        db::Transaction tx(m_ctx.db());
        m_ctx.db().execute(QStringLiteral("UPDATE ctr SET st_log = 0 WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
        m_ctx.db().execute(QStringLiteral("UPDATE ") + vNomeArq.toLower() + QStringLiteral(" SET qtsep = NULL WHERE nped = :n"),
                           {{QStringLiteral(":n"), nped}});
        tx.commit();
    }
    closeSaved();
    return SaveResult::Saved;
}

// What a firm save through "Gravar" does after the order is stored. Each step reports its own
// failure; the order stays saved.
void TFrmPed::afterStoredPurchase(int nped) {
    core::Session& s = m_ctx.session();
    auto guardedStep = [this](const std::function<void()>& step) {
        try {
            step();
        } catch (const std::exception& e) {
            core::showMessage(this, core::MsgIcon::Warning, kStoredCaption, QString::fromUtf8(e.what()));
        }
    };
    if (!vNF.isEmpty()) {
        // The supplier's note typed with the order is recorded as its fiscal document.
        guardedStep([&] {
            FiscalRecordArgs args;
            args.op = vOp;
            args.cfop = vCFOP;
            args.natop = vNatOP;
            args.accessKey = vChaveNFe;
            args.uf = vUF;
            args.personType = vFJ;
            args.emission = QDateTime(vDtEmissao, QTime(0, 0));
            args.satPath = XML;
            args.status = 0;
            args.ownNote = s.RotImpNFe;
            const auto active = m_engine->activeLines();
            PostOrderFiscalRecord(m_ctx, m_engine->header(), active.empty() ? QString() : active.front()->CFOP, args);
        });
    }
    if (s.Op == QLatin1String("NFP Compra")) guardedStep([this] { BxPedAntCompra(); });
    if (s.Op == QLatin1String("Complementar")) {
        guardedStep([this] {
            const ComplementResult r = ApplyComplementaryNote(m_ctx, *m_engine);
            if (!r.skipped.isEmpty())
                core::showMessage(this, core::MsgIcon::Warning, kStoredCaption,
                                  QStringLiteral("Produtos sem item de compra para complementar:\r") +
                                      r.skipped.join(QStringLiteral("  ")));
        });
    }
    if (s.Op == QLatin1String("Compra Simb")) {
        // A symbolic purchase takes the goods out again at once with an adjustment exit.
        s.vNPED = 0;
        s.vES = QStringLiteral("S");
        m_engine->SetOrderHeaderField(QStringLiteral("OP"), QStringLiteral("C"), QStringLiteral("T"));
        m_engine->SetOrderFiscalNumber(QString(), QString(), QString(), QString());
        SaveOrderArgs args = saveArgs(false);
        args.op = QStringLiteral("C");
        args.cfop = QStringLiteral("5949");
        args.natop = QStringLiteral("Ajuste de Compra Simbolica");
        OrderSaver saver(m_ctx, *m_ui);
        if (!saver.SaveOrder(*m_engine, core::AxPgto(), args, importDeclarations))
            core::showMessage(this, core::MsgIcon::Warning, kStoredCaption,
                              QStringLiteral("Ocorreu um problema durante a gravação do ajuste da Compra Simbólica. "
                                             "Cancele a Compra e tente novamente"));
        s.vNPED = nped;
    }
}

// After a later note over vouchers: each voucher purchase this note settled takes the value of the
// lines it still holds, and one left without lines is removed. Purchases the note does not refer to
// are left alone.
void TFrmPed::BxPedAntCompra() {
    QList<int> referenced;
    for (const AuxPed* l : m_engine->activeLines()) {
        if (l->NREGANT <= 0) continue;
        const QVariant n = m_ctx.db().scalar(QStringLiteral("SELECT nped FROM movfor WHERE nreg = :r"),
                                             {{QStringLiteral(":r"), l->NREGANT}});
        if (!n.isNull() && !referenced.contains(n.toInt())) referenced << n.toInt();
    }
    if (referenced.isEmpty()) return;
    db::Connection& db = m_ctx.db();
    db::Transaction tx(db);
    for (int purchase : referenced) {
        db::Query q(db, QStringLiteral("SELECT c.vlped, (SELECT SUM(m.qtde * m.prunit) FROM movfor m WHERE m.nped = c.nped) "
                                       "AS vlitens FROM ctr c WHERE c.nped = :n AND c.op = '6' AND c.cliforn = :c "
                                       "AND c.nf IS NULL"));
        q.bind(QStringLiteral(":n"), purchase).bind(QStringLiteral(":c"), vCF).exec();
        if (!q.next()) continue;
        const bool noLines = q.isNull(QStringLiteral("vlitens"));
        const Money items = q.money(QStringLiteral("vlitens"));
        if (!noLines && items == q.money(QStringLiteral("vlped"))) continue;
        if (noLines)
            db.execute(QStringLiteral("DELETE FROM ctr WHERE nped = :n"), {{QStringLiteral(":n"), purchase}});
        else
            db.execute(QStringLiteral("UPDATE ctr SET vlped = :v WHERE nped = :n"),
                       {{QStringLiteral(":v"), storedMoney(items)}, {QStringLiteral(":n"), purchase}});
    }
    tx.commit();
}

// Labels of a sale to a named customer, when the company prints them after a sale. Without label
// printing in this installation the offer shows with its print button disabled.
void TFrmPed::offerShippingLabel(int nped) {
    if (!ReadCounterSaveSettings(m_ctx).impEtiqVd) return;
    if ((vOp != QLatin1String("2") && vOp != QLatin1String("I")) || vCF == kConsumidor || vCF.isEmpty()) return;
    if (dialogs.shippingLabel) {
        if (m_ui->ask(QStringLiteral("Atenção!!!"), QStringLiteral("Deseja imprimir a etiqueta?"))) dialogs.shippingLabel(nped);
        return;
    }
    core::TFrmPerg offer(m_ctx, this);
    offer.setObjectName(QStringLiteral("FrmPergEtiqueta"));
    offer.setWindowTitle(QStringLiteral("Atenção!!!"));
    auto* text = new QLabel(QStringLiteral("Deseja imprimir a etiqueta?"), offer.content());
    auto* lay = new QVBoxLayout(offer.content());
    lay->addWidget(text);
    offer.BtnOK->setText(QStringLiteral("&Sim"));
    offer.BtnOK->setEnabled(false);
    offer.BtnOK->setToolTip(QStringLiteral("Impressão de etiquetas não instalada nesta estação"));
    offer.BtnCancelar->setText(QStringLiteral("&Não"));
    QObject::connect(offer.BtnCancelar, &QPushButton::clicked, &offer, &QDialog::reject);
    offer.exec();
}

// A stored quote loaded for invoicing by the separation, expedition and conference screens: its
// separated lines become sale lines that settle the quote lines, and a down payment already received
// counts against the total.
bool TFrmPed::FaturaOrc(const QString& origem, const QString& cliforn, bool tqtBaixa, int nped) {
    db::Connection& db = m_ctx.db();
    vDtEmissao = m_ctx.clock().pegaData();
    vCF = cliforn;
    if (!CopyOrderHeader(*m_engine, QStringLiteral("2"), QStringLiteral("CTRPED"), nped, origem, m_ui.get()))
        return false;
    if (!SelecionaCli(QStringLiteral("CHECAR"))) return false;
    AuxCtr& h = m_engine->header();
    vNSite = h.NSITE;
    const bool expedition = origem == QLatin1String("ExpedOrc");
    // The handout delivery report: its units of the order in the session's branch.
    const bool handouts = origem == QLatin1String("Apostilas");
    const QString sql =
        expedition ? QStringLiteral("SELECT o.nreg, o.nbook, o.qtsep AS qt, o.prlista, o.prunit, o.shortn FROM orc o "
                                    "WHERE o.nped = :n AND o.baixa = 'R' AND o.qtsep > 0 ORDER BY o.nreg")
        : handouts ? QStringLiteral("SELECT o.nreg, o.nbook, ax.qtde AS qt, o.prlista, o.prunit, o.shortn FROM apostilas ax "
                                    "INNER JOIN orc o ON ax.nreg = o.nreg WHERE ax.nped = :n AND ax.filial = :f ORDER BY o.nreg")
                   : QStringLiteral("SELECT o.nreg, o.nbook, ax.qtde AS qt, o.prlista, o.prunit, o.shortn FROM axatped ax "
                                    "INNER JOIN orc o ON ax.nreg = o.nreg WHERE ax.nped = :n ORDER BY o.nreg");
    const bool repriceEdition = edition().is(core::EditionId::Tamblor);
    QStringList changed;
    db::Query q(db, sql);
    q.bind(QStringLiteral(":n"), nped);
    if (handouts) q.bind(QStringLiteral(":f"), m_ctx.session().vFilial);
    q.exec();
    while (q.next()) {
        db::Query lv(db, QStringLiteral("SELECT tpprod, prcusto, sellpr, di, author, title, edition, ano, isbn1 "
                                        "FROM livros WHERE nbook = :b"));
        lv.bind(QStringLiteral(":b"), q.str(QStringLiteral("nbook"))).exec();
        if (!lv.next()) continue;
        AuxPed l;
        l.NBOOK = q.str(QStringLiteral("nbook"));
        l.NREGANT = q.toInt(QStringLiteral("nreg"));
        l.OPANT = QStringLiteral("O");
        l.TPPROD = lv.str(QStringLiteral("tpprod"));
        l.PRCUSTO = lv.money(QStringLiteral("prcusto"));
        l.QTDE = q.toInt(QStringLiteral("qt"));
        const Money quotedList = q.money(QStringLiteral("prlista"));
        const Money quotedUnit = q.money(QStringLiteral("prunit"));
        const Money sellpr = lv.money(QStringLiteral("sellpr"));
        // A quote below today's price follows it with the discount it was given; a quote without a
        // list price keeps its prices.
        // Handouts ask, product by product, whether a price raised since the order is taken.
        const bool keepQuoted =
            !handouts || vNSite != 0 || sellpr <= quotedList ||
            core::askYesNo(this, QStringLiteral("Atenção"),
                           l.NBOOK + QStringLiteral(" - ") + lv.str(QStringLiteral("title")) + QStringLiteral("\rO Preço de Lista atual: ") +
                               sellpr.toDisplay(2) + QStringLiteral(" é maior que o preço orçado: ") + quotedList.toDisplay(2) +
                               QStringLiteral("\rManter o preço antigo?"));
        if (handouts && !keepQuoted) {
            l.PRLISTA = sellpr;
            l.PRUNIT = quotedList > Money() ? Money::fromDouble(sellpr.toDouble() * quotedUnit.toDouble() / quotedList.toDouble()) : sellpr;
        } else if (vNSite == 0 && repriceEdition && !h.TRAVAPR && quotedList > Money() && quotedList < sellpr) {
            l.PRLISTA = sellpr;
            l.PRUNIT = Money::fromDouble(quotedUnit.toDouble() / quotedList.toDouble() * sellpr.toDouble());
            changed << l.NBOOK + QStringLiteral("  ");
        } else {
            l.PRLISTA = quotedList;
            l.PRUNIT = quotedUnit;
        }
        l.DESCONTO = l.PRLISTA > Money() ? (1.0 - l.PRUNIT.toDouble() / l.PRLISTA.toDouble()) * 100.0 : 0.0;
        l.VALOR = OrderEngine::lineValue(l.PRUNIT, l.QTDE);
        l.DI = lv.str(QStringLiteral("di"));
        l.ST = QStringLiteral("I");
        l.TITULO = core::ProductDisplayLine(m_ctx, lv.str(QStringLiteral("author")), lv.str(QStringLiteral("title")),
                                            lv.str(QStringLiteral("edition")), lv.str(QStringLiteral("ano")));
        l.SHORTN = q.str(QStringLiteral("shortn"));
        l.ISBN = lv.str(QStringLiteral("isbn1"));
        l.FILIAL = m_ctx.session().vFilial;
        m_engine->AddItem(l);
    }
    if (!changed.isEmpty())
        core::showMessage(this, core::MsgIcon::Warning, kStoredCaption,
                          QStringLiteral("Produtos com alteração de preço:\r") + changed.join(QString()));
    if (!tqtBaixa && h.VLACESS + h.VLOUTROS > Money()) m_engine->SetOrderFreightAndCosts(h.VLACESS, h.VLOUTROS);
    if (h.OP == QLatin1String("O") && !h.FPG.isEmpty()) {
        bool integerDoc = false;
        const qint64 ndocto = h.NDOCTO.trimmed().toLongLong(&integerDoc);
        QVariant paid;
        if (h.NSITE >= 1)
            paid = db.scalar(QStringLiteral("SELECT SUM(vlpgto) FROM movfin WHERE nsite = :s"), {{QStringLiteral(":s"), h.NSITE}});
        else if (integerDoc)
            paid = db.scalar(QStringLiteral("SELECT SUM(vlpgto) FROM movfin WHERE ndocto = :d"),
                             {{QStringLiteral(":d"), h.NDOCTO.trimmed()}});
        else
            paid = db.scalar(QStringLiteral("SELECT SUM(vlpgto) FROM movfin WHERE norc = :n"), {{QStringLiteral(":n"), nped}});
        vSinal = Money::fromVariant(paid);
        vFPG = h.FPG;
        vParc = h.PARC;
        if (vSinal > Money() && tqtBaixa) {
            const QVariant invoiced =
                integerDoc ? db.scalar(QStringLiteral("SELECT SUM(vlvenda) FROM orc WHERE baixa = 'F' AND nped IN "
                                                      "(SELECT nped FROM ctrped WHERE ndocto = :d)"),
                                       {{QStringLiteral(":d"), h.NDOCTO.trimmed()}})
                           : db.scalar(QStringLiteral("SELECT SUM(vlvenda) FROM orc WHERE baixa = 'F' AND nped = :n"),
                                       {{QStringLiteral(":n"), nped}});
            const Money rest = vSinal - (h.VLOUTROS + Money::fromVariant(invoiced));
            vSinal = rest > Money() ? rest : Money();
        }
        Q_UNUSED(ndocto);
        ChecaAutorizado(h.TOTALNF, vSinal);
    }
    vOBSNF = h.OBS;
    MostraTotais();
    refreshGrid();
    return true;
}

}  // namespace zc::orders
