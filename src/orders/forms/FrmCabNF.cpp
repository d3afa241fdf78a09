/*
 * The header dialog for an incoming note. The session's operation word, read once into m_modeWord,
 * decides the heading, the party kind, which reference fields appear and how the order is
 * prepared. BtnOKClick checks the typed header and loads pending earlier documents. If an XML file
 * was chosen, it imports the file's items into m_items and has them reviewed. It then opens the
 * order form through runCounter, with prepareOrder filling in its header and lines. After a
 * successful save from XML for operation "T", a second form records the related sale. The items
 * held in m_items are cleared whenever the dialog closes.
 */
#include "orders/forms/FrmCabNF.h"

#include "core/AppContext.h"
#include "core/IcmsTaxpayer.h"
#include "core/PartyLookups.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "fiscal/xml/NFe.h"
#include "invoicing/ImportXml.h"
#include "orders/OrderEngine.h"
#include "orders/IncomingPending.h"
#include "orders/forms/FrmCabONF.h"
#include "orders/forms/FrmPed.h"
#include "orders/forms/FrmPickParty.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace zc::orders {

namespace {

const QString kCabNFCaption = QStringLiteral("Atenção!");

// How the heading and reference fields look for one operation word. A null label hides that
// reference field and its caption.
struct IncomingPresentation {
    const char* word;
    const char* heading;
    bool red;
    const char* nfLabel;      // referenced note label; nullptr: hidden
    const char* nfHint;
    const char* pedLabel;     // referenced order label; nullptr: hidden
};

// Looked up by exact match on the operation word. A word not in this list shows itself as the
// heading and hides both reference fields.
const IncomingPresentation kPresentation[] = {
    {"Compra", "Compra de Mercadorias", false, nullptr, nullptr, "Baixar utilizando nosso pedido:"},
    {"Consignação", "Consignação", false, nullptr, nullptr, "Baixar utilizando nosso pedido:"},
    {"Compra Csg", "Acerto/Compra de Consignação", true, "Dev Simb Consignação:", nullptr, "Pedido:"},
    {"Dev.Venda", "Devolução de Venda", false, "Número da Nota Fiscal de Venda:", "Digite o número da Nota Fiscal de Venda", nullptr},
    {"Dev.Exame", "Devolução de Exame", false, "Número da Nota Fiscal de Exame:", "Digite o número da Nota Fiscal de Exame", nullptr},
    {"DevSimbCsg", "Devolução Simbólica de Exame/Consignação", true, nullptr, nullptr, nullptr},
    {"Trf Entrada", "Transferência entre Filiais - Entrada", false, nullptr, nullptr, nullptr},
    {"Ret Depósito", "Retorno de Depósito", false, nullptr, nullptr, nullptr},
    {"Ret Simb Dep", "Ret Simbólico Depósito", false, "Número da Nota Fiscal de Saída:", "Digite o número da Nota Fiscal de Saída", "Pedido:"},
    {"Entrada", "Entrada de Produtos via XML", false, nullptr, nullptr, nullptr},
    {"Complementar", "NFe Complementar de Valor", true, "Nota fiscal original:", nullptr, "Pedido:"},
};

// A money field that rejects negative values, named so it can be found by object name.
core::MoneyEdit* moneyField(QWidget* parent, const char* name) {
    auto* e = new core::MoneyEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAllowNegative(false);
    return e;
}

}  // namespace

// m_modeWord is copied from the session at construction. BtnOKClick later changes the session's Op
// only for the duration of a save and then sets it back to this value.
TFrmCabNF::TFrmCabNF(core::AppContext& ctx, QWidget* parent)
    : core::TFrmPerg(ctx, parent), m_modeWord(ctx.session().Op), m_items(std::make_unique<OrderEngine>(ctx)) {
    setWindowTitle(QStringLiteral("Dados da Nota Fiscal"));
    setToolTip(QStringLiteral("Entrada de Nota Fiscal"));
    setObjectName(QStringLiteral("FrmCabNF"));
    BtnOK->setText(QStringLiteral("&OK"));
    BtnCancelar->setText(QStringLiteral("&Cancelar"));
    // The operation code is derived once from the mode word and used through the whole dialog.
    vOP = IncomingOperationCode(m_modeWord);
    QWidget* c = content();

    LblProcesso = new QLabel(c);
    QFont big = LblProcesso->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    LblProcesso->setFont(big);
    Lbltit = new QLabel(IncomingPartyTitle(m_modeWord), c);
    DBForn = new QLineEdit(c);
    DBForn->setObjectName(QStringLiteral("DBForn"));
    DBForn->setMaxLength(6);
    BtnForn = new QPushButton(QStringLiteral("&F"), c);
    BtnForn->setAutoDefault(false);
    LblForn = new QLabel(c);
    ArqXML = new QLineEdit(c);
    ArqXML->setReadOnly(true);
    BtnArqXML = new QPushButton(QStringLiteral("XML"), c);
    BtnArqXML->setObjectName(QStringLiteral("BtnArqXML"));
    BtnArqXML->setAutoDefault(false);
    ChaveNFe = new QLineEdit(c);
    ChaveNFe->setObjectName(QStringLiteral("ChaveNFe"));
    ChaveNFe->setMaxLength(44);
    // The validators allow only digits, up to 44 for the access key and 9 for the note number. An
    // empty value is still accepted.
    ChaveNFe->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,44}")), ChaveNFe));
    NumNF = new QLineEdit(c);
    NumNF->setObjectName(QStringLiteral("NumNF"));
    NumNF->setMaxLength(9);
    NumNF->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), NumNF));
    Serie = new QLineEdit(ctx.session().vSNFisc, c);
    Serie->setObjectName(QStringLiteral("Serie"));
    Serie->setMaxLength(3);
    TpNF = new QComboBox(c);
    TpNF->setObjectName(QStringLiteral("TpNF"));
    TpNF->addItems({QStringLiteral("NE"), QStringLiteral("NF"), QStringLiteral("CF")});
    DtEmissao = new core::DateEdit(c);
    DtEmissao->setObjectName(QStringLiteral("DtEmissao"));
    DtEmissao->setDate(ctx.clock().pegaData());
    TBaseICMS = moneyField(c, "TBaseICMS");
    TValorICMS = moneyField(c, "TValorICMS");
    TBaseICMSST = moneyField(c, "TBaseICMSST");
    TValorICMSST = moneyField(c, "TValorICMSST");
    TValorIPI = moneyField(c, "TValorIPI");
    TFrete = moneyField(c, "TFrete");
    TSeguro = moneyField(c, "TSeguro");
    TAcess = moneyField(c, "TAcess");
    ValorProdNF = moneyField(c, "ValorProdNF");
    DescontoNF = moneyField(c, "DescontoNF");
    ValorNF = moneyField(c, "ValorNF");
    MoedaNF = new QComboBox(c);
    MoedaNF->setObjectName(QStringLiteral("MoedaNF"));
    MoedaNF->addItem(QStringLiteral("R$"));
    {
        // Adds every currency code from the moedas table after "R$". A code whose trimmed text is
        // already listed is skipped.
        db::Query q(ctx.db(), QStringLiteral("SELECT codigo FROM moedas ORDER BY codigo"));
        q.exec();
        while (q.next())
            if (MoedaNF->findText(q.str(QStringLiteral("codigo")).trimmed()) < 0) MoedaNF->addItem(q.str(QStringLiteral("codigo")).trimmed());
    }
    CambioNF = moneyField(c, "CambioNF");
    CambioNF->setDecimals(6);
    // The rate starts at 1 and stays locked while the currency is the default "R$".
    CambioNF->setValue(Money::fromUnits(1));
    CambioNF->setEnabled(false);
    TpCompra = new QComboBox(c);
    TpCompra->setObjectName(QStringLiteral("TpCompra"));
    TpCompra->addItems({QStringLiteral("Compra"), QStringLiteral("Vale"), QStringLiteral("Posterior"), QStringLiteral("Simbólica")});
    TpUtilizacao = new QComboBox(c);
    TpUtilizacao->setObjectName(QStringLiteral("TpUtilizacao"));
    TpUtilizacao->addItems({QStringLiteral("Comercial"), QStringLiteral("Consumo"), QStringLiteral("Imobilizado")});
    LbLNFDevSimb = new QLabel(c);
    NFDevSimb = new QLineEdit(c);
    NFDevSimb->setObjectName(QStringLiteral("NFDevSimb"));
    NFDevSimb->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), NFDevSimb));
    LblPedDev = new QLabel(c);
    PedDevSimb = new QLineEdit(c);
    PedDevSimb->setObjectName(QStringLiteral("PedDevSimb"));
    PedDevSimb->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), PedDevSimb));
    BxDevSimbPendentes = new QCheckBox(QStringLiteral("Todas"), c);
    LblDtLimite = new QLabel(QStringLiteral("Dt Início"), c);
    DtLimite = new core::DateEdit(c);
    DtLimite->setObjectName(QStringLiteral("DtLimite"));

    auto* partyRow = new QHBoxLayout;
    partyRow->addWidget(Lbltit);
    partyRow->addWidget(DBForn);
    partyRow->addWidget(BtnForn);
    partyRow->addWidget(LblForn, 1);
    auto* xmlRow = new QHBoxLayout;
    xmlRow->addWidget(new QLabel(QStringLiteral("Arquivo XML"), c));
    xmlRow->addWidget(ArqXML, 1);
    xmlRow->addWidget(BtnArqXML);
    auto* grid = new QGridLayout;
    int r = 0;
    auto pair = [&](const QString& caption, QWidget* w, int col) {
        grid->addWidget(new QLabel(caption, c), r, col * 2);
        grid->addWidget(w, r, col * 2 + 1);
    };
    pair(QStringLiteral("Chave de Acesso"), ChaveNFe, 0);
    pair(QStringLiteral("Tipo"), TpNF, 1);
    ++r;
    pair(QStringLiteral("Número NF"), NumNF, 0);
    pair(QStringLiteral("Série"), Serie, 1);
    ++r;
    pair(QStringLiteral("Emissão"), DtEmissao, 0);
    pair(QStringLiteral("Moeda"), MoedaNF, 1);
    pair(QStringLiteral("Câmbio"), CambioNF, 2);
    ++r;
    pair(QStringLiteral("Base ICMS"), TBaseICMS, 0);
    pair(QStringLiteral("Valor ICMS"), TValorICMS, 1);
    pair(QStringLiteral("Base ICMS ST"), TBaseICMSST, 2);
    ++r;
    pair(QStringLiteral("Valor ICMS ST"), TValorICMSST, 0);
    pair(QStringLiteral("Valor IPI"), TValorIPI, 1);
    pair(QStringLiteral("Frete"), TFrete, 2);
    ++r;
    pair(QStringLiteral("Seguro"), TSeguro, 0);
    pair(QStringLiteral("Outras Desp."), TAcess, 1);
    pair(QStringLiteral("Valor Produtos"), ValorProdNF, 2);
    ++r;
    pair(QStringLiteral("Desconto"), DescontoNF, 0);
    pair(QStringLiteral("Valor Nota"), ValorNF, 1);
    ++r;
    pair(QStringLiteral("Tipo de Compra"), TpCompra, 0);
    pair(QStringLiteral("Utilização"), TpUtilizacao, 1);
    ++r;
    grid->addWidget(LbLNFDevSimb, r, 0);
    grid->addWidget(NFDevSimb, r, 1);
    grid->addWidget(LblPedDev, r, 2);
    grid->addWidget(PedDevSimb, r, 3);
    grid->addWidget(BxDevSimbPendentes, r, 4);
    ++r;
    grid->addWidget(LblDtLimite, r, 0);
    grid->addWidget(DtLimite, r, 1);
    auto* lay = new QVBoxLayout(c);
    lay->addWidget(LblProcesso);
    lay->addLayout(partyRow);
    lay->addLayout(xmlRow);
    lay->addLayout(grid);

    // Runs before the signals are connected, so setting the party for deposit returns here does
    // not fire DbFornChange.
    presentMode();
    connect(BtnForn, &QPushButton::clicked, this, &TFrmCabNF::BtnFornClick);
    connect(BtnArqXML, &QPushButton::clicked, this, &TFrmCabNF::BtnArqXMLClick);
    installXmlHooks();
    connect(DBForn, &QLineEdit::textChanged, this, &TFrmCabNF::DbFornChange);
    ChaveNFe->installEventFilter(this);
    // The key is parsed only when focus leaves for something other than Cancelar.
    connect(ChaveNFe, &QLineEdit::editingFinished, this, [this] {
        // Going to "&Cancelar" leaves the key unchecked.
        if (QApplication::focusWidget() == BtnCancelar) return;
        ChaveNFeExit();
    });
    // Any change to these six amounts recomputes the note total from the current input.
    for (core::MoneyEdit* e : {TFrete, TSeguro, TAcess, TValorIPI, ValorProdNF, DescontoNF})
        connect(e, &core::MoneyEdit::valueChanged, this, &TFrmCabNF::CalcValorNF);
    connect(TpCompra, &QComboBox::currentIndexChanged, this, &TFrmCabNF::TpCompraChange);
    connect(BxDevSimbPendentes, &QCheckBox::toggled, this, &TFrmCabNF::BxDevSimbPendentesClick);
    // Any currency code starting with 'R' counts as local: the rate is forced back to 1 and
    // locked.
    connect(MoedaNF, &QComboBox::currentTextChanged, this, [this](const QString& code) {
        const bool real = code.startsWith(QLatin1Char('R'));
        if (real) CambioNF->setValue(Money::fromUnits(1));
        CambioNF->setEnabled(!real);
    });
    // Only in "Entrada" mode does the use chosen here rename the heading.
    connect(TpUtilizacao, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_modeWord != QLatin1String("Entrada")) return;
        static const char* kHeadings[] = {"Entrada de Produtos", "Compra de Material de Consumo", "Compra de Imobilizado"};
        if (i >= 0 && i < 3) LblProcesso->setText(QString::fromUtf8(kHeadings[i]));
    });
    connect(BtnOK, &QPushButton::clicked, this, &TFrmCabNF::BtnOKClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    installEnterAsTab(this);
}

// Shows or hides the mode-dependent fields and sets the party captions from the mode word. In
// "Entrada" mode the key, type, number and series fields are disabled, since those values come
// from the XML.
void TFrmCabNF::presentMode() {
    const IncomingPresentation* p = nullptr;
    for (const IncomingPresentation& row : kPresentation)
        if (m_modeWord == QString::fromUtf8(row.word)) p = &row;
    LblProcesso->setText(p ? QString::fromUtf8(p->heading) : m_modeWord);
    if (p && p->red) LblProcesso->setStyleSheet(QStringLiteral("color: red"));
    const bool nfRef = p && p->nfLabel;
    const bool pedRef = p && p->pedLabel;
    LbLNFDevSimb->setVisible(nfRef);
    NFDevSimb->setVisible(nfRef);
    if (nfRef) LbLNFDevSimb->setText(QString::fromUtf8(p->nfLabel));
    if (nfRef && p->nfHint) NFDevSimb->setToolTip(QString::fromUtf8(p->nfHint));
    LblPedDev->setVisible(pedRef);
    PedDevSimb->setVisible(pedRef);
    if (pedRef) LblPedDev->setText(QString::fromUtf8(p->pedLabel));
    if (pedRef) PedDevSimb->setToolTip(QStringLiteral("Digite o número do Pedido"));
    BxDevSimbPendentes->setVisible(m_modeWord == QLatin1String("Compra Csg"));
    const bool purchase = m_modeWord == QLatin1String("Compra");
    TpCompra->setVisible(purchase);
    const bool entry = m_modeWord == QLatin1String("Entrada");
    TpUtilizacao->setVisible(entry);
    for (QWidget* w : std::initializer_list<QWidget*>{ChaveNFe, TpNF, NumNF, Serie}) w->setEnabled(!entry);
    const QString title = IncomingPartyTitle(m_modeWord);
    Lbltit->setText(title);
    const bool customer = title == QLatin1String("Cliente");
    BtnForn->setText(customer ? QStringLiteral("&C") : QStringLiteral("&F"));
    BtnForn->setToolTip(customer ? QStringLiteral("Selecione o Cliente")
                                 : title == QLatin1String("Filial") ? QStringLiteral("Selecione a Filial")
                                                                    : QStringLiteral("Selecione o Fornecedor"));
    DBForn->setToolTip(customer ? QStringLiteral("Digite o código do Cliente")
                                : title == QLatin1String("Filial") ? QStringLiteral("Digite o código da Filial")
                                                                   : QStringLiteral("Digite o código do Fornecedor"));
    // The start date only applies to customers. It starts 90 days before the clock's date, and
    // BtnOKClick passes it on only while it is visible.
    LblDtLimite->setVisible(customer);
    DtLimite->setVisible(customer);
    if (customer) DtLimite->setDate(m_ctx.clock().pegaData().addDays(-90));
    // Deposit returns always name the deposit branch.
    if (m_modeWord == QStringLiteral("Ret Depósito") || m_modeWord == QLatin1String("Ret Simb Dep")) {
        takeParty(QStringLiteral("DP"));
        DBForn->setEnabled(false);
        BtnForn->setEnabled(false);
    }
}

// Sets the party code and derives everything needed from the party record. The kind code comes
// from the title: C for customer, X for branch, F otherwise.
void TFrmCabNF::takeParty(const QString& code) {
    const QString title = Lbltit->text();
    vTipo = title == QLatin1String("Cliente") ? QStringLiteral("C") : title == QLatin1String("Filial") ? QStringLiteral("X") : QStringLiteral("F");
    DBForn->setText(code);
    const auto party = core::OpenPartyByCode(m_ctx.db(), vTipo, code);
    LblForn->setText(party ? party->nome : QString());
    vUF = party ? party->estado.trimmed() : QString();
    if (vTipo == QLatin1String("X")) {
        vFJ = QStringLiteral("J");
        // Branches are always treated as legal entities and ICMS taxpayers, without looking at
        // their register.
        Contribuinte = true;
    } else {
        // A party that is missing or has a blank type counts as "F". Taxpayer status is then
        // decided from that type and the party's registration number.
        vFJ = party && !party->fj.trimmed().isEmpty() ? party->fj.trimmed() : QStringLiteral("F");
        Contribuinte = core::IsIcmsTaxpayer(vFJ, party ? party->inscr : QString());
    }
    // Only a supplier marked as simples counts. Focus then moves to the note number, or to the
    // issue date when the number is disabled.
    SimplesNacional = vTipo == QLatin1String("F") && party && party->simples;
    (NumNF->isEnabled() ? static_cast<QWidget*>(NumNF) : DtEmissao)->setFocus();
}

void TFrmCabNF::BtnFornClick() {
    const QString title = Lbltit->text();
    std::optional<QString> picked;
    if (title == QLatin1String("Cliente")) {
        // Customers need the customerPicker hook; without it the button does nothing. Branches are
        // picked within the session's branch, suppliers across all.
        if (customerPicker) picked = customerPicker(this);
    } else if (title == QLatin1String("Filial")) {
        picked = PickParty(m_ctx, QStringLiteral("X"), m_ctx.session().vFilial, DBForn->text(), this);
    } else {
        picked = PickParty(m_ctx, QStringLiteral("F"), QString(), DBForn->text(), this);
    }
    if (picked) takeParty(*picked);
}

void TFrmCabNF::DbFornChange() {
    const QString code = DBForn->text().trimmed();
    const QString title = Lbltit->text();
    // Waits for the full six-character code, except for branches, before looking up the name.
    if (code.size() < 6 && title != QLatin1String("Filial")) return;
    const QString kind = title == QLatin1String("Cliente") ? QStringLiteral("C") : title == QLatin1String("Filial") ? QStringLiteral("X") : QStringLiteral("F");
    const auto party = core::OpenPartyByCode(m_ctx.db(), kind, code);
    LblForn->setText(party ? party->nome : QString());
}

// Remembers the key as it was when the field gained focus, so ChaveNFeExit reacts only when the
// user actually changed it.
bool TFrmCabNF::eventFilter(QObject* obj, QEvent* e) {
    if (obj == ChaveNFe && e->type() == QEvent::FocusIn) vChaveAnt = ChaveNFe->text().trimmed();
    return core::TFrmPerg::eventFilter(obj, e);
}

void TFrmCabNF::ChaveNFeExit() {
    const QString key = ChaveNFe->text().trimmed();
    // Empty keys, unchanged keys and keys rejected by ChaveValida are ignored.
    if (key.isEmpty() || key == vChaveAnt || !ChaveValida(key)) return;
    // Marked first: the party question below may move the focus and end the edit again.
    vChaveAnt = key;
    // The standard NF-e access key puts the issuer CNPJ at position 6, 14 digits long. The lookup
    // uses that CNPJ to find the party.
    AchaCFNFe(key.mid(6, 14), QString());
    // Digits 25 to 33 of the key are the note number. Converting through a number drops the
    // leading zeros, so "000001234" becomes "1234".
    NumNF->setText(QString::number(key.mid(25, 9).toLongLong()));
    // Digits 22 to 24 of the key are the series, so "001" becomes "1".
    Serie->setText(QString::number(key.mid(22, 3).toInt()));
}

void TFrmCabNF::CalcValorNF() { ValorNF->setValue(IncomingNoteTotal(input())); }

// A voucher purchase has no note to identify, so the number, series, XML and key fields are
// disabled.
void TFrmCabNF::TpCompraChange() {
    const bool voucher = TpCompra->currentIndex() == int(PurchaseKind::Vale);
    for (QWidget* w : std::initializer_list<QWidget*>{NumNF, Serie, ArqXML, BtnArqXML, ChaveNFe}) w->setEnabled(!voucher);
}

// "Todas" clears both references and locks them, so the pending load covers every symbolic return
// instead of one named note or order.
void TFrmCabNF::BxDevSimbPendentesClick() {
    const bool all = BxDevSimbPendentes->isChecked();
    if (all) {
        NFDevSimb->clear();
        PedDevSimb->clear();
    }
    NFDevSimb->setEnabled(!all);
    PedDevSimb->setEnabled(!all);
}

// Collects the screen into one value for the checks and for preparing the order. The party code is
// trimmed and upper-cased.
IncomingNoteInput TFrmCabNF::input() const {
    IncomingNoteInput in;
    in.modeWord = m_modeWord;
    in.opCode = vOP;
    in.partyTitle = Lbltit->text();
    in.heading = LblProcesso->text();
    in.party = DBForn->text().trimmed().toUpper();
    in.numnf = NumNF->text().trimmed();
    in.serie = Serie->text().trimmed();
    in.tpnf = TpNF->currentText();
    in.chave = ChaveNFe->text().trimmed();
    in.xmlFile = ArqXML->text().trimmed();
    in.dtEmissao = DtEmissao->date();
    in.serverDate = m_ctx.clock().pegaData();
    in.baseIcms = TBaseICMS->value();
    in.icms = TValorICMS->value();
    in.baseIcmsSt = TBaseICMSST->value();
    in.icmsSt = TValorICMSST->value();
    in.ipi = TValorIPI->value();
    in.frete = TFrete->value();
    in.seguro = TSeguro->value();
    in.acess = TAcess->value();
    in.produtos = ValorProdNF->value();
    in.desconto = DescontoNF->value();
    in.total = ValorNF->value();
    // isVisibleTo is checked against this dialog rather than the screen, so it gives the right
    // answer before the dialog is shown. Hidden fields contribute no purchase kind and no
    // references.
    in.purchaseKindShown = TpCompra->isVisibleTo(const_cast<TFrmCabNF*>(this));
    in.purchaseKind = in.purchaseKindShown ? PurchaseKind(TpCompra->currentIndex()) : PurchaseKind::None;
    in.nfRef = NFDevSimb->isVisibleTo(const_cast<TFrmCabNF*>(this)) ? NFDevSimb->text().trimmed() : QString();
    in.pedRef = PedDevSimb->isVisibleTo(const_cast<TFrmCabNF*>(this)) ? PedDevSimb->text().trimmed() : QString();
    in.nfRefShown = NFDevSimb->isVisibleTo(const_cast<TFrmCabNF*>(this));
    in.todas = BxDevSimbPendentes->isChecked();
    in.notasReferenciadas = vNotasReferenciadas;
    in.xmlCnpj = vCNPJNFe;
    in.filial = m_ctx.session().vFilial;
    // The party's CGC is looked up only when a code was typed; otherwise it stays empty.
    if (!in.party.isEmpty()) {
        const QString kind = in.partyTitle == QLatin1String("Cliente") ? QStringLiteral("C")
                             : in.partyTitle == QLatin1String("Filial") ? QStringLiteral("X")
                                                                        : QStringLiteral("F");
        if (const auto p = core::OpenPartyByCode(m_ctx.db(), kind, in.party)) in.partyCgc = p->cgc;
    }
    return in;
}

// Fills a new order form from the header. It sets the party and note values, the CFOP and
// operation nature for the deposit and XML modes, and the pending documents the lines may settle.
// When the XML items were accepted, it also saves the form at once.
void TFrmCabNF::prepareOrder(TFrmPed& f, const IncomingNoteInput& in) {
    OrderEngine& engine = f.engine();
    // A zero rate counts as 1. Note total, products and discount are converted by the rate; the
    // ICMS and IPI values are passed as typed. For example, rate 5 and total 100 give 500 on the
    // order.
    const Money rate = CambioNF->value().isZero() ? Money::fromUnits(1) : CambioNF->value();
    const double r = rate.toDouble();
    // Notes that come from XML are marked with "XML" as their origin. Other notes get an origin
    // derived from the operation, the party's state and the total.
    f.vOrigemNF = XMLOK ? QStringLiteral("XML") : IncomingNoteOrigin(vOP, vUF, in.total);
    f.SimplesNacional = SimplesNacional;
    f.vTipoUtilizacao = vTipoUtilizacao;
    engine.NewOrderHeader();
    const QString kind = vTipo.isEmpty() ? QStringLiteral("F") : vTipo;
    const auto party = core::OpenPartyByCode(m_ctx.db(), kind, in.party);
    engine.SetOrderParty(vOP, in.party, kind, 0, 0, QString(), QString(), party ? party->vendedor : QString());
    engine.SetOrderHeaderField(QStringLiteral("UF"), vUF, QStringLiteral("T"));
    engine.SetOrderHeaderField(QStringLiteral("OBS"), vOBSNF, QStringLiteral("T"));
    // A note of exactly 1.00 without a number hands no series over.
    const bool symbolicTotal = in.total == Money::fromUnits(1) && in.numnf.isEmpty();
    ApplyHeaderNote(f, {in.numnf, in.tpnf, symbolicTotal ? QString() : in.serie, in.dtEmissao, in.total * r, false});
    f.vChaveNFe = in.chave;
    f.vValorProdNF = in.produtos * r;
    f.vDescNF = in.desconto * r;
    f.BaseICMSNF = in.baseIcms;
    f.ICMSNF = in.icms;
    f.BaseICMSSTNF = in.baseIcmsSt;
    f.ICMSSTNF = in.icmsSt;
    f.IPINF = in.ipi;
    f.vCambio = rate;
    f.vMoeda = MoedaNF->currentText();
    f.vOBSNF = vOBSNF;
    // Deposit returns use their own nature and a fixed CFOP. When both references are filled, the
    // order reference replaces the note reference in the observation.
    if (m_modeWord == QLatin1String("Ret Simb Dep") || m_modeWord == QStringLiteral("Ret Depósito")) {
        f.vNatOP = LblProcesso->text().toUpper();
        f.vCFOP = m_modeWord == QLatin1String("Ret Simb Dep") ? QStringLiteral("5907") : QStringLiteral("5906");
        if (!in.nfRef.isEmpty()) f.vOBSNF = QStringLiteral("REF NOTA FISCAL DE SAIDA: ") + in.nfRef;
        if (!in.pedRef.isEmpty()) f.vOBSNF = QStringLiteral("REF PEDIDO DE SAIDA: ") + in.pedRef;
    } else if (m_modeWord == QLatin1String("Entrada")) {
        f.vCFOP = vCFOP;
        if (vTipoUtilizacao == QLatin1String("Consumo")) f.vNatOP = QStringLiteral("COMPRA MAT CONSUMO");
        else if (vTipoUtilizacao == QLatin1String("Imobilizado")) f.vNatOP = QStringLiteral("COMPRA IMOBILIZADO");
        else f.vNatOP = vNatOP;
        f.setWindowTitle(vCFOP + QStringLiteral(" - ") + f.vNatOP);
    }
    // A settlement naming its symbolic return takes that return's lines as they are.
    const bool symbolicCopy = !XMLOK && m_modeWord == QLatin1String("Compra Csg") && (!in.nfRef.isEmpty() || !in.pedRef.isEmpty());
    // Copied from the pending load, so the same list serves both the symbolic copy and the form's
    // consignment button.
    QList<core::AxDevFFRow> devFF = Pending.devFF;
    if (symbolicCopy && !devFF.isEmpty()) IncluiNFDevSimb(m_ctx, engine, devFF);
    // Accepted XML items go into the form line by line, as they stand in m_items.
    if (XMLOK)
        for (const AuxPed* line : m_items->activeLines()) engine.AddItem(*line);
    f.vCF = in.party;
    if (!XMLOK) {
        AuxCtr& h = engine.header();
        h.VLFRETE = in.frete;
        h.VLSEG = in.seguro;
        h.VLACESS = in.acess;
        // Freight, insurance and other expenses are added on top of the total the engine computed,
        // and only when there is no XML.
        h.TOTALOUTROS = in.frete + in.seguro + in.acess;
        h.TOTALNF = h.TOTALNF + h.TOTALOUTROS;
    }
    // The earlier documents the lines may settle, offered by the form's list buttons.
    f.AxDevFF = devFF;
    f.AxReserva = Pending.reserva;
    if (!Pending.exame.isEmpty()) {
        f.AxExame = Pending.exame;
        f.BtnDev->setEnabled(true);
    }
    // The consignment list is offered only for operations M and U.
    if (!f.AxDevFF.isEmpty() && (vOP == QLatin1String("M") || vOP == QLatin1String("U"))) {
        f.BtnCsg->setText(QStringLiteral("&Consign"));
        f.BtnCsg->show();
        f.BtnCsg->setEnabled(true);
    }
    if (!f.AxReserva.isEmpty()) {
        f.BtnPed->show();
        f.BtnPed->setEnabled(true);
    }
    if (m_ctx.session().vTipoCF == QLatin1String("CL")) f.SelecionaCli(QStringLiteral("VISUALIZAR"));
    // A copied settlement can be saved only if lines were copied. Its consignment button stays off
    // so the same return is not taken twice.
    if (symbolicCopy) {
        f.BtnGravar->setEnabled(!engine.activeLines().empty());
        f.BtnCsg->setEnabled(false);
    }
    f.refreshGrid();
    f.MostraTotais();
    // Accepted XML items are saved at once, without the item entry.
    if (XMLOK) {
        f.ConfiguraTela();
        f.BtnGravarClick();
    }
}

// Runs a prepared order form and returns whether it was saved. The openOrder hook, when set, takes
// over completely.
bool TFrmCabNF::runCounter(const Prepare& prepare) {
    if (openOrder) return openOrder(prepare);
    TFrmPed form(m_ctx, this);
    prepare(form);
    // prepareOrder may already have saved the form (the XML path). In that case the form is not
    // shown again.
    if (!form.savedOnClose()) form.exec();
    return form.savedOnClose();
}

// The order of steps matters. The input is checked, then the pending documents are loaded, then
// the XML is imported and reviewed, and only then is the order form opened. A problem at any step
// leaves the header open, except when the XML review is declined, which closes it.
void TFrmCabNF::BtnOKClick() {
    IncomingNoteInput in = input();
    const QString problem = CheckIncomingNote(m_ctx, in);
    if (!problem.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Critical, kCabNFCaption, problem);
        return;
    }
    NumNF->setText(in.numnf);
    // Cleared on every attempt so documents loaded by an earlier try never carry over.
    Pending = {};
    // Operation B loads no pending documents. For other operations, any questions the load asks
    // default to "No".
    if (vOP != QLatin1String("B")) {
        const IncomingQuestion ask = [this](const QString& text) {
            core::MsgButtons b;
            b.preselected = core::MsgButton::No;
            return core::ask(this, QStringLiteral("Atenção !!!"), text, b) == core::MsgButton::Yes;
        };
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Pending = LoadIncomingPending(m_ctx, in, DtLimite->isVisible() ? DtLimite->date() : QDate(), ask);
        QApplication::restoreOverrideCursor();
        if (!Pending.message.isEmpty()) {
            core::showMessage(this, core::MsgIcon::Critical, kCabNFCaption, Pending.message);
            // On a load error the message may also clear the purchase kind and send focus to the
            // field named by the result.
            if (Pending.clearPurchaseKind) TpCompra->setCurrentIndex(-1);
            if (Pending.focus == IncomingFocus::ReferencedNote) NFDevSimb->setFocus();
            if (Pending.focus == IncomingFocus::PartyCode) DBForn->setFocus();
            return;
        }
        if (!Pending.notice.isEmpty()) core::showMessage(this, core::MsgIcon::Information, kCabNFCaption, Pending.notice);
    }
    vTipoUtilizacao = TpUtilizacao->currentText();
    const bool depositReturn = m_modeWord == QLatin1String("Ret Simb Dep") || m_modeWord == QStringLiteral("Ret Depósito");
    if (!in.xmlFile.isEmpty()) {
        XMLOK = false;
        // The import runs only once per dialog. A later OK after a failed review or save reuses
        // the items already in m_items.
        if (!XMLImportado) XMLImportado = importXmlItems && importXmlItems(*m_items);
        if (!XMLImportado) return;   // the import listed its errors; the header stays open
        // Deposit returns take the imported items as they are, without review.
        if (depositReturn) {
            XMLOK = true;
        } else {
            // For operation "T", lines from earlier symbolic exam returns of the party are added
            // before the review.
            if (vOP == QLatin1String("T")) Inclui_NRegAntDevSimbExame(m_ctx, *m_items, QStringLiteral("T"), in.party);
            XMLOK = reviewXmlItems && reviewXmlItems(vOP == QLatin1String("T"));
            if (!XMLOK) {
                reject();
                return;
            }
        }
        vOBSNF = OBSXML;
        const auto lines = m_items->activeLines();
        // The CFOP used for "Entrada" is taken from the first imported line. It is empty when no
        // lines are active.
        vCFOP = lines.empty() ? QString() : lines.front()->CFOP;
    } else if (!in.chave.isEmpty()) {
        // A note typed by hand with a key is marked in its observation as entered without the XML.
        vOBSNF = QStringLiteral("** Nota fiscal incluida manualmente, sem uso do arquivo XML **");
    }
    core::Session& s = m_ctx.session();
    // The session carries the mode word adjusted for the purchase kind and a zero order number
    // while the form runs.
    s.Op = IncomingModeWord(m_modeWord, in.purchaseKind);
    s.vNPED = 0;
    s.vOP = vOP;
    Gravou = false;
    try {
        // An exception from the form is shown as a warning and counts as not saved.
        Gravou = runCounter([this, in](TFrmPed& f) { prepareOrder(f, in); });
    } catch (const std::exception& e) {
        // Restores a wait cursor the form may have left set.
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Warning, kCabNFCaption, QString::fromUtf8(e.what()));
    }
    // The kind of purchase chosen lasts for this document only.
    s.Op = m_modeWord;
    if (!Gravou) return;
    // The XML is copied only after the order was saved.
    if (!in.xmlFile.isEmpty()) CopiaXMLFF(in.chave);
    // After a symbolic exam return saved from XML, the matching sale is recorded in a second form.
    if (XMLOK && vOP == QLatin1String("T")) {
        NumNF->setText(in.numnf);
        VendaDevSimbExame();
    }
    accept();
}

// Records the sale of the goods covered by the symbolic exam return just saved. The XML items are
// imported again, the exam lines are added as "L", and the result opens as an output order for the
// same customer. The session is set to sale values while the form runs and is always restored to
// the incoming mode afterwards.
void TFrmCabNF::VendaDevSimbExame() {
    const QString customer = DBForn->text().trimmed().toUpper();
    const int returnNote = NumNF->text().trimmed().toInt();
    // The exam lines of the referenced notes are read before the items are replaced, and are then
    // handed to the sale form.
    const QList<core::AxExameRow> exams = ExamLinesOfNotes(m_ctx, customer, vNotasReferenciadas);
    m_items->ClearItems();
    // When the import hook is set and reports failure, nothing is opened and the session is not
    // touched.
    if (importXmlItems && !importXmlItems(*m_items)) return;
    Inclui_NRegAntDevSimbExame(m_ctx, *m_items, QStringLiteral("L"), customer);
    core::Session& s = m_ctx.session();
    const QString saleWord = QStringLiteral("Venda Exame");
    s.Op = saleWord;
    s.vES = QStringLiteral("S");
    s.vNPED = 0;
    // The sale is recorded as a sale of exam goods, not as another symbolic return.
    s.vOP = QStringLiteral("L");
    const QString saleOp = s.vOP;
    // Captures values instead of reading the widgets, so the form gets the customer and note
    // number as they were when the sale began.
    const Prepare prepare = [this, customer, returnNote, exams, saleOp](TFrmPed& f) {
        f.vOrigemNF = QStringLiteral("Direta");
        f.SimplesNacional = SimplesNacional;
        f.vTipoUtilizacao = vTipoUtilizacao;
        OrderEngine& engine = f.engine();
        engine.NewOrderHeader();
        const auto party = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("C"), customer);
        engine.SetOrderParty(saleOp, customer, QStringLiteral("C"), 0, 0, QString(), QString(), party ? party->vendedor : QString());
        engine.SetOrderHeaderField(QStringLiteral("UF"), party ? party->estado.trimmed() : QString(), QStringLiteral("T"));
        for (const AuxPed* line : m_items->activeLines()) engine.AddItem(*line);
        f.vCF = customer;
        f.AxExame = exams;
        f.SelecionaCli(QStringLiteral("VISUALIZAR"));
        // The lines come from the return, so editing, deleting, discount and complement buttons
        // are disabled.
        for (QPushButton* b : {f.BtnAlt, f.BtnExcluir, f.BtnDesc, f.BtnCompl}) b->setEnabled(false);
        f.vOBSNF = ExamSaleObservation(returnNote);
        f.BtnGravar->setEnabled(!engine.activeLines().empty());
        f.refreshGrid();
        f.MostraTotais();
    };
    // A failing sale is only reported. The return that was already saved is kept.
    try {
        runCounter(prepare);
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Warning, kCabNFCaption, QString::fromUtf8(e.what()));
    }
    // Sets the session back to the incoming mode, direction E and this dialog's operation code.
    s.Op = m_modeWord;
    s.vES = QStringLiteral("E");
    s.vOP = vOP;
}

// Clearing here covers accept, reject and closing the window alike.
void TFrmCabNF::done(int r) {
    // Whatever way the header closes, the items held in memory go with it.
    m_items->ClearItems();
    core::TFrmPerg::done(r);
}

TFrmCabNF::~TFrmCabNF() = default;

}  // namespace zc::orders
