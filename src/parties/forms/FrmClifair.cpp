/*
 * The event-customer register: the customer register built with the Event variant, with the
 * billing, delivery, discount and contact tabs hidden and a school lookup added to "Cadastro". On
 * the students tab the typed class is replaced by a choice among the chosen school's classes. The
 * class is required, a student can be added only once a school is chosen, and each student row is
 * written with that school. Inclusion starts with the session's institution and hides the notes;
 * alteration shows the notes again.
 */
#include "parties/forms/FrmClifair.h"

#include "core/AppContext.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "platform/db/Query.h"
#include "parties/forms/SubRecordTab.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>

namespace zc::parties {

TFrmClifair::TFrmClifair(core::AppContext& ctx, QWidget* parent) : TFrmCliforn(ctx, Variant::Event, parent) {
    setObjectName(QStringLiteral("FrmClifair"));
    CbPesquisa->setItemText(0, QStringLiteral("Cod/Nome"));
    CbPesquisa->setItemText(1, QStringLiteral("CNPJ/CPF"));
    LkEscola = new core::PartyLookup(ctx.db(), QStringLiteral("C"), TabCadastro);
    LkEscola->setObjectName(QStringLiteral("LkEscola"));
    // Only customers whose tipo_cli is 'I' can be chosen as the school.
    LkEscola->setFilter(QStringLiteral("tipo_cli = 'I'"));
    static_cast<QFormLayout*>(TabCadastro->layout())->addRow(QStringLiteral("Escola/Inst:"), LkEscola);
    bindField(QStringLiteral("instituicao"), LkEscola);
    // setTabVisible on these tabs happens once here; the base showEvent changes tab visibility
    // only for the plain register, so these tabs stay hidden.
    for (QWidget* t : {TabFaturamento, TabCobranca, static_cast<QWidget*>(TabEntrega), static_cast<QWidget*>(TabDescEditora),
                       static_cast<QWidget*>(TabDescLivro), static_cast<QWidget*>(TabContatos)})
        Tabs->setTabVisible(Tabs->indexOf(t), false);
    // A student belongs to the customer's school, in one of its classes.
    auto* serie = new QComboBox;
    serie->setEditable(false);
    // The base's typed class edit stays in the tab but its row is hidden, and the combo below is
    // added under the same "serie" key.
    if (auto* typed = TabAlunos->findChild<QLineEdit*>(QStringLiteral("EdtAlunoSerie")))
        TabAlunos->detailLayout()->setRowVisible(typed, false);
    TabAlunos->addField(QStringLiteral("serie"), QStringLiteral("Série:"), serie);
    // Each time a student page opens, the classes are reloaded from the school currently chosen on
    // "Cadastro". On inclusion nothing is selected; on alteration the earlier text is selected
    // again, and if the school no longer has that class, findText returns -1 and the combo is left
    // empty.
    TabAlunos->opened = [this, serie](bool inclusao) {
        const QString current = inclusao ? QString() : serie->currentText();
        serie->clear();
        db::Query q(m_ctx.db(), QStringLiteral("SELECT nome FROM series WHERE instituicao = :i ORDER BY nome"));
        q.bind(QStringLiteral(":i"), LkEscola->code()).exec();
        while (q.next()) serie->addItem(q.value(0).toString().trimmed());
        serie->setCurrentIndex(inclusao ? -1 : serie->findText(current));
    };
    // Refuses to open a student page until a school is chosen, and leads the user to the school
    // field.
    TabAlunos->accept = [this](const QVariantMap&) {
        if (!LkEscola->code().isEmpty()) return true;
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Selecione a escola para continuar"));
        Tabs->setCurrentWidget(TabCadastro);
        LkEscola->codeEdit()->setFocus();
        return false;
    };
    // The base rule, which requires the name, is kept and runs first, so a missing name is
    // reported before a missing class.
    auto nameCheck = TabAlunos->check;
    TabAlunos->check = [nameCheck, serie](const QVariantMap& v, QWidget** focus) {
        const QString name = nameCheck(v, focus);
        if (!name.isEmpty()) return name;
        if (!v.value(QStringLiteral("serie")).toString().trimmed().isEmpty()) return QString();
        *focus = serie;
        return QStringLiteral("A série é obrigatória");
    };
    // The base step that keeps only the CPF's digits still runs; the school code is added after
    // it.
    auto cpfDigits = TabAlunos->complete;
    TabAlunos->complete = [this, cpfDigits](QVariantMap& v) {
        cpfDigits(v);
        v.insert(QStringLiteral("escola"), LkEscola->code());
    };
}

// The base shows or hides the students tab only for the plain register, so it is forced visible
// here after the base has run.
void TFrmClifair::showEvent(QShowEvent* e) {
    TFrmCliforn::showEvent(e);
    Tabs->setTabVisible(Tabs->indexOf(TabAlunos), true);
}

bool TFrmClifair::Incluir() {
    if (!TFrmCliforn::Incluir()) return false;
    // A new event customer starts with the session's institution as its school.
    LkEscola->setCode(m_ctx.session().vInstituicao);
    LkEscola->setEnabled(true);
    // Notes wait for the customer's first save.
    Tabs->setTabVisible(Tabs->indexOf(TabObs), false);
    return true;
}

bool TFrmClifair::Alterar() {
    if (!TFrmCliforn::Alterar()) return false;
    Tabs->setTabVisible(Tabs->indexOf(TabObs), true);
    // In the fair edition the school is chosen once.
    if (m_ctx.session().vSfw == QLatin1String("Kebrun")) LkEscola->setEnabled(LkEscola->code().isEmpty());
    return true;
}

}  // namespace zc::parties
