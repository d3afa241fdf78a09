/*
 * Builds the fixed fiscal documents the receipt tests print (an NFC-e, a cancellation event for it
 * and a voided number range), a printer harness and a golden-file check. NotaNFCe,
 * EventoCancelamento and Inutilizacao build a new value on each call, so a test may change its
 * copy freely. The event reuses the note's key, so both print against the same document. Impressao
 * connects a capturing port factory to the POS printer and points the DANFE layout at that
 * printer; tests print through danfe, read the last text with texto(), and pass the captured bytes
 * to ConferirGolden.
 */
#pragma once
// Shared by the receipt tests: a small NFC-e, its cancellation and a voiding, the receipt printer
// catching its jobs in memory, and the golden files.

#include "fiscal/danfe/DANFeESCPOS.h"
#include "fiscal/danfe/DanfeEventos.h"
#include "fiscal/xml/NFe.h"
#include "orders_print/PrintCapture.h"
#include "platform/print/PosPrinter.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace zc::fiscal::danfe::teste {

// The note's ID, the event's chNFe and the first field of kQRCode's p parameter all use these same
// digits, so changing one means changing the others.
inline const QString kChaveNFCe = QStringLiteral("35241211222333000181650010000004211000004215");
inline const QString kQRCode = QStringLiteral(
    "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=35241211222333000181650010000004211000004215|2|1|1|"
    "6C1A2D3E4F5061728394A5B6C7D8E9F0A1B2C3D4");

// An authorised NFC-e in production: two items (one with a discount), cash with change and a card.
inline xml::TNFe NotaNFCe() {
    using namespace zc::fiscal::xml;
    TNFe n;
    // The note ID is the key with "NFe" in front of it.
    n.infNFe.ID = QStringLiteral("NFe") + kChaveNFCe;
    n.infNFe.Versao = 4.0;
    n.Ide.cUF = 35;
    n.Ide.modelo = 65;
    n.Ide.serie = 1;
    n.Ide.nNF = 421;
    n.Ide.dEmi = QDateTime(QDate(2024, 12, 10), QTime(14, 30, 5));
    n.Ide.tpEmis = teNormal;
    n.Ide.tpAmb = taProducao;
    n.Emit.CNPJCPF = QStringLiteral("11222333000181");
    n.Emit.xNome = QStringLiteral("LIVRARIA PAGINA CERTA LTDA");
    n.Emit.xFant = QStringLiteral("PAGINA CERTA");
    n.Emit.IE = QStringLiteral("110042490114");
    n.Emit.EnderEmit.xLgr = QStringLiteral("RUA DOS LIVREIROS");
    n.Emit.EnderEmit.nro = QStringLiteral("120");
    n.Emit.EnderEmit.xBairro = QStringLiteral("CENTRO");
    n.Emit.EnderEmit.xMun = QStringLiteral("SAO PAULO");
    n.Emit.EnderEmit.UF = QStringLiteral("SP");
    n.Emit.EnderEmit.CEP = 1010000;
    n.Emit.EnderEmit.fone = QStringLiteral("1133334444");
    n.Dest.CNPJCPF = QStringLiteral("12345678909");
    n.Dest.xNome = QStringLiteral("MARIA DA SILVA");
    // Appends one line through n.Det.New() and fills it. vProd is computed as q × vUn (2 × 34.9 =
    // 69.8 for the first item), and the discount is stored apart from vProd rather than subtracted
    // from it.
    const auto item = [&](int nItem, const char* cProd, const char* xProd, double q, double vUn, double vDesc) {
        TDetCollectionItem& d = n.Det.New();
        d.Prod.nItem = nItem;
        d.Prod.cProd = QString::fromLatin1(cProd);
        d.Prod.cEAN = QStringLiteral("SEM GTIN");
        d.Prod.xProd = QString::fromUtf8(xProd);
        d.Prod.uCom = QStringLiteral("UN");
        d.Prod.qCom = q;
        d.Prod.vUnCom = vUn;
        d.Prod.vProd = zc::Money::fromDouble(q * vUn);
        d.Prod.vDesc = zc::Money::fromDouble(vDesc);
    };
    item(1, "000123", "DOM CASMURRO - MACHADO DE ASSIS", 2, 34.9, 0);
    item(2, "000456", "O CORTIÇO", 1, 45, 4.5);
    // The totals are typed in by hand, not summed from the items: 69.8 + 45 = 114.8, and minus the
    // 4.5 discount that gives vNF 110.3. Editing an item requires editing these too.
    n.Total.ICMSTot.vProd = zc::Money::fromDouble(114.8);
    n.Total.ICMSTot.vDesc = zc::Money::fromDouble(4.5);
    n.Total.ICMSTot.vNF = zc::Money::fromDouble(110.3);
    n.Total.ICMSTot.vTotTrib = zc::Money::fromDouble(12.34);
    // Cash 70.3 plus card 50 is 120.3, which is 10 above vNF 110.3; that matches the vTroco set
    // below.
    TpagCollectionItem& dinheiro = n.pag.New();
    dinheiro.tPag = fpDinheiro;
    dinheiro.vPag = zc::Money::fromDouble(70.3);
    TpagCollectionItem& cartao = n.pag.New();
    cartao.tPag = fpCartaoCredito;
    cartao.tBand = bcVisa;
    cartao.vPag = zc::Money::fromDouble(50);
    n.pag.vTroco = zc::Money::fromDouble(10);
    n.InfAdic.infCpl = QStringLiteral("PEDIDO 000987|VOLTE SEMPRE");
    n.infNFeSupl.qrCode = kQRCode;
    n.infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
    n.procNFe.nProt = QStringLiteral("135240000123456");
    n.procNFe.dhRecbto = QDateTime(QDate(2024, 12, 10), QTime(14, 30, 9));
    n.procNFe.cStat = 100;
    return n;
}

// Fills both the request part (InfEvento) and the answer part (RetInfEvento) of a first-sequence
// cancellation of the note above.
inline TEventoImpresso EventoCancelamento() {
    TEventoImpresso e;
    e.InfEvento.chNFe = kChaveNFCe;
    e.InfEvento.tpEvento = xml::teCancelamento;
    e.InfEvento.dhEvento = QDateTime(QDate(2024, 12, 10), QTime(15, 0, 0));
    e.InfEvento.nSeqEvento = 1;
    e.InfEvento.detEvento.xJust = QStringLiteral("CLIENTE DESISTIU DA COMPRA NO CAIXA");
    e.RetInfEvento.tpAmb = xml::taProducao;
    e.RetInfEvento.cStat = 135;
    e.RetInfEvento.xMotivo = QStringLiteral("Evento registrado e vinculado a NF-e");
    e.RetInfEvento.nProt = QStringLiteral("135240000999888");
    e.RetInfEvento.dhRegEvento = QDateTime(QDate(2024, 12, 10), QTime(15, 0, 3));
    return e;
}

// Only the answer group is filled, through the reference r. It covers numbers 430 to 440 of series
// 1, model 65.
inline TInutNFeImpressa Inutilizacao() {
    TInutNFeImpressa i;
    i.ID = QStringLiteral("ID35241122233300018165001000000430000000440");
    TRetInutNFeImpressa& r = i.RetInutNFe;
    r.cUF = 35;
    r.tpAmb = xml::taProducao;
    r.ano = 24;
    r.Modelo = 65;
    r.Serie = 1;
    r.nNFIni = 430;
    r.nNFFin = 440;
    r.cStat = 102;
    r.xMotivo = QStringLiteral("Inutilizacao de numero homologado");
    r.nProt = QStringLiteral("135240000777666");
    r.dhRecbto = QDateTime(QDate(2024, 12, 11), QTime(9, 15, 0));
    r.xJust = QStringLiteral("NUMERACAO PULADA POR FALHA NO SISTEMA");
    return i;
}

// A printer of the model on a port that catches the jobs, linked to a fresh layout.
struct Impressao {
    // Declared before pos because pos's initializer reads it. The shared_ptr lets the test keep
    // reaching the captured jobs after the factory has been handed to the printer.
    std::shared_ptr<orders::test::CapturedJobs> jobs = std::make_shared<orders::test::CapturedJobs>();
    print::TRIRiPosPrinter pos{orders::test::captureFactory(jobs)};
    TRIRiNFeDANFeESCPOS danfe;
    // danfe.PosPrinter holds the address of this object's own pos, so a copied Impressao would
    // still print to the original's printer; keep each one where it was built.
    explicit Impressao(print::ReceiptModel modelo = print::ReceiptModel::EscPos) {
        pos.Modelo = modelo;
        pos.Porta = QStringLiteral("CUPOM");
        pos.portAvailable = orders::test::anyPortButAbsent;
        danfe.PosPrinter = &pos;
        danfe.Sistema = QStringLiteral("Zelcora");
    }
    QString texto() const { return pos.UltimoTexto(); }
};

// ZC_RECEIPT_GOLDEN_DIR must be a string literal macro, because it is joined to "/" at compile
// time.
inline QString GoldenPath(const QString& nome) { return QStringLiteral(ZC_RECEIPT_GOLDEN_DIR "/") + nome; }

// Compares with the golden file; ZC_UPDATE_GOLDEN=1 writes it instead.
inline void ConferirGolden(const QString& nome, const QByteArray& bytes) {
    const QString path = GoldenPath(nome);
    // Only the value 1 rewrites the file. qEnvironmentVariableIntValue gives 0 for an unset or
    // non-numeric variable, so any other setting compares.
    if (qEnvironmentVariableIntValue("ZC_UPDATE_GOLDEN") == 1) {
        QFile f(path);
        // In a void function, ASSERT_TRUE returns at once on failure, so nothing is written if the
        // file cannot be opened.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // An update run returns here and never checks content, so it passes whatever bytes were
        // printed.
        return;
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "golden " << path.toStdString() << " missing";
    const QByteArray esperado = f.readAll();
    // The size check comes first so that a length mismatch is reported in readable numbers. Both
    // checks are EXPECTs, so both are reported.
    EXPECT_EQ(bytes.size(), esperado.size()) << nome.toStdString();
    EXPECT_TRUE(bytes == esperado) << nome.toStdString() << " differs from its golden file";
}

}  // namespace zc::fiscal::danfe::teste
