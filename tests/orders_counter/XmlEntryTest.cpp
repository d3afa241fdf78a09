// Incoming documents read from the party's NF-e XML file, driven from the menu as a user does: the
// file chosen in "Dados da Nota Fiscal" fills the header, OK imports its items into the order, the
// review "Importação de NFe utilizando XML" resolves the items without product, and the counter form
// saves the order with the prices and taxes of the file. The files are written with our own NF-e
// writer.
#include "CounterE2EFixture.h"

#include "core/CheckDigits.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "fiscal/xml/NFe.h"
#include "fiscal/xml/NFeW.h"
#include "invoicing/ImportXml.h"
#include "orders/forms/FrmDivPct.h"
#include "orders/forms/FrmFatFF.h"
#include "orders/forms/FrmImpXML.h"
#include "orders/forms/FrmPergImp.h"
#include "orders/forms/FrmPesqXML.h"
#include "orders/forms/FrmSubstLv.h"
#include "parties/forms/FrmForn.h"
#include "catalog/forms/FrmCadLv.h"
#include "core/TextRoutines.h"

#include <QDir>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;
using namespace zc::fiscal::xml;
using zc::test::typeInto;
using zc::test::whenModal;

namespace {

// Shorthand used for every money value of the notes and expectations.
Money M(double v) { return Money::fromDouble(v); }

// One det item of a note. Tests fill it positionally in field order: barcode, supplier code,
// description, quantity, unit price, then discount, ICMS base, rate, ICMS, IPI and CFOP. For
// example, {..., 4, 25.0, 10.0, 90, 18, 16.2} is 4 x 25 less 10 discount, an ICMS base of 90, and
// 18% of it, 16.2.
struct XmlItem {
    QString cEAN, cProd, xProd;
    double qCom, vUnCom;
    double vDesc = 0, vBC = 0, pICMS = 0, vICMS = 0, vIPI = 0;
    // 5102 is an in-state sale CFOP. Items sent from another state set 6102.
    QString cfop = QStringLiteral("5102");
};

// A supplier's (or customer's) NF-e addressed to the company "33444555000100", authorised.
struct NoteSpec {
    // The default issuer's CNPJ and name are those of supplier ED0001 seeded by the fixture, so a
    // default note resolves to that supplier.
    QString emitCnpj = QStringLiteral("11222333000181");
    QString emitNome = QStringLiteral("EDITORA UM");
    int nNF = 5501;
    QString natOp = QStringLiteral("VENDA DE MERCADORIA");
    QList<XmlItem> items;
    QString infCpl = QStringLiteral("PEDIDO 77 DO CLIENTE");
    QList<int> referencedNotes;   // NF-e keys of these numbers, issued by the company
};

// Builds a 44-digit NF-e access key. The first 43 digits are UF 35, today's yyMM, the 14-digit
// CNPJ, model 55, a 3-digit series, a 9-digit number, emission type 1 and an 8-digit code. A
// mod-11 digit follows. For example, series 2 and number 4567 contribute "002" and "000004567".
QString AccessKey(const QString& cnpj, int serie, int nNF) {
    const QString k43 = QStringLiteral("35") + QDate::currentDate().toString(QStringLiteral("yyMM")) + cnpj + QStringLiteral("55") +
                        QStringLiteral("%1").arg(serie, 3, 10, QLatin1Char('0')) + QStringLiteral("%1").arg(nNF, 9, 10, QLatin1Char('0')) +
                        QStringLiteral("1") + QStringLiteral("12345678");
    return k43 + core::Mod11CheckDigit(k43);
}

// Writes an authorised NF-e 4.00 from the spec and returns its XML. The issuer's address, series 1
// and destination are fixed. Totals are summed from the items so the header's values follow from
// the spec.
QByteArray WriteNote(const NoteSpec& s) {
    TNFe n;
    n.infNFe.Versao = 4.00;
    n.Ide.cUF = 35;
    n.Ide.natOp = s.natOp;
    n.Ide.modelo = 55;
    n.Ide.serie = 1;
    n.Ide.nNF = s.nNF;
    n.Ide.dEmi = QDateTime(QDate::currentDate(), QTime(9, 0));
    n.Ide.tpNF = tnSaida;
    n.Ide.cMunFG = 3550308;
    n.Ide.tpEmis = teNormal;
    n.Ide.tpAmb = taProducao;
    // Each referenced note gets a key issued under the company's own CNPJ, series 1, so the import
    // can look the note up among the company's own documents.
    for (int nf : s.referencedNotes) n.Ide.NFref.Add().refNFe = AccessKey(QStringLiteral("33444555000100"), 1, nf);
    n.Emit.CNPJCPF = s.emitCnpj;
    n.Emit.xNome = s.emitNome;
    n.Emit.EnderEmit.UF = QStringLiteral("SP");
    n.Emit.EnderEmit.xLgr = QStringLiteral("Rua das Flores");
    n.Emit.EnderEmit.nro = QStringLiteral("10");
    n.Emit.EnderEmit.xBairro = QStringLiteral("Centro");
    n.Emit.EnderEmit.cMun = 3550308;
    n.Emit.EnderEmit.xMun = QStringLiteral("Sao Paulo");
    n.Emit.EnderEmit.CEP = 1001000;
    n.Emit.CRT = crtRegimeNormal;
    n.Dest.CNPJCPF = QStringLiteral("33444555000100");
    n.Dest.xNome = QStringLiteral("LIVRARIA CENTRAL LTDA");
    Money prod, desc, bc, icms;
    int i = 1;
    for (const XmlItem& it : s.items) {
        TDetCollectionItem& d = n.Det.Add();
        d.Prod.nItem = i++;
        d.Prod.cEAN = it.cEAN;
        d.Prod.cProd = it.cProd;
        d.Prod.xProd = it.xProd;
        d.Prod.NCM = QStringLiteral("49019900");
        d.Prod.CFOP = it.cfop;
        d.Prod.uCom = QStringLiteral("UN");
        d.Prod.qCom = it.qCom;
        d.Prod.vUnCom = it.vUnCom;
        // vProd is quantity times unit price before discount: 4 x 25 = 100.
        d.Prod.vProd = M(it.qCom * it.vUnCom);
        d.Prod.vDesc = M(it.vDesc);
        d.Prod.IndTot = itSomaTotalNFe;
        // An item with ICMS is written as CST 00 and one without as CST 40.
        d.Imposto.ICMS.CST = it.vICMS > 0 ? cst00 : cst40;
        d.Imposto.ICMS.vBC = M(it.vBC);
        d.Imposto.ICMS.pICMS = M(it.pICMS);
        d.Imposto.ICMS.vICMS = M(it.vICMS);
        d.Imposto.IPI.vIPI = M(it.vIPI);
        prod += d.Prod.vProd;
        desc += d.Prod.vDesc;
        bc += M(it.vBC);
        icms += M(it.vICMS);
    }
    n.Total.ICMSTot.vProd = prod;
    n.Total.ICMSTot.vDesc = desc;
    n.Total.ICMSTot.vBC = bc;
    n.Total.ICMSTot.vICMS = icms;
    // The note value is products less discounts. IPI is written per item but not added here, so
    // the expected note values contain no IPI.
    n.Total.ICMSTot.vNF = prod - desc;
    n.InfAdic.infCpl = s.infCpl;
    // The key carries the issuer's CNPJ and the note number, which the header reads back when the
    // file is chosen.
    const QString key = AccessKey(s.emitCnpj, 1, s.nNF);
    n.infNFe.ID = QStringLiteral("NFe") + key;
    n.procNFe.chNFe = key;
    n.procNFe.nProt = QStringLiteral("135240000000001");
    n.procNFe.cStat = 100;
    n.procNFe.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    n.procNFe.dhRecbto = n.Ide.dEmi;
    TNFeW w(n);
    // A fixed -03:00 offset keeps the written timestamps independent of the host's time zone.
    w.TimeZoneConf.ModoDeteccao = tzManual;
    w.TimeZoneConf.TimeZoneStr = QStringLiteral("-03:00");
    w.GerarXml();
    return QByteArray::fromStdString(w.Gerador().xml());
}

// Fixture for XML entries. It seeds one supplier and one customer whose CNPJs match the notes'
// issuers, fixes the tax profile of product type 'L', and registers two books with zero stock at
// branch 001. The helpers write note files and drive the header, the review and the save dialogs.
class XmlEntryTest : public zc::test::CounterE2ETest {
protected:
    void SetUp() override {
        CounterE2ETest::SetUp();
        // The inserts run only when the base setup neither skipped the test nor failed fatally.
        if (IsSkipped() || HasFatalFailure()) return;
        // ED0001 matches the default issuer of NoteSpec. CLI001, a customer ('C'), matches the
        // issuer of the symbolic returns.
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, razsocial, cep, endereco, num, bairro, cidade, estado, fj, cgc, "
                       "inscr) VALUES "
                       "('ED0001', 'F', 'EDITORA UM', 'EDITORA UM LTDA', '01001000', 'RUA A', '10', 'SE', 'SAO PAULO', 'SP', 'J', "
                       "'11222333000181', '123'), "
                       "('CLI001', 'C', 'ESCOLA DOIS', 'ESCOLA DOIS LTDA', '20000000', 'RUA B', '20', 'CENTRO', 'RIO DE JANEIRO', "
                       "'RJ', 'J', '22333444000172', 'ISENTO')");
        conn().execute("UPDATE tipo_produto SET nome = 'Livros', un = 'UN', origem = 0, cstnac = '40', csosn = '300', "
                       "cstipie = '03', cstipis = '53', cstpis = '07', cstcofins = '07', cstpise = '70', "
                       "cstcofinse = '70' WHERE codigo = 'L'");
        // A book registered under its ISBN-10 and one known by the supplier's own code.
        isbn10 = core::CompleteIsbn10(QStringLiteral("850000006"));
        ean13 = core::CompleteEan13(QStringLiteral("978850000006"));
        // 000070 is known to ED0001 by supplier code '123'. The notes send "000123", so the match
        // has to ignore leading zeros.
        conn().execute("INSERT INTO livros (nbook, isbn1, title, author, list, sellpr, tpprod, moeda, statcd, ativo, "
                       "supplier, nsuppl) VALUES "
                       "('000060', :i10, 'MEMORIAS POSTUMAS', 'ASSIS', 40, 40, 'L', 'R$', '', 1, NULL, NULL), "
                       "('000070', '1234567', 'CAPITAES DA AREIA', 'AMADO', 35, 35, 'L', 'R$', '', 1, 'ED0001', '123')",
                       {{":i10", isbn10}});
        // Both books start with zero available, so their stock after a save equals the units
        // received.
        conn().execute("INSERT INTO estoque (nbook, filial, disp, dp, reserva) VALUES ('000060', '001', 0, 0, 0), "
                       "('000070', '001', 0, 0, 0)");
    }

    // Writes the note into the test's temporary directory and returns the path. EXPECT is used
    // because ASSERT cannot return from a function that returns a value. The file closes when f
    // goes out of scope, before the path is used.
    QString writeFile(const NoteSpec& s, const QString& name = QStringLiteral("nota.xml")) {
        const QString path = tempPath() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(WriteNote(s));
        return path;
    }
    // The header's file dialog answers with this file.
    static void chooseFile(TFrmCabNF* d, const QString& file) {
        // The header's file-dialog hook is replaced, so BtnArqXML loads this file without showing
        // a dialog.
        d->escolherArquivoXML = [file](QWidget*, const QString&) { return file; };
        QTest::mouseClick(d->BtnArqXML, Qt::LeftButton);
    }
    // OK opens the review; fn drives it. The counter form saves by itself: its print question is
    // answered "only save".
    static void okReviews(TFrmCabNF* d, std::function<void(TFrmImpXML*)> fn, bool paid = false, bool examSale = false) {
        bool reviewed = false;
        whenModal<TFrmImpXML>([&reviewed, fn, paid, examSale](TFrmImpXML* r) {
            reviewed = true;
            fn(r);
            // A review still open after fn was refused or abandoned. It is closed as rejected, and
            // no save handler is queued.
            if (r->isVisible()) {
                r->done(QDialog::Rejected);
                return;
            }
            // Accepted: the counter form saves at once. A purchase first asks how the supplier is
            // paid (one payable), then whether to print.
            // After a symbolic return the sale of the goods kept opens; it is left for later here.
            const auto print = [examSale] {
                whenModal<TFrmPergImp>([examSale](TFrmPergImp* p) {
                    // The sale form opens from the print answer, so its handler is queued before
                    // that OK and closed at once.
                    if (examSale) whenModal<TFrmPed>([](TFrmPed* f) { f->BtnSair->click(); });
                    QTest::mouseClick(p->BtnOK, Qt::LeftButton);
                });
            };
            // Without a payable, the print question comes straight after the review.
            if (!paid) return print();
            // The print handler is queued inside the payable dialog's handler, before its OK,
            // because that OK leads to the print question.
            whenModal<TFrmFatFF>([print](TFrmFatFF* f) {
                print();
                QTest::mouseClick(f->BtnOK, Qt::LeftButton);
                // OK is clicked a second time when the dialog is still open after the first.
                if (f->isVisible()) QTest::mouseClick(f->BtnOK, Qt::LeftButton);
            });
        });
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        EXPECT_TRUE(reviewed);
    }
    static int rowOf(TFrmImpXML* r, const QString& nbook) {
        for (int i = 0; i < r->Grid->rowCount(); ++i)
            if (r->Grid->item(i, 0)->text() == nbook) return i;
        return -1;
    }
    // The operation code is formatted into the query, and the newest order number of that
    // operation is returned.
    int lastOrder(const char* op) { return count(QStringLiteral("SELECT MAX(nped) FROM ctr WHERE op = '%1'").arg(QLatin1String(op))); }
    int disp(const char* nbook) { return count("SELECT disp FROM estoque WHERE nbook = :b AND filial = '001'", {{":b", nbook}}); }
    // The column name is formatted into the query, and the value is read from the product's line
    // of that order.
    Money lineMoney(int nped, const char* nbook, const char* column) {
        return Money::fromVariant(conn().scalar(QStringLiteral("SELECT %1 FROM movfor WHERE nped = :n AND nbook = :b").arg(QLatin1String(column)),
                                                {{":n", nped}, {":b", nbook}}));
    }

    QString isbn10, ean13;
};

// "Entrada Produtos via XML": an ISBN-13 finds the book registered under its ISBN-10, a supplier code
// with leading zeros finds the book the supplier knows by it, and an item the catalogue lacks is
// found with "&Pesquisar"; the saved order keeps the file's prices and taxes and enters the stock.
TEST_P(XmlEntryTest, EntryByXmlMatchesItemsAndSavesTheNoteWithItsPricesTaxesAndStock) {
    NoteSpec s;
    // The four items exercise four lookups. The EAN-13 resolves to the ISBN-10 book. Supplier code
    // 000123 resolves to 000070. "XYZ", sent interstate (6102), is unknown. The last barcode is
    // shared by two products. Products total 100 + 40 + 45 + 10 = 195, and the note is 195 - 10 =
    // 185.
    s.items = {{ean13, QStringLiteral("A1"), QStringLiteral("MEMORIAS POSTUMAS"), 4, 25.0, 10.0, 90, 18, 16.2},
               {QStringLiteral("SEM GTIN"), QStringLiteral("000123"), QStringLiteral("CAPITAES DA AREIA"), 2, 20.0},
               {QStringLiteral("SEM GTIN"), QStringLiteral("XYZ"), QStringLiteral("VIDAS SECAS ED ESPECIAL"), 3, 15.0,
                0, 0, 0, 0, 0, QStringLiteral("6102")},
               {QStringLiteral("7891234567895"), QStringLiteral("D1"), QStringLiteral("AGENDA ESCOLAR"), 1, 10.0}};
    // Two active products share the item's barcode.
    conn().execute("INSERT INTO livros (nbook, isbn1, title, author, list, sellpr, tpprod, moeda, statcd, ativo, publisher, supplier, cst) VALUES "
                   "('000080', '7891234567895', 'AGENDA ESCOLAR AZUL', 'VARIOS', 10, 10, 'L', 'R$', '', 1, 'ED0001', 'ED0001', '10'), "
                   "('000081', '7891234567895', 'AGENDA ESCOLAR VERDE', 'VARIOS', 10, 10, 'L', 'R$', '', 1, 'ED0001', 'ED0001', '10')");
    // Section '10' is the cst of the two agenda products.
    conn().execute("INSERT INTO secao (codigo, nome) VALUES ('10', 'PAPELARIA')");
    const QString file = writeFile(s);
    logIn();
    // The count is taken before the entry, so exactly one new header can be checked afterwards.
    const int before = count("SELECT COUNT(*) FROM ctr");
    fromNoteHeader("aAdm_EntXML", [&](TFrmCabNF* d) {
        EXPECT_EQ(d->LblProcesso->text(), QStringLiteral("Entrada de Produtos via XML"));
        EXPECT_TRUE(d->BtnArqXML->isEnabled());
        // OK before a file is chosen is refused.
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Selecione o arquivo XML"));
        chooseFile(d, file);
        ASSERT_EQ(d->DBForn->text(), QStringLiteral("ED0001")) << messages.lastText().toStdString();
        EXPECT_EQ(d->NumNF->text(), QStringLiteral("5501"));
        EXPECT_EQ(d->ChaveNFe->text().size(), 44);
        EXPECT_EQ(d->ValorProdNF->value(), M(195));
        EXPECT_EQ(d->ValorNF->value(), M(185));
        // The file fixes the note number, so the field is locked.
        EXPECT_FALSE(d->NumNF->isEnabled());
        okReviews(d, [this](TFrmImpXML* r) {
            ASSERT_EQ(r->Grid->rowCount(), 4);
            EXPECT_EQ(r->Grid->item(0, 0)->text(), QStringLiteral("000060"));
            EXPECT_EQ(r->Grid->item(1, 0)->text(), QStringLiteral("000070"));
            // The unmatched item has an empty product code in column 0.
            EXPECT_EQ(r->Grid->item(2, 0)->text(), QString());
            r->Grid->setCurrentCell(2, 0);
            EXPECT_EQ(r->Legenda->text(), QStringLiteral("Produto não encontrado"));
            QTest::mouseClick(r->BtnImportar, Qt::LeftButton);
            EXPECT_EQ(messages.lastText(),
                      QStringLiteral("Existem produtos que não constam no cadastro ou estão duplicados. Corrija antes de continuar"));
            // The search dialog opens with the item's description. It is resolved by code 000050,
            // which gives one row.
            whenModal<TFrmPesqXML>([](TFrmPesqXML* p) {
                EXPECT_EQ(p->EdtTit->text(), QStringLiteral("VIDAS SECAS ED ESPECIAL"));
                typeInto(p->EdtCod, QStringLiteral("000050"));
                QTest::mouseClick(p->BtnPesquisar, Qt::LeftButton);
                ASSERT_EQ(p->Grid->rowCount(), 1);
                QTest::mouseClick(p->BtnOK, Qt::LeftButton);
            });
            r->Grid->setCurrentCell(2, 0);
            QTest::mouseClick(r->BtnPesquisar, Qt::LeftButton);
            EXPECT_EQ(r->Grid->item(2, 0)->text(), QStringLiteral("000050"));
            EXPECT_EQ(r->Legenda->text(), QStringLiteral("Produto sem pedido"));
            // The duplicate: the user picks the right one of the products that share the barcode and
            // confirms it in the register; leaving the register keeps the line a duplicate.
            r->Grid->setCurrentCell(3, 0);
            EXPECT_EQ(r->Legenda->text(), QStringLiteral("Cadastro duplicado"));
            const auto pick81 = [](TFrmPesqXML* p) {
                ASSERT_EQ(p->Grid->rowCount(), 2);
                // The row is picked by the code it shows, so the order in which the search lists
                // the two products does not matter.
                p->Grid->selectRow(p->Grid->item(0, 0)->text() == QLatin1String("000081") ? 0 : 1);
                QTest::mouseClick(p->BtnOK, Qt::LeftButton);
            };
            // First pass: the register is cancelled, and the line is marked DUPLIC instead of
            // taking the product.
            whenModal<TFrmPesqXML>(pick81);
            whenModal<catalog::TFrmCadLv>([](catalog::TFrmCadLv* c) {
                EXPECT_EQ(c->DBCod->text(), QStringLiteral("000081"));
                QTest::mouseClick(c->BtnCancelar, Qt::LeftButton);
            });
            QTest::mouseClick(r->BtnPesquisar, Qt::LeftButton);
            EXPECT_EQ(r->Grid->item(3, 0)->text(), QStringLiteral("DUPLIC"));
            whenModal<TFrmPesqXML>(pick81);
            // Second pass: the register first refuses the shared barcode. It accepts a new EAN-13,
            // completed from 12 digits, and the line takes 000081.
            whenModal<catalog::TFrmCadLv>([this](catalog::TFrmCadLv* c) {
                // The register refuses a barcode two products share: this one gets its own.
                QTest::mouseClick(c->BtnConfirmar, Qt::LeftButton);
                EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("Produto já cadastrado"))) << messages.lastText().toStdString();
                typeInto(c->DBISBN, core::CompleteEan13(QStringLiteral("789123456788")));
                QTest::mouseClick(c->BtnConfirmar, Qt::LeftButton);
                if (c->isVisible()) {
                    ADD_FAILURE() << "the register stayed open: " << messages.lastText().toStdString();
                    c->reject();
                }
            });
            QTest::mouseClick(r->BtnPesquisar, Qt::LeftButton);
            EXPECT_EQ(r->Grid->item(3, 0)->text(), QStringLiteral("000081"));
            // "&Cadastrar" on a matched line opens its product in the register, to correct it.
            r->Grid->setCurrentCell(1, 0);
            bool corrected = false;
            whenModal<catalog::TFrmCadLv>([&corrected](catalog::TFrmCadLv* c) {
                corrected = true;
                EXPECT_EQ(c->DBCod->text(), QStringLiteral("000070"));
                QTest::mouseClick(c->BtnCancelar, Qt::LeftButton);
            });
            QTest::mouseClick(r->BtnCadastrar, Qt::LeftButton);
            EXPECT_TRUE(corrected);
            EXPECT_EQ(r->Grid->item(1, 0)->text(), QStringLiteral("000070"));
            QTest::mouseClick(r->BtnImportar, Qt::LeftButton);
        });
        EXPECT_TRUE(d->Gravou) << messages.lastText().toStdString();
    });
    ASSERT_EQ(count("SELECT COUNT(*) FROM ctr"), before + 1) << messages.lastText().toStdString();
    // Operation B is the entry by XML.
    const int nped = lastOrder("B");
    ASSERT_GT(nped, 0);
    EXPECT_EQ(count("SELECT nf FROM ctr WHERE nped = :n", {{":n", nped}}), 5501);
    EXPECT_EQ(count("SELECT COUNT(*) FROM nfiscal WHERE nped = :n AND es = 'E'", {{":n", nped}}), 1);
    // Prices net of the item's discount, its ICMS, and the entry CFOP of the issuer's.
    EXPECT_EQ(lineMoney(nped, "000060", "prunit"), M(22.5));
    EXPECT_EQ(lineMoney(nped, "000060", "vicms"), M(16.2));
    // The issuer's 5102 becomes entry CFOP 1102, and the interstate 6102 of the third item becomes
    // 2102.
    EXPECT_EQ(conn().scalar("SELECT cfop FROM movfor WHERE nped = :n AND nbook = '000060'", {{":n", nped}}).toString(),
              QStringLiteral("1102"));
    EXPECT_EQ(conn().scalar("SELECT cfop FROM movfor WHERE nped = :n AND nbook = '000050'", {{":n", nped}}).toString(),
              QStringLiteral("2102"));
    EXPECT_EQ(lineMoney(nped, "000070", "prunit"), M(20));
    // Received units go into stock: 4 and 2 for books starting at zero. 000050 ends at 13 with its
    // 3 units, which assumes 10 held before.
    EXPECT_EQ(disp("000060"), 4);
    EXPECT_EQ(disp("000070"), 2);
    EXPECT_EQ(disp("000050"), 13);
    // 000081, confirmed in the register, takes the agenda's single unit.
    EXPECT_EQ(count("SELECT qtde FROM movfor WHERE nped = :n AND nbook = '000081'", {{":n", nped}}), 1);
    // The supplier code found the book; the product resolved by hand keeps nothing learned.
    EXPECT_EQ(conn().scalar("SELECT nsuppl FROM livros WHERE nbook = '000070'").toString(), QStringLiteral("123"));
}

// A purchase from the file: the open supplier order takes what it ordered and the rest is a second
// line; a box of 12 is divided into units.
TEST_P(XmlEntryTest, PurchaseByXmlLinksTheOpenOrderAndDividesBoxes) {
    // An open supplier order 40 (op 'P') from five days back, whose lines the purchase can settle.
    conn().execute("INSERT INTO ctrped (nped, op, env, cliforn, filial, dtped) VALUES "
                   "(40, 'P', 'E', 'ED0001', '001', :d)",
                   {{":d", QDate::currentDate().addDays(-5)}});
    // ED0001 pays by BL, a payable in installments ('D', parc 'S'). Account '99' is seeded for the
    // payable dialog.
    conn().execute("UPDATE cliforn SET fpg = 'BL' WHERE codigo = 'ED0001'");
    conn().execute("INSERT INTO fpg (codigo, nome, dc, ativo, tipopg, parc, ctarec) VALUES ('BL', 'BOLETO A PAGAR', 'D', 1, 'BL', 'S', 0)");
    conn().execute("INSERT INTO conta (codigo, numbco, nome) VALUES ('99', '000', 'CAIXA')");
    // 6 units of 000010 were ordered, none settled yet.
    const int ordered = conn()
                            .scalar("INSERT INTO pedfor (nped, nbook, filial, qtde, qtbaixa, prlista, prunit) VALUES "
                                    "(40, '000010', '001', 6, 0, 50, 50) RETURNING nreg")
                            .toInt();
    // An older title was ordered; the supplier sends its new version.
    const int olderTitle = conn()
                               .scalar("INSERT INTO pedfor (nped, nbook, filial, qtde, qtbaixa, prlista, prunit) VALUES "
                                       "(40, '000030', '001', 5, 0, 40, 40) RETURNING nreg")
                               .toInt();
    NoteSpec s;
    s.nNF = 7001;
    // The items are 10 of 000010 at 40, a 12-unit box of 000020 sent as 5 at 120, and 5 of 000040
    // at 20. The products they resolve to are the ones named in the expectations below.
    s.items = {{QStringLiteral("9788500000010"), QStringLiteral("A"), QStringLiteral("O NOME DA ROSA"), 10, 40.0},
               {QStringLiteral("9788500000027"), QStringLiteral("B"), QStringLiteral("DOM CASMURRO CX 12"), 5, 120.0},
               {QStringLiteral("9788500000041"), QStringLiteral("C"), QStringLiteral("ROSA MISTICA"), 5, 20.0}};
    const QString file = writeFile(s);
    logIn();
    fromNoteHeader("aCompra", [&](TFrmCabNF* d) {
        chooseFile(d, file);
        ASSERT_EQ(d->DBForn->text(), QStringLiteral("ED0001")) << messages.lastText().toStdString();
        okReviews(d, [this](TFrmImpXML* r) {
            ASSERT_EQ(r->Grid->rowCount(), 4);
            // 6 of the 10 units settle the order; 4 come without it, in proportion.
            EXPECT_EQ(r->Grid->item(0, 3)->text(), QStringLiteral("6"));
            EXPECT_EQ(r->Grid->item(0, 6)->text(), QStringLiteral("240,00"));
            EXPECT_EQ(r->Grid->item(1, 3)->text(), QStringLiteral("4"));
            EXPECT_EQ(r->Grid->item(1, 6)->text(), QStringLiteral("160,00"));
            r->Grid->setCurrentCell(0, 0);
            EXPECT_EQ(r->Legenda->text(), QStringLiteral("Produto com pedido"));
            // Substituting an ordered product is for lines that no order took.
            ASSERT_TRUE(r->BtnSubstituir->isEnabled());
            // Substitution is refused on a row that an order already took.
            QTest::mouseClick(r->BtnSubstituir, Qt::LeftButton);
            EXPECT_EQ(messages.lastText(), QStringLiteral("Use esta rotina somente para produtos cadastrados que não tenham pedido anterior"));
            r->Grid->setCurrentCell(1, 0);
            EXPECT_EQ(r->Legenda->text(), QStringLiteral("Produto sem pedido"));
            r->Grid->setCurrentCell(2, 0);
            // The box is divided twice, by 12 and then by 6. The dialog shows the file's 5 units
            // at 120 both times, so the first division does not carry over.
            for (int n : {12, 6}) {
                whenModal<TFrmDivPct>([n](TFrmDivPct* p) {
                    EXPECT_EQ(p->LblQtde->text(), QStringLiteral("5"));
                    EXPECT_EQ(p->LblPrunit->text(), QStringLiteral("120,00"));
                    p->DBQtde->setValue(n);
                    QTest::mouseClick(p->BtnOK, Qt::LeftButton);
                });
                QTest::mouseClick(r->BtnDividir, Qt::LeftButton);
            }
            // The last divisor counts, from the file's quantity.
            EXPECT_EQ(r->Grid->item(2, 3)->text(), QStringLiteral("30"));
            EXPECT_EQ(r->Grid->item(2, 4)->text(), QStringLiteral("20,00"));
            EXPECT_EQ(r->Grid->item(2, 6)->text(), QStringLiteral("600,00"));
            // The new version takes the place of the older title in the open order.
            r->Grid->setCurrentCell(3, 0);
            EXPECT_EQ(r->Legenda->text(), QStringLiteral("Produto sem pedido"));
            whenModal<TFrmSubstLv>([](TFrmSubstLv* p) {
                // The order line the first item used up is no longer offered.
                EXPECT_EQ(p->GridExcluido->rowCount(), 1);
                EXPECT_EQ(p->GridExcluido->item(0, 1)->text(), QStringLiteral("000030"));
                p->GridExcluido->selectRow(0);
                QTest::mouseClick(p->BtnOK, Qt::LeftButton);
                // The substitution dialog is closed if it stays open after OK.
                if (p->isVisible()) p->reject();
            });
            QTest::mouseClick(r->BtnSubstituir, Qt::LeftButton);
            EXPECT_EQ(r->Legenda->text(), QStringLiteral("Produto com pedido")) << messages.lastText().toStdString();
            QTest::mouseClick(r->BtnImportar, Qt::LeftButton);
        }, true);
        EXPECT_TRUE(d->Gravou) << messages.lastText().toStdString();
    });
    const int nped = lastOrder("6");
    ASSERT_GT(nped, 0) << messages.lastText().toStdString();
    // 10 units of 000010 arrive over its two lines, and only one of them links to the order line.
    EXPECT_EQ(count("SELECT SUM(qtde) FROM movfor WHERE nped = :n AND nbook = '000010'", {{":n", nped}}), 10);
    EXPECT_EQ(count("SELECT qtde FROM movfor WHERE nped = :n AND nbook = '000020'", {{":n", nped}}), 30);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfor WHERE nped = :n AND nregant = :r", {{":n", nped}, {":r", ordered}}), 1);
    // Stock rises by the units received: 10 + 10 = 20 and 10 + 30 = 40.
    EXPECT_EQ(disp("000010"), 20);
    EXPECT_EQ(disp("000020"), 40);
    // The order line is settled by the 6 units the first row took.
    EXPECT_EQ(count("SELECT qtbaixa FROM pedfor WHERE nreg = :r", {{":r", ordered}}), 6);
    // The payable's installments sum to the note's products: 400 + 600 + 100 = 1100.
    EXPECT_EQ(conn().scalar("SELECT SUM(vlvencto) FROM movfin WHERE nped = :n", {{":n", nped}}).toDouble(), 1100.0);
    // 000040 takes the place of the older title and links to its order line.
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfor WHERE nped = :n AND nbook = '000040' AND nregant = :r",
                    {{":n", nped}, {":r", olderTitle}}),
              1);
}

// A customer's symbolic return of goods on exam: the lines are linked to the exam lines of the notes
// the file references, and saved against them.
TEST_P(XmlEntryTest, SymbolicReturnLinksTheExamLinesOfTheReferencedNote) {
    // Exam shipment 30 (op '1', exit) to CLI001 with note 900, and its line of 5 units still open.
    conn().execute("INSERT INTO ctr (nped, op, es, cliforn, tipo, filial, dtped, vlped, nf) VALUES "
                   "(30, '1', 'S', 'CLI001', 'C', '001', :d, 250, 900)",
                   {{":d", QDate::currentDate().addDays(-10)}});
    const int exam = conn()
                         .scalar("INSERT INTO movcli (nped, nbook, di, tpprod, qtde, qtbaixa, prlista, prunit, vlvenda, filial) "
                                 "VALUES (30, '000010', 'D', 'L', 5, 0, 50, 50, 250, '001') RETURNING nreg")
                         .toInt();
    NoteSpec s;
    s.emitCnpj = QStringLiteral("22333444000172");
    s.emitNome = QStringLiteral("ESCOLA DOIS");
    s.nNF = 88;
    s.natOp = QStringLiteral("DEVOLUCAO SIMBOLICA");
    // The file references note 900, so its key names the company as issuer.
    s.referencedNotes = {900};
    s.items = {{QStringLiteral("9788500000010"), QStringLiteral("1"), QStringLiteral("O NOME DA ROSA"), 3, 50.0, 0, 0, 0, 0, 0,
                QStringLiteral("5919")}};
    const QString file = writeFile(s);
    logIn(QStringLiteral("Tamblor"));   // an edition that sends goods on exam
    fromNoteHeader("aDev_SimbExame", [&](TFrmCabNF* d) {
        chooseFile(d, file);
        ASSERT_EQ(d->DBForn->text(), QStringLiteral("CLI001")) << messages.lastText().toStdString();
        // The header collects the numbers of the notes the file references.
        EXPECT_EQ(d->vNotasReferenciadas, QList<int>{900});
        okReviews(d, [](TFrmImpXML* r) {
            ASSERT_EQ(r->Grid->rowCount(), 1);
            // Division is disabled for an item matched to an exam line.
            EXPECT_FALSE(r->BtnDividir->isEnabled());
            EXPECT_EQ(r->Legenda->text(), QStringLiteral("Produto com exame"));
            QTest::mouseClick(r->BtnImportar, Qt::LeftButton);
        }, false, true);
        EXPECT_TRUE(d->Gravou) << messages.lastText().toStdString();
    });
    const int nped = lastOrder("T");
    ASSERT_GT(nped, 0) << messages.lastText().toStdString();
    // The return's 3 units are saved against the exam line.
    EXPECT_EQ(count("SELECT qtde FROM movcli WHERE nped = :n AND nregant = :r", {{":n", nped}, {":r", exam}}), 3);
}

// A return larger than what the customer still holds on exam is refused by the review,
// and leaving the review closes the header with nothing written.
TEST_P(XmlEntryTest, SymbolicReturnAboveTheOpenExamIsRefused) {
    conn().execute("INSERT INTO ctr (nped, op, es, cliforn, tipo, filial, dtped, vlped, nf) VALUES "
                   "(31, '1', 'S', 'CLI001', 'C', '001', :d, 110, 901)",
                   {{":d", QDate::currentDate().addDays(-10)}});
    // Only 2 units remain on exam, and the file returns 3.
    conn().execute("INSERT INTO movcli (nped, nbook, di, tpprod, qtde, qtbaixa, prlista, prunit, vlvenda, filial) "
                   "VALUES (31, '000010', 'D', 'L', 2, 0, 55, 55, 110, '001')");
    NoteSpec s;
    s.emitCnpj = QStringLiteral("22333444000172");
    s.nNF = 89;
    s.referencedNotes = {901};
    s.items = {{QStringLiteral("9788500000010"), QStringLiteral("1"), QStringLiteral("O NOME DA ROSA"), 3, 50.0, 0, 0, 0, 0, 0,
                QStringLiteral("5919")}};
    const QString file = writeFile(s);
    logIn(QStringLiteral("Tamblor"));
    const int before = count("SELECT COUNT(*) FROM ctr");
    fromNoteHeader("aDev_SimbExame", [&](TFrmCabNF* d) {
        chooseFile(d, file);
        ASSERT_EQ(d->DBForn->text(), QStringLiteral("CLI001")) << messages.lastText().toStdString();
        okReviews(d, [this](TFrmImpXML* r) {
            QTest::mouseClick(r->BtnImportar, Qt::LeftButton);
            EXPECT_EQ(messages.lastText(), QStringLiteral("Existem produtos com exame, mas com quantidade maior que a "
                                                          "referenciada.\rA importação do XML não pode ser feita."));
            EXPECT_TRUE(r->isVisible());
            // The queued answer confirms leaving. With the review closed, the header closes too
            // and nothing is saved.
            messages.answers.push_back(true);   // "Deseja abandonar os dados e sair?"
            QTest::mouseClick(r->BtnSair, Qt::LeftButton);
            EXPECT_FALSE(r->isVisible());
        });
        EXPECT_FALSE(d->Gravou);
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr"), before);
}

// A file that is not an NF-e is refused and the header keeps what was typed; nothing is written.
TEST_P(XmlEntryTest, InvalidXmlIsRefusedAndChangesNothing) {
    // The file is cut off mid-document, so it is not a readable NF-e.
    const QString bad = tempPath() + QStringLiteral("/ruim.xml");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<NFe><infNFe><ide><nNF>12</nNF></ide>");
    }
    // A valid note, made foreign below by changing its destination CNPJ.
    NoteSpec other;
    other.items = {{QStringLiteral("9788500000010"), QStringLiteral("A"), QStringLiteral("O NOME DA ROSA"), 1, 40.0}};
    other.emitCnpj = QStringLiteral("11222333000181");
    const QString foreign = writeFile(other, QStringLiteral("outro.xml"));
    {
        // The same note addressed to another company.
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray x = f.readAll();
        // The replacement relies on the writer emitting the destination CNPJ directly after the
        // opening dest tag.
        x.replace("<dest><CNPJ>33444555000100</CNPJ>", "<dest><CNPJ>44555666000199</CNPJ>");
        // The file is truncated and rewritten with the altered bytes.
        f.resize(0);
        f.write(x);
    }
    logIn();
    // Headers and lines are counted together, so a write to either table would show.
    const int before = count("SELECT COUNT(*) FROM ctr") + count("SELECT COUNT(*) FROM movfor");
    fromNoteHeader("aCompra", [&](TFrmCabNF* d) {
        // Supplier and number are typed first, so the test can show that a refused file keeps
        // them.
        typeInto(d->DBForn, QStringLiteral("ED0001"));
        typeInto(d->NumNF, QStringLiteral("42"));
        chooseFile(d, bad);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Arquivo XML Inválido"));
        // The refused file leaves no path and does not lock the typed number.
        EXPECT_TRUE(d->ArqXML->text().isEmpty());
        EXPECT_EQ(d->NumNF->text(), QStringLiteral("42"));
        EXPECT_TRUE(d->NumNF->isEnabled());
        chooseFile(d, foreign);
        // A note addressed to another CNPJ is refused as third-party, and again no path is kept.
        EXPECT_TRUE(messages.lastText().endsWith(QStringLiteral("Não é possível importar notas de terceiros."))) << messages.lastText().toStdString();
        EXPECT_TRUE(d->ArqXML->text().isEmpty());
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr") + count("SELECT COUNT(*) FROM movfor"), before);
}

// With the company's conference required, the goods are counted in the review's "Conferência" panel
// before "&Importar" takes the lines: a count fills the lines of the product in order and never more
// than the note says.
TEST_P(XmlEntryTest, ConferenceCountsTheGoodsBeforeTheLinesAreAccepted) {
    // impxml = 1 on branch 001 requires counting the goods before import.
    conn().execute("UPDATE empresa SET impxml = 1 WHERE filial = '001'");
    NoteSpec s;
    s.nNF = 8101;
    // 000060 appears on two lines, 4 and 5 units, so one count has to be spread across them.
    s.items = {{ean13, QStringLiteral("A1"), QStringLiteral("MEMORIAS POSTUMAS"), 4, 25.0},
               {QStringLiteral("SEM GTIN"), QStringLiteral("000123"), QStringLiteral("CAPITAES DA AREIA"), 2, 20.0},
               {ean13, QStringLiteral("A1"), QStringLiteral("MEMORIAS POSTUMAS"), 5, 25.0}};
    const QString file = writeFile(s);
    logIn();
    // Lists each row as its product code and the count in column 7, in grid order.
    const auto qtConf = [](TFrmImpXML* r) {
        QStringList out;
        for (int i = 0; i < r->Grid->rowCount(); ++i) out << r->Grid->item(i, 0)->text() + QLatin1Char(':') + r->Grid->item(i, 7)->text();
        return out.join(QLatin1Char(' '));
    };
    // Types a quantity into the count field, replacing what it held. It confirms with Enter or
    // with BtnIncluir.
    const auto confer = [](TFrmImpXML* r, int n, bool enter) {
        r->EdtQtde->setFocus();
        r->EdtQtde->selectAll();
        QTest::keyClicks(r->EdtQtde, QString::number(n));
        if (enter) QTest::keyClick(r->EdtQtde, Qt::Key_Return);
        else QTest::mouseClick(r->BtnIncluir, Qt::LeftButton);
    };
    fromNoteHeader("aAdm_EntXML", [&](TFrmCabNF* d) {
        chooseFile(d, file);
        ASSERT_EQ(d->DBForn->text(), QStringLiteral("ED0001")) << messages.lastText().toStdString();
        okReviews(d, [&](TFrmImpXML* r) {
            ASSERT_TRUE(r->PainelConf->isVisible());
            ASSERT_FALSE(r->Grid->isColumnHidden(7));
            QTest::mouseClick(r->BtnIncluir, Qt::LeftButton);
            EXPECT_EQ(messages.lastText(), QStringLiteral("Selecione o produto"));
            typeInto(r->EdtCod, QStringLiteral("000050"));
            confer(r, 1, false);
            // A product not on the note is refused.
            EXPECT_EQ(messages.lastText(), QStringLiteral("Este item não consta na Nota Fiscal"));
            // The scanner's code finds the product; Enter in the quantity counts it.
            r->EdtCod->clear();
            typeInto(r->EdtCod, QStringLiteral("000060"));
            QTest::keyClick(r->EdtCod, Qt::Key_Return);
            EXPECT_EQ(r->EdtTit->text(), QStringLiteral("MEMORIAS POSTUMAS"));
            // Counting 7 fills the first 000060 line to its 4 and puts the other 3 on the second
            // line.
            confer(r, 7, true);
            EXPECT_EQ(qtConf(r), QStringLiteral("000060:4 000060:3 000070:0"));
            // After a count, the code is cleared and the quantity returns to 1, ready for the next
            // scan.
            EXPECT_TRUE(r->EdtCod->text().isEmpty());
            EXPECT_EQ(r->EdtQtde->value(), 1);
            typeInto(r->EdtCod, QStringLiteral("000060"));
            // 3 more would exceed the 2 still expected (5 - 3), so the count is refused and
            // nothing changes.
            confer(r, 3, false);
            EXPECT_EQ(messages.lastText(), QStringLiteral("Qtde maior que a esperada. Verifique"));
            EXPECT_EQ(qtConf(r), QStringLiteral("000060:4 000060:3 000070:0"));
            confer(r, 2, false);
            EXPECT_EQ(qtConf(r), QStringLiteral("000060:4 000060:5 000070:0"));
            // Column 8 of the now fully counted second line is filled.
            EXPECT_FALSE(r->Grid->item(1, 8)->text().isEmpty());
            QTest::mouseClick(r->BtnImportar, Qt::LeftButton);
            // Import is refused while 000070 has not been counted.
            EXPECT_EQ(messages.lastText(), QStringLiteral("Existem itens que não foram conferidos. Corrija antes de continuar"));
            ASSERT_TRUE(r->isVisible());
            typeInto(r->EdtCod, QStringLiteral("000070"));
            confer(r, 2, true);
            EXPECT_EQ(qtConf(r), QStringLiteral("000060:4 000060:5 000070:2")) << messages.lastText().toStdString();
            QTest::mouseClick(r->BtnImportar, Qt::LeftButton);
        });
        EXPECT_TRUE(d->Gravou) << messages.lastText().toStdString();
    });
    const int nped = lastOrder("B");
    ASSERT_GT(nped, 0);
    // The note's 4 + 5 units of 000060 are saved and enter the empty stock.
    EXPECT_EQ(count("SELECT SUM(qtde) FROM movfor WHERE nped = :n AND nbook = '000060'", {{":n", nped}}), 9);
    EXPECT_EQ(disp("000060"), 9);
    EXPECT_EQ(disp("000070"), 2);
}

// A key typed by hand names the issuer by the CNPJ it carries and fills the note's number and series;
// a key whose check digit is wrong fills nothing.
TEST_P(XmlEntryTest, TypedAccessKeyNamesThePartyAndFillsNumberAndSeries) {
    // A valid key of ED0001's CNPJ for series 2, note 4567.
    const QString key = AccessKey(QStringLiteral("11222333000181"), 2, 4567);
    QString wrong = key;
    // The check digit is altered, by +1 or from 9 to 0, so the key fails its mod-11 check.
    wrong[43] = QLatin1Char(key.at(43) == QLatin1Char('9') ? '0' : char(key.at(43).toLatin1() + 1));
    logIn();
    fromNoteHeader("aCompra", [&](TFrmCabNF* d) {
        typeInto(d->ChaveNFe, wrong);
        // A key that fails its check fills neither party nor number.
        EXPECT_TRUE(d->DBForn->text().isEmpty());
        EXPECT_TRUE(d->NumNF->text().isEmpty());
        typeInto(d->ChaveNFe, key);
        EXPECT_EQ(d->DBForn->text(), QStringLiteral("ED0001"));
        EXPECT_EQ(d->LblForn->text(), QStringLiteral("EDITORA UM"));
        EXPECT_EQ(d->NumNF->text(), QStringLiteral("4567"));
        EXPECT_EQ(d->Serie->text(), QStringLiteral("2"));
    });
}

// An XML from an issuer no supplier carries: the user registers it from the header, the register
// starting with the issuer's data, and the new supplier is the note's party.
TEST_P(XmlEntryTest, UnknownIssuerIsRegisteredFromTheXml) {
    // The municipality code matches the issuer address written by WriteNote, so the register can
    // show its city.
    conn().execute("INSERT INTO municipios (codmun, uf, coduf, municipio) VALUES (3550308, 'SP', 35, 'SAO PAULO')");
    NoteSpec s;
    // No seeded party has this CNPJ, so choosing the file asks whether to register it.
    s.emitCnpj = QStringLiteral("11444777000161");
    s.emitNome = QStringLiteral("Editora Nova Ltda");
    s.nNF = 9100;
    s.items = {{ean13, QStringLiteral("A1"), QStringLiteral("MEMORIAS POSTUMAS"), 1, 25.0}};
    const QString file = writeFile(s);
    logIn();
    fromNoteHeader("aCompra", [&](TFrmCabNF* d) {
        // The answer is queued before the file is chosen, because the question comes while the
        // file loads.
        messages.answers.push_back(true);   // "... não encontrado. Deseja Incluir?"
        bool registered = false;
        whenModal<parties::TFrmForn>([this, &registered](parties::TFrmForn* f) {
            registered = true;
            ASSERT_TRUE(f->onRecordPage());
            // The register opens with the issuer's data, name and street in upper case and the CEP
            // padded to 8 digits.
            EXPECT_EQ(f->DBNome->text(), QStringLiteral("EDITORA NOVA LTDA"));
            EXPECT_EQ(f->DBEndereco->text(), QStringLiteral("RUA DAS FLORES"));
            EXPECT_EQ(f->DBCep->text(), QStringLiteral("01001000"));
            EXPECT_EQ(f->CbCidade->currentText(), QStringLiteral("SAO PAULO"));
            QTest::mouseClick(f->BtnConfirmar, Qt::LeftButton);
            if (f->isVisible()) {
                ADD_FAILURE() << "the register stayed open: " << messages.lastText().toStdString();
                f->reject();
            }
        });
        chooseFile(d, file);
        EXPECT_TRUE(registered);
        // The include question is the first message shown and names the unknown CNPJ.
        EXPECT_TRUE(messages.shown.size() >= 1 &&
                    messages.shown.front().text.endsWith(QStringLiteral("CNPJ 11444777000161\rnão encontrado. Deseja Incluir?")))
            << (messages.shown.empty() ? std::string() : messages.shown.front().text.toStdString());
        const QString code = d->DBForn->text();
        ASSERT_FALSE(code.isEmpty()) << messages.lastText().toStdString();
        EXPECT_EQ(d->NumNF->text(), QStringLiteral("9100"));
        EXPECT_EQ(conn().scalar("SELECT nome FROM cliforn WHERE codigo = :c AND tipo = 'F'", {{":c", code}}).toString(),
                  QStringLiteral("EDITORA NOVA LTDA"));
        // Only the digits are compared, so any formatting of the stored CNPJ does not matter.
        EXPECT_EQ(core::DigitsOnly(conn().scalar("SELECT cgc FROM cliforn WHERE codigo = :c AND tipo = 'F'", {{":c", code}}).toString()),
                  QStringLiteral("11444777000161"));
    });
}

ZC_DB_TEST_SUITE(XmlEntryTest);

}  // namespace
