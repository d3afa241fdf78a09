/*
 * Runs the dialog that attaches a note's XML, downloaded from SEFAZ, to its order. The user picks
 * a file; CarregarArquivo parses it with LerXmlSefaz, shows its data and looks up the parties
 * whose CNPJ/CPF matches under the chosen type. If a stored note matches, that note and its order
 * are shown. If none matches, the order field opens, and BtnAchaPedidoClick checks the typed order
 * against those parties and the note's total. BtnOKClick passes the parsed note, the file, the
 * order number and any stored note to ImportarXmlSefaz. m_nota, m_partes, m_registrada and
 * m_pedido are reset on every load, so the search and the import always refer to the last file
 * chosen.
 */
#include "invoicing/forms/FrmImpXMLSEFAZ.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "platform/db/Query.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zc::invoicing {

namespace {

const QString kAtencaoXml = QStringLiteral("Atenção !!!");

// Formats money the Brazilian way with two decimals. For example, 1234.5 becomes "1.234,50". The
// value goes through double, so the result is for display only.
QString ValorXmlSefaz(const Money& m) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m.toDouble(), 'f', 2); }

}  // namespace

// The order search row starts disabled. Only CarregarArquivo enables it, and only when no stored
// note matches the loaded file.
TFrmImpXMLSEFAZ::TFrmImpXMLSEFAZ(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent)
{
    setWindowTitle(QStringLiteral("Documentos Fiscais Eletrônicos"));
    auto* raiz = new QVBoxLayout(content());
    auto* titulo = new QLabel(QStringLiteral("Importação de XML - SEFAZ"), content());
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titulo->setFont(f);
    raiz->addWidget(titulo);
    auto* aviso = new QLabel(QStringLiteral("ATENÇÃO: Utilize esta rotina somente pra Importar XML de notas que possuam pedidos no "
                                            "sistema e foram baixadas no site da SEFAZ"),
                             content());
    aviso->setWordWrap(true);
    raiz->addWidget(aviso);

    auto* g = new QGridLayout;
    raiz->addLayout(g);
    g->addWidget(new QLabel(QStringLiteral("Arquivo:"), content()), 0, 0);
    ArqXML = new QLineEdit(content());
    ArqXML->setObjectName(QStringLiteral("ArqXML"));
    ArqXML->setReadOnly(true);
    ArqXML->setMinimumWidth(380);
    g->addWidget(ArqXML, 0, 1);
    BtnArqXML = new QPushButton(QStringLiteral("..."), content());
    BtnArqXML->setObjectName(QStringLiteral("BtnArqXML"));
    // Not auto-default, so Enter elsewhere in the dialog does not open the file chooser.
    BtnArqXML->setAutoDefault(false);
    g->addWidget(BtnArqXML, 0, 2);

    auto* tipo = new QGroupBox(QStringLiteral("Tipo"), content());
    auto* tl = new QHBoxLayout(tipo);
    OptCliente = new QRadioButton(QStringLiteral("Cliente"), tipo);
    OptFornecedor = new QRadioButton(QStringLiteral("Fornecedor"), tipo);
    OptFilial = new QRadioButton(QStringLiteral("Filial"), tipo);
    // The type is read only when a file is loaded. Changing it afterwards has no effect until the
    // file is loaded again.
    OptCliente->setChecked(true);
    for (QRadioButton* r : {OptCliente, OptFornecedor, OptFilial}) tl->addWidget(r);
    g->addWidget(tipo, 1, 0, 1, 3);

    LblNota = new QLabel(content());
    LblNota2 = new QLabel(content());
    LblNota3 = new QLabel(content());
    for (QLabel* l : {LblNota, LblNota2, LblNota3}) raiz->addWidget(l);

    auto* p = new QHBoxLayout;
    raiz->addLayout(p);
    p->addWidget(new QLabel(QStringLiteral("Pedido:"), content()));
    EdNPed = new QLineEdit(content());
    EdNPed->setObjectName(QStringLiteral("EdNPed"));
    EdNPed->setEnabled(false);
    p->addWidget(EdNPed);
    BtnAchaPedido = new QPushButton(QStringLiteral("&Pesquisar"), content());
    BtnAchaPedido->setObjectName(QStringLiteral("BtnAchaPedido"));
    BtnAchaPedido->setEnabled(false);
    BtnAchaPedido->setAutoDefault(false);
    p->addWidget(BtnAchaPedido);
    p->addStretch();

    LblStatusNF = new QLabel(content());
    LblPedido = new QLabel(content());
    LblPedido2 = new QLabel(content());
    LblPedido3 = new QLabel(content());
    for (QLabel* l : {LblStatusNF, LblPedido, LblPedido2, LblPedido3}) raiz->addWidget(l);

    // BtnOK and BtnCancelar come from TFrmPerg; only their captions change here.
    BtnOK->setText(QStringLiteral("&Importar"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    connect(BtnArqXML, &QPushButton::clicked, this, [this] { BtnArqXMLClick(); });
    connect(BtnAchaPedido, &QPushButton::clicked, this, [this] { BtnAchaPedidoClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Enter or Return in the order field is consumed after the search runs, so TFrmPerg never also
// handles it. Any other key or object goes to the base class.
bool TFrmImpXMLSEFAZ::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == EdNPed && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            BtnAchaPedidoClick();
            return true;
        }
    }
    return core::TFrmPerg::eventFilter(obj, e);
}

// Fornecedor gives "FF" and Filial gives "FI". Anything else, including the default Cliente
// choice, gives "CL".
QString TFrmImpXMLSEFAZ::tipoCF() const
{
    if (OptFornecedor->isChecked()) return QStringLiteral("FF");
    if (OptFilial->isChecked()) return QStringLiteral("FI");
    return QStringLiteral("CL");
}

void TFrmImpXMLSEFAZ::BtnArqXMLClick()
{
    // Opens the chooser in the parent of the path PastaXmlSefaz returns for an empty name. The
    // section drops the last '/'-separated part, so "a/b/c" gives "a/b".
    const QString pasta = PastaXmlSefaz(m_ctx, QString()).section(QLatin1Char('/'), 0, -2);
    // When escolherArquivoXML is set it replaces the open dialog entirely and receives the same
    // starting folder.
    const QString arquivo = escolherArquivoXML
                                ? escolherArquivoXML(this, pasta)
                                : QFileDialog::getOpenFileName(this, QStringLiteral("Selecione o arquivo XML"), pasta,
                                                               QStringLiteral("Arquivos XML (*.XML *.xml);;Todos os Arquivos (*.*)"));
    // A cancelled choice returns an empty string and leaves the current load untouched.
    if (!arquivo.isEmpty()) CarregarArquivo(arquivo);
}

bool TFrmImpXMLSEFAZ::CarregarArquivo(const QString& arquivo)
{
    // Everything from the previous file is dropped before parsing. As a result, a load that fails
    // midway leaves nothing that the search or OK can import.
    m_nota.reset();
    m_registrada.reset();
    m_partes.clear();
    m_pedido = 0;
    for (QLabel* l : {LblNota, LblNota2, LblNota3, LblPedido, LblPedido2, LblPedido3, LblStatusNF}) l->clear();
    EdNPed->clear();
    EdNPed->setEnabled(false);
    BtnAchaPedido->setEnabled(false);
    // The path is shown even when parsing fails. This text is what BtnOKClick later hands to the
    // import.
    ArqXML->setText(arquivo);
    QString erro;
    // An empty result means the parse failed, and erro holds the reason shown to the user.
    m_nota = LerXmlSefaz(m_ctx, arquivo, erro);
    if (!m_nota) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoXml, erro);
        return false;
    }
    const TNotaXmlSefaz& n = *m_nota;
    LblNota->setText(QStringLiteral("Nota: ") + QString::number(n.numero) + QStringLiteral(" Série: ") + n.serie + QStringLiteral("  Emissão: ")
                     + n.emissao.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral("  Valor: ") + ValorXmlSefaz(n.total));
    LblNota2->setText(QStringLiteral("Natureza Operação: ") + n.natOp);
    LblNota3->setText(QStringLiteral("Cliente/Fornecedor: ") + n.destNome + QStringLiteral(" CNPJ/CPF: ") + n.destCnpj);
    // Several party codes can share one CNPJ/CPF, hence a list. The later order check accepts any
    // of them.
    m_partes = PartesXmlSefaz(m_ctx, tipoCF(), n.destCnpj);
    if (m_partes.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoXml,
                          QStringLiteral("Cliente ") + n.destNome + QStringLiteral(" CNPJ/CPF ") + n.destCnpj + QStringLiteral("\rnão encontrado."));
        return false;
    }
    // A stored note means the import targets it and its order. Without one, the user must name an
    // order.
    m_registrada = NotaRegistradaXmlSefaz(m_ctx, n, m_partes);
    if (!m_registrada) {
        LblStatusNF->setText(QStringLiteral("Status: Nota não encontrada"));
        EdNPed->setEnabled(true);
        BtnAchaPedido->setEnabled(true);
        EdNPed->setFocus();
        return true;
    }
    const TNotaRegistrada& r = *m_registrada;
    // The stored note's own party is looked up by its type and code with no CNPJ, so the labels
    // show the party actually recorded.
    const QList<TParteXmlSefaz> parte = PartesXmlSefaz(m_ctx, r.tipocf, QString(), r.cliforn);
    EdNPed->setText(QString::number(r.nped));
    LblStatusNF->setText(QStringLiteral("Status: Nota ") + StatusNFXmlSefaz(r.statusnf, r.es));
    LblPedido->setText(QStringLiteral("Nota: ") + QString::number(r.nf) + QStringLiteral(" Série: ") + r.serie + QStringLiteral("  Emissão: ")
                       + r.dtemissao.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral("  Valor: ") + ValorXmlSefaz(r.vlcontabil));
    LblPedido2->setText(QStringLiteral("Natureza Operação: ") + r.natop);
    if (!parte.isEmpty())
        LblPedido3->setText(QStringLiteral("Cliente/Fornecedor: ") + parte.first().nome + QStringLiteral(" CNPJ/CPF: ") + parte.first().cgc);
    return true;
}

void TFrmImpXMLSEFAZ::BtnAchaPedidoClick()
{
    // Runs only when a note is loaded and no stored note matched. With a stored note the order is
    // already fixed.
    if (!m_nota || m_registrada) return;
    m_pedido = 0;
    bool ok = false;
    // Text that is not a number binds -1. Because ok is false, achou is false without reading any
    // row: "12a" never finds an order.
    const int nped = EdNPed->text().trimmed().toInt(&ok);
    db::Query q(m_ctx.db(), QStringLiteral("SELECT c.nped, c.cliforn, c.vlped, c.dtped, o.nome AS opnome FROM ctr c "
                                           "LEFT JOIN tpop o ON o.codigo = c.op WHERE c.nped = :n"));
    q.bind(QStringLiteral(":n"), ok ? nped : -1).exec();
    const bool achou = ok && q.next();
    // The order must be the recipient's and of the note's value, to the cent.
    const QString cliforn = achou ? q.str(QStringLiteral("cliforn")).trimmed() : QString();
    const Money vlped = achou ? q.money(QStringLiteral("vlped")) : Money();
    auto parte = std::find_if(m_partes.cbegin(), m_partes.cend(), [&](const TParteXmlSefaz& p) { return p.codigo == cliforn; });
    // Any of three failures rejects the order: the order is missing, its party is none of the
    // note's matched parties, or its value differs. For example, an order of 100.01 against a note
    // of 100.00 is rejected.
    if (!achou || parte == m_partes.cend() || vlped.rounded(2) != m_nota->total.rounded(2)) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoXml, QStringLiteral("Cliente/Fornecedor ou Valor do Pedido diferente da Nota Fiscal"));
        return;
    }
    // Set only after every check passes. It was zeroed above, so a failed search also cancels an
    // earlier good one.
    m_pedido = nped;
    LblPedido->setText(QStringLiteral("Data Pedido: ") + q.date(QStringLiteral("dtped")).toString(QStringLiteral("dd/MM/yy"))
                       + QStringLiteral("  Valor: ") + ValorXmlSefaz(vlped));
    LblPedido2->setText(QStringLiteral("Natureza Operação: ") + q.str(QStringLiteral("opnome")).trimmed());
    LblPedido3->setText(QStringLiteral("Cliente/Fornecedor: ") + parte->nome + QStringLiteral(" CNPJ/CPF: ") + parte->cgc);
}

void TFrmImpXMLSEFAZ::BtnOKClick()
{
    if (!m_nota) return;
    // The stored note's order comes first; otherwise the order found by the search is used. Zero
    // means neither exists.
    const int nped = m_registrada ? m_registrada->nped : m_pedido;
    if (nped == 0) return;
    // Only statusnf 0, which the message treats as authorised, asks before the existing XML is
    // replaced.
    if (m_registrada && m_registrada->statusnf == 0
        && !core::askYesNo(this, kAtencaoXml, QStringLiteral("Esta nota consta como AUTORIZADA\rDeseja substituir o XML existente?")))
        return;
    QString erro;
    // The stored note is passed when one matched, and an empty optional otherwise.
    if (!ImportarXmlSefaz(m_ctx, *m_nota, ArqXML->text(), nped, m_registrada, erro)) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencaoXml, erro);
        return;
    }
    core::showMessage(this, core::MsgIcon::Information, kAtencaoXml, QStringLiteral("XML associado ao pedido"));
    // The dialog closes only on success; after a failure it stays open for another attempt.
    accept();
}

}  // namespace zc::invoicing
