/*
 * Builds the postal-contract dialog and the product dimensions dialog. TFrmCorreios holds no data
 * until Configura is called with a branch: it creates the CorreiosApi for that branch, copies the
 * stored contract into the fields through Credenciais and reloads the service list, so every other
 * handler relies on m_api already being set. The service group is a two-page stack: page 0 lists
 * m_servicos in GridServ, page 1 edits one service, and m_incluindo with m_servicoEditado tell
 * BtnOK2Click whether it inserts or replaces. The API test buttons first obtain a contract token,
 * then show the reply text in Memo. TFrmDimensoes edits a copy of a product's measures and writes
 * them back only when all four are non-zero.
 */
#include "shipping/correios/forms/FrmCorreios.h"

#include "core/AppContext.h"
#include "core/TextRoutines.h"
#include "core/widgets/Messages.h"
#include "platform/db/Query.h"
#include "shipping/correios/CorreiosApi.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::shipping {

namespace {

// Line edit with an object name; a maxLen of zero or less leaves Qt's default length limit, and an
// empty hint gives no tooltip.
QLineEdit* campo(QWidget* parent, const char* name, int maxLen, const QString& hint = {}) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLen > 0) e->setMaxLength(maxLen);
    e->setToolTip(hint);
    return e;
}

QPushButton* botao(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Busy cursor for the length of a call.
struct Ocupado {
    // Each instance pushes one override cursor and its destructor pops one, so code that pops
    // early inside its scope must push again to stay balanced (see autorizarContrato).
    Ocupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ocupado() { QApplication::restoreOverrideCursor(); }
};

// Placeholder for the password and API-code fields when a value is stored, since the stored text
// itself is never loaded into them.
const QString kGravada = QStringLiteral("(gravada; digite para trocar)");

}  // namespace

// Lays out the whole dialog and fills the carrier list, but loads no contract; Configura must
// follow before the dialog is used.
TFrmCorreios::TFrmCorreios(core::AppContext& ctx, net::HttpClient& http, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_http(http) {
    setObjectName(QStringLiteral("FrmCorreios"));
    setWindowTitle(QStringLiteral("Contrato Correios"));
    auto* raiz = new QVBoxLayout(this);
    Paginas = new QTabWidget(this);
    raiz->addWidget(Paginas);

    // Page "Contrato".
    auto* pgContrato = new QWidget(Paginas);
    auto* layC = new QVBoxLayout(pgContrato);
    auto* form = new QFormLayout;
    EdtContrato = campo(pgContrato, "EdtContrato", 10, QStringLiteral("Número do contrato"));
    EdtCartao = campo(pgContrato, "EdtCartao", 12, QStringLiteral("Cartão de Postagem com 10 dígitos"));
    EdtUsuario = campo(pgContrato, "EdtUsuario", 60, QStringLiteral("Usuario Meus Correios"));
    EdtSenha = campo(pgContrato, "EdtSenha", 60, QStringLiteral("Senha Meus Correios"));
    EdtSenha->setEchoMode(QLineEdit::Password);
    EdtCodApi = campo(pgContrato, "EdtCodApi", 80,
                      QStringLiteral("Código de acesso à API, gerado no portal Meus Correios (CWS)"));
    EdtCodApi->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Contrato"), EdtContrato);
    form->addRow(QStringLiteral("Cartão Postagem"), EdtCartao);
    form->addRow(QStringLiteral("Usuário"), EdtUsuario);
    form->addRow(QStringLiteral("Senha"), EdtSenha);
    form->addRow(QStringLiteral("Código API"), EdtCodApi);
    layC->addLayout(form);
    auto* grpModico = new QGroupBox(QStringLiteral("Registro Módico"), pgContrato);
    auto* formM = new QFormLayout(grpModico);
    EdtModico = campo(grpModico, "EdtModico", 15);
    EdtQtModico = campo(grpModico, "EdtQtModico", 9);
    EdtSufixo = campo(grpModico, "EdtSufixo", 6);
    formM->addRow(QStringLiteral("Código Inicial"), EdtModico);
    formM->addRow(QStringLiteral("Qt Restante"), EdtQtModico);
    formM->addRow(QStringLiteral("Sufixo"), EdtSufixo);
    layC->addWidget(grpModico);
    BtnGravar = botao(pgContrato, "BtnGravar", QStringLiteral("&Gravar"));
    layC->addWidget(BtnGravar, 0, Qt::AlignRight);

    // The service area is a stacked widget: index 0 holds the list and its buttons, index 1 the
    // editor, and the handlers switch between them with setCurrentIndex.
    auto* grpServ = new QGroupBox(QStringLiteral("Serviços Utilizados"), pgContrato);
    auto* layS = new QVBoxLayout(grpServ);
    PgServicos = new QStackedWidget(grpServ);
    layS->addWidget(PgServicos);
    auto* lista = new QWidget(PgServicos);
    auto* layL = new QVBoxLayout(lista);
    // Read-only grid whose rows follow m_servicos in the same order, so a grid row number is used
    // directly as an index into m_servicos.
    GridServ = new QTableWidget(0, 3, lista);
    GridServ->setObjectName(QStringLiteral("GridServ"));
    GridServ->setHorizontalHeaderLabels({QStringLiteral("Serviço"), QStringLiteral("Código"), QStringLiteral("Descrição")});
    GridServ->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridServ->setSelectionMode(QAbstractItemView::SingleSelection);
    GridServ->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridServ->horizontalHeader()->setStretchLastSection(true);
    layL->addWidget(GridServ);
    auto* botoesL = new QHBoxLayout;
    BtnIncluir = botao(lista, "BtnIncluir", QStringLiteral("&Incluir"));
    BtnAlterar = botao(lista, "BtnAlterar", QStringLiteral("&Alterar"));
    BtnExcluir = botao(lista, "BtnExcluir", QStringLiteral("&Excluir"));
    botoesL->addWidget(BtnIncluir);
    botoesL->addWidget(BtnAlterar);
    botoesL->addWidget(BtnExcluir);
    botoesL->addStretch();
    layL->addLayout(botoesL);
    PgServicos->addWidget(lista);
    auto* edicao = new QWidget(PgServicos);
    auto* layE = new QVBoxLayout(edicao);
    LblEdicao = new QLabel(edicao);
    LblEdicao->setObjectName(QStringLiteral("LblEdicao"));
    layE->addWidget(LblEdicao);
    auto* formE = new QFormLayout;
    CBServico = new QComboBox(edicao);
    CBServico->setObjectName(QStringLiteral("CBServico"));
    EdtCodigo = campo(edicao, "EdtCodigo", 6);
    EdtDescricao = campo(edicao, "EdtDescricao", 30);
    formE->addRow(QStringLiteral("Serviço"), CBServico);
    formE->addRow(QStringLiteral("Código"), EdtCodigo);
    formE->addRow(QStringLiteral("Descrição"), EdtDescricao);
    layE->addLayout(formE);
    auto* botoesE = new QHBoxLayout;
    BtnOK2 = botao(edicao, "BtnOK2", QStringLiteral("&OK"));
    BtnCanc2 = botao(edicao, "BtnCanc2", QStringLiteral("&Voltar"));
    botoesE->addStretch();
    botoesE->addWidget(BtnOK2);
    botoesE->addWidget(BtnCanc2);
    layE->addLayout(botoesE);
    PgServicos->addWidget(edicao);
    layC->addWidget(grpServ);
    Paginas->addTab(pgContrato, QStringLiteral("Contrato"));

    // Page "Serviços": tests of the API.
    auto* pgApi = new QWidget(Paginas);
    auto* layA = new QVBoxLayout(pgApi);
    auto* linhaCep = new QHBoxLayout;
    linhaCep->addWidget(new QLabel(QStringLiteral("CEP:"), pgApi));
    EdtCEP = campo(pgApi, "EdtCEP", 9);
    linhaCep->addWidget(EdtCEP);
    BtnCEP = botao(pgApi, "BtnCEP", QStringLiteral("Busca CEP"));
    BtnChkServicos = botao(pgApi, "BtnChkServicos", QStringLiteral("Lista de Serviços"));
    BtnCartao = botao(pgApi, "BtnCartao", QStringLiteral("&Cartão Postagem"));
    linhaCep->addWidget(BtnCEP);
    linhaCep->addWidget(BtnChkServicos);
    linhaCep->addWidget(BtnCartao);
    layA->addLayout(linhaCep);
    Memo = new QPlainTextEdit(pgApi);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    layA->addWidget(Memo);
    Paginas->addTab(pgApi, QStringLiteral("Serviços"));

    BtnSair = botao(this, "BtnSair", QStringLiteral("&Sair"));
    raiz->addWidget(BtnSair, 0, Qt::AlignRight);

    // Carriers to choose a service from.
    db::Query q(m_ctx.db(), QStringLiteral("SELECT codigo, nome FROM transp ORDER BY codigo"));
    q.exec();
    // Item text is "code - name" and item data is the trimmed code alone; BtnAlterarClick looks an
    // item up by that data and BtnOK2Click saves it as SERVICO.
    while (q.next())
        CBServico->addItem(q.str(QStringLiteral("codigo")).trimmed() + QStringLiteral(" - ") + q.str(QStringLiteral("nome")).trimmed(),
                           q.str(QStringLiteral("codigo")).trimmed());

    connect(BtnGravar, &QPushButton::clicked, this, &TFrmCorreios::BtnGravarClick);
    connect(BtnIncluir, &QPushButton::clicked, this, &TFrmCorreios::BtnIncluirClick);
    connect(BtnAlterar, &QPushButton::clicked, this, &TFrmCorreios::BtnAlterarClick);
    // Double-clicking a row behaves like the Alterar button.
    connect(GridServ, &QTableWidget::cellDoubleClicked, this, [this] { BtnAlterarClick(); });
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmCorreios::BtnExcluirClick);
    connect(BtnOK2, &QPushButton::clicked, this, &TFrmCorreios::BtnOK2Click);
    connect(BtnCanc2, &QPushButton::clicked, this, &TFrmCorreios::BtnCanc2Click);
    connect(BtnCEP, &QPushButton::clicked, this, &TFrmCorreios::BtnCEPClick);
    connect(BtnChkServicos, &QPushButton::clicked, this, &TFrmCorreios::BtnChkServicosClick);
    connect(BtnCartao, &QPushButton::clicked, this, &TFrmCorreios::BtnCartaoClick);
    // Sair only closes the dialog; nothing is saved on exit.
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::accept);
}

TFrmCorreios::~TFrmCorreios() = default;

// False before Configura has created the API object, as well as when the API reports no contract.
bool TFrmCorreios::temContrato() const { return m_api && m_api->temContrato(); }

// Replaces any earlier API object, so switching branches reloads the contract, the fields and the
// service grid, and clears old API output.
void TFrmCorreios::Configura(const QString& filial) {
    m_filial = filial;
    m_api = std::make_unique<CorreiosApi>(m_ctx, m_http, filial);
    Credenciais();
    carregarServicos();
    Memo->clear();
}

// Fills the contract fields from the API's loaded contract and reads the branch's cgc from
// empresa, keeping digits only, into m_cnpj for the service and card queries.
void TFrmCorreios::Credenciais() {
    const ContratoCorreios& c = m_api->contrato();
    EdtContrato->setText(c.CONTRATO);
    EdtCartao->setText(c.CARTAO);
    EdtUsuario->setText(c.USUARIO);
    // The stored secrets are never put back on the screen.
    EdtSenha->clear();
    EdtSenha->setPlaceholderText(c.SENHA.isEmpty() ? QString() : kGravada);
    EdtCodApi->clear();
    EdtCodApi->setPlaceholderText(c.COD_API.isEmpty() ? QString() : kGravada);
    EdtModico->setText(c.MODICO);
    // Without a contract the quantity field is left empty instead of showing the stored number.
    EdtQtModico->setText(m_api->temContrato() ? QString::number(c.QTMODICO) : QString());
    EdtSufixo->setText(c.SUFIXO);
    m_cnpj = core::DigitsOnly(
        m_ctx.db().scalar(QStringLiteral("SELECT cgc FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), m_filial}}).toString());
}

// Without a contract the list becomes empty; the grid is then rebuilt from scratch and its first
// row selected, so Alterar and Excluir have a current row at once.
void TFrmCorreios::carregarServicos() {
    m_servicos = m_api->temContrato() ? ServicosDoContrato(m_ctx.db(), m_api->contrato().CONTRATO) : QList<ServicoCorreios>{};
    GridServ->setRowCount(0);
    for (const ServicoCorreios& s : m_servicos) {
        const int r = GridServ->rowCount();
        GridServ->insertRow(r);
        GridServ->setItem(r, 0, new QTableWidgetItem(s.SERVICO));
        GridServ->setItem(r, 1, new QTableWidgetItem(s.CODIGO));
        GridServ->setItem(r, 2, new QTableWidgetItem(s.DESCRICAO));
    }
    if (!m_servicos.isEmpty()) GridServ->selectRow(0);
}

// Saves every field exactly as typed, then reloads the contract through the API and refreshes the
// fields and services from what was stored.
void TFrmCorreios::BtnGravarClick() {
    DadosContrato d;
    d.CONTRATO = EdtContrato->text();
    d.CARTAO = EdtCartao->text();
    d.USUARIO = EdtUsuario->text();
    d.SENHA = EdtSenha->text();
    d.COD_API = EdtCodApi->text();
    d.SUFIXO = EdtSufixo->text();
    d.MODICO = EdtModico->text();
    d.QTMODICO = EdtQtModico->text();
    GravarContratoCorreios(m_ctx, m_filial, d);
    m_api->recarregar();
    Credenciais();
    carregarServicos();
    core::showMessage(this, core::MsgIcon::Information, windowTitle(), QStringLiteral("Contrato gravado"));
}

// Insert mode: an empty m_servicoEditado is passed to the save as the key being replaced, and
// index -1 leaves no carrier chosen, so OK demands one.
void TFrmCorreios::BtnIncluirClick() {
    m_incluindo = true;
    m_servicoEditado.clear();
    LblEdicao->setText(QStringLiteral("Serviços - Inclusão"));
    CBServico->setCurrentIndex(-1);
    EdtCodigo->clear();
    EdtDescricao->clear();
    PgServicos->setCurrentIndex(1);
}

// Edit mode: remembers the service's current key so the save can replace that record even if
// another carrier is picked; if the stored code is not in the combo, findData gives -1 and no
// carrier is selected.
void TFrmCorreios::BtnAlterarClick() {
    const int r = GridServ->currentRow();
    if (r < 0 || r >= m_servicos.size()) return;
    m_incluindo = false;
    const ServicoCorreios& s = m_servicos[r];
    m_servicoEditado = s.SERVICO;
    LblEdicao->setText(QStringLiteral("Serviços - Alteração"));
    CBServico->setCurrentIndex(CBServico->findData(s.SERVICO));
    EdtCodigo->setText(s.CODIGO);
    EdtDescricao->setText(s.DESCRICAO);
    PgServicos->setCurrentIndex(1);
}

void TFrmCorreios::BtnOK2Click() {
    // On insert the contract is taken from the field as typed, so services can be added to a
    // contract number not yet loaded; on edit it is the loaded contract.
    const QString contrato = m_incluindo ? EdtContrato->text().trimmed() : m_api->contrato().CONTRATO;
    const QString servico = CBServico->currentData().toString();
    if (servico.isEmpty() || contrato.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Serviços Utilizados"),
                          contrato.isEmpty() ? QStringLiteral("Digite o Contrato") : QStringLiteral("Selecione o Serviço"));
        return;
    }
    ServicoCorreios s;
    s.CONTRATO = contrato;
    s.SERVICO = servico;
    s.CODIGO = EdtCodigo->text();
    s.DESCRICAO = EdtDescricao->text();
    // Any std::exception from the save is reported as the service already being in the contract,
    // and the editor stays open.
    try {
        GravarServicoCorreios(m_ctx.db(), s, m_servicoEditado);
    } catch (const std::exception&) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Serviços Utilizados"),
                          QStringLiteral("Este serviço já está no contrato"));
        return;
    }
    // Only a successful save returns to the list and reloads it from the database.
    PgServicos->setCurrentIndex(0);
    carregarServicos();
}

void TFrmCorreios::BtnCanc2Click() { PgServicos->setCurrentIndex(0); }

// Asks before deleting the selected service by its contract and service key, then reloads the
// grid.
void TFrmCorreios::BtnExcluirClick() {
    const int r = GridServ->currentRow();
    if (r < 0 || r >= m_servicos.size()) return;
    if (!core::askYesNo(this, QStringLiteral("Serviços Utilizados"), QStringLiteral("Excluir este registro?"))) return;
    ExcluirServicoCorreios(m_ctx.db(), m_servicos[r].CONTRATO, m_servicos[r].SERVICO);
    carregarServicos();
}

// Requests the contract token under the wait cursor. On failure the cursor is popped so the error
// box is usable, then pushed again so Ocupado's destructor still pops exactly one level.
bool TFrmCorreios::autorizarContrato() {
    Ocupado o;
    if (m_api->Autoriza_Correios(kTokenContrato)) return true;
    QApplication::restoreOverrideCursor();
    core::showMessage(this, core::MsgIcon::Critical, windowTitle(), m_api->lastError());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return false;
}

// An empty CEP is refused before any request; otherwise a token is obtained first, then the reply
// text replaces Memo's contents.
void TFrmCorreios::BtnCEPClick() {
    if (EdtCEP->text().trimmed().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, windowTitle(), QStringLiteral("Digite o CEP"));
        return;
    }
    if (!autorizarContrato()) return;
    Ocupado o;
    Memo->setPlainText(m_api->CEP_Correios(EdtCEP->text()));
}

// Uses m_cnpj and the contract as currently typed in the field, which may differ from the saved
// one.
void TFrmCorreios::BtnChkServicosClick() {
    if (!autorizarContrato()) return;
    Ocupado o;
    Memo->setPlainText(m_api->Servicos_Correios(m_cnpj, EdtContrato->text()));
}

void TFrmCorreios::BtnCartaoClick() {
    if (!autorizarContrato()) return;
    Ocupado o;
    Memo->setPlainText(m_api->Cartoes_Correios(m_cnpj, EdtContrato->text()));
}

// Shows title, code and ISBN read-only and the four measures as editable text with a comma as
// decimal separator.
TFrmDimensoes::TFrmDimensoes(core::AppContext& ctx, const ProdutoMedidas& p, QWidget* parent)
    : core::TFrmPerg(ctx, parent), m_p(p) {
    setObjectName(QStringLiteral("FrmDimensoes"));
    setWindowTitle(QStringLiteral("Inclua as dimensões do Produto"));
    auto* lay = new QFormLayout(content());
    LblTitulo = new QLabel(p.titulo, content());
    LblCodigo = new QLabel(p.nbook, content());
    LblIsbn = new QLabel(p.isbn, content());
    BtnCopiaISBN = new QPushButton(QStringLiteral("Copiar"), content());
    BtnCopiaISBN->setObjectName(QStringLiteral("BtnCopiaISBN"));
    BtnCopiaISBN->setToolTip(QStringLiteral("Copia ISBN para área de transferência (Ctrl + C)"));
    BtnCopiaISBN->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    auto* linhaIsbn = new QHBoxLayout;
    linhaIsbn->addWidget(LblIsbn);
    linhaIsbn->addWidget(BtnCopiaISBN);
    // Builds a measure field of up to 10 characters, writing the value with a dot and then turning
    // the dot into a comma.
    auto numero = [&](const char* name, double v) {
        QLineEdit* e = campo(content(), name, 10);
        e->setText(core::PointToComma(core::FloatToStrDot(v)));
        return e;
    };
    EdtLargura = numero("EdtLargura", p.largura);
    EdtAltura = numero("EdtAltura", p.altura);
    EdtLombada = numero("EdtLombada", p.lombada);
    EdtPeso = numero("EdtPeso", p.peso);
    lay->addRow(QStringLiteral("Título:"), LblTitulo);
    lay->addRow(QStringLiteral("Código:"), LblCodigo);
    lay->addRow(QStringLiteral("ISBN:"), linhaIsbn);
    lay->addRow(QStringLiteral("Largura:"), EdtLargura);
    lay->addRow(QStringLiteral("Altura:"), EdtAltura);
    lay->addRow(QStringLiteral("Lombada:"), EdtLombada);
    lay->addRow(QStringLiteral("Peso (g):"), EdtPeso);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmDimensoes::BtnOKClick);
    connect(BtnCopiaISBN, &QPushButton::clicked, this, &TFrmDimensoes::BtnCopiaISBNClick);
}

void TFrmDimensoes::BtnOKClick() {
    auto valor = [](QLineEdit* e) { return core::DecimalSepToPoint(e->text().trimmed(), u',').toDouble(); };
    const double l = valor(EdtLargura), a = valor(EdtAltura), b = valor(EdtLombada), p = valor(EdtPeso);
    if (l == 0 || a == 0 || b == 0 || p == 0) {
        core::showMessage(this, core::MsgIcon::Warning, windowTitle(), QStringLiteral("Todos os campos devem ser preenchidos"));
        return;
    }
    m_p.largura = l;
    m_p.altura = a;
    m_p.lombada = b;
    m_p.peso = p;
    accept();
}

// Copies the ISBN passed in, which the dialog never changes; the button's Ctrl+C shortcut does the
// same.
void TFrmDimensoes::BtnCopiaISBNClick() { QApplication::clipboard()->setText(m_p.isbn); }

}  // namespace zc::shipping
