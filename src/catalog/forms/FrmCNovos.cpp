#include "catalog/forms/FrmCNovos.h"

#include "catalog/forms/FrmClista.h"
#include "catalog/forms/FrmCons.h"
#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "orders/OrderEngine.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zc::catalog {

namespace {
const QString kTodasAsEditoras = QStringLiteral("Todas as editoras");

QGroupBox* radios(QWidget* parent, const QString& title, std::initializer_list<QRadioButton**> buttons,
                  std::initializer_list<const char*> captions) {
    auto* box = new QGroupBox(title, parent);
    auto* l = new QHBoxLayout(box);
    auto caption = captions.begin();
    for (QRadioButton** b : buttons) {
        *b = new QRadioButton(QString::fromUtf8(*caption++), box);
        l->addWidget(*b);
    }
    (*buttons.begin())[0]->setChecked(true);
    return box;
}
}  // namespace

TFrmCNovos::TFrmCNovos(core::AppContext& ctx, orders::OrderEngine& order, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_order(order) {
    setObjectName(QStringLiteral("TFrmCNovos"));
    setWindowTitle(QStringLiteral("Produtos Novos/Alterados"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    EdtEdit = new QLineEdit(this);
    EdtEdit->setMaxLength(6);
    BtnEditora = new QPushButton(QStringLiteral("&E"), this);
    LblEditora = new QLabel(kTodasAsEditoras, this);
    auto* pub = new QHBoxLayout;
    pub->addWidget(EdtEdit);
    pub->addWidget(BtnEditora);
    pub->addWidget(LblEditora, 1);
    f->addRow(QStringLiteral("Editora:"), pub);
    EdtEspec = new QComboBox(this);
    BtnEspec = new QPushButton(QStringLiteral("&S"), this);
    LblEspec = new QLabel(kTodasEspecialidades, this);
    auto* esp = new QHBoxLayout;
    esp->addWidget(EdtEspec);
    esp->addWidget(BtnEspec);
    esp->addWidget(LblEspec, 1);
    f->addRow(QStringLiteral("Espec:"), esp);
    dtInicio = new core::DateEdit(this);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtInicio->setDate(db::Query::toDate(ctx.db().scalar(QStringLiteral("SELECT bdatual FROM base"))));
    f->addRow(QStringLiteral("Data:"), dtInicio);
    v->addLayout(f);
    v->addWidget(radios(this, QStringLiteral("Mostrar:"), {&RBLancamentos, &RBAlterados, &RBIncluidos, &RBTodos},
                        {"Lançamentos", "Alterados", "Incluídos", "Todos"}));
    v->addWidget(radios(this, QStringLiteral("Classificação:"), {&RBOrdCodigo, &RBOrdAutor, &RBOrdTitulo}, {"Código", "Autor", "Título"}));
    v->addWidget(radios(this, QStringLiteral("Origem:"), {&RBAmbos, &RBNacional, &RBImportado}, {"Ambos", "Nacional", "Importado"}));
    auto* h = new QHBoxLayout;
    BtnPesq = new QPushButton(QStringLiteral("&Pesquisar"), this);
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    BtnSair = new QPushButton(QStringLiteral("S&air"), this);
    BtnPesq->setDefault(true);
    for (QPushButton* b : {BtnPesq, BtnLimpar, BtnSair}) h->addWidget(b);
    v->addLayout(h);
    FillSpecialityCombo(ctx, EdtEspec);

    connect(BtnPesq, &QPushButton::clicked, this, [this] { BtnPesqClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(EdtEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString code = t.trimmed().toUpper();
        if (code.isEmpty()) {
            LblEditora->setText(kTodasAsEditoras);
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
        if (lookup.search()) EdtEdit->setText(lookup.code());
    });
    connect(BtnEspec, &QPushButton::clicked, this, [this] {
        core::CodeTableLookup lookup(m_ctx.db(), QStringLiteral("espec"), QStringLiteral("Cadastro de Especialidades"), this);
        lookup.hide();
        if (lookup.search()) EdtEspec->setCurrentIndex(qMax(0, EdtEspec->findData(lookup.code())));
    });
}

NewProductsCriteria TFrmCNovos::criteria() const {
    NewProductsCriteria c;
    c.publisher = EdtEdit->text().trimmed().toUpper();
    c.espec = EdtEspec->currentData().toString();
    c.since = dtInicio->date();
    c.kind = RBAlterados->isChecked() ? NewKind::Alterados
             : RBIncluidos->isChecked() ? NewKind::Incluidos
             : RBTodos->isChecked()     ? NewKind::Todos
                                        : NewKind::Lancamentos;
    c.order = RBOrdAutor->isChecked() ? SearchOrder::Autor : RBOrdTitulo->isChecked() ? SearchOrder::Titulo : SearchOrder::Codigo;
    c.origin = RBNacional->isChecked() ? Origin::Nacional : RBImportado->isChecked() ? Origin::Importado : Origin::Ambos;
    return c;
}

void TFrmCNovos::BtnPesqClick() {
    core::WidgetInteraction ui(this);
    const NewProductsCriteria c = criteria();
    if (!c.since.isValid()) {
        ui.inform(kAtencao, QStringLiteral("Data inválida !!!"), core::Interaction::Icon::Warning);
        dtInicio->setFocus();
        return;
    }
    FoundProducts found = RunNewProducts(m_ctx, ui, c);
    if (!found.opened) return;
    InclusionTarget target;
    target.partyKind = QStringLiteral("CL");
    target.pesqDir = true;
    TFrmCons cons(m_ctx, m_order, target, std::move(found), this);
    cons.setWindowTitle(NewProductsCaption(c));
    if (beforeResults) beforeResults(cons);
    cons.exec();
    if (!m_order.activeLines().empty()) accept();
}

void TFrmCNovos::BtnLimparClick() {
    EdtEdit->clear();
    LblEditora->setText(kTodasAsEditoras);
    EdtEspec->setCurrentIndex(0);
    LblEspec->setText(kTodasEspecialidades);
    RBIncluidos->setChecked(true);
    EdtEdit->setFocus();
}

}  // namespace zc::catalog
