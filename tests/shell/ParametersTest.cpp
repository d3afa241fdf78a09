/*
 * Drives shell::Parameters through its company, machine, imprint, invoice-layout and letterhead
 * operations against the test database, then checks both the stored rows and the values returned.
 * Secrets go in only through newSecrets; they are stored sealed by SecretBox, are left out of
 * loaded rows, and can be read back only through companySecret and machineSecret. Company and
 * machine saves return a result with ok, field and message; a failed check stores nothing. FakeFtp
 * stands in for the FTP client and records the order in which uploadTimbreWeb calls it. The
 * certificate service is checked only for how it reports a file it cannot read.
 */
#include "ShellFixture.h"
#include "platform/crypto/SecretBox.h"
#include "shell/ParameterHooks.h"
#include "shell/Parameters.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace zc;
using shell::Parameters;

namespace {
// company() builds the smallest input that passes the company checks: the cgc has correct check
// digits, and nfe is false, so the fiscal fields are not required.
class ParametersTest : public test::ShellDbTest {
protected:
    shell::CompanySaveInput company(const QString& filial, const QString& nome) {
        shell::CompanySaveInput in;
        in.empresa = {{"filial", filial}, {"nome", nome}, {"razsocial", nome + " Ltda"}, {"cgc", "11.222.333/0001-81"},
                      {"telres", "1133334444"}, {"estado", "SP"}, {"nfe", false}};
        return in;
    }
};

// Each override appends a line to calls, so a test can compare the whole sequence of calls at
// once; failUpload turns upload into a failure.
class FakeFtp : public shell::FtpClient {
public:
    QStringList calls;
    bool failUpload = false;
    bool Conectar(const QString& p) override { calls << "conectar " + p; return true; }
    bool Excluir(const QString& n) override { calls << "excluir " + n; return true; }
    void upload(const QString&, const QString& n) override {
        calls << "upload " + n;
        // The throw exercises the error path, where uploadTimbreWeb must still disconnect and
        // return its failure text.
        if (failUpload) throw std::runtime_error("550");
    }
    void Desconectar() override { calls << "desconectar"; }
};
}  // namespace

// Secrets are passed only through newSecrets; the columns of the empresa row carry no secret
// values.
TEST_P(ParametersTest, SecretsAreSealedNeverReturnedAndOnlyWrittenWhenTyped) {
    auto ctx = context();
    Parameters p(*ctx);
    auto in = company("01", "Livraria");
    in.newSecrets = {{"senha", "smtp-Segredo"}, {"senhaftp", "ftp-Segredo"}};
    ASSERT_TRUE(p.saveCompany(in).ok);
    const QString stored = conn().scalar("SELECT senha FROM empresa WHERE filial = '01'").toString();
    EXPECT_TRUE(crypto::SecretBox::isEncrypted(stored));
    EXPECT_FALSE(stored.contains("Segredo"));

    auto loaded = p.loadCompany("01");
    // Loaded rows leave out secret columns entirely; storedSecrets says which ones hold a value,
    // and senhaftp_site is absent because it was never typed.
    EXPECT_FALSE(loaded.empresa.contains("senha"));
    EXPECT_TRUE(loaded.storedSecrets.contains("senha"));
    EXPECT_FALSE(loaded.storedSecrets.contains("senhaftp_site"));
    EXPECT_EQ(p.companySecret("01", "senha"), "smtp-Segredo");

    // A save with nothing typed keeps the secrets, even if a screen sent something in the row.
    auto again = company("01", "Livraria Nova");
    // A value sent in the row for a secret column is ignored because it did not come through
    // newSecrets.
    again.empresa.insert("senha", "lixo");
    ASSERT_TRUE(p.saveCompany(again).ok);
    // The stored text is identical to before, so the secret was not even sealed again.
    EXPECT_EQ(conn().scalar("SELECT senha FROM empresa WHERE filial = '01'").toString(), stored);
    EXPECT_EQ(p.companySecret("01", "senhaftp"), "ftp-Segredo");

    // Machine secrets the same way.
    shell::MachineSaveInput m;
    m.cfg = {{"ncaixa", "3"}, {"tpnfconsumidor", "NC"}, {"serienfce", "1"}, {"imprconsumidor", "Mini"}};
    m.modeloConsumidor = "Cupom - Impr Windows";
    m.newSecrets = {{"senha_cert", "cert-pw"}, {"csc", "CSC-123"}};
    ASSERT_TRUE(p.saveMachine(m).ok);
    EXPECT_TRUE(crypto::SecretBox::isEncrypted(conn().scalar("SELECT csc FROM cfg").toString()));
    EXPECT_FALSE(p.loadMachine().cfg.contains("csc"));
    EXPECT_EQ(p.machineSecret("senha_cert"), "cert-pw");
    // A column that is not a secret is rejected with invalid_argument rather than returned.
    EXPECT_THROW(p.machineSecret("ncaixa"), std::invalid_argument);
}

// A branch with no row loads as new, with "S" as the default for servemail; saving fills the party
// row of tipo 'X' in cliforn for that branch.
TEST_P(ParametersTest, CompanySaveCreatesTheBranchPartyRowAndNeverEditsAnotherBranchs) {
    auto ctx = context();
    Parameters p(*ctx);
    const auto fresh = p.loadCompany("01");
    EXPECT_TRUE(fresh.isNew);
    EXPECT_EQ(fresh.empresa.value("servemail").toString(), "S");
    ASSERT_TRUE(p.saveCompany(company("01", "Matriz")).ok);
    ASSERT_TRUE(p.saveCompany(company("02", "Filial Centro")).ok);
    // After the second save the session's branch is "02", the branch saved last.
    EXPECT_EQ(ctx->session().vFilial, "02");  // the session follows the saved branch
    EXPECT_EQ(conn().scalar("SELECT nome FROM cliforn WHERE codigo = '01' AND tipo = 'X'").toString(), "Matriz");
    EXPECT_EQ(conn().scalar("SELECT nome FROM cliforn WHERE codigo = '02' AND tipo = 'X'").toString(), "Filial Centro");
    // The party row stores the CNPJ without punctuation: "11.222.333/0001-81" becomes
    // "11222333000181"; the company's telres lands in telcom.
    EXPECT_EQ(conn().scalar("SELECT cgc FROM cliforn WHERE codigo = '02'").toString(), "11222333000181");
    EXPECT_EQ(conn().scalar("SELECT telcom FROM cliforn WHERE codigo = '02'").toString(), "1133334444");
    // The "S" default applies only when loading; a save without servemail stores an empty value.
    EXPECT_EQ(conn().scalar("SELECT servemail FROM empresa WHERE filial = '02'").toString(), "");  // not sent by the screen
}

// With nfe set, the basic fields from company() are not enough; the save fails and no empresa row
// is written.
TEST_P(ParametersTest, NfeUsersMustFillTheFiscalFields) {
    auto ctx = context();
    Parameters p(*ctx);
    auto in = company("01", "Matriz");
    in.empresa.insert("nfe", true);
    const auto r = p.saveCompany(in);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith("Os campos Filial, Nome"));
    EXPECT_FALSE(conn().exists("SELECT 1 FROM empresa"));
}

// Every case saves to branch "01", so the valid cases overwrite the same row while the invalid
// ones must leave it untouched.
TEST_P(ParametersTest, CompanyRegisterRefusesACnpjWithWrongCheckDigits) {
    auto ctx = context();
    Parameters p(*ctx);
    struct Case { const char* cgc; bool ok; };
    const Case cases[] = {
        {"11111111111111", false},      // the one saved before: digits do not match
        {"00000000000000", false},      // matches the digit rule, but one repeated digit
        {"11.222.333/0001-80", false},  // last digit wrong
        {"1122233300018", false},       // 13 digits
        {"11.222.333/0001-81", true},
        {"", true},                     // not required without NF-e
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cgc);
        auto in = company("01", "Matriz");
        in.empresa.insert("cgc", c.cgc);
        const auto r = p.saveCompany(in);
        EXPECT_EQ(r.ok, c.ok);
        if (!c.ok) {
            EXPECT_EQ(r.field, "cgc");
            EXPECT_TRUE(r.message.startsWith(QString::fromUtf8("CNPJ inválido")));
            // No row holds the rejected value, so the check runs before anything is written.
            EXPECT_FALSE(conn().exists("SELECT 1 FROM empresa WHERE cgc = :c", {{":c", QString::fromUtf8(c.cgc)}}));
        }
    }
}

// The existing cfg row has nrohd '4242', the fixture's NrHDLocal, with hdserv set; saves must keep
// that mark.
TEST_P(ParametersTest, MachineChecksAndTheServerMarkStaysUntouched) {
    conn().execute("INSERT INTO cfg (nrohd, filial, hdserv, ncaixa) VALUES ('4242', '01', 1, '')");
    auto ctx = context();
    Parameters p(*ctx);
    const auto loaded = p.loadMachine();
    // Columns the row leaves empty come back filled with loadMachine's defaults.
    EXPECT_EQ(loaded.cfg.value("paginacodimp").toInt(), 65001);
    EXPECT_EQ(loaded.cfg.value("margemesquerdaimp").toInt(), 5);

    // The cases follow the order of the checks; each one fixes the earlier problem and hits the
    // next message.
    struct Case { const char* caixa; const char* tipo; const char* modelo; const char* message; };
    const Case cases[] = {
        {"", "", "A4 - Deskjet/Laser", "Informe o número do caixa!"},
        {"1a", "", "A4 - Deskjet/Laser", "Digite apenas números no número do caixa!"},
        {"1", "NC", "A4 - Deskjet/Laser", "Informe a série da venda consumidor!"},
    };
    for (const Case& c : cases) {
        shell::MachineSaveInput m;
        m.cfg = {{"ncaixa", c.caixa}, {"tpnfconsumidor", c.tipo}};
        m.modeloConsumidor = c.modelo;
        EXPECT_EQ(p.saveMachine(m).message, c.message);
    }
    // The direct printer model requires a model and a serial port for the consumer sale, even
    // though seriesat and mcupom are filled in.
    shell::MachineSaveInput direta;
    direta.cfg = {{"ncaixa", "2"}, {"tpnfconsumidor", "CE"}, {"seriesat", "1"}, {"mcupom", "Epson"}};
    direta.modeloConsumidor = "Cupom - Impr Direta";
    EXPECT_EQ(p.saveMachine(direta).message,
              "Informe o modelo da impressora e a porta serial onde a venda consumidor deve ser impressa");

    shell::MachineSaveInput none;  // "Nenhum": no consumer-printer check at all
    none.cfg = {{"ncaixa", "2"}, {"tpnfconsumidor", ""}, {"imprnf", "HP"}, {"tipo_menu", 1}};
    none.modeloConsumidor = "A4 - Deskjet/Laser";
    ASSERT_TRUE(p.saveMachine(none).ok);
    // hdserv is still 1 after the save, and the session picks up the saved till number and
    // printer.
    EXPECT_EQ(conn().scalar("SELECT hdserv FROM cfg WHERE nrohd = '4242'").toInt(), 1);
    EXPECT_EQ(conn().scalar("SELECT tpnfconsumidor FROM cfg").toString(), "");
    EXPECT_EQ(conn().scalar("SELECT tipo_menu FROM cfg").toInt(), 1);
    EXPECT_EQ(ctx->session().vNCaixa, "2");
    EXPECT_EQ(ctx->session().vImprNF, "HP");
}

// The expected remote name "7703jpeg" joins the code '77' that setObs stores in base with branch
// "03" and the file's extension without its dot.
TEST_P(ParametersTest, LetterheadUploadUsesTheInstallationCodeAsRemoteName) {
    setObs("   M");
    auto ctx = context();
    ctx->session().vFilial = "03";
    Parameters p(*ctx);
    const QString file = tempPath() + "/timbre.jpeg";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    FakeFtp ftp;
    EXPECT_EQ(p.uploadTimbreWeb(ftp, file), "Operação realizada com sucesso.");
    // The old remote file is deleted before the upload, and the client disconnects at the end.
    EXPECT_EQ(ftp.calls, QStringList({"conectar Timbres", "excluir 7703jpeg", "upload 7703jpeg", "desconectar"}));
    FakeFtp failing;
    failing.failUpload = true;
    // The upload that throws becomes the failure message instead of an exception, and the
    // disconnect still happens afterwards.
    EXPECT_EQ(p.uploadTimbreWeb(failing, file), "Operação não realizada. Verifique.");
    EXPECT_EQ(failing.calls.last(), "desconectar");
}

// Only tipo 'F' rows in cliforn supply an imprint's name; a customer's code is accepted but stays
// nameless.
TEST_P(ParametersTest, ImprintsTakeTheSupplierNameAndRejectDuplicates) {
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('000123', 'F', 'EDITORA AURORA')");
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('000777', 'C', 'CLIENTE QUALQUER')");
    auto ctx = context();
    Parameters p(*ctx);
    // A code that is blank after trimming is refused with an empty message, so there is nothing
    // for a screen to show.
    EXPECT_FALSE(p.saveSelo("", "  ").ok);  // nothing typed: nothing posted, no message
    EXPECT_TRUE(p.saveSelo("", "  ").message.isEmpty());
    ASSERT_TRUE(p.saveSelo("", "000123").ok);
    ASSERT_TRUE(p.saveSelo("", "000777").ok);  // a customer's code names no supplier
    const auto selos = p.selos();
    ASSERT_EQ(selos.size(), 2);
    EXPECT_EQ(selos[0].nome, "EDITORA AURORA");
    EXPECT_EQ(selos[1].nome, "");
    EXPECT_EQ(p.saveSelo("", "000123").message, "Selo já cadastrado.");
    // Changing 000777 to an existing code counts as a duplicate, just as adding a new one does.
    EXPECT_EQ(p.saveSelo("000777", "000123").message, "Selo já cadastrado.");
    ASSERT_TRUE(p.saveSelo("000123", "000123").ok);  // altering to its own code is no duplicate
    ASSERT_TRUE(p.saveSelo("000777", "000888").ok);
    // After the removal only the record renamed to 000888 is left.
    p.removeSelo("000123");
    ASSERT_EQ(p.selos().size(), 1);
    EXPECT_EQ(p.selos()[0].codigo, "000888");
}

// Only the tipo_cli 'I' customers are schools; ESCOLA A, inserted second, is listed first.
TEST_P(ParametersTest, CompanyTabsStoreTheirCodesAndTypedMoney) {
    conn().execute("INSERT INTO cliforn (codigo, tipo, tipo_cli, nome) VALUES ('E1', 'C', 'I', 'ESCOLA B')");
    conn().execute("INSERT INTO cliforn (codigo, tipo, tipo_cli, nome) VALUES ('E2', 'C', 'I', 'ESCOLA A')");
    conn().execute("INSERT INTO cliforn (codigo, tipo, tipo_cli, nome) VALUES ('C1', 'C', 'P', 'PESSOA')");
    auto ctx = context();
    Parameters p(*ctx);
    const auto escolas = p.escolas();
    ASSERT_EQ(escolas.size(), 2);
    EXPECT_EQ(escolas[0].nome, "ESCOLA A");

    // Nothing stored yet: school sales start a month back.
    EXPECT_EQ(p.loadCompany("01").empresa.value("dt_escolar").toDate(), ctx->clock().pegaData().addDays(-30));

    // Money and percentages arrive as Brazilian text: "1.234,56" is read as 1234.56 and "12,5" as
    // 12.5.
    auto in = company("01", "Matriz");
    in.empresa.insert({{"ordemped", "T"}, {"bloqatraso", true}, {"descnf", "%"}, {"padrao_descricao_nfe", 1},
                       {"autobrig", false}, {"vlbolsite", "1.234,56"}, {"descmax", "12,5"}, {"parcmax", "6"},
                       {"tolatraso", ""}, {"dt_escolar", QDate(2024, 2, 1)}, {"instituicao", "E2"}, {"nfcod", "Cód"}});
    ASSERT_TRUE(p.saveCompany(in).ok);
    const auto back = p.loadCompany("01").empresa;
    EXPECT_EQ(back.value("ordemped").toString(), "T");
    // Booleans are stored as 1 and 0.
    EXPECT_EQ(back.value("bloqatraso").toInt(), 1);
    EXPECT_EQ(back.value("descnf").toString(), "%");
    EXPECT_EQ(back.value("padrao_descricao_nfe").toInt(), 1);
    EXPECT_EQ(back.value("autobrig").toInt(), 0);
    EXPECT_DOUBLE_EQ(back.value("vlbolsite").toDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(back.value("descmax").toDouble(), 12.5);
    EXPECT_EQ(back.value("parcmax").toInt(), 6);
    EXPECT_TRUE(back.value("tolatraso").isNull());  // an empty number box stores nothing
    EXPECT_EQ(back.value("dt_escolar").toDate(), QDate(2024, 2, 1));
    EXPECT_EQ(back.value("nfcod").toString(), "Cód");
}

// Items are inserted as 2 then 1, and setupNF returns them with item 1 first.
TEST_P(ParametersTest, InvoiceLayoutRowsAreRewrittenByItem) {
    for (int item : {2, 1})
        conn().execute("INSERT INTO setupnf (item, codigo, nome, linha, coluna, tamanho, imp) VALUES (:i, 'C', 'N', 1, 1, 10, 0)",
                       {{":i", item}});
    auto ctx = context();
    Parameters p(*ctx);
    auto rows = p.setupNF();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].item, 1);
    rows[1].linha = 12;
    // The name holds an apostrophe and accented letters, and the save must keep both unchanged.
    rows[1].nome = "DESTINATÁRIO D'ÁVILA";
    rows[1].imp = true;
    p.saveSetupNF(rows);
    const auto back = p.setupNF();
    EXPECT_EQ(back[1].linha, 12);
    EXPECT_EQ(back[1].nome, "DESTINATÁRIO D'ÁVILA");
    EXPECT_TRUE(back[1].imp);
    // The row that was not edited keeps its line.
    EXPECT_EQ(back[0].linha, 1);
}

// A path that cannot be read makes carregar throw std::runtime_error.
TEST(CertificateService, UnreadableFilesGiveAMessage) {
    shell::Pkcs12CertificateService s;
    EXPECT_THROW(s.carregar("/nonexistent/cert.pfx", "x"), std::runtime_error);
}

// The TEST_P cases in this file run only once the suite is instantiated, which this macro is used
// for.
ZC_DB_TEST_SUITE(ParametersTest);
