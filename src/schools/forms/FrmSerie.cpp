/*
 * Maintains the classes of each school as a register form built on the page-control base, keyed by
 * school code plus class name. A SeriesTable handed to the base at construction is later reached
 * through Tabela() so the list page can narrow the rows to one school. Adding and editing adjust
 * the school field by edition, deletion is refused while students reference the class, and every
 * save stores an upper-cased name with atualizar set to "S".
 */
#include "schools/forms/FrmSerie.h"

#include "core/AppContext.h"
#include "core/Edition.h"
#include "core/PartyLookups.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace zc::schools {

namespace {

// The key is school plus name, so one class name can exist once per school; no condition is set
// here, so the list shows every school's classes until the first filter.
core::RegisterTableDef seriesTable() {
    core::RegisterTableDef d;
    d.table = QStringLiteral("series");
    d.keyColumns = {QStringLiteral("instituicao"), QStringLiteral("nome")};
    d.columns = {QStringLiteral("instituicao"), QStringLiteral("nome"), QStringLiteral("atualizar")};
    d.orderBy = QStringLiteral("instituicao, nome");
    return d;
}

// The school filter of the list page changes the table's condition.
class SeriesTable : public core::RegisterTable {
public:
    explicit SeriesTable(db::Connection& conn) : core::RegisterTable(conn, seriesTable()) {}
    // Overwrites the condition and its parameter on the table's own definition and reloads at
    // once; an empty code is still bound and matches only rows whose school column equals the
    // empty string, not every row.
    void setSchool(const QString& code) {
        m_def.condition = QStringLiteral("instituicao = :inst");
        m_def.params = {{QStringLiteral(":inst"), code}};
        reload();
    }
};

}  // namespace

TFrmSerie::TFrmSerie(core::AppContext& ctx, QWidget* parent)
    : core::TFrmManPageControl(ctx, std::make_unique<SeriesTable>(ctx.db()), parent) {
    setObjectName(QStringLiteral("FrmSerie"));
    setWindowTitle(QString::fromUtf8("Cadastro de Séries/Turmas"));
    resize(640, 460);
    // The school's name is read once per code and kept for the grid.
    auto names = std::make_shared<QHash<QString, QString>>();
    // The cache sits behind a shared_ptr because the column lambda is stored by value, while ctx
    // is captured by reference, so the context must outlive this form's grid.
    setGridColumns({report::col(QStringLiteral("instituicao"), QStringLiteral("Escola")).text([&ctx, names](const report::RowRef& r) {
                        const QString code = r.text(QStringLiteral("instituicao"));
                        if (!names->contains(code)) names->insert(code, core::PartyName(ctx.db(), code, QStringLiteral("C")));
                        return names->value(code);
                    }),
                    report::col(QStringLiteral("nome"), QString::fromUtf8("Série/Turma"), 200)});
    LblPesquisa->setText(QString::fromUtf8("Série"));
    EdtEscola = new core::PartyLookup(ctx.db(), QStringLiteral("C"), TbsLista);
    EdtEscola->setObjectName(QStringLiteral("EdtEscola"));
    EdtEscola->setFilter(QStringLiteral("tipo_cli = 'I'"));
    EdtEscola->searchButton()->setText(QStringLiteral("&E"));
    EdtEscola->nameLabel()->setText(QStringLiteral("Todas as escolas"));
    // Clearing the code puts back the all-schools caption set just above.
    connect(EdtEscola, &core::LookupField::changed, this, [this](const QString& code) {
        if (code.isEmpty()) EdtEscola->nameLabel()->setText(QStringLiteral("Todas as escolas"));
    });
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), TbsLista);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    BtnFiltrar->setAutoDefault(false);
    m_searchRow->addWidget(new QLabel(QStringLiteral("Escola"), TbsLista));
    m_searchRow->addWidget(EdtEscola, 1);
    m_searchRow->addWidget(BtnFiltrar);
    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmSerie::BtnFiltrarClick);

    DBNome = new QLineEdit(ficha());
    DBNome->setObjectName(QStringLiteral("DBNome"));
    DBNome->setMaxLength(30);
    DBInstituicao = new core::PartyLookup(ctx.db(), QStringLiteral("C"), ficha());
    DBInstituicao->setObjectName(QStringLiteral("DBInstituicao"));
    DBInstituicao->setFilter(QStringLiteral("tipo_cli = 'I'"));
    fichaLayout()->addRow(QString::fromUtf8("Série/Turma"), DBNome);
    fichaLayout()->addRow(QString::fromUtf8("Escola/Instituição"), DBInstituicao);
    bindField(QStringLiteral("nome"), DBNome);
    bindField(QStringLiteral("instituicao"), DBInstituicao);
}

void TFrmSerie::BtnFiltrarClick() {
    // The static_cast holds only because the constructor gave the base a SeriesTable; listReloaded
    // is called after the table has already reloaded with the new condition.
    static_cast<SeriesTable*>(Tabela())->setSchool(EdtEscola->code());
    listReloaded();
}

bool TFrmSerie::Incluir() {
    if (!core::TFrmManPageControl::Incluir()) return false;
    // In the Kebrun edition a new class starts with the session's school; the field is enabled in
    // every edition.
    if (core::Edition(m_ctx.session().vSfw).is(core::EditionId::Kebrun)) DBInstituicao->setCode(m_ctx.session().vInstituicao);
    DBInstituicao->setEnabled(true);
    return true;
}

bool TFrmSerie::Alterar() {
    if (!core::TFrmManPageControl::Alterar()) return false;
    // In the Kebrun edition a class that already has a school keeps it locked; other editions, or
    // a class with no school yet, can change it.
    DBInstituicao->setEnabled(!(core::Edition(m_ctx.session().vSfw).is(core::EditionId::Kebrun) && !DBInstituicao->code().isEmpty()));
    return true;
}

bool TFrmSerie::Excluir() {
    // With no selected row the usage check is skipped and the base decides. Students are matched
    // on school code and class name, the two key columns, and a single match is enough to refuse.
    if (currentRow() >= 0) {
        const QVariantMap row = currentRecord();
        const qlonglong n = m_ctx.db()
                                .scalar(QStringLiteral("SELECT COUNT(*) FROM alunos WHERE escola = :e AND serie = :s"),
                                        {{QStringLiteral(":e"), row.value(QStringLiteral("instituicao"))},
                                         {QStringLiteral(":s"), row.value(QStringLiteral("nome"))}})
                                .toLongLong();
        if (n > 0) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção:"), kMsgSerieEmUso);
            return false;
        }
    }
    return core::TFrmManPageControl::Excluir();
}

QVariantMap TFrmSerie::collectValues() const {
    QVariantMap v = core::TFrmManPageControl::collectValues();
    // Trimmed and upper-cased before saving, so " ano 1" and "ANO 1" end up as the same key.
    v.insert(QStringLiteral("nome"), DBNome->text().trimmed().toUpper());
    // Every save writes S here, whatever the record held before.
    v.insert(QStringLiteral("atualizar"), QStringLiteral("S"));
    return v;
}

std::vector<core::TFrmManutencao::Problem> TFrmSerie::validar() const {
    std::vector<Problem> problems = core::TFrmManPageControl::validar();
    // Adds to the base's problems instead of replacing them; a blank or spaces-only name fails,
    // and so does a school code the lookup does not accept.
    if (DBNome->text().trimmed().isEmpty()) problems.push_back({DBNome, QString::fromUtf8("Digite o nome da série/turma")});
    if (!DBInstituicao->isValid())
        problems.push_back({DBInstituicao->codeEdit(), QString::fromUtf8("Selecione uma escola/instituição cadastrada")});
    return problems;
}

}  // namespace zc::schools
