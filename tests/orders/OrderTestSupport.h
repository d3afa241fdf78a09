#pragma once
// Small builders shared by the order tests: an application context on an in-memory database and
// tax tables filled in code.

#include "core/AppContext.h"
#include "orders/OrderEngine.h"
#include "orders/TaxTables.h"
#include "platform/db/Schema.h"

#include <memory>

namespace zc::orders::test {

inline std::unique_ptr<core::AppContext> memoryContext() {
    db::ConnectionParams p;
    p.dialect = db::Dialect::SQLite;
    p.sqlitePath = QStringLiteral(":memory:");
    core::Session s;
    s.vUsuario = QStringLiteral("MARIA");
    s.vFilial = QStringLiteral("01");
    s.vES = QStringLiteral("S");
    auto conn = std::make_unique<db::Connection>(p);
    db::Schema::builtIn().ensure(*conn);
    return std::make_unique<core::AppContext>(std::move(conn), s);
}

inline Money M(const char* text) {
    Money m;
    Money::parse(QString::fromLatin1(text), &m);
    return m;
}

// A complete product type of the normal regime with the given ICMS situation.
inline TipoProdutoRow tipo(const char* code, const char* cst, int origem = 0) {
    TipoProdutoRow t;
    t.CODIGO = QString::fromLatin1(code);
    t.NOME = QStringLiteral("TIPO ") + t.CODIGO;
    t.CLASSFISC = QStringLiteral("4901.99.00");
    t.CSTNAC = QString::fromLatin1(cst);
    t.CSOSN = QStringLiteral("102");
    t.UN = QStringLiteral("UN");
    t.ORIGEM = QString::number(origem);
    t.CSTIPIS = QStringLiteral("53");
    t.CSTIPIE = QStringLiteral("03");
    t.CSTPIS = QStringLiteral("01");
    t.CSTCOFINS = QStringLiteral("01");
    t.CSTPISE = QStringLiteral("50");
    t.CSTCOFINSE = QStringLiteral("50");
    t.PIS = M("0.65");
    t.COFINS = M("3");
    return t;
}

// Company in Rio de Janeiro, normal regime; rates of a few states; the sale operations.
inline TaxTables sampleTables() {
    TaxTables t;
    EmpresaTaxRow e;
    e.FILIAL = "01";
    e.ESTADO = "RJ";
    e.CGC = "11.222.333/0001-81";
    e.CRT = 3;
    t.setEmpresa(e);
    t.addTabIcms({"RJ", "RIO DE JANEIRO", M("12"), M("20")});
    t.addTabIcms({"SP", "SAO PAULO", M("12"), M("18")});
    t.addTabIcms({"BA", "BAHIA", M("7"), M("19")});
    t.addTabIcms({"AM", "AMAZONAS", M("12"), M("20")});
    t.addTpop({"2", "VENDA DE MERCADORIA", "5102", "6102", "7102", "S", "6108", "5405", "6404"});
    t.addTpop({"6", "COMPRA PARA COMERCIALIZAÇÃO", "1102", "2102", "3102", "E", "", "1403", "2403"});
    t.addTpop({"9", "TRANSFERÊNCIA DE MERCADORIA", "5152", "6152", "", "S", "", "5409", "6409"});
    t.addTpop({"4", "DEVOLUÇÃO DE VENDA", "1202", "2202", "3202", "E", "", "1411", "2411"});
    t.addTipoProduto(tipo("L", "41"));
    return t;
}

}  // namespace zc::orders::test
