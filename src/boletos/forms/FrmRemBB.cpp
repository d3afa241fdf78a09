/*
 * Asks which file model to write and which wallet type the slips belong to. radioGroup builds both
 * button groups, and options turns the position of each checked button into a file model and a
 * wallet code.
 */
#include "boletos/forms/FrmRemBB.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zc::boletos {

namespace {

// One button per item, in order, is appended to out and the first is checked, so each group starts
// with a choice; items must not be empty because first() is called.
QGroupBox* radioGroup(QWidget* parent, const char* name, const QString& title, const QStringList& items,
                      QList<QRadioButton*>* out) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* lay = new QVBoxLayout(box);
    for (const QString& item : items) {
        auto* b = new QRadioButton(item, box);
        lay->addWidget(b);
        *out << b;
    }
    out->first()->setChecked(true);
    return box;
}

}  // namespace

TFrmRemBB::TFrmRemBB(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmRemBB"));
    setWindowTitle(QStringLiteral("Remessa - Boleto Banco do Brasil"));
    ModArq = radioGroup(content(), "ModArq", QStringLiteral("Modelo de arquivo a ser gerado"),
                        {QStringLiteral("Arq texto BB Cobrança"), QStringLiteral("CNAB 400 / CBR641"), QStringLiteral("CNAB 500")},
                        &ModArqItems);
    TpCarteira = radioGroup(content(), "TpCarteira", QStringLiteral("Tipo de Carteira (para carteiras 11 ou 17)"),
                            {QStringLiteral("Simples"), QStringLiteral("Descontada"), QStringLiteral("BBVendor"),
                             QStringLiteral("Vinculada")},
                            &TpCarteiraItems);
    auto* lay = new QVBoxLayout(content());
    lay->addWidget(ModArq);
    lay->addWidget(TpCarteira);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
}

RemittanceOptions TFrmRemBB::options() const {
    // Both tables are indexed by button position, so their order must match the item order in the
    // constructor: the third model button gives Cnab500, the fourth wallet button ("Vinculada")
    // gives "02".
    static const BbFileModel kModels[] = {BbFileModel::Text, BbFileModel::Cnab400, BbFileModel::Cnab500};
    static const char* kWallets[] = {"01", "04", "08", "02"};
    RemittanceOptions o;
    // If no button is checked, the default from RemittanceOptions is kept.
    for (int i = 0; i < ModArqItems.size(); ++i)
        if (ModArqItems[i]->isChecked()) o.bbModel = kModels[i];
    for (int i = 0; i < TpCarteiraItems.size(); ++i)
        if (TpCarteiraItems[i]->isChecked()) o.bbWalletType = QString::fromLatin1(kWallets[i]);
    return o;
}

}  // namespace zc::boletos
