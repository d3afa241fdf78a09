/*
 * Runs one dialog for the electronic-note actions on the branch's documents: query at the tax
 * authority, cancellation (in time or late), number-range voiding, correction letters, reversal
 * and attaching an access key to a received note. The mode passed to the constructor fixes the
 * title, the button text and which widgets appear, and configurarModo applies it once. Choosing a
 * type in the combo loads its series; a search then fills m_nota, which every action of the OK,
 * e-mail and PDF buttons reads. Authority traffic goes through the shared TFrmNFE object, while
 * order-side cancellation goes through CancelamentoNF, only after the authority has accepted or
 * already shows the note cancelled.
 */
#include "invoicing/forms/FrmConsultaNFe.h"
#include "core/SingleValueLookups.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/OperationCodes.h"
#include "core/PartyLookups.h"
#include "core/TextRoutines.h"
#include "core/widgets/Messages.h"
#include "core/forms/FrmStatus.h"
#include "invoicing/CancelamentoNF.h"
#include "invoicing/ImportacaoChaves.h"
#include "invoicing/FrmNFE.h"
#include "invoicing/forms/FiscalDialogs.h"
#include "orders/SystemRow.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace zc::invoicing {

namespace {

// Title shared by every warning box of this screen.
const QString kAtencao = QStringLiteral("Atenção!");

// Builds a bold red warning label that starts hidden; configurarModo shows it only in the modes it
// belongs to.
QLabel* rotuloVermelho(const QString& texto, QWidget* pai)
{
    auto* l = new QLabel(texto, pai);
    l->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    l->hide();
    return l;
}

// Upper case as the user types, like the original's character case setting.
void maiusculas(QLineEdit* e)
{
    // textEdited fires only on user edits, not on setText, so rewriting the text here does not
    // re-enter the handler. The cursor is restored because setText would move it to the end, which
    // would break typing in the middle of the text.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
}

}  // namespace

// Maps each mode to the heading shown above the form; the empty string after the switch only
// covers values outside the enumeration.
QString TFrmConsultaNFe::Titulo(Modo m)
{
    switch (m) {
    case Modo::Consulta: return QStringLiteral("Consulta de NFe/NFCe");
    case Modo::Cancelamento: return QStringLiteral("Cancelamento");
    case Modo::CancelamentoExtemporaneo: return QStringLiteral("Cancelamento Extemporâneo NFe");
    case Modo::Inutilizacao: return QStringLiteral("Inutilizar NFe/NFCe");
    case Modo::CartaCorrecao: return QStringLiteral("Carta de Correção");
    case Modo::InclusaoChave: return QStringLiteral("Inclusão de Chave de Acesso");
    case Modo::Estorno: return QStringLiteral("Estorno/Ajuste NFe");
    }
    return {};
}

// Whole hours elapsed, truncated: 10:00 to 11:59 is 7140 s, giving 1 hour. The limit is 2 hours
// for MT, 168 for PR, RS and AL, and 24 for any other state. The comparison is inclusive, so 24 h
// 59 min still passes in a 24-hour state. An emission time after the current time gives a negative
// count, which is always within the limit.
bool TFrmConsultaNFe::DentroDoPrazo(const QString& uf, const QDateTime& emissao, const QDateTime& agora)
{
    const qint64 horas = emissao.secsTo(agora) / 3600;
    const qint64 limite = uf == QLatin1String("MT") ? 2 : (uf == QLatin1String("PR") || uf == QLatin1String("RS") || uf == QLatin1String("AL")) ? 168 : 24;
    return horas <= limite;
}

// Only builds widgets and wires signals; nothing is read from the database until the user picks a
// type or searches. The TFrmNFE reference must outlive the dialog, since every authority call and
// file path goes through it.
TFrmConsultaNFe::TFrmConsultaNFe(core::AppContext& ctx, TFrmNFE& nfe, Modo modo, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_nfe(nfe), m_modo(modo)
{
    setObjectName(QStringLiteral("FrmConsultaNFe"));
    setWindowTitle(QStringLiteral("Nota Fiscal Eletrônica"));
    auto* raiz = new QVBoxLayout(this);
    // The heading uses a bold font 1.4 times the default size.
    LbTitulo = new QLabel(Titulo(modo), this);
    QFont f = LbTitulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    LbTitulo->setFont(f);
    raiz->addWidget(LbTitulo);
    LblCancExtNFe = rotuloVermelho(QStringLiteral("ATENÇÃO: utilize esta rotina somente para cancelamento após prazo legal,\r\n"
                                                  "e após obter autorização com seu contador, junto a SEFAZ."),
                                   this);
    raiz->addWidget(LblCancExtNFe);
    LblEstorno = rotuloVermelho(QStringLiteral("  ATENÇÃO: Podem ser estornadas/ajustadas as seguintes operações:\r\n"
                                               "- Devolução Compra, Dev. Consignação, Dev. Simbólica Consignação\r\n"
                                               "- Doação e Venda Entrega Futura"),
                                this);
    LblEstorno->setObjectName(QStringLiteral("LblEstorno"));
    raiz->addWidget(LblEstorno);

    auto* g = new QGridLayout;
    raiz->addLayout(g);
    cmbxTPNF = new QComboBox(this);
    auto* itens = new QStandardItemModel(cmbxTPNF);
    // The row order fixes the indexes: NE is 0, NC is 1 and CE is 2. Index 0 is the one
    // configurarModo preselects, and index 2 is the one disabled below.
    for (const char* t : {"NE", "NC", "CE"}) itens->appendRow(new QStandardItem(QString::fromLatin1(t)));
    // CF-e SAT documents are cancelled through the companion SAT service, which this screen does not
    // drive yet: the type stays in the list, not selectable.
    itens->item(2)->setEnabled(false);
    itens->item(2)->setToolTip(QStringLiteral("Cancelamento de CF-e SAT indisponível nesta versão"));
    cmbxTPNF->setModel(itens);
    // No type is selected at first; this runs before the signal is connected, so no series lookup
    // happens yet.
    cmbxTPNF->setCurrentIndex(-1);
    SerieNFe = new QComboBox(this);
    LblSerie = new QLabel(QStringLiteral("Série:"), this);
    g->addWidget(new QLabel(QStringLiteral("Tipo:"), this), 0, 0);
    g->addWidget(cmbxTPNF, 0, 1);
    g->addWidget(LblSerie, 0, 2);
    g->addWidget(SerieNFe, 0, 3);

    LblNumero = new QLabel(QStringLiteral("Número:"), this);
    NFe = new QLineEdit(this);
    NFe->setObjectName(QStringLiteral("NFe"));
    maiusculas(NFe);
    BtnPesqNF = new QPushButton(QStringLiteral("&Pesquisar"), this);
    BtnPesqNF->setAutoDefault(false);
    LblAte = new QLabel(QStringLiteral("até"), this);
    NFinal = new QLineEdit(this);
    g->addWidget(LblNumero, 1, 0);
    g->addWidget(NFe, 1, 1);
    g->addWidget(BtnPesqNF, 1, 2);
    // The search button and the "até" label share this grid cell. They never show together: the
    // button is hidden and the label shown only in voiding mode.
    g->addWidget(LblAte, 1, 2);
    g->addWidget(NFinal, 1, 3);
    LblNome = new QLabel(this);
    LblPedido = new QLabel(this);
    g->addWidget(LblNome, 2, 0, 1, 4);
    g->addWidget(LblPedido, 3, 0, 1, 4);
    LbMotivo = new QLabel(QStringLiteral("Motivo"), this);
    EdMotivo = new QLineEdit(this);
    maiusculas(EdMotivo);
    g->addWidget(LbMotivo, 4, 0);
    g->addWidget(EdMotivo, 4, 1, 1, 3);
    LblCorrecao = new QLabel(this);
    MemoObs = new QPlainTextEdit(this);
    g->addWidget(LblCorrecao, 5, 0, 1, 4);
    g->addWidget(MemoObs, 6, 0, 1, 4);

    auto* botoes = new QHBoxLayout;
    raiz->addLayout(botoes);
    BtnOK = new QPushButton(this);
    BtnEmail = new QPushButton(QStringLiteral("E-&mail"), this);
    BtnPDF = new QPushButton(QStringLiteral("&PDF"), this);
    BtnCancelar = new QPushButton(QStringLiteral("&Sair"), this);
    for (QPushButton* b : {BtnOK, BtnEmail, BtnPDF, BtnCancelar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    // E-mail stays off until a cancelled note or a stored correction letter is found.
    BtnEmail->setEnabled(false);

    gbImportacaoAutomatica = new QGroupBox(QStringLiteral("Importação automática de chave de acesso"), this);
    gbImportacaoAutomatica->setObjectName(QStringLiteral("gbImportacaoAutomatica"));
    {
        auto* gi = new QGridLayout(gbImportacaoAutomatica);
        edtPastaImportacaoAutomatica = new QLineEdit(gbImportacaoAutomatica);
        edtPastaImportacaoAutomatica->setObjectName(QStringLiteral("edtPastaImportacaoAutomatica"));
        edtPastaImportacaoAutomatica->setToolTip(QStringLiteral("Digite o endereço da pasta onde estão as notas"));
        spdbtnPastaImportacaoAutomatica = new QPushButton(QStringLiteral("..."), gbImportacaoAutomatica);
        spdbtnPastaImportacaoAutomatica->setObjectName(QStringLiteral("spdbtnPastaImportacaoAutomatica"));
        spdbtnPastaImportacaoAutomatica->setToolTip(QStringLiteral("selecione o endereço da pasta onde estão as notas"));
        lbQtdPastaImportacaoAutomatica = new QLabel(QStringLiteral("Qtd. na pasta: 0"), gbImportacaoAutomatica);
        lbQtdPastaImportacaoAutomatica->setObjectName(QStringLiteral("lbQtdPastaImportacaoAutomatica"));
        lbQtdImportadaAutomatica = new QLabel(QStringLiteral("Qtd. Importada: 0"), gbImportacaoAutomatica);
        lbQtdImportadaAutomatica->setObjectName(QStringLiteral("lbQtdImportadaAutomatica"));
        lbQtdProcessada = new QLabel(QStringLiteral("Qtd. Processada: 0"), gbImportacaoAutomatica);
        lbQtdProcessada->setObjectName(QStringLiteral("lbQtdProcessada"));
        chkbxGeraLog = new QCheckBox(QStringLiteral("Gera log"), gbImportacaoAutomatica);
        chkbxGeraLog->setObjectName(QStringLiteral("chkbxGeraLog"));
        chkbxGeraLog->setToolTip(QStringLiteral("Marque para gerar Log (Histórico) das operações"));
        btnImportacaoAutomatica = new QPushButton(QStringLiteral("Automático"), gbImportacaoAutomatica);
        btnImportacaoAutomatica->setObjectName(QStringLiteral("btnImportacaoAutomatica"));
        btnImportacaoAutomatica->setToolTip(QStringLiteral("Inclui chave nas notas encontradas na pasta automaticamente"));
        btnImportacaoAutomatica->setAutoDefault(false);
        spdbtnPastaImportacaoAutomatica->setAutoDefault(false);
        gi->addWidget(edtPastaImportacaoAutomatica, 0, 0, 1, 3);
        gi->addWidget(spdbtnPastaImportacaoAutomatica, 0, 3);
        gi->addWidget(lbQtdPastaImportacaoAutomatica, 1, 0);
        gi->addWidget(lbQtdImportadaAutomatica, 1, 1);
        gi->addWidget(lbQtdProcessada, 1, 2);
        gi->addWidget(chkbxGeraLog, 2, 0);
        gi->addWidget(btnImportacaoAutomatica, 2, 3);
    }
    // Inserted just before the last item of the root layout, the button row, so the folder import
    // panel sits above the buttons.
    raiz->insertWidget(raiz->count() - 1, gbImportacaoAutomatica);
    gbImportacaoAutomatica->hide();
    connect(spdbtnPastaImportacaoAutomatica, &QPushButton::clicked, this, [this] { spdbtnPastaImportacaoAutomaticaClick(); });
    connect(edtPastaImportacaoAutomatica, &QLineEdit::editingFinished, this, [this] { ContarArquivosDaPasta(); });
    // These three connections drive the folder import panel, which configurarModo shows only in
    // key inclusion mode.
    connect(btnImportacaoAutomatica, &QPushButton::clicked, this, [this] { btnImportacaoAutomaticaClick(); });

    // Connected before configurarModo runs, so that method's setCurrentIndex(0) does fire this
    // handler and loads the NE series.
    connect(cmbxTPNF, &QComboBox::currentIndexChanged, this, [this] { cmbxTPNFChange(); });
    connect(BtnPesqNF, &QPushButton::clicked, this, [this] { BtnPesqNFClick(); });
    // In voiding mode Enter does not search, because the field holds the start of a number range
    // rather than a document to look up.
    connect(NFe, &QLineEdit::returnPressed, this, [this] {
        if (m_modo != Modo::Inutilizacao) BtnPesqNFClick();
    });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnEmail, &QPushButton::clicked, this, [this] { BtnEmailClick(); });
    connect(BtnPDF, &QPushButton::clicked, this, [this] { BtnPDFClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Must come last: it sets the current index, which relies on the connection above already
    // being in place.
    configurarModo();
}

// Applies the mode's visibility and button texts once, at construction. escolheTipo is false only
// for key inclusion, so that mode shows the number field at once, relabelled as the key. Every
// other mode waits for a type choice.
void TFrmConsultaNFe::configurarModo()
{
    setToolTip(LbTitulo->text());
    NFinal->hide();
    LblAte->hide();
    LblCorrecao->hide();
    MemoObs->hide();
    BtnPDF->hide();
    const bool escolheTipo = m_modo != Modo::InclusaoChave;
    // The number, its search and the series appear once a type is chosen.
    for (QWidget* w : {static_cast<QWidget*>(LblNumero), static_cast<QWidget*>(NFe), static_cast<QWidget*>(BtnPesqNF),
                       static_cast<QWidget*>(LblSerie), static_cast<QWidget*>(SerieNFe)})
        w->setVisible(!escolheTipo);
    switch (m_modo) {
    case Modo::Consulta:
        BtnOK->setText(QStringLiteral("&Consultar"));
        BtnOK->setToolTip(QStringLiteral("Consultar NFe"));
        LbMotivo->hide();
        EdMotivo->hide();
        break;
    case Modo::Cancelamento:
    case Modo::CancelamentoExtemporaneo:
        BtnOK->setText(QStringLiteral("&Cancelar"));
        BtnOK->setToolTip(m_modo == Modo::Cancelamento ? QStringLiteral("Cancelar NFe") : QStringLiteral("Cancelar NFe após prazo legal"));
        // Late cancellation, reversal and correction letters all lock the type combo, which the
        // last line of this method sets to NE.
        if (m_modo == Modo::CancelamentoExtemporaneo) {
            LblCancExtNFe->show();
            cmbxTPNF->setEnabled(false);
        }
        break;
    case Modo::Estorno:
        BtnOK->setText(QStringLiteral("&Estornar"));
        BtnOK->setToolTip(QStringLiteral("Estornar NFe não cancelada no prazo legal"));
        LblEstorno->show();
        cmbxTPNF->setEnabled(false);
        break;
    case Modo::Inutilizacao:
        BtnOK->setText(QStringLiteral("&Inutilizar"));
        BtnOK->setToolTip(QStringLiteral("Inutilizar NFe"));
        break;
    case Modo::CartaCorrecao:
        BtnOK->setText(QStringLiteral("&Carta"));
        BtnOK->setToolTip(QStringLiteral("Emitir Carta de Correção"));
        MemoObs->show();
        LbMotivo->hide();
        EdMotivo->hide();
        BtnPDF->show();
        BtnPDF->setEnabled(false);
        cmbxTPNF->setEnabled(false);
        break;
    case Modo::InclusaoChave:
        BtnOK->setText(QStringLiteral("&Incluir"));
        BtnOK->setToolTip(QStringLiteral("Incluir Chave de Acesso"));
        LblNumero->setText(QStringLiteral("Chave:"));
        NFe->setMinimumWidth(340);
        NFe->setToolTip(QStringLiteral("Digite a Chave de Acesso da NFe"));
        LbMotivo->hide();
        EdMotivo->hide();
        cmbxTPNF->hide();
        LblSerie->hide();
        SerieNFe->hide();
        // The batch of a whole folder is for the support user only.
        gbImportacaoAutomatica->setVisible(core::UserHasRight(m_ctx.db(), m_ctx.session().vUsuario, QStringLiteral("sql_")));
        break;
    }
    // Selecting index 0 (NE) here triggers cmbxTPNFChange, so these locked-type modes open with
    // the NE series already loaded and the number field visible.
    if (m_modo == Modo::CartaCorrecao || m_modo == Modo::CancelamentoExtemporaneo || m_modo == Modo::Estorno) cmbxTPNF->setCurrentIndex(0);
}

// Shows a critical message and, once the user closes it, moves focus to the offending field if one
// is given.
void TFrmConsultaNFe::aviso(const QString& texto, QWidget* foco)
{
    core::showMessage(this, core::MsgIcon::Critical, kAtencao, texto);
    if (foco) foco->setFocus();
}

// Runs on every type change. It refuses CE for voiding and query, then loads the branch's series
// for the type. CE series come from irvak; all other types come from ctrdfe, filtered by type.
void TFrmConsultaNFe::cmbxTPNFChange()
{
    const QString tipo = cmbxTPNF->currentText();
    // The -1 index set in the constructor, or a cleared combo, yields empty text; nothing is done
    // then.
    if (tipo.isEmpty()) return;
    if (tipo == QLatin1String("CE") && m_modo == Modo::Inutilizacao) {
        aviso(QStringLiteral("Não é possível inutilizar Cupom Fiscal Eletrônico (CE)"));
        return;
    }
    if (tipo == QLatin1String("CE") && m_modo == Modo::Consulta) {
        aviso(QStringLiteral("Não é possível Consultar Cupom Fiscal Eletrônico (CE)"));
        return;
    }
    db::Query q(m_ctx.db(), tipo == QLatin1String("CE")
                                ? QStringLiteral("SELECT serie FROM irvak WHERE filial = :f ORDER BY serie")
                                : QStringLiteral("SELECT serie FROM ctrdfe WHERE filial = :f AND tpnf = :t ORDER BY serie"));
    q.bind(QStringLiteral(":f"), m_ctx.session().vFilial);
    if (tipo != QLatin1String("CE")) q.bind(QStringLiteral(":t"), tipo);
    q.exec();
    QStringList series;
    while (q.next()) series << q.str(QStringLiteral("serie"));
    // The label switches to "Pedido:" for CE before the series check. It therefore changes even
    // when no series is found.
    LblNumero->setText(tipo == QLatin1String("CE") ? QStringLiteral("Pedido:") : QStringLiteral("Número:"));
    // With no series, vTpNF keeps the previous type and the number fields stay as they were, so a
    // later search still uses the old type.
    if (series.isEmpty()) {
        aviso(QStringLiteral("Não há série cadastrada para o tipo de nota escolhido"));
        return;
    }
    vTpNF = tipo;
    SerieNFe->clear();
    SerieNFe->addItems(series);
    for (QWidget* w : {static_cast<QWidget*>(LblNumero), static_cast<QWidget*>(NFe), static_cast<QWidget*>(LblSerie),
                       static_cast<QWidget*>(SerieNFe)})
        w->show();
    // Voiding shows a number range instead of a search; every other mode searches a single number.
    BtnPesqNF->setVisible(m_modo != Modo::Inutilizacao);
    if (m_modo == Modo::Inutilizacao) {
        LblAte->show();
        NFinal->show();
    }
    // The reason field is shown for cancellation, late cancellation, voiding and reversal.
    const bool semMotivo = m_modo == Modo::Consulta || m_modo == Modo::CartaCorrecao;
    LbMotivo->setVisible(!semMotivo);
    EdMotivo->setVisible(!semMotivo);
}

// Validates a typed 44-character access key and resolves the issuing supplier. On success it fills
// the note number and supplier code; on any failure it warns and returns false.
bool TFrmConsultaNFe::buscarChave(int& numero, QString& codigo)
{
    const QString chave = NFe->text().trimmed();
    if (chave.size() != 44) {
        aviso(QStringLiteral("Chave Inválida!"), NFe);
        return false;
    }
    // The key must be all digits, and its 44th digit must equal the modulo-11 check digit of the
    // first 43.
    if (chave != core::DigitsOnly(chave) || core::Mod11CheckDigit(QStringView(chave).left(43)) != chave.at(43)) {
        aviso(QStringLiteral("Chave de Acesso inválida "), NFe);
        return false;
    }
    TFrmSelCNPJ escolha(m_ctx, this);
    // The 14 characters starting at index 6 are the issuer's registration number, searched among
    // registered parties.
    const int achados = escolha.carregar(chave.mid(6, 14));
    if (achados == 0) {
        aviso(QStringLiteral("Nenhum fornecedor encontrado com este CNPJ!"), NFe);
        return false;
    }
    // With exactly one match the selection dialog is skipped. With several, the user must accept a
    // choice or nothing is done.
    if (achados > 1 && escolha.exec() != QDialog::Accepted) return false;
    codigo = escolha.codigoEscolhido();
    if (codigo.isEmpty()) return false;
    // The note number is the 9 digits starting at index 25; toInt drops leading zeros, so
    // "000001234" becomes 1234.
    numero = chave.mid(25, 9).toInt();
    return true;
}

// Finds the note for the current mode and stores it in m_nota, which the OK, e-mail and PDF
// actions read. Key inclusion looks up a received NE note with nossanf = 0 by supplier and number.
// Reversal resolves the order through ctr first. All other modes look up an own-issue note
// (nossanf = 1) by number, series and type.
void TFrmConsultaNFe::BtnPesqNFClick()
{
    const QString texto = NFe->text().trimmed();
    if (texto.isEmpty()) return;
    db::Connection& db = m_ctx.db();
    const QString filial = m_ctx.session().vFilial;
    QString sql;
    db::Params p = {{QStringLiteral(":f"), filial}};
    if (m_modo == Modo::InclusaoChave) {
        int numero = 0;
        QString codigo;
        if (!buscarChave(numero, codigo)) return;
        sql = QStringLiteral("SELECT * FROM nfiscal WHERE nf = :n AND cliforn = :c AND tpnf = 'NE' AND nossanf = 0 AND filial = :f");
        p.push_back({QStringLiteral(":n"), numero});
        p.push_back({QStringLiteral(":c"), codigo});
    } else if (m_modo == Modo::Estorno) {
        // Only an order of an operation that can be reversed and that is not cancelled yet.
        bool ok = false;
        // A non-numeric entry is bound as -1 so the query still runs, and the !ok test below
        // rejects it in any case.
        const int numero = texto.toInt(&ok);
        db::Query c(db, QStringLiteral("SELECT nped FROM ctr WHERE nf = :n AND serie = :s AND tpnf = 'NE' AND op IN ('7', '8', 'Q', 'K', 'I') "
                                       "AND (bx IS NULL OR bx = '') AND filial = :f ORDER BY nped"));
        // Of several matching orders, ORDER BY nped makes the lowest order number the one used.
        c.bind(QStringLiteral(":n"), ok ? numero : -1).bind(QStringLiteral(":s"), SerieNFe->currentText()).bind(QStringLiteral(":f"), filial).exec();
        if (!ok || !c.next()) {
            m_nota.reset();
            core::showMessage(this, core::MsgIcon::Warning, kAtencao,
                              QStringLiteral("Ocorreu um dos erros abaixo:\r- Nota Fiscal não encontrada\r- Nota estornada/cancelada\r- Operação inválida"));
            return;
        }
        sql = QStringLiteral("SELECT * FROM nfiscal WHERE nped = :p AND nossanf = 1 AND filial = :f");
        p.push_back({QStringLiteral(":p"), c.toInt(QStringLiteral("nped"))});
    } else {
        if (SerieNFe->currentText().isEmpty()) {
            aviso(QStringLiteral("Selecione a série do documento!"), SerieNFe);
            return;
        }
        bool ok = false;
        const int numero = texto.toInt(&ok);
        if (!ok) {
            aviso(QStringLiteral("Nota Fiscal não encontrada."), NFe);
            return;
        }
        sql = QStringLiteral("SELECT * FROM nfiscal WHERE nf = :n AND serie = :s AND tpnf = :t AND nossanf = 1 AND filial = :f");
        p.push_back({QStringLiteral(":n"), numero});
        p.push_back({QStringLiteral(":s"), SerieNFe->currentText()});
        p.push_back({QStringLiteral(":t"), vTpNF});
    }
    // Only the first returned row is used.
    db::Query q(db, sql);
    q.bind(p).exec();
    if (!q.next()) {
        m_nota.reset();
        aviso(QStringLiteral("Nota Fiscal não encontrada."), NFe);
        return;
    }
    NotaAchada n;
    n.nped = q.toInt(QStringLiteral("nped"));
    n.nf = q.toInt(QStringLiteral("nf"));
    n.statusnf = q.toInt(QStringLiteral("statusnf"));
    n.serie = q.str(QStringLiteral("serie"));
    n.tpnf = q.str(QStringLiteral("tpnf"));
    n.es = q.str(QStringLiteral("es"));
    n.tipocf = q.str(QStringLiteral("tipocf"));
    n.cliforn = q.str(QStringLiteral("cliforn"));
    n.xml = q.str(QStringLiteral("xml"));
    n.dtemissao = q.dateTime(QStringLiteral("dtemissao"));
    n.dhemissao = q.dateTime(QStringLiteral("dhemissao"));
    n.vlcontabil = q.toDouble(QStringLiteral("vlcontabil"));
    // The party letter and item table come from the note's party kind. The letter later selects
    // the party record, the order cancellation type and the correction letter's type fallback.
    n.letra = core::PartyTypeOfKind(n.tipocf);
    n.tabelaItens = core::ItemTableOfPartyType(n.tipocf);

    // Status 9 blocks the query action, so it is only sent for notes this code does not treat as
    // unauthorised.
    if (m_modo == Modo::Consulta && n.statusnf == 9) {
        aviso(QStringLiteral("Nota Fiscal não autorizada"));
        return;
    }
    // Cancellation mode resets the reason field and OK button on each search, because a previous
    // search of a cancelled note may have hidden them.
    if (m_modo == Modo::Cancelamento) {
        LbMotivo->setText(QStringLiteral("Motivo"));
        LbMotivo->setStyleSheet(QString());
        EdMotivo->show();
        EdMotivo->setEnabled(true);
        BtnOK->show();
        BtnOK->setEnabled(true);
        BtnEmail->setEnabled(false);
        // A note already marked cancelled ("C") is accepted only if its "-Canc.XML" event file
        // exists under the folder DefineCaminho sets from the emission date. The screen then turns
        // into a reprint and e-mail view: OK is hidden, and e-mail and PDF are enabled.
        if (n.es == QLatin1String("C") && n.tpnf != QLatin1String("CE")) {
            m_nfe.DefineCaminho(n.dtemissao);
            if (!QFileInfo::exists(m_nfe.caminhoXML + QLatin1Char('/') + n.xml.left(44) + QStringLiteral("-Canc.XML"))) {
                aviso(QStringLiteral("Nota Cancelada pelo método antigo - utilize Consulta NF/Pedido para visualizar"));
                return;
            }
            LbMotivo->setText(QStringLiteral("                   NOTA CANCELADA - IMPRESSÃO/ENVIO DE EMAIL DISPONIVEL"));
            LbMotivo->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
            EdMotivo->hide();
            BtnOK->hide();
            BtnEmail->setEnabled(true);
            BtnPDF->show();
            BtnPDF->setEnabled(true);
        }
    }
    if (m_modo == Modo::CartaCorrecao) {
        if (n.es == QLatin1String("C")) {
            aviso(QStringLiteral("NF Cancelada. Não é possível fazer Carta de Correção."));
            return;
        }
    }
    // A missing party gives an empty Party, so the name label ends up blank rather than stopping
    // the search.
    n.cf = core::OpenPartyByCode(db, n.letra, n.cliforn).value_or(core::Party{});
    m_nota = n;
    // The party kind is also written to the shared session, where other code reads the current
    // party type.
    m_ctx.session().vTipoCF = n.tipocf;
    // Correction mode loads the letters already sent for this note, so the memo shows the latest
    // text.
    if (m_modo == Modo::CartaCorrecao) abrirCartas();
    LblNome->setText(n.cf.nome);
    // Order, date as dd/MM/yy, and value in Brazilian number format, such as 1.234,50.
    LblPedido->setText(QStringLiteral("Pedido: ") + QString::number(n.nped) + QStringLiteral("  Data: ") +
                       n.dtemissao.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral("  Valor: ") +
                       QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n.vlcontabil, 'f', 2));
}

// Reads every correction letter of the note in sequence order. Each row overwrites the fields, so
// the last row's sequence, text, date and file name are what remain. With none, vSeq is 0 and
// e-mail and PDF are disabled.
void TFrmConsultaNFe::abrirCartas()
{
    db::Query c(m_ctx.db(), QStringLiteral("SELECT seq, dtemissao, correcao, xml FROM cce WHERE nf = :n AND filial = :f ORDER BY seq"));
    c.bind(QStringLiteral(":n"), m_nota->nf).bind(QStringLiteral(":f"), m_ctx.session().vFilial).exec();
    vSeq = 0;
    m_cceXml.clear();
    while (c.next()) {
        vSeq = c.toInt(QStringLiteral("seq"));
        m_cceTexto = c.str(QStringLiteral("correcao"));
        m_cceData = c.date(QStringLiteral("dtemissao"));
        m_cceXml = c.str(QStringLiteral("xml"));
    }
    if (vSeq == 0) {
        BtnEmail->setEnabled(false);
        LblCorrecao->hide();
    } else {
        MemoObs->setPlainText(m_cceTexto);
        LblCorrecao->setText(QStringLiteral("Correção anterior (") + QString::number(vSeq) + QStringLiteral(") em ") +
                             m_cceData.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(":"));
        LblCorrecao->show();
        BtnEmail->setEnabled(true);
    }
    // PDF follows e-mail: both need a stored letter to act on.
    BtnPDF->setEnabled(BtnEmail->isEnabled());
}

// Clears the typed number and the found note's labels; m_nota itself stays loaded.
void TFrmConsultaNFe::limparBusca()
{
    NFe->clear();
    LblNome->clear();
    LblPedido->clear();
}

// Every mode except voiding needs a note found by a prior search.
void TFrmConsultaNFe::BtnOKClick()
{
    if (m_modo != Modo::Inutilizacao && !m_nota) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Informe o número/chave da NFe/NFCe."));
        return;
    }
    switch (m_modo) {
    case Modo::Cancelamento:
    case Modo::CancelamentoExtemporaneo:
        // CaixaFechado returns true when the cash closing blocks the action, so cancellation runs
        // only on false.
        if (!CaixaFechado()) ExecutaCancelamento();
        break;
    case Modo::Inutilizacao: ExecutaInutilizacao(); break;
    case Modo::CartaCorrecao: ExecutaCartaCorrecao(); break;
    case Modo::InclusaoChave: IncluiChaveAcesso(); break;
    // Reversal returns here and skips limparBusca, so the number and labels stay on screen after
    // it.
    case Modo::Estorno: ExecutaEstorno(); return;
    case Modo::Consulta:
        // The status text is shown only when it does not begin with "Erro".
        StatusConsulta = m_nfe.ConsultarNFe(m_nota->dtemissao, m_nota->xml, QStringLiteral("Consulta"), m_nota->tpnf);
        if (!StatusConsulta.startsWith(QLatin1String("Erro")))
            core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Nota Fiscal Eletrônica"),
                              QStringLiteral("Situação da nota na SEFAZ: ") + StatusConsulta);
        break;
    }
    limparBusca();
}

// Order of steps: reason length, status at the authority, deadline, order-side checks, the
// authority cancellation event, and last the order cancellation. Every check that can refuse runs
// before the event, because once the authority accepts the event it cannot be undone here.
void TFrmConsultaNFe::ExecutaCancelamento()
{
    const QString motivo = EdMotivo->text().trimmed();
    // At least 15 characters after trimming.
    if (motivo.size() < 15) {
        aviso(QStringLiteral("Informe um motivo de cancelamento com no mínimo 15 caracteres."), EdMotivo);
        return;
    }
    const NotaAchada n = *m_nota;
    // With the base flag "simulanfe" set, the authority is not contacted and the note is treated
    // as already cancelled there, so only the order-side cancellation runs.
    const QString status = orders::BaseFlag(m_ctx.db(), QStringLiteral("simulanfe"))
                               ? QStringLiteral("Cancelada")
                               : m_nfe.ConsultarNFe(n.dtemissao, n.xml, QStringLiteral("Status"), n.tpnf);
    // Only "Autorizada" and "Cancelada" continue. Other statuses are reported, except those
    // starting with "Erro", which get no message here.
    if (status != QLatin1String("Autorizada") && status != QLatin1String("Cancelada")) {
        if (!status.startsWith(QLatin1String("Erro"))) aviso(QStringLiteral("Nota não cancelada: ") + status);
        return;
    }
    // The deadline applies only to a normal cancellation of an authorised note. Late cancellation
    // skips it, and a note already cancelled at the authority has nothing left to send.
    if (status == QLatin1String("Autorizada") && m_modo == Modo::Cancelamento) {
        const QString uf = m_ctx.db().scalar(QStringLiteral("SELECT estado FROM empresa WHERE filial = :f"),
                                             {{QStringLiteral(":f"), m_ctx.session().vFilial}}).toString().trimmed();
        // Measured from the emission date-time (dhemissao) to the clock's current time, with the
        // limit of the branch's state.
        if (!DentroDoPrazo(uf, n.dhemissao, m_ctx.clock().pegaDataHora())) {
            aviso(QStringLiteral("Data/Hora atual acima do Prazo permitido para ") + uf + QStringLiteral("\r") +
                  QStringLiteral("Entre em contato com seu Contador"));
            return;
        }
    }
    // The order's own checks run before anything is sent: a refusal leaves the note authorised.
    core::WidgetInteraction ui(this);
    CancelamentoNF canc(m_ctx, ui);
    // The party letter decides which kind of order the service loads.
    canc.defineTipo(n.letra);
    canc.ChecaCaixa = false;   // CaixaFechado has just asked
    if (!canc.CarregaPedido(n.nped)) {
        aviso(QStringLiteral("Pedido ") + QString::number(n.nped) + QStringLiteral(" da nota não encontrado."));
        return;
    }
    if (!canc.ChecaCancNF()) return;
    canc.Memo = motivo;
    // The cancellation event is sent only for an authorised note. A note already cancelled at the
    // authority goes straight to the order cancellation, which is the path a repeated attempt
    // takes.
    if (status == QLatin1String("Autorizada")) {
        try {
            m_nfe.EvCancelaNFe(QString::number(n.nped), n.xml, QString::number(n.nf), motivo, n.dtemissao);
        } catch (const TFrmNFE::EventoRecusado& e) {
            aviso(e.texto);
            return;
        }
    }
    // The note record is marked cancelled with the order, in the same transaction. Should that fail,
    // the note stays as it was here and the same action, repeated, finds it cancelled at the authority
    // and cancels the order.
    if (!canc.CancelaNF()) {
        aviso(QStringLiteral("A nota ") + QString::number(n.nf) + QStringLiteral(" está cancelada na SEFAZ, mas o pedido ") + QString::number(n.nped) +
              QStringLiteral(" não foi cancelado:\r") + canc.Erro +
              QStringLiteral("\rO pedido, o estoque e o financeiro ficaram como estavam. Resolva o problema e repita o cancelamento desta nota "
                             "nesta rotina: a SEFAZ informará que ela já está cancelada e o pedido será cancelado."));
        return;
    }
    // The success message appears only on the path where no event was sent in this call.
    if (status == QLatin1String("Cancelada"))
        core::showMessage(this, core::MsgIcon::Information, kAtencao, QStringLiteral("Nota cancelada com sucesso!"));
    // E-mail is enabled so the cancellation can be sent to the party at once.
    BtnEmail->setEnabled(true);
}

// Each failed check returns the warning call itself, which is valid because aviso returns void.
// The number range must be positive and ordered, and the reason at least 15 characters.
void TFrmConsultaNFe::ExecutaInutilizacao()
{
    if (cmbxTPNF->currentIndex() < 0) return aviso(QStringLiteral("Informe o Tipo de Nota."), cmbxTPNF);
    const QString serie = SerieNFe->currentText();
    if (serie.isEmpty()) return aviso(QStringLiteral("Informe a série desejada."), SerieNFe);
    bool ok = false;
    const int inicio = NFe->text().trimmed().toInt(&ok);
    if (!ok || inicio <= 0) return aviso(QStringLiteral("Informe um número válido de Início da faixa desejada."), NFe);
    const int fim = NFinal->text().trimmed().toInt(&ok);
    if (!ok || fim < inicio) return aviso(QStringLiteral("Informe um número válido de final da faixa desejada."), NFinal);
    const QString motivo = EdMotivo->text().trimmed();
    if (motivo.size() < 15) return aviso(QStringLiteral("Informe o motivo da inutilização com no mínimo 15 caracteres."), EdMotivo);

    db::Connection& db = m_ctx.db();
    const QString filial = m_ctx.session().vFilial;
    const db::Params faixa = {{QStringLiteral(":f"), filial}, {QStringLiteral(":i"), inicio}, {QStringLiteral(":e"), fim},
                              {QStringLiteral(":s"), serie}};
    // Refuses if any number of the range, in this series, is already recorded as voided. This
    // check does not filter by note type.
    if (db.exists(QStringLiteral("SELECT 1 FROM nfinutil WHERE filial = :f AND nf BETWEEN :i AND :e AND serie = :s"), faixa))
        return aviso(QStringLiteral("Número já consta como inutilizado no sistema"));
    db::Params notas = faixa;
    notas.push_back({QStringLiteral(":t"), vTpNF});
    const QString contar = QStringLiteral("SELECT COUNT(*) FROM nfiscal WHERE nossanf = 1 AND tpnf = :t AND serie = :s AND filial = :f "
                                          "AND nf BETWEEN :i AND :e AND ");
    // Notes of this type and series in the range block voiding: status 0 and any other status each
    // get their own message, so only numbers with no note record reach the authority.
    if (db.scalar(contar + QStringLiteral("statusnf = 0"), notas).toInt() > 0)
        return aviso(QStringLiteral("Existem notas autorizadas no sistema dentro da faixa informada.\rNão é possível inutilizar estas notas."));
    if (db.scalar(contar + QStringLiteral("statusnf <> 0"), notas).toInt() > 0)
        return aviso(QStringLiteral("Existem notas NÃO autorizadas no sistema dentro da faixa informada.\rUtilize a rotina de Notas não "
                                    "Autorizadas para inutilizar sua numeração."));
    const QString cgc = db.scalar(QStringLiteral("SELECT cgc FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), filial}}).toString();
    try {
        // The model code is 55 for NE and 65 otherwise. The year is taken from the system clock,
        // not from any note.
        m_nfe.InutilizarNFe(cgc, motivo, serie, m_ctx.clock().pegaDataHora().date().year(), vTpNF == QLatin1String("NE") ? 55 : 65, inicio, fim);
    } catch (const std::exception&) {
        // The service shows its own messages.
    }
}

// Sends a new correction letter with the next sequence number and records it in cce only after the
// authority call succeeds, or when simulation is on.
void TFrmConsultaNFe::ExecutaCartaCorrecao()
{
    const QString texto = MemoObs->toPlainText().trimmed();
    // Rejects 14 characters or fewer, so 15 is the minimum after trimming.
    if (texto.size() <= 14) return aviso(QStringLiteral("Informe a correção com no mínimo 15 caracteres."), MemoObs);
    if (vSeq > 0 && !core::askYesNo(this, kAtencao, QStringLiteral("Você irá gerar uma NOVA Carta de Correção com este texto. Continuar?")))
        return;
    const NotaAchada n = *m_nota;
    // Example: two earlier letters give vSeq 2, so this one is sequence 3 and its file name is the
    // first 44 characters of the note's xml field followed by "03-CCE".
    const int seq = vSeq + 1;
    if (!orders::BaseFlag(m_ctx.db(), QStringLiteral("simulanfe"))) {
        try {
            // A false return ends without a message here and without recording anything.
            if (!m_nfe.EvCartaCorrecao(n.xml, QString::number(n.nf), seq, texto)) return;
        } catch (const TFrmNFE::EventoRecusado& e) {
            aviso(e.texto);
            return;
        }
    }
    // Advanced only after success, so a refused letter reuses the same sequence next time.
    vSeq = seq;
    m_ctx.db().execute(QStringLiteral("INSERT INTO cce (filial, nf, seq, dtemissao, cliforn, tipo, correcao, xml) "
                                      "VALUES (:f, :n, :s, :d, :c, :t, :x, :a)"),
                       {{QStringLiteral(":f"), m_ctx.session().vFilial}, {QStringLiteral(":n"), n.nf}, {QStringLiteral(":s"), seq},
                        {QStringLiteral(":d"), m_ctx.clock().pegaDataHora().date()}, {QStringLiteral(":c"), n.cliforn},
                        {QStringLiteral(":t"), n.cf.tipo.isEmpty() ? n.letra : n.cf.tipo}, {QStringLiteral(":x"), texto},
                        {QStringLiteral(":a"), n.xml.left(44) + QStringLiteral("%1").arg(seq, 2, 10, QLatin1Char('0')) + QStringLiteral("-CCE")}});
    // Reloads from cce, so the memo, label, e-mail and PDF now reflect the letter just stored.
    abrirCartas();
}

// Writes the typed key into the xml column of the found order's note rows. It then clears m_nota,
// so the next inclusion needs a new search.
void TFrmConsultaNFe::IncluiChaveAcesso()
{
    m_ctx.db().execute(QStringLiteral("UPDATE nfiscal SET xml = :k WHERE nped = :n"),
                       {{QStringLiteral(":k"), NFe->text().trimmed()}, {QStringLiteral(":n"), m_nota->nped}});
    core::showMessage(this, core::MsgIcon::Information, kAtencao, QStringLiteral("Chave de Acesso incluída!"));
    m_nota.reset();
    NFe->setFocus();
}

// Counts the files ArquivosXmlDaPasta returns for the typed folder and stores the count in
// vNumArquivos, which the import button checks.
void TFrmConsultaNFe::ContarArquivosDaPasta()
{
    vNumArquivos = int(ArquivosXmlDaPasta(edtPastaImportacaoAutomatica->text().trimmed()).size());
    lbQtdPastaImportacaoAutomatica->setText(QStringLiteral("Qtd. na pasta: ") + QString::number(vNumArquivos));
}

void TFrmConsultaNFe::spdbtnPastaImportacaoAutomaticaClick()
{
    // Starts from the folder already typed; cancelling the picker leaves both the text and the
    // count unchanged.
    const QString pasta = QFileDialog::getExistingDirectory(this, QStringLiteral("Pasta das notas"), edtPastaImportacaoAutomatica->text());
    if (pasta.isEmpty()) return;
    edtPastaImportacaoAutomatica->setText(QDir::toNativeSeparators(pasta));
    ContarArquivosDaPasta();
}

// Counts again first, so an edit not yet confirmed with editingFinished is still reflected. The
// action buttons and folder field are locked while the import runs and unlocked afterwards, even
// when no file is found.
void TFrmConsultaNFe::btnImportacaoAutomaticaClick()
{
    const QString pasta = edtPastaImportacaoAutomatica->text().trimmed();
    ContarArquivosDaPasta();
    for (QWidget* w : {static_cast<QWidget*>(BtnOK), static_cast<QWidget*>(btnImportacaoAutomatica),
                       static_cast<QWidget*>(spdbtnPastaImportacaoAutomatica)})
        w->setEnabled(false);
    edtPastaImportacaoAutomatica->setReadOnly(true);
    lbQtdProcessada->setText(QStringLiteral("Qtd. Processada: 0"));
    lbQtdImportadaAutomatica->setText(QStringLiteral("Qtd. Importada: 0"));
    if (vNumArquivos < 1) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Nenhuma NFe encontrada na pasta selecionada!"));
    } else {
        // The callback runs as the import goes. It updates the processed and imported counters,
        // then handles pending events without user input, so the labels repaint but no click can
        // start a second action.
        ImportarChavesDaPasta(m_ctx, pasta, chkbxGeraLog->isChecked(), [this](const TImportacaoChaves& r) {
            lbQtdProcessada->setText(QStringLiteral("Qtd. Processada: ") + QString::number(r.processadas));
            lbQtdImportadaAutomatica->setText(QStringLiteral("Qtd. Importada: ") + QString::number(r.importadas));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    for (QWidget* w : {static_cast<QWidget*>(BtnOK), static_cast<QWidget*>(btnImportacaoAutomatica),
                       static_cast<QWidget*>(spdbtnPastaImportacaoAutomatica)})
        w->setEnabled(true);
    edtPastaImportacaoAutomatica->setReadOnly(false);
}

void TFrmConsultaNFe::BtnEmailClick()
{
    if (!m_nota) return;
    const NotaAchada& n = *m_nota;
    // The note-specific address is used when not blank; otherwise the party's general e-mail.
    const QString email = n.cf.emailnfe.trimmed().isEmpty() ? n.cf.email : n.cf.emailnfe;
    if (m_modo == Modo::CartaCorrecao) {
        // The letter's files are located by the date the letter was recorded, taken at midnight.
        const QDateTime data(m_cceData, QTime(0, 0));
        m_nfe.DefineCaminho(data);
        m_nfe.EmailCarta(m_cceXml, m_nfe.caminhoXML + QLatin1Char('/') + m_cceXml, email, QString::number(n.nf), n.serie, m_cceTexto,
                         n.cf.nome, data);
    } else {
        m_nfe.EmailCanc(n.xml, email, QString::number(n.nf), n.serie, n.cf.nome, n.dtemissao);
    }
}

// Sets the XML folder from the emission date and checks that the note's own file is there. The PDF
// action needs it in both the cancellation and the letter case.
bool TFrmConsultaNFe::CarregaNFE()
{
    m_nfe.DefineCaminho(m_nota->dtemissao);
    if (!QFileInfo::exists(m_nfe.caminhoXML + QLatin1Char('/') + m_nota->xml)) {
        aviso(QStringLiteral("Arquivo XML da nota não foi encontrado"));
        return false;
    }
    return true;
}

void TFrmConsultaNFe::BtnPDFClick()
{
    if (!m_nota || !CarregaNFE()) return;
    const bool ok = m_modo == Modo::CartaCorrecao
                        ? m_nfe.ImprimeEvento(QStringLiteral("Imprimir"), QStringLiteral("Carta"), m_cceXml, QDateTime(m_cceData, QTime(0, 0)))
                        : m_nfe.ImprimeEvento(QStringLiteral("Imprimir"), QStringLiteral("Cancelamento"),
                                              m_nota->xml.left(44) + QStringLiteral("-Canc"), m_nota->dtemissao);
    if (!ok) aviso(QStringLiteral("Não foi possível imprimir o PDF"));
}

// Returns true when the action must stop because the order's cash closing is already closed. The
// closing number comes from the order's first non-"E" financial entry. Without one, it comes from
// the budget the order was converted from, found through movcli with opant 'O'.
bool TFrmConsultaNFe::CaixaFechado()
{
    db::Connection& db = m_ctx.db();
    const int nped = m_nota->nped;
    QVariant nfecha = db.scalar(QStringLiteral("SELECT nfecha FROM movfin WHERE nped = :n AND baixa <> 'E' ORDER BY nreg LIMIT 1"),
                                {{QStringLiteral(":n"), nped}});
    if (!nfecha.isValid()) {
        const QVariant orc = db.scalar(QStringLiteral("SELECT orc.nped FROM movcli mov INNER JOIN orc ON mov.nregant = orc.nreg "
                                                      "WHERE mov.nped = :n AND mov.opant = 'O' LIMIT 1"),
                                       {{QStringLiteral(":n"), nped}});
        if (orc.isValid())
            nfecha = db.scalar(QStringLiteral("SELECT nfecha FROM movfin WHERE norc = :o AND baixa <> 'E' ORDER BY nreg LIMIT 1"),
                               {{QStringLiteral(":o"), orc}});
    }
    // No closing number, or one of 0 or less, means no closing is involved, so the action
    // proceeds.
    if (!nfecha.isValid() || nfecha.toInt() <= 0) return false;
    if (!db.exists(QStringLiteral("SELECT 1 FROM ctrcx WHERE nfecha = :n AND fechado = 1"), {{QStringLiteral(":n"), nfecha.toInt()}}))
        return false;
    const bool admin = db.exists(QStringLiteral("SELECT 1 FROM us WHERE nome = :u AND admin = 1"),
                                 {{QStringLiteral(":u"), m_ctx.session().vUsuario}});
    // Administrators may go on: answering yes returns false, which lets the cancellation proceed.
    // Anyone else gets a refusal.
    if (admin) return !core::askYesNo(this, kAtencao, QStringLiteral("O Caixa deste pedido já foi fechado. Continuar a operação?"));
    aviso(QStringLiteral("O Caixa que inclui este pedido já foi fechado e não pode mais ser alterado"));
    return true;
}

}  // namespace zc::invoicing
