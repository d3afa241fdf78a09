#pragma once
// "Parâmetros": company mode edits the branch's company row (and its accountant), machine mode this
// workstation's row. Secret fields are never filled from the database: they show whether a value is
// stored, and only a newly typed value is written.

#include "shell/ParameterHooks.h"
#include "shell/Parameters.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace zc::core { class AppContext; }

namespace zc::shell {

class TFrmEmpr : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Empresa, Maquina };

    TFrmEmpr(core::AppContext& ctx, Mode mode, ParameterHooks& hooks, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    // The editor of a column ("empresa.nome", "cfg.ncaixa", "contador.crc").
    QWidget* field(const QString& key) const { return m_fields.value(key); }
    QLineEdit* secretField(const QString& key) const;
    QWidget* tab(const QString& caption) const;
    QTabWidget* PageControl;
    QLabel* LblProcesso;
    QLabel* LblAmbiente = nullptr;
    QComboBox* CbxModeloConsumidor = nullptr;

    // When set, cancelling ends the program (the start-up check of missing machine settings).
    bool SemDadosEssenciais = false;

    bool BtnConfirmarClick();
    void BtnCancelarClick();
    void BtnInfoCertificadoClick();
    void BtnUploadTimbreClick();

    int tipoMenu() const;
    int estiloMenu() const;
    bool textoBtn() const;

private:
    enum class Kind { Text, Check, Combo, Secret, Number };
    struct Choice {
        QString text;
        QVariant value;
    };
    QWidget* add(QWidget* page, const QString& table, const QString& column, const QString& label, Kind kind,
                 const QList<Choice>& choices = {});
    QWidget* page(const QString& caption);
    void buildCompany();
    void buildMachine();
    void load();
    RowValues collect(const QString& table) const;
    QHash<QString, QString> typedSecrets(const QString& table) const;
    void focusField(const QString& key);
    void fillCities(const QString& uf);

    core::AppContext& m_ctx;
    Mode m_mode;
    ParameterHooks& m_hooks;
    Parameters m_params;
    QHash<QString, QWidget*> m_fields;
    QHash<QString, Kind> m_kinds;
    QHash<QString, QWidget*> m_pages;
    QSet<QString> m_storedSecrets;
    QString m_filial;
};

}  // namespace zc::shell
