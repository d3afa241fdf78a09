#include "catalog/forms/FrmClista.h"

#include "catalog/forms/FrmRLista.h"
#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Lookups.h"
#include "platform/db/Query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zc::catalog {

namespace {
const QString kTodasEditorasFabr = QStringLiteral("Todas as editoras/fabricantes");
}  // namespace

void FillSpecialityCombo(core::AppContext& ctx, QComboBox* combo) {
    combo->clear();
    combo->addItem(QString(), QString());
    db::Query q(ctx.db(), QStringLiteral("SELECT codigo, nome FROM espec ORDER BY nome"));
    q.exec();
    while (q.next()) {
        combo->addItem(q.value(0).toString() + QStringLiteral(" - ") + q.value(1).toString(), q.value(0).toString());
        combo->setItemData(combo->count() - 1, q.value(1).toString(), Qt::UserRole + 1);
    }
}

TFrmClista::TFrmClista(core::AppContext& ctx, QWidget* parent) : TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("TFrmClista"));
    setWindowTitle(QStringLiteral("Listagem de Produtos"));
    QFormLayout* f = criteria();
    EdtEdit = new QLineEdit(this);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    EdtEdit->setMaxLength(6);
    BtnEditora = new QPushButton(QStringLiteral("&E"), this);
    LblEditora = new QLabel(kTodasEditorasFabr, this);
    auto* pub = new QHBoxLayout;
    pub->addWidget(EdtEdit);
    pub->addWidget(BtnEditora);
    pub->addWidget(LblEditora, 1);
    f->addRow(QStringLiteral("Editora/\nFabric"), pub);
    EdtEspec = new QComboBox(this);
    EdtEspec->setObjectName(QStringLiteral("EdtEspec"));
    BtnEspec = new QPushButton(QStringLiteral("&D"), this);
    LblEspec = new QLabel(kTodasEspecialidades, this);
    auto* esp = new QHBoxLayout;
    esp->addWidget(EdtEspec);
    esp->addWidget(BtnEspec);
    esp->addWidget(LblEspec, 1);
    f->addRow(QStringLiteral("Especialidade:"), esp);
    auto* origin = new QGroupBox(QStringLiteral("Origem:"), this);
    auto* ol = new QHBoxLayout(origin);
    RBAmbos = new QRadioButton(QStringLiteral("Am&bos"), origin);
    RBNacional = new QRadioButton(QStringLiteral("&Nacional"), origin);
    RBImportado = new QRadioButton(QStringLiteral("&Importado"), origin);
    RBAmbos->setChecked(true);
    for (QRadioButton* b : {RBAmbos, RBNacional, RBImportado}) ol->addWidget(b);
    f->addRow(origin);
    EdtPromocao = new QCheckBox(QStringLiteral("Somente ítens em PROMOÇÃO!"), this);
    EdtPrManual = new QCheckBox(QStringLiteral("Produtos c/ Alt Manual de Preços"), this);
    EdtPromocao->setObjectName(QStringLiteral("EdtPromocao"));
    f->addRow(EdtPromocao);
    f->addRow(EdtPrManual);
    auto* status = new QGroupBox(QStringLiteral("Status"), this);
    auto* sl = new QHBoxLayout(status);
    RBComercializaveis = new QRadioButton(QStringLiteral("&Comercializáveis"), status);
    RBComStatus = new QRadioButton(QStringLiteral("Com &Status"), status);
    RBTodos = new QRadioButton(QStringLiteral("&Todos os ítens"), status);
    RBComercializaveis->setChecked(true);
    for (QRadioButton* b : {RBComercializaveis, RBComStatus, RBTodos}) sl->addWidget(b);
    f->addRow(status);
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), Panel1);
    BtnLimpar->setAutoDefault(false);
    Panel1->layout()->addWidget(BtnLimpar);
    FillSpecialityCombo(ctx, EdtEspec);
    resize(560, 360);

    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    connect(EdtEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString code = t.trimmed().toUpper();
        if (code.isEmpty()) {
            LblEditora->setText(kTodasEditorasFabr);
            return;
        }
        const auto s = code.size() == 6 ? core::OpenSupplierByCode(m_ctx.db(), code) : std::nullopt;
        LblEditora->setText(s ? s->nome : QString());
    });
    connect(EdtEspec, &QComboBox::currentIndexChanged, this, [this](int i) {
        LblEspec->setText(i > 0 ? EdtEspec->itemData(i, Qt::UserRole + 1).toString() : kTodasEspecialidades);
    });
    connect(BtnEditora, &QPushButton::clicked, this, [this] {
        core::PartyLookup lookup(m_ctx.db(), QStringLiteral("F"), this);
        lookup.hide();
        if (!lookup.search()) return;
        EdtEdit->setText(lookup.code());
        LblEditora->setText(lookup.name());
    });
    connect(BtnEspec, &QPushButton::clicked, this, [this] {
        core::CodeTableLookup lookup(m_ctx.db(), QStringLiteral("espec"), QStringLiteral("Cadastro de Especialidades"), this);
        lookup.hide();
        if (!lookup.search()) return;
        EdtEspec->setCurrentIndex(qMax(0, EdtEspec->findData(lookup.code())));
    });
}

ProductListCriteria TFrmClista::criteriaValues() const {
    ProductListCriteria c;
    c.publisher = EdtEdit->text().trimmed().toUpper();
    c.espec = EdtEspec->currentData().toString();
    c.origin = RBNacional->isChecked() ? Origin::Nacional : RBImportado->isChecked() ? Origin::Importado : Origin::Ambos;
    c.promocao = EdtPromocao->isChecked();
    c.prManual = EdtPrManual->isChecked();
    c.status = RBComStatus->isChecked() ? ListStatus::ComStatus : RBTodos->isChecked() ? ListStatus::Todos : ListStatus::Comercializaveis;
    return c;
}

void TFrmClista::BtnLimparClick() {
    EdtEdit->clear();
    LblEditora->setText(kTodasEditorasFabr);
    EdtEspec->setCurrentIndex(0);
    LblEspec->setText(kTodasEspecialidades);
    EdtEdit->setFocus();
}

std::unique_ptr<core::TFrmModRel> TFrmClista::makeReport() {
    core::WidgetInteraction ui(this);
    const ProductListCriteria c = criteriaValues();
    const ProductList list = RunProductList(m_ctx, ui, c);
    if (!list.ok) {
        EdtEspec->setFocus();
        return nullptr;
    }
    std::unique_ptr<TFrmRLista> rel = c.promocao ? std::make_unique<TFrmRListaP>(m_ctx) : std::make_unique<TFrmRLista>(m_ctx);
    rel->setList(list);
    return rel;
}

}  // namespace zc::catalog
