#pragma once
// "Parâmetros": company mode edits the branch's company row (and its accountant), machine mode this
// workstation's row. Secret fields are never filled from the database: they show whether a value is
// stored, and only a newly typed value is written.

#include "shell/ParameterHooks.h"
#include "shell/Parameters.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableWidget;
class QPushButton;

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
    bool tabVisible(const QString& caption) const;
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

    // The file and colour choices; plain Qt dialogs unless replaced (tests answer them directly).
    std::function<QString(const QString& filter, const QString& dir)> EscolherArquivo;
    std::function<QColor(const QColor& initial)> EscolherCor;
    // Picture buttons ("empresa.timbre", "empresa.timbreweb", "empresa.timbrenfe", "cfg.ifundo"): the
    // chosen picture is shown; one that cannot be loaded clears the file name.
    void BtnImagemClick(const QString& key);
    QLabel* preview(const QString& key) const { return m_previews.value(key); }
    void BtnCorClick();
    // The certificate as a PKCS#12 file.
    void BtnCertificadoClick();

    // Imprints ("Selos"): a list with its own include / alter / delete and OK / Sair.
    QTableWidget* GrdSelos = nullptr;
    QLineEdit* EdtSelo = nullptr;
    QLabel* LblSeloNome = nullptr;
    QLabel* LblSeloProcesso = nullptr;
    QPushButton* BtnSeloE = nullptr;
    void BtnSeloIncluirClick();
    void BtnSeloAlterarClick();
    void BtnSeloExcluirClick();
    void BtnSeloEClick();
    bool BtnSeloOkClick();
    void BtnSeloSairClick();

    int tipoMenu() const;
    int estiloMenu() const;
    bool textoBtn() const;

private:
    // Check: a Boolean column; FlagText: a check stored as the first choice's text when ticked and the
    // second's otherwise; Radio: a radio group storing its choices' codes.
    enum class Kind { Text, Check, Combo, Secret, Number, Money, Date, Memo, FlagText, Radio };
    struct Choice {
        QString text;
        QVariant value;
    };
    QWidget* add(QWidget* page, const QString& table, const QString& column, const QString& label, Kind kind,
                 const QList<Choice>& choices = {});
    QWidget* page(const QString& caption);
    // The right-hand column of a page: long pages use the width of the form instead of scrolling.
    QWidget* secondColumn(const QString& caption);
    void buildCompany();
    void buildMachine();
    void load();
    RowValues collect(const QString& table) const;
    QHash<QString, QString> typedSecrets(const QString& table) const;
    void focusField(const QString& key);
    void fillCities(const QString& uf);
    void addSection(QWidget* page, const QString& title);
    void addPicture(QWidget* page, const QString& key);
    bool showPicture(const QString& key, const QString& file);
    void setTabShown(const QString& caption, bool shown);
    void setRowShown(const QString& key, bool shown);
    void buildSelos();
    void reloadSelos();
    void setSeloEditing(bool editing);
    void updateContingencia();

    core::AppContext& m_ctx;
    Mode m_mode;
    ParameterHooks& m_hooks;
    Parameters m_params;
    QHash<QString, QWidget*> m_fields;
    QHash<QString, Kind> m_kinds;
    QHash<QString, QWidget*> m_pages;
    QHash<QString, QLabel*> m_previews;
    QSet<QString> m_storedSecrets;
    QString m_filial;
    QString m_seloOriginal;   // code being altered; empty while including
    bool m_seloEditing = false;
};

}  // namespace zc::shell
