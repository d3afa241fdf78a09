/*
 * Seeds a shipping database and builds an application context for the shipping tests, as a gtest
 * fixture derived from DbTest. SetUp runs the base setup first and stops if that was skipped or
 * failed fatally. It then inserts a company, four carriers, a country, five parties, a delivery
 * address, a pupil, six orders and one invoice row. Last, it creates a session whose printer and
 * data paths point into the test's temp directory. The context from ctx() exists only between
 * SetUp and TearDown. Static helpers read back a printer file, pull spreadsheet XML through an
 * external unzip, and act on the next modal dialog.
 */
#pragma once
// A small dispatch: the company, three customers (one with a delivery address, one with a complement,
// one school pupil's parent), a supplier, carriers, and their orders of the day.

#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <memory>
#include <ostream>

// Lets QString values be streamed into gtest messages, such as the `<< out.toStdString()` style
// used by the tests.
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
// PrintTo sits in Qt's namespace so that gtest finds it by argument-dependent lookup when a failed
// expectation prints a QString.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace zc::test {

class ShippingTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Returning here keeps the inserts from running on a connection the base setup did not
        // leave usable.
        if (IsSkipped() || HasFatalFailure()) return;
        auto& db = conn();
        // Orders 1, 2, 3, 5 and 6 get this date, and order 4 gets the date five days earlier.
        day = QDate(2026, 12, 10);
        db.execute("INSERT INTO base (codigo, obs) VALUES ('X', '5')");
        db.execute("INSERT INTO empresa (filial, nome, endereco, num, complemento, cep, cidade, estado, cgc, telres) VALUES "
                   "('001', 'LIVRARIA SOL', 'RUA A', '10', 'LOJA 2', '01001-000', 'SAO PAULO', 'SP', '11222333000181', '1133334444')");
        // Carriers T3 and T4 carry no order, and T4 is given to the supplier further down.
        db.execute("INSERT INTO transp (codigo, nome, cgc) VALUES ('T1', 'RAPIDO LIGEIRO', '44555666000177'), "
                   "('T2', 'ENTREGA ESCOLA', ''), ('T3', 'SEM USO', ''), ('T4', 'SO FORNECEDOR', '')");
        db.execute("INSERT INTO paises (codigo, nome) VALUES (1058, 'BRASIL')");
        // The five parties differ in ways the labels show. 000102 has a company name, a complement
        // and no country. 000103's CEP has no hyphen. 000900 is the school, with almost no
        // address, and 000500 is the supplier.
        db.execute("INSERT INTO cliforn (codigo, tipo, nome, razsocial, endereco, num, complemento, bairro, cidade, estado, cep, "
                   "pais, cgc, contato, telres, telcom, email, cargo) VALUES "
                   "('000101', 'C', 'ANA LIMA', '', 'RUA B', '5', '', 'CENTRO', 'CAMPINAS', 'SP', '13010-100', 1058, "
                   "'12345678909', 'ANA', '1911112222', '1933334444', 'ana@x.com', 'GERENTE'), "
                   "('000102', 'C', 'BETO', 'BETO LIVROS LTDA', 'AV C', '77', 'SALA 3', 'VILA NOVA', 'SANTOS', 'SP', '11020-200', "
                   "NULL, '', '', '1322223333', '', '', ''), "
                   "('000103', 'C', 'CARLA', '', 'RUA D', '9', '', 'JARDIM', 'SOROCABA', 'SP', '18030000', NULL, '', '', '', '', '', ''), "
                   "('000900', 'C', 'COLEGIO ALFA', 'COLEGIO ALFA LTDA', '', '', '', '', '', 'SP', '', NULL, '', '', '', '', '', ''), "
                   "('000500', 'F', 'EDITORA', '', '', '', '', '', '', 'SP', '', NULL, '', '', '', '', '', '')");
        // The insert above has no transp column, so the supplier's carrier is set on its own here.
        db.execute("UPDATE cliforn SET transp = 'T4' WHERE codigo = '000500'");
        // Delivery address nreg 7 belongs to customer 000103, and order 3 points at it through its
        // entrega value of 7.
        db.execute("INSERT INTO entrega (nreg, tipo, codigo, contatoe, ende, nume, comple, bairroe, cide, ufe, cepe, paise) VALUES "
                   "(7, 'C', '000103', 'CARLA NO TRABALHO', 'RUA E', '100', 'ANDAR 4', 'BELA VISTA', 'SAO PAULO', 'SP', '01310-000', 1058)");
        // Pupil nreg 1 is a child of customer 000101 at school 000900, and orders 1 and 6 name
        // that pupil and that school.
        db.execute("INSERT INTO alunos (nreg, codigo, nome, escola, serie) VALUES (1, '000101', 'PEDRO LIMA', '000900', '5 ANO')");
        // Orders: 1 and 2 by T1 today; 3 (delivery address) by T1; 4 older; 5 of another branch; 6 of the school carrier.
        const char* ins = "INSERT INTO ctr (nped, cliforn, tipo, filial, es, op, dtped, transp, qtcompl, nf, serie, vlped, peso, "
                          "pliq, nsite, entrega, aluno, instituicao, especie, vlfrete, rastreamento, vendedor) VALUES "
                          "(:nped, :cf, 'C', :fil, 'S', '2', :d, :tr, :qt, :nf, '1', :vl, :peso, '0,8', :nsite, :ent, :aluno, :inst, "
                          "'CAIXA', 12.5, :rast, '')";
        // peso and ent are QVariant so that a null can be bound, as for order 2's weight and for
        // every order without a delivery address.
        auto order = [&](int nped, const char* cf, const char* fil, QDate d, const char* tr, int qt, int nf, double vl,
                         const QVariant& peso, int nsite, const QVariant& ent, int aluno, const char* inst, const char* rast) {
            db.execute(QString::fromLatin1(ins), {{":nped", nped}, {":cf", cf}, {":fil", fil}, {":d", d}, {":tr", tr},
                                                  {":qt", qt}, {":nf", nf}, {":vl", vl}, {":peso", peso}, {":nsite", nsite},
                                                  {":ent", ent}, {":aluno", aluno}, {":inst", inst}, {":rast", rast}});
        };
        order(1, "000101", "001", day, "T1", 3, 501, 150.0, "2,5", 0, QVariant(), 1, "000900", "BR123");
        // Order 2 has no volumes, no invoice number and no weight, but it does have a site number.
        order(2, "000102", "001", day, "T1", 0, 0, 80.0, QVariant(), 9001, QVariant(), 0, "", "");
        order(3, "000103", "001", day, "T1", 1, 502, 40.0, "1", 0, 7, 0, "", "");
        order(4, "000101", "001", day.addDays(-5), "T1", 1, 0, 10.0, "1", 0, QVariant(), 0, "", "");
        // Branch 002 is not the session's branch 001.
        order(5, "000101", "002", day, "T1", 2, 0, 10.0, "1", 0, QVariant(), 0, "", "");
        order(6, "000101", "001", day, "T2", 1, 503, 60.0, "1", 0, QVariant(), 1, "000900", "");
        // Only order 1 gets an invoice row, with the same number 501 and series as its ctr row.
        db.execute("INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, xml, dtemissao) VALUES "
                   "(1, 501, '1', 'NE', '001', '35261211222333000181550010000005011000005010-nfe.xml', :d)", {{":d", day}});
        // User, branch and paths of the workstation. The label and order printers are files in the
        // temp directory, so the tests can read back what was printed.
        core::Session s;
        s.vUsuario = QStringLiteral("ANA");
        s.vFilial = QStringLiteral("001");
        s.Dirdados = tempPath() + QStringLiteral("/");
        s.vImpPed = tempPath() + QStringLiteral("/matricial.prn");
        s.vImpEtiq = tempPath() + QStringLiteral("/termica.prn");
        // The context runs on openAnother(), a connection separate from conn().
        m_ctx = std::make_unique<core::AppContext>(openAnother(), s);
    }
    void TearDown() override {
        // The context, and the connection it holds, is released before the base teardown runs.
        m_ctx.reset();
        DbTest::TearDown();
    }
    core::AppContext& ctx() { return *m_ctx; }
    // Returns an empty array when the file cannot be opened, which is how the label test sees that
    // a route printed nothing.
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // `unzip -p` writes the shared strings and then the first sheet to stdout as one text. The
    // call waits at most 30 seconds and returns whatever output was read, which may be empty.
    static QString sheetXml(const QString& path) {
        QProcess unzip;
        unzip.start("unzip", {"-p", path, "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"});
        unzip.waitForFinished(30000);
        return QString::fromUtf8(unzip.readAllStandardOutput());
    }
    // Runs `act` on the next modal dialog as soon as it shows.
    static void onModal(std::function<void(QWidget*)> act) {
        // Polls every 10 ms from the event loop. The timer has no parent, so it deletes itself
        // once a modal widget shows.
        auto* t = new QTimer;
        t->setInterval(10);
        QObject::connect(t, &QTimer::timeout, [t, act] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                // The timer is stopped before act runs, so act is called only once even if it
                // spins an event loop while the dialog is still up.
                t->stop();
                t->deleteLater();
                act(w);
            }
        });
        t->start();
    }
    // The date given to the current orders.
    QDate day;
    std::unique_ptr<core::AppContext> m_ctx;
};

}  // namespace zc::test
