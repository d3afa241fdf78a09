/*
 * Builds the slip fixtures on top of the order-save fixture. SlipTest::SetUp fills in the company
 * and two slip accounts of branch 001. saveSlipSale stores a sale whose receivables are three slip
 * instalments, and account and slipColumns read accounts and receivables back for the tests.
 * SlipScreenTest adds a user and a workstation row, which mainWindow needs before it can open a
 * second connection, log that user in and activate the menu. Each SetUp runs its base first and
 * stops when the base was skipped or failed.
 */
#include "SlipFixture.h"

#include "core/PaymentWorkSet.h"
#include "platform/crypto/PasswordHash.h"
#include "shell/Login.h"
#include "shell/forms/MenuWidgets.h"

namespace zc::test {

void SlipTest::SetUp() {
    SaveTest::SetUp();
    // Returning here keeps the inserts below from running against a database the base setup did
    // not prepare.
    if (IsSkipped() || HasFatalFailure()) return;
    // Files the slips write (PDFs, the installation key) stay in the test's folder.
    ctx().session().Dirdados = tempPath() + QLatin1Char('/');
    conn().execute(QStringLiteral("UPDATE empresa SET nome = 'Livraria Modelo', razsocial = 'Livraria Modelo Ltda', "
                                  "cgc = '11222333000181', endereco = 'Rua das Flores', num = '10', bairro = 'Centro', "
                                  "cep = '80000-000', cidade = 'Curitiba', estado = 'PR'"));
    // Both accounts belong to bank 237, with sequences 41 and 57. The number tests rely on this: a
    // new number for either account follows the higher value, so it is 58.
    const char* accounts[] = {
        "INSERT INTO configbol (filial, codigo, nome, agencia, conta, convenio, carteira, localpg, multa, juros, diasprot, "
        "seq) VALUES ('001', '237/09', 'Bradesco', '12345', '0012345', '1234567', '09', 'Pagável em qualquer banco', 2, "
        "0.033, 5, 41)",
        "INSERT INTO configbol (filial, codigo, nome, agencia, conta, convenio, carteira, seq) VALUES "
        "('001', '237/02', 'Bradesco 2', '12345', '0054321', '7654321', '02', 57)",
    };
    for (const char* a : accounts) conn().execute(QString::fromUtf8(a));
}

int SlipTest::saveSlipSale() {
    SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
    auto e = order(QStringLiteral("000100"), {SaveLine(QStringLiteral("000011"), 2, 50, 40)}, QStringLiteral("BR"));
    core::AxPgto pay;
    // The instalments add up to 80, the sale total. addMonths(i) places their due dates one month
    // apart from the same day.
    const double values[] = {30, 25, 25};
    for (int i = 0; i < 3; ++i) {
        core::AxPgtoRow r;
        r.TIPO = QStringLiteral("BR");
        r.VALOR = Money::fromDouble(values[i]);
        r.DATA = QDate(2030, 1, 10).addMonths(i);
        pay << r;
    }
    orders::OrderSaver saver(ctx(), ui);
    // A failed save is only recorded by EXPECT, and vNPED is still returned. Callers that need a
    // valid order number must check it themselves.
    EXPECT_TRUE(saver.SaveOrder(*e, pay, {QStringLiteral("2"), {}, {}, QStringLiteral("movcli")})) << saver.lastMessage;
    return saver.vNPED;
}

boletos::SlipAccount SlipTest::account(const QString& codigo) {
    // The code must name an account of branch 001, because the lookup result is dereferenced
    // without a check.
    return *boletos::SlipAccountByCode(conn(), QStringLiteral("001"), codigo);
}

QStringList SlipTest::slipColumns(int nped) {
    // ORDER BY nreg returns the instalments in the order they were created, so the tests can index
    // them as 0, 1 and 2.
    db::Query q(conn(), QStringLiteral("SELECT compl, nrobanco, ndocto, banco, baixa FROM movfin WHERE nped = :n "
                                       "AND fpg = 'BR' ORDER BY nreg"));
    q.bind(QStringLiteral(":n"), nped).exec();
    QStringList out;
    // Joining with '|' lets tests match fragments such as "|104/14|N", which is the banco column
    // followed by the baixa column.
    while (q.next())
        out << QStringList{q.str("compl"), q.str("nrobanco"), q.str("ndocto"), q.str("banco"), q.str("baixa")}.join(u'|');
    return out;
}

void SlipScreenTest::SetUp() {
    SlipTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    conn().execute("INSERT INTO us (nome, senha, filial, bol, admfin) VALUES ('ANA', :s, '001', 1, 1)",
                   {{":s", crypto::PasswordHash::hash(QStringLiteral("pw"), 1000)}});
    // The nrohd value '4242' must match the NrHDLocal that mainWindow sets, so the window finds
    // this workstation's configuration.
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '001', '01', 0)");
}

std::unique_ptr<shell::TFrmPrincipal> SlipScreenTest::mainWindow() {
    // The window gets its own connection through openAnother. Its context is therefore separate
    // from the fixture's conn().
    auto c = std::make_unique<core::AppContext>(openAnother());
    c->session().Dirdados = tempPath() + QLatin1Char('/');
    c->session().vFilial = QStringLiteral("001");
    c->session().NrHDLocal = 4242;
    auto main = std::make_unique<shell::TFrmPrincipal>(std::move(c));
    shell::Login login(main->context());
    EXPECT_EQ(login.verificar(QStringLiteral("ANA"), QStringLiteral("pw")).outcome, shell::Login::Outcome::Ok);
    // Activating the menu with the login result is what enables the entries that withScreen
    // asserts on.
    main->AtivaMenu(login.concluir());
    return main;
}

}  // namespace zc::test
