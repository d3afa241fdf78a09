#pragma once
// Sales by school in a period: orders taken (quotes with a payment method, authorised or finished),
// sales with a finance entry and, where a report asks, returns; all of customers sent by a school.

#include "platform/db/Connection.h"
#include "platform/report/RowSet.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QString>

namespace zc::schools {

inline const QString kMsgSelecioneEscolaAntes = QStringLiteral("Selecione uma escola antes de continuar");
inline const QString kMsgSemVendas = QStringLiteral("Não existem vendas com estes critérios");

enum class SchoolSalesMode { ResumoEscola, Secao, FormaPagto, Periodo, FaixaDesconto, Produtos, Alunos, Auditoria, Demonstrativo, Detalhado };

struct SchoolSalesCriteria {
    QString escola;            // empty: every school
    QDate inicio, fim;         // both inclusive
    QString secao;             // section code (livros.cst); empty: all
    bool somenteSite = false;  // web orders only
    QString serie;             // class of the school's students
    QString nbook, editora;    // product and publisher
    int ordem = 0;             // audit order: 0 number, 1 parent, 2 student, 3 class
    bool soDiferencas = false; // audit: only documents whose billing differs
    bool porAluno = false;     // detail grouped by class and student instead of publisher
    bool somentePendencias = false;
};

struct SchoolSalesResult {
    // Summary modes: cod, nome, vlprod, vlfrete, valor. Discount bands: faixa, perc, nped, dtped,
    // cliforn, nome, qtde, vdlista, vendas. Products: publisher, pubnome, nbook, isbn1, title, qtde,
    // vdlista, vendas. Students: serie, nome, qtde, vdlista, vendas. Audit: nped, op, nsite, dtped,
    // cliforn, pai, aluno, alunonome, serie, docto, vlped, qtde, faturado, desconto. Statement:
    // serie, nome, qtde, vendas, qtdev, vldev. Detail: nped, dtped, publisher, pubnome, serie, nome,
    // nbook, isbn1, title, vendido, entregue, pendencia.
    report::RowSet rows;
    Money frete;               // freight of the selected orders and sales (discount bands, products)
    Money totalLista;          // the period's list value (discount bands)
};

// The caption the mode works under and the report title before the dates.
QString ModeCaption(SchoolSalesMode mode);
QString ModeTitle(SchoolSalesMode mode);
bool ModeNeedsSchool(SchoolSalesMode mode, const SchoolSalesCriteria& c = {});

// The band of a discount percentage: 0 none, 1 up to 5 (negative included), 2 up to 10, 3 up to
// 15, 4 up to 20, 5 above.
int DiscountBand(double perc);
QString DiscountBandText(int band);

SchoolSalesResult SelectSchoolSales(db::Connection& db, SchoolSalesMode mode, const SchoolSalesCriteria& c);

}  // namespace zc::schools
