#pragma once
// One tab of rows that hang off a customer (delivery addresses, contacts, students, discounts): a list
// with Incluir, Alterar and Excluir, and a detail page with OK and "Sair". A saved customer's rows are
// written one by one by their own OK. A new customer's rows are kept here and written with the
// customer's first save, under the code it then receives.

#include "parties/SubRecords.h"
#include "platform/report/ReportSpec.h"

#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <vector>

class QFormLayout;
class QPushButton;
class QStackedWidget;
class QLabel;

namespace zc::core {
class AppContext;
class QueryGrid;
}

namespace zc::parties {

class SubRecordTab : public QWidget {
    Q_OBJECT
public:
    struct Captions {
        QString inclusao, alteracao, question;
    };
    SubRecordTab(core::AppContext& ctx, SubKind kind, Captions captions, std::vector<report::ReportColumn> columns,
                 QWidget* parent = nullptr);

    // Adds an editor of the detail page bound to a column by its user property.
    void addField(const QString& column, const QString& caption, QWidget* editor);
    QFormLayout* detailLayout() const { return m_detailLayout; }

    // The customer the rows belong to; saved false keeps new rows in memory (pending).
    void setCustomer(const QString& code, bool saved);
    void setReadOnly(bool on);
    // Changes the code new rows are written under, keeping the list (a contract number typed later).
    void retarget(const QString& code) { m_customer = code; }
    QList<SubRecordRow> pendingRows() const;
    void clearPending();
    // Marks the list as saved under the code (after the parent's first save wrote its rows).
    void markSaved(const QString& code);
    int rowCount() const { return int(m_rows.size()); }
    QVariantMap row(int i) const { return m_rows.value(i); }
    QVariantMap detailValues() const;
    bool onDetail() const;

    // A refusal message for the row about to be posted (empty: accept), with the field to focus.
    std::function<QString(const QVariantMap&, QWidget** focus)> check;
    // Asked first on OK; false leaves the page without a message of its own (the hook shows one).
    std::function<bool(const QVariantMap&)> accept;
    // Extra values of a row about to be written (e.g. the school of a student).
    std::function<void(QVariantMap&)> complete;
    // Display-only values of a listed row (names looked up by code).
    std::function<void(QVariantMap&)> describe;
    // Runs after the detail page opened (Incluir or Alterar), with true for Incluir.
    std::function<void(bool)> opened;

    void Incluir();
    void Alterar();
    void Excluir();
    bool Confirmar();
    void Sair();

    int lastConfirmedKey() const { return m_lastKey; }

    QPushButton *BtnIncluir, *BtnAlterar, *BtnExcluir, *BtnOK, *BtnSair;
    QLabel* LblCaption;
    core::QueryGrid* Grid;

signals:
    void confirmed(int key);

private:
    void refreshGrid();
    void showDetail(const QString& caption);
    void showList();

    core::AppContext& m_ctx;
    SubRecordStore m_store;
    Captions m_captions;
    std::vector<report::ReportColumn> m_columns;
    QStackedWidget* m_pages;
    QWidget* m_detail;
    QFormLayout* m_detailLayout;
    std::vector<std::pair<QString, QWidget*>> m_fields;
    QList<QVariantMap> m_rows;
    QString m_customer;
    bool m_saved = false;
    bool m_readOnly = false;
    int m_editing = -1;   // row being changed; -1 while including
    int m_lastKey = 0;
};

}  // namespace zc::parties
