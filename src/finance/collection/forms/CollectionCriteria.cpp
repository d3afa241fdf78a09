/*
 * Adds the criteria widgets of a collection screen to the caller's form layout, one row for each
 * bit set in fields, while the period row is always built. Widgets that were not requested stay
 * null, and filter, clear and the wiring between widgets check each pointer before use; EdtInicio
 * and EdtFim are never null after construction. filter reads whatever exists into a
 * CollectionFilter, and fields that were not built keep that struct's defaults, except person,
 * which falls back to Both.
 */
#include "finance/collection/forms/CollectionCriteria.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "finance/collection/forms/PersonChoice.h"
#include "platform/db/Query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace zc::finance {

CollectionCriteria::CollectionCriteria(core::AppContext& ctx, QFormLayout* form, QWidget* parent, int fields,
                                       const QStringList& dateKinds, const QString& fpgCondition)
    : QObject(parent) {
    // The period starts as the last 90 days up to today's date from the application clock.
    const QDate today = ctx.clock().pegaData();
    auto* per = new QHBoxLayout;
    EdtInicio = new core::DateEdit(parent);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtFim = new core::DateEdit(parent);
    EdtFim->setObjectName(QStringLiteral("EdtFim"));
    EdtInicio->setDate(today.addDays(-90));
    EdtFim->setDate(today);
    per->addWidget(EdtInicio);
    per->addWidget(new QLabel(QStringLiteral("a"), parent));
    per->addWidget(EdtFim);
    per->addStretch();
    form->addRow(QStringLiteral("Período:"), per);
    // Rows appear in the order of these blocks, whatever order the caller combines the flags in.
    // The index read by filter follows the order of the dateKinds list given.
    if (fields & DateKind) {
        TpData = new QComboBox(parent);
        TpData->setObjectName(QStringLiteral("TpData"));
        TpData->addItems(dateKinds);
        form->addRow(QStringLiteral("Data"), TpData);
    }
    if (fields & Fpg) {
        DbFPG = new QComboBox(parent);
        DbFPG->setObjectName(QStringLiteral("DbFPG"));
        // The blank first entry carries empty data, which makes filter's fpg empty when no payment
        // method is chosen. The other entries show "code - name" but carry only the code.
        DbFPG->addItem(QString(), QString());
        // The condition is a constant of the calling screen, never typed text.
        db::Query q(ctx.db(), QStringLiteral("SELECT codigo, nome FROM fpg WHERE ") + fpgCondition + QStringLiteral(" ORDER BY codigo"));
        q.exec();
        while (q.next())
            DbFPG->addItem(q.str(QStringLiteral("codigo")) + QStringLiteral(" - ") + q.str(QStringLiteral("nome")), q.str(QStringLiteral("codigo")));
        form->addRow(QStringLiteral("Tipo:"), DbFPG);
    }
    if (fields & Seller) {
        DBVend = new core::SellerLookup(ctx.db(), parent);
        DBVend->setObjectName(QStringLiteral("DBVend"));
        form->addRow(QStringLiteral("Vendedor"), DBVend);
    }
    if (fields & Customer) {
        DBCF = new core::PartyLookup(ctx.db(), QStringLiteral("C"), parent);
        DBCF->setObjectName(QStringLiteral("DBCF"));
        form->addRow(QStringLiteral("Cliente"), DBCF);
    }
    if (fields & Place) {
        DBESTADO = new QComboBox(parent);
        DBESTADO->setObjectName(QStringLiteral("DBESTADO"));
        DBESTADO->addItem(QString());
        // The blank first entry means no state; "EX" gets no municipality list below.
        DBESTADO->addItems({"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA", "PB", "PE",
                            "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO", "EX"});
        DBCidade = new QComboBox(parent);
        DBCidade->setObjectName(QStringLiteral("DBCidade"));
        DBCidade->setEditable(true);
        // The slot keeps this pointer after the constructor returns, so the AppContext must stay
        // valid while this object and its connection live.
        core::AppContext* c = &ctx;
        // Each change of state empties the city list first. For an unknown state, the warning is
        // shown and the index is reset to 0, which runs this slot again with empty text and leaves
        // the city list empty.
        connect(DBESTADO, &QComboBox::currentTextChanged, this, [this, c, parent](const QString& uf) {
            DBCidade->clear();
            if (uf.isEmpty() || uf == QLatin1String("EX")) return;
            const QList<core::Municipality> cities = core::OpenMunicipalityByName(c->db(), uf);
            if (cities.isEmpty()) {
                core::showMessage(parent, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Digite um estado válido."));
                DBESTADO->setCurrentIndex(0);
                return;
            }
            DBCidade->addItem(QString());
            for (const core::Municipality& m : cities) DBCidade->addItem(m.municipio);
        });
        form->addRow(QStringLiteral("Estado:"), DBESTADO);
        form->addRow(QStringLiteral("Cidade:"), DBCidade);
    }
    if (fields & AttendantField) {
        DBAtendente = new core::CodeTableLookup(ctx.db(), QStringLiteral("atendente"), QStringLiteral("Atendentes de Cobrança"), parent, 10);
        DBAtendente->setObjectName(QStringLiteral("DBAtendente"));
        DBAtendente->setFilter(QStringLiteral("ativo = 1"));
        form->addRow(QStringLiteral("Atendente:"), DBAtendente);
    }
    if (fields & Person) {
        // Index 0 is "Física", so a screen that shows this choice filters by natural persons until
        // the user changes it.
        Pessoa = new PersonChoice({{QStringLiteral("&Física"), PersonKind::Natural}, {QStringLiteral("&Jurídica"), PersonKind::Legal},
                                   {QStringLiteral("&Ambas"), PersonKind::Both}}, 0, parent);
        form->addRow(Pessoa);
    }
    if (fields & ShowLinked) {
        MostrarVinculados = new QCheckBox(QStringLiteral("Mostrar Clientes Vinculados"), parent);
        MostrarVinculados->setObjectName(QStringLiteral("MostrarVinculados"));
        form->addRow(MostrarVinculados);
        // The attendant row is built before this block, so it already exists here. Picking an
        // attendant ticks the box, but clearing the attendant does not untick it.
        if (DBAtendente)
            connect(DBAtendente, &core::LookupField::changed, this, [this](const QString& code) {
                if (!code.isEmpty()) MostrarVinculados->setChecked(true);
            });
    }
    if (fields & Show) {
        MostrarTitulos = new QComboBox(parent);
        MostrarTitulos->setObjectName(QStringLiteral("MostrarTitulos"));
        MostrarTitulos->addItems({QStringLiteral("Todos"), QStringLiteral("Previstos"), QStringLiteral("Recebidos")});
        form->addRow(QStringLiteral("Mostrar"), MostrarTitulos);
    }
    if (fields & Amount) {
        DBValor = new QLineEdit(parent);
        DBValor->setObjectName(QStringLiteral("DBValor"));
        form->addRow(QStringLiteral("Valor:"), DBValor);
    }
}

// dateKind and show are combo indexes, and the screen that supplied the lists gives them their
// meaning.
CollectionFilter CollectionCriteria::filter() const {
    CollectionFilter f;
    f.from = EdtInicio->date();
    f.to = EdtFim->date();
    if (TpData) f.dateKind = TpData->currentIndex();
    if (DbFPG) f.fpg = DbFPG->currentData().toString();
    if (DBVend) f.seller = DBVend->code();
    if (DBCF) f.customer = DBCF->code();
    if (DBESTADO) f.state = DBESTADO->currentText();
    if (DBCidade) f.city = DBCidade->currentText().trimmed();
    if (DBAtendente) f.attendant = DBAtendente->code();
    f.person = Pessoa ? Pessoa->kind() : PersonKind::Both;
    if (MostrarVinculados) f.showLinked = MostrarVinculados->isChecked();
    if (MostrarTitulos) f.show = MostrarTitulos->currentIndex();
    if (DBValor) Money::parse(DBValor->text().trimmed(), &f.amount);
    return f;
}

// Besides the period, TpData and MostrarTitulos also keep their current choice. Resetting DBESTADO
// to index 0 fires the state slot, which empties the city list before its edit text is cleared.
void CollectionCriteria::clear() {
    if (Pessoa) Pessoa->reset();
    if (DbFPG) DbFPG->setCurrentIndex(0);
    for (core::LookupField* l : {DBCF, DBVend, DBAtendente})
        if (l) l->clear();
    if (DBESTADO) DBESTADO->setCurrentIndex(0);
    if (DBCidade) DBCidade->clearEditText();
    if (MostrarVinculados) MostrarVinculados->setChecked(false);
    if (DBValor) DBValor->clear();
}

// The period fails when either date is invalid or the start comes after the end; equal dates pass.
bool CollectionCriteria::periodOk(QWidget* parent) const {
    if (EdtInicio->isValid() && EdtFim->isValid() && EdtInicio->date() <= EdtFim->date()) return true;
    core::showMessage(parent, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Período inválido"));
    return false;
}

// Uses the text the editors display, not a reformatted date.
QString CollectionCriteria::periodText() const {
    return QStringLiteral("Período: ") + EdtInicio->text() + QStringLiteral(" a ") + EdtFim->text();
}

}  // namespace zc::finance
