/*
 * Builds three small dialogs for the issued-document screens. TFrmSelCNPJ lists the cliforn rows
 * whose CNPJ matches, and the caller calls carregar before exec and then reads codigoEscolhido.
 * TFrmVisXML shows the text of an XML file and keeps the path and key it was given, so its copy
 * buttons can put them on the clipboard. TFrmMsgRecuperaNFe reads the session user's stored
 * password hash once, when it is built. It enables its confirm button only while the typed
 * password verifies against that hash.
 */
#include "invoicing/forms/FiscalDialogs.h"

#include "core/AppContext.h"
#include "core/widgets/QueryGrid.h"
#include "platform/report/ReportSpec.h"
#include "platform/crypto/PasswordHash.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::invoicing {

TFrmSelCNPJ::TFrmSelCNPJ(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setWindowTitle(QStringLiteral("Inclusão de Chave de NFe"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Selecione o cadastro desejado:"), this));
    Grid = new core::QueryGrid(this);
    Grid->setSearchVisible(false);
    // Only the first two columns get a width here. The name column has none set in this code.
    std::vector<report::ReportColumn> colunas(3);
    colunas[0].field = QStringLiteral("codigo");
    colunas[0].caption = QStringLiteral("Código");
    colunas[0].width = 70;
    colunas[1].field = QStringLiteral("tipo");
    colunas[1].caption = QStringLiteral("Tp");
    colunas[1].width = 30;
    colunas[2].field = QStringLiteral("nome");
    colunas[2].caption = QStringLiteral("Nome");
    Grid->setColumns(colunas);
    l->addWidget(Grid);
    auto* b = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnCancelar = new QPushButton(QStringLiteral("Cancel"), this);
    b->addStretch();
    b->addWidget(BtnOK);
    b->addWidget(BtnCancelar);
    l->addLayout(b);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a row accepts the dialog just as OK does, and the activated row is then the
    // current one that codigoEscolhido reads.
    connect(Grid, &core::QueryGrid::activated, this, [this](int) { accept(); });
}

// The REPLACE chain removes '.', '/' and '-' from the stored cgc, so "12.345.678/0001-90" matches
// the digits "12345678000190". ORDER BY tipo DESC sorts the kinds in descending letter order, so a
// row of kind 'F' comes before one of kind 'C'.
int TFrmSelCNPJ::carregar(const QString& cnpj)
{
    // CNPJs are kept as digits, but rows typed with their mask are found as well.
    Grid->load(m_ctx.db(),
               QStringLiteral("SELECT codigo, tipo, nome FROM cliforn WHERE REPLACE(REPLACE(REPLACE(cgc, '.', ''), '/', ''), '-', '') = :c "
                              "ORDER BY tipo DESC"),
               {{QStringLiteral(":c"), cnpj}});
    // Selecting the first row lets OK return a code even if the user never clicks the grid. With
    // no rows the current row stays negative and codigoEscolhido returns an empty string.
    if (!Grid->rows().isEmpty()) Grid->setCurrentRow(0);
    return Grid->rows().rowCount();
}

QString TFrmSelCNPJ::codigoEscolhido() const
{
    // A negative current row means nothing is chosen, and the caller gets an empty string instead
    // of reading a record.
    return Grid->currentRow() < 0 ? QString() : Grid->currentRecord().value(QStringLiteral("codigo")).toString();
}

TFrmVisXML::TFrmVisXML(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Visualização de XM"));
    auto* l = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    NomeNFe = new QLabel(this);
    NumNFe = new QLabel(this);
    ValorNFe = new QLabel(this);
    g->addWidget(new QLabel(QStringLiteral("Nome:"), this), 0, 0);
    g->addWidget(NomeNFe, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Número:"), this), 1, 0);
    g->addWidget(NumNFe, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Valor"), this), 2, 0);
    g->addWidget(ValorNFe, 2, 1);
    l->addLayout(g);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    l->addWidget(Memo1);
    auto* b = new QHBoxLayout;
    BtnCopiarXML = new QPushButton(QStringLiteral("Copiar XML"), this);
    BtnCopiarChave = new QPushButton(QStringLiteral("Copiar Chave"), this);
    BtnCopiarEnd = new QPushButton(QStringLiteral("Copiar End Arq"), this);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    for (QPushButton* p : {BtnCopiarXML, BtnCopiarChave, BtnCopiarEnd, BtnOK}) b->addWidget(p);
    l->addLayout(b);
    // The three copy handlers read Memo1, Chave and ArqXML when clicked, so they copy whatever the
    // last mostrar call loaded.
    connect(BtnCopiarXML, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(Memo1->toPlainText()); });
    connect(BtnCopiarChave, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(Chave); });
    connect(BtnCopiarEnd, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(ArqXML); });
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
}

// The path and key are stored before the file is read, so the copy buttons work even when the file
// cannot be opened.
void TFrmVisXML::mostrar(const QString& arquivo, const QString& chave, const QString& nome, const QString& numero, const QString& valor)
{
    ArqXML = arquivo;
    Chave = chave;
    NomeNFe->setText(nome);
    NumNFe->setText(numero);
    ValorNFe->setText(valor);
    QFile f(arquivo);
    // If the file fails to open, the memo is cleared instead of keeping an earlier note's XML.
    // File bytes are decoded as UTF-8.
    Memo1->setPlainText(f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString());
}

TFrmMsgRecuperaNFe::TFrmMsgRecuperaNFe(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent)
{
    setWindowTitle(QStringLiteral("Recupera XML de NFe/NFCe"));
    auto* l = new QVBoxLayout(content());
    // The session user name is used both as the visible label and as the key of the password
    // lookup.
    const QString usuario = ctx.session().vUsuario;
    LblUsuario = new QLabel(usuario, content());
    l->addWidget(LblUsuario);
    EdtSenha = new QLineEdit(content());
    EdtSenha->setEchoMode(QLineEdit::Password);
    l->addWidget(EdtSenha);
    for (const char* aviso : {"CUIDADO: ROTINA PERIGOSA!",
                              "Só execute a rotina se você já CONSULTOU, e tem CERTEZA que \r\no PEDIDO é igual a NOTA AUTORIZADA NA SEFAZ. ",
                              "MUITA ATENÇÃO: Usar Número de autorização de uma Nota Fiscal \r\nem outra nota é FRAUDE!",
                              "Consulte a nota direto na SEFAZ antes de tentar recuperar o XML.\r\nConfira se a nota é igual ao pedido "
                              "(Destinatário, itens, valores etc)\r\nSó podem ser recuperadas Notas Autorizadas/Canceladas."})
        l->addWidget(new QLabel(QString::fromUtf8(aviso), content()));
    // The confirm button starts disabled, and only the textChanged handler below can enable it.
    BtnOK->setText(QStringLiteral("Recuperar"));
    BtnOK->setEnabled(false);
    BtnCancelar->setText(QStringLiteral("Sair"));
    // The user's own row, by exact name; the typed password is checked against its hash.
    m_senhaGuardada = ctx.db().scalar(QStringLiteral("SELECT senha FROM us WHERE nome = :u"), {{QStringLiteral(":u"), usuario}}).toString();
    connect(EdtSenha, &QLineEdit::textChanged, this, [this](const QString& t) {
        // This check runs on every keystroke. An empty field disables the button without calling
        // verify.
        BtnOK->setEnabled(!t.isEmpty() && !m_senhaGuardada.isEmpty() && crypto::PasswordHash::verify(t, m_senhaGuardada));
    });
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace zc::invoicing
