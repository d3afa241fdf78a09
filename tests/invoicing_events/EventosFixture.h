/*
 * Sets up a company able to issue notes against a local tax-authority server, issues notes through
 * the invoicing service and drives the issued-note screens from the main window. SetUp writes the
 * company's configuration, series and user, then creates the local server and the emitter that
 * points at it. notaEmitida saves a one-line sale and issues it, while janela lazily opens a
 * second main window logged in as ANA. naJanela and naTela run a menu entry and drive the modal
 * screen it opens, and modos changes the server's behaviour for both the service context and the
 * window's.
 */
#pragma once
// The screens of issued notes driven from the main window against the local tax-authority server: a
// company set up to issue (certificate, series, a user with the NF-e right), notes issued through the
// invoicing service and the helpers that open a menu entry and drive the modal screen it opens.

#include "InvoicingFixture.h"
#include "SefazLocal.h"
#include "TestCertificates.h"

#include "core/widgets/Messages.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/nfe/TabelaServicos.h"
#include "core/CheckDigits.h"
#include "core/widgets/QueryGrid.h"
#include "invoicing/forms/FiscalDialogs.h"
#include "invoicing/forms/FrmConsultaNFe.h"
#include "orders/FiscalLink.h"
#include "orders/TextReceipt.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/crypto/SecretBox.h"
#include "shell/Login.h"
#include "shell/forms/FiscalDocActions.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace zc::test {

using invoicing::TFrmConsultaNFe;

// Reads the whole file into bytes; it is used for the services ini and for the issued notes' XML
// files.
inline QByteArray lerArquivoTeste(const QString& nome)
{
    QFile f(nome);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

class EventosTelaTest : public InvoicingTest {
protected:
    void SetUp() override
    {
        InvoicingTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const auto& c = nfetest::CertificadosDeTeste();
        const QString hd = ctx().session().machineKey();
        const crypto::SecretBox caixa(crypto::SecretBox::defaultKeyFile(ctx().session().Dirdados));
        conn().execute(QStringLiteral("UPDATE empresa SET homologacao = 1 WHERE filial = '001'"));
        // The cfg row is keyed by this machine's key, so the old row is deleted first to keep the
        // insert from duplicating it; the CSC is stored encrypted with the data directory's
        // default key.
        conn().execute(QStringLiteral("DELETE FROM cfg WHERE nrohd = :hd AND filial = '001'"), {{QStringLiteral(":hd"), hd}});
        conn().execute(QStringLiteral("INSERT INTO cfg (nrohd, filial, certificadodigital, senha_cert, idcsc, csc, tpnfconsumidor, tipo_menu) "
                                      "VALUES (:hd, '001', :c, :s, '000001', :csc, 'NC', 0)"),
                       {{QStringLiteral(":hd"), hd}, {QStringLiteral(":c"), c.valido}, {QStringLiteral(":s"), c.senha},
                        {QStringLiteral(":csc"), caixa.encrypt(QStringLiteral("CSC-DE-TESTE-0001"))}});
        // Three series start with imp = 0, and the tests check that it is 0 again after a
        // reversal, whether issued or refused.
        for (const char* serie : {"INSERT INTO ctrdfe (filial, tpnf, serie, numero, imp) VALUES ('001', 'NE', '1', 1000, 0)",
                                  "INSERT INTO ctrdfe (filial, tpnf, serie, numero, imp) VALUES ('001', 'NE', '2', 5, 0)",
                                  "INSERT INTO ctrdfe (filial, tpnf, serie, numero, imp) VALUES ('001', 'NC', '1', 2000, 0)"})
            conn().execute(QString::fromLatin1(serie));
        // The user gets the NF-e right and a hashed password, so janela's login with 'pw'
        // succeeds.
        conn().execute(QStringLiteral("INSERT INTO us (nome, senha, filial, nfe) VALUES ('ANA', :s, '001', 1)"),
                       {{QStringLiteral(":s"), crypto::PasswordHash::hash(QStringLiteral("pw"), 1000)}});
        // The emitter keeps a reference to the server, so the server must be created first.
        m_sefaz = std::make_unique<wstest::SefazLocal>();
        m_emissor = std::make_unique<wstest::Emissor>(*m_sefaz);
        apontarParaSefaz(nfe());
        // The service reports its prompts to the fixture's ui.
        nfe().interacao = &ui;
    }
    void TearDown() override
    {
        // The window goes first, then the emitter, before the server it refers to.
        m_main.reset();
        m_emissor.reset();
        m_sefaz.reset();
        InvoicingTest::TearDown();
    }

    // Copies the emitter's services ini, CA file and time zone, so a TFrmNFE talks to the local
    // server; the timeout is 3000.
    void apontarParaSefaz(invoicing::TFrmNFE& s)
    {
        fiscal::nfe::TConfiguracoesNFe& conf = s.RIRiNFe().Configuracoes();
        const fiscal::nfe::TConfiguracoesNFe& modelo = m_emissor->nfe->Configuracoes();
        conf.Arquivos.IniServicos = modelo.Arquivos.IniServicos;
        conf.WebServices.ArquivoCA = modelo.WebServices.ArquivoCA;
        conf.WebServices.TimeOut = 3000;
        conf.WebServices.TimeZoneConf = modelo.WebServices.TimeZoneConf;
    }

    // The server's behaviour per service, seen by the services' components of both contexts.
    void modos(const QHash<QString, QString>& m)
    {
        m_emissor->Servicos(m);
        // The emitter rewrites the ini; only tables already loaded are reloaded from it, and the
        // window's table only once janela has created it.
        const QString ini = QString::fromUtf8(lerArquivoTeste(m_emissor->nfe->Configuracoes().Arquivos.IniServicos));
        for (invoicing::TFrmNFE* s : {&nfe(), m_main ? &m_main->frmNFE() : nullptr}) {
            if (!s) continue;
            fiscal::nfe::TTabelaServicos& t = s->RIRiNFe().TabelaServicos();
            if (t.Carregada()) t.Carregar(ini, QStringLiteral("RIRiNFeServicos"));
        }
    }

    // A sale of one line saved and issued through the invoicing service; the note's file.
    QString notaEmitida(const QString& tpnf, int nf, int& nped)
    {
        // NFC-e notes use customer 000001 and others 000100.
        const bool nfce = tpnf == QLatin1String("NC");
        SetSession(ctx().session(), QStringLiteral("2"), QStringLiteral("Venda"), QStringLiteral("S"), QStringLiteral("CL"));
        PedidoTeste p = venda(nfce ? QStringLiteral("000001") : QStringLiteral("000100"), nf);
        p.args.TPNF = tpnf;
        orders::AuxPed& l = p.linha(QStringLiteral("000011"), 2, 50, 45, QStringLiteral("00"), QStringLiteral("5102"));
        l.BASEICMS = l.VALOR;
        l.ALIQICMS = Money::fromDouble(18);
        // 16.2 is 18% of 90, the same 90 recorded as vlcontabil below.
        l.VICMS = Money::fromDouble(16.2);
        p.totalizar();
        const QString arquivo = gravarVenda(p, nped);
        // The note's row is written before issuing, with status 9, next to the order saved above.
        conn().execute(QStringLiteral("INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, es, tipocf, cliforn, nossanf, statusnf, vlcontabil) "
                                      "VALUES (:n, :nf, '1', :t, '001', 'S', 'CL', :c, 1, 9, 90)"),
                       {{QStringLiteral(":n"), nped}, {QStringLiteral(":nf"), nf}, {QStringLiteral(":t"), tpnf},
                        {QStringLiteral(":c"), p.ctr.CLIFORN}});
        // The number stamped on the order and its money, as the link of the issuing road does.
        for (const char* t : {"ctr", "caixa", "movfin"})
            conn().execute(QStringLiteral("UPDATE %1 SET nf = :nf, serie = '1', tpnf = :t WHERE nped = :n").arg(QString::fromLatin1(t)),
                           {{QStringLiteral(":n"), nped}, {QStringLiteral(":nf"), nf}, {QStringLiteral(":t"), tpnf}});
        // EXPECT rather than ASSERT, so the file name comes back even when issuing fails, with the
        // service's reason printed.
        EXPECT_TRUE(nfe().EmitirNotaDoPedido(nped, tpnf, arquivo, QStringLiteral("2"))) << nfe().MsgMotivo.toStdString();
        return arquivo;
    }

    // Built once per test on a second connection, so the window works beside the fixture's own
    // connection.
    shell::TFrmPrincipal& janela()
    {
        if (m_main) return *m_main;
        auto c = std::make_unique<core::AppContext>(openAnother(), ctx().session());
        m_main = std::make_unique<shell::TFrmPrincipal>(std::move(c));
        shell::Login login(m_main->context());
        EXPECT_EQ(login.verificar(QStringLiteral("ANA"), QStringLiteral("pw")).outcome, shell::Login::Outcome::Ok);
        m_main->AtivaMenu(login.concluir());
        invoicing::TFrmNFE& s = m_main->frmNFE();
        apontarParaSefaz(s);
        // What the screens would show: the event PDF and the e-mail form.
        s.imprimirPdf = [this](const QString& pdf) { impressos << pdf; };
        s.FormularioEmail = [this](const invoicing::TFrmNFE::EmailDocumentoFiscal& d) {
            emails.push_back(d);
            return true;
        };
        return *m_main;
    }

    // Runs the menu entry and drives the modal screen it opens.
    template <class Form>
    void naJanela(const char* entrada, const std::function<void(Form&)>& dirigir)
    {
        QAction* action = janela().menus()->action(QString::fromLatin1(entrada));
        ASSERT_TRUE(action) << entrada;
        ASSERT_TRUE(action->isEnabled()) << entrada;
        bool rodou = false;
        // Fires once trigger has entered the modal screen's event loop; closing the form ends that
        // loop and lets trigger return.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
            // If the active modal widget is not a Form, dirigir is not run and the check on rodou
            // fails.
            if (!form) return;
            rodou = true;
            dirigir(*form);
            form->close();
        });
        action->trigger();
        EXPECT_TRUE(rodou) << entrada;
    }
    void naTela(const char* entrada, const std::function<void(TFrmConsultaNFe&)>& dirigir) { naJanela<TFrmConsultaNFe>(entrada, dirigir); }

    // Return starts the search for the typed number, so messages about the note appear at once.
    static void buscar(TFrmConsultaNFe& f, const QString& numero)
    {
        f.NFe->clear();
        QTest::keyClicks(f.NFe, numero);
        QTest::keyClick(f.NFe, Qt::Key_Return);
    }

    // Issued files are read from a yyyyMM subfolder of the notes folder, based on today's date.
    QString pastaDoMes() const { return pastaNFe() + QLatin1Char('/') + QDate::currentDate().toString(QStringLiteral("yyyyMM")) + QLatin1Char('/'); }
    // Each query given here binds the order number as :n.
    QVariant coluna(const QString& sql, int nped) { return conn().scalar(sql, {{QStringLiteral(":n"), nped}}); }

    std::unique_ptr<wstest::SefazLocal> m_sefaz;
    std::unique_ptr<wstest::Emissor> m_emissor;
    std::unique_ptr<shell::TFrmPrincipal> m_main;
    // Paths of the PDFs the window would have printed.
    QStringList impressos;
    // E-mail documents the window would have opened the form for.
    std::vector<invoicing::TFrmNFE::EmailDocumentoFiscal> emails;
};

}  // namespace zc::test
