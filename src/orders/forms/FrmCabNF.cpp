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

struct IncomingPresentation {
    const char* word;
    const char* heading;
    bool red;
    const char* nfLabel;      // referenced note label; nullptr: hidden
    const char* nfHint;
    const char* pedLabel;     // referenced order label; nullptr: hidden
};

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

core::MoneyEdit* moneyField(QWidget* parent, const char* name) {
    auto* e = new core::MoneyEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAllowNegative(false);
    return e;
}

}  // namespace

TFrmCabNF::TFrmCabNF(core::AppContext& ctx, QWidget* parent)
    : core::TFrmPerg(ctx, parent), m_modeWord(ctx.session().Op) {
    setWindowTitle(QStringLiteral("Dados da Nota Fiscal"));
    setToolTip(QStringLiteral("Entrada de Nota Fiscal"));
    setObjectName(QStringLiteral("FrmCabNF"));
    BtnOK->setText(QStringLiteral("&OK"));
    BtnCancelar->setText(QStringLiteral("&Cancelar"));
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
        db::Query q(ctx.db(), QStringLiteral("SELECT codigo FROM moedas ORDER BY codigo"));
        q.exec();
        while (q.next())
            if (MoedaNF->findText(q.str(QStringLiteral("codigo")).trimmed()) < 0) MoedaNF->addItem(q.str(QStringLiteral("codigo")).trimmed());
    }
    CambioNF = moneyField(c, "CambioNF");
    CambioNF->setDecimals(6);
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

    presentMode();
    connect(BtnForn, &QPushButton::clicked, this, &TFrmCabNF::BtnFornClick);
    connect(BtnArqXML, &QPushButton::clicked, this, &TFrmCabNF::BtnArqXMLClick);
    connect(DBForn, &QLineEdit::textChanged, this, &TFrmCabNF::DbFornChange);
    for (core::MoneyEdit* e : {TFrete, TSeguro, TAcess, TValorIPI, ValorProdNF, DescontoNF})
        connect(e, &core::MoneyEdit::valueChanged, this, &TFrmCabNF::CalcValorNF);
    connect(TpCompra, &QComboBox::currentIndexChanged, this, &TFrmCabNF::TpCompraChange);
    connect(BxDevSimbPendentes, &QCheckBox::toggled, this, &TFrmCabNF::BxDevSimbPendentesClick);
    connect(MoedaNF, &QComboBox::currentTextChanged, this, [this](const QString& code) {
        const bool real = code.startsWith(QLatin1Char('R'));
        if (real) CambioNF->setValue(Money::fromUnits(1));
        CambioNF->setEnabled(!real);
    });
    connect(TpUtilizacao, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_modeWord != QLatin1String("Entrada")) return;
        static const char* kHeadings[] = {"Entrada de Produtos", "Compra de Material de Consumo", "Compra de Imobilizado"};
        if (i >= 0 && i < 3) LblProcesso->setText(QString::fromUtf8(kHeadings[i]));
    });
    connect(BtnOK, &QPushButton::clicked, this, &TFrmCabNF::BtnOKClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    installEnterAsTab(this);
}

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

void TFrmCabNF::takeParty(const QString& code) {
    const QString title = Lbltit->text();
    vTipo = title == QLatin1String("Cliente") ? QStringLiteral("C") : title == QLatin1String("Filial") ? QStringLiteral("X") : QStringLiteral("F");
    DBForn->setText(code);
    const auto party = core::OpenPartyByCode(m_ctx.db(), vTipo, code);
    LblForn->setText(party ? party->nome : QString());
    vUF = party ? party->estado.trimmed() : QString();
    if (vTipo == QLatin1String("X")) {
        vFJ = QStringLiteral("J");
        Contribuinte = true;
    } else {
        vFJ = party && !party->fj.trimmed().isEmpty() ? party->fj.trimmed() : QStringLiteral("F");
        Contribuinte = core::IsIcmsTaxpayer(vFJ, party ? party->inscr : QString());
    }
    SimplesNacional = vTipo == QLatin1String("F") && party && party->simples;
    (NumNF->isEnabled() ? static_cast<QWidget*>(NumNF) : DtEmissao)->setFocus();
}

void TFrmCabNF::BtnFornClick() {
    const QString title = Lbltit->text();
    std::optional<QString> picked;
    if (title == QLatin1String("Cliente")) {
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
    if (code.size() < 6 && title != QLatin1String("Filial")) return;
    const QString kind = title == QLatin1String("Cliente") ? QStringLiteral("C") : title == QLatin1String("Filial") ? QStringLiteral("X") : QStringLiteral("F");
    const auto party = core::OpenPartyByCode(m_ctx.db(), kind, code);
    LblForn->setText(party ? party->nome : QString());
}

void TFrmCabNF::CalcValorNF() { ValorNF->setValue(IncomingNoteTotal(input())); }

void TFrmCabNF::TpCompraChange() {
    const bool voucher = TpCompra->currentIndex() == int(PurchaseKind::Vale);
    for (QWidget* w : std::initializer_list<QWidget*>{NumNF, Serie, ArqXML, BtnArqXML, ChaveNFe}) w->setEnabled(!voucher);
}

void TFrmCabNF::BxDevSimbPendentesClick() {
    const bool all = BxDevSimbPendentes->isChecked();
    if (all) {
        NFDevSimb->clear();
        PedDevSimb->clear();
    }
    NFDevSimb->setEnabled(!all);
    PedDevSimb->setEnabled(!all);
}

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
    in.purchaseKindShown = TpCompra->isVisibleTo(const_cast<TFrmCabNF*>(this));
    in.purchaseKind = in.purchaseKindShown ? PurchaseKind(TpCompra->currentIndex()) : PurchaseKind::None;
    in.nfRef = NFDevSimb->isVisibleTo(const_cast<TFrmCabNF*>(this)) ? NFDevSimb->text().trimmed() : QString();
    in.pedRef = PedDevSimb->isVisibleTo(const_cast<TFrmCabNF*>(this)) ? PedDevSimb->text().trimmed() : QString();
    in.todas = BxDevSimbPendentes->isChecked();
    in.filial = m_ctx.session().vFilial;
    if (!in.party.isEmpty()) {
        const QString kind = in.partyTitle == QLatin1String("Cliente") ? QStringLiteral("C")
                             : in.partyTitle == QLatin1String("Filial") ? QStringLiteral("X")
                                                                        : QStringLiteral("F");
        if (const auto p = core::OpenPartyByCode(m_ctx.db(), kind, in.party)) in.partyCgc = p->cgc;
    }
    return in;
}

void TFrmCabNF::prepareOrder(TFrmPed& f, const IncomingNoteInput& in, const IncomingPending& pending) const {
    OrderEngine& engine = f.engine();
    const Money rate = CambioNF->value().isZero() ? Money::fromUnits(1) : CambioNF->value();
    const double r = rate.toDouble();
    f.vOrigemNF = IncomingNoteOrigin(vOP, vUF, in.total);
    f.SimplesNacional = SimplesNacional;
    f.vTipoUtilizacao = TpUtilizacao->isVisible() ? TpUtilizacao->currentText() : QStringLiteral("Comercial");
    QString obs;
    if (in.xmlFile.isEmpty() && !in.chave.isEmpty()) obs = QStringLiteral("** Nota fiscal incluida manualmente, sem uso do arquivo XML **");
    engine.NewOrderHeader();
    const auto party = core::OpenPartyByCode(m_ctx.db(), vTipo.isEmpty() ? QStringLiteral("F") : vTipo, in.party);
    engine.SetOrderParty(vOP, in.party, vTipo.isEmpty() ? QStringLiteral("F") : vTipo, 0, 0, QString(), QString(),
                         party ? party->vendedor : QString());
    engine.SetOrderHeaderField(QStringLiteral("UF"), vUF, QStringLiteral("T"));
    engine.SetOrderHeaderField(QStringLiteral("OBS"), obs, QStringLiteral("T"));
    // A note of exactly 1.00 without a number hands no series over.
    const bool symbolicTotal = in.total == Money::fromUnits(1) && in.numnf.isEmpty();
    ApplyHeaderNote(f, {in.numnf, in.tpnf, symbolicTotal ? QString() : in.serie, in.dtEmissao, in.total * r, false});
    f.vChaveNFe = in.chave;
    f.vValorProdNF = in.produtos * r;
    f.vCambio = rate;
    f.vMoeda = MoedaNF->currentText();
    f.vOBSNF = obs;
    if (m_modeWord == QLatin1String("Ret Simb Dep") || m_modeWord == QStringLiteral("Ret Depósito")) {
        f.vNatOP = LblProcesso->text().toUpper();
        f.vCFOP = m_modeWord == QLatin1String("Ret Simb Dep") ? QStringLiteral("5907") : QStringLiteral("5906");
        if (!in.nfRef.isEmpty()) f.vOBSNF = QStringLiteral("REF NOTA FISCAL DE SAIDA: ") + in.nfRef;
        if (!in.pedRef.isEmpty()) f.vOBSNF = QStringLiteral("REF PEDIDO DE SAIDA: ") + in.pedRef;
    }
    f.vCF = in.party;
    AuxCtr& h = engine.header();
    h.VLFRETE = in.frete;
    h.VLSEG = in.seguro;
    h.VLACESS = in.acess;
    h.TOTALOUTROS = in.frete + in.seguro + in.acess;
    h.TOTALNF = h.TOTALNF + h.TOTALOUTROS;
    // The earlier documents the lines may settle, offered by the form's list buttons.
    f.AxDevFF = pending.devFF;
    f.AxReserva = pending.reserva;
    if (!pending.exame.isEmpty()) {
        f.AxExame = pending.exame;
        f.BtnDev->setEnabled(true);
    }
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
    if (XMLOK) handOverXml(f);
}

void TFrmCabNF::BtnOKClick() {
    IncomingNoteInput in = input();
    QString problem = CheckIncomingNote(m_ctx, in);
    if (problem.isEmpty()) problem = xmlHeaderProblem(in);
    if (!problem.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Critical, kCabNFCaption, problem);
        return;
    }
    NumNF->setText(in.numnf);
    IncomingPending pending;
    if (vOP != QLatin1String("B")) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        pending = LoadIncomingPending(m_ctx, in, DtLimite->isVisible() ? DtLimite->date() : QDate());
        QApplication::restoreOverrideCursor();
        if (!pending.message.isEmpty()) {
            core::showMessage(this, core::MsgIcon::Critical, kCabNFCaption, pending.message);
            return;
        }
        if (!pending.notice.isEmpty()) core::showMessage(this, core::MsgIcon::Information, kCabNFCaption, pending.notice);
    }
    if (!in.xmlFile.isEmpty()) {
        bool closeAfter = false;
        if (!importarItensXML(in, pending, closeAfter)) {
            if (closeAfter) reject();
            return;
        }
    }
    core::Session& s = m_ctx.session();
    s.Op = IncomingModeWord(m_modeWord, in.purchaseKind);
    s.vNPED = 0;
    s.vOP = vOP;
    Gravou = false;
    const Prepare prepare = [this, in, pending](TFrmPed& f) { prepareOrder(f, in, pending); };
    try {
        if (openOrder) {
            Gravou = openOrder(prepare);
        } else {
            TFrmPed form(m_ctx, this);
            prepare(form);
            form.exec();
            Gravou = form.savedOnClose();
        }
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Warning, kCabNFCaption, QString::fromUtf8(e.what()));
    }
    // The kind of purchase chosen lasts for this document only.
    s.Op = m_modeWord;
    if (Gravou && !in.xmlFile.isEmpty()) afterXmlSave(in);
    if (Gravou) accept();
}

}  // namespace zc::orders
