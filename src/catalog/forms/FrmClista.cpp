/*
 * Collects the criteria of a product price list and turns them into a report form. The constructor
 * builds the publisher and speciality pickers through a shared helper, then adds radio groups for
 * origin and status and two check boxes. criteriaValues reads those widgets into a
 * ProductListCriteria, and makeReport runs the list with it and returns the preview form.
 */
#include "catalog/forms/FrmClista.h"

#include "catalog/forms/FrmRLista.h"
#include "catalog/forms/SearchFormWidgets.h"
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

TFrmClista::TFrmClista(core::AppContext& ctx, QWidget* parent) : TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("TFrmClista"));
    setWindowTitle(QStringLiteral("Listagem de Produtos"));
    QFormLayout* f = criteria();
    // The helper owns the publisher edit, its name label and the speciality combo; the three
    // members below only alias its widgets.
    m_pickers = new PublisherSpecialityFields(
        ctx, this, f,
        {QStringLiteral("Editora/\nFabric"), kTodasEditorasFabr, QStringLiteral("Especialidade:"), QStringLiteral("&D"), true});
    EdtEdit = m_pickers->EdtEdit;
    LblEditora = m_pickers->LblEditora;
    EdtEspec = m_pickers->EdtEspec;
    f->addRow(RadioGroup(this, QStringLiteral("Origem:"), {&RBAmbos, &RBNacional, &RBImportado}, {"Am&bos", "&Nacional", "&Importado"}));
    EdtPromocao = new QCheckBox(QStringLiteral("Somente ítens em PROMOÇÃO!"), this);
    EdtPrManual = new QCheckBox(QStringLiteral("Produtos c/ Alt Manual de Preços"), this);
    EdtPromocao->setObjectName(QStringLiteral("EdtPromocao"));
    f->addRow(EdtPromocao);
    f->addRow(EdtPrManual);
    f->addRow(RadioGroup(this, QStringLiteral("Status"), {&RBComercializaveis, &RBComStatus, &RBTodos},
                         {"&Comercializáveis", "Com &Status", "&Todos os ítens"}));
    BtnLimpar = AddButton(Panel1, qobject_cast<QBoxLayout*>(Panel1->layout()), "BtnLimpar", QStringLiteral("&Limpar"));
    resize(560, 360);
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
}

ProductListCriteria TFrmClista::criteriaValues() const {
    ProductListCriteria c;
    c.publisher = m_pickers->publisher();
    c.espec = m_pickers->espec();
    // When neither Nacional nor Importado is checked, the origin falls back to Ambos. Status falls
    // back the same way to Comercializaveis.
    c.origin = RBNacional->isChecked() ? Origin::Nacional : RBImportado->isChecked() ? Origin::Importado : Origin::Ambos;
    c.promocao = EdtPromocao->isChecked();
    c.prManual = EdtPrManual->isChecked();
    c.status = RBComStatus->isChecked() ? ListStatus::ComStatus : RBTodos->isChecked() ? ListStatus::Todos : ListStatus::Comercializaveis;
    return c;
}

// Clears only the publisher and speciality pickers. The origin and status radios and both check
// boxes keep their choices.
void TFrmClista::BtnLimparClick() {
    m_pickers->clear();
    EdtEdit->setFocus();
}

std::unique_ptr<core::TFrmModRel> TFrmClista::makeReport() {
    core::WidgetInteraction ui(this);
    const ProductListCriteria c = criteriaValues();
    const ProductList list = RunProductList(m_ctx, ui, c);
    // A failed list builds no report: nullptr is returned and focus goes to the speciality combo.
    if (!list.ok) {
        EdtEspec->setFocus();
        return nullptr;
    }
    // Promotion-only lists use the TFrmRListaP variant; every other list uses the plain
    // TFrmRLista.
    std::unique_ptr<TFrmRLista> rel = c.promocao ? std::make_unique<TFrmRListaP>(m_ctx) : std::make_unique<TFrmRLista>(m_ctx);
    rel->setList(list);
    return rel;
}

}  // namespace zc::catalog
